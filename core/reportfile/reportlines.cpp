#include "reportlines.h"

#include "boiler/boilercalc.h"
#include "general/generalcalc.h"

#include <cmath>
#include <optional>

namespace dalko::report {

namespace {

// The lists of two items: metering, expertise, VAT.
constexpr int TwoItems = 2;

// The item counts of a file's lists, in the order of their lines.
const int GeneralLists[] = {int(general::Branches.size()), int(general::Locations.size()), TwoItems,
                            TwoItems, TwoItems};
const int BoilerLists[] = {int(boiler::BoilerCounts.size()), int(boiler::Capacities.size()),
                           int(boiler::BoilerKinds.size()), TwoItems, TwoItems};

int listItemCount(Calculator calculator, int list)
{
    return (calculator == Calculator::General ? GeneralLists : BoilerLists)[list];
}

// The first line of the general calculator's consumptions.
constexpr int FirstConsumptionLine = 8;

} // namespace

LineReader::LineReader(Calculator calculator, const QStringList &lines, QChar decimal)
    : m_calculator(calculator), m_kinds(layout(calculator)), m_lines(lines), m_decimal(decimal)
{
    validate(calculator, lines, decimal);
}

int LineReader::index()
{
    const int index = textToInteger(next());
    return index >= 0 && index < listItemCount(m_calculator, m_listsRead++) ? index : -1;
}

QString LineReader::next()
{
    const int number = ++m_read;
    return loadedText(m_kinds[number - 1], line(m_lines, number), m_decimal);
}

namespace {

// A consumption the page counts as 0 though it does not convert or is worth at least a
// hundredth of a tonne: an amount too small rounds to 0 rightly.
bool countedAsZero(const QString &text, int resource, QChar decimal)
{
    const std::optional<long double> amount = parseNumber(text, decimal);
    return general::referenceFuel(text, resource, decimal) == 0 &&
           !(amount && std::fabs(*amount * general::FuelFactors[resource]) < 0.005L);
}

QString noteOn(Calculator calculator, int number, const QString &text, QChar decimal,
               int &listsSeen)
{
    const LineKind kind = layout(calculator)[number - 1];
    if (kind == LineKind::ListIndex) {
        const int items = listItemCount(calculator, listsSeen++);
        const int index = textToInteger(text);
        if (!text.isEmpty() && (index < -1 || index >= items))
            return QStringLiteral("такого пункта в списке нет (пунктов: %1), ничего не выбрано")
                .arg(items);
        return {};
    }
    // A character the file held no valid Unicode for (a lone UTF-16 surrogate) was read as
    // U+FFFD: the text prints differently from what was saved.
    if (text.contains(QChar::ReplacementCharacter))
        return QStringLiteral("знак, которого нет в Юникоде, заменен знаком «\uFFFD»");
    if (text.isEmpty() || kind != LineKind::NumericText)
        return {};
    const bool converts = parseNumber(text, decimal).has_value();
    const int resource = number - FirstConsumptionLine;
    if (calculator == Calculator::General && resource >= 0 && resource < general::ResourceCount &&
        countedAsZero(text, resource, decimal))
        return converts ? QStringLiteral("слишком велико для расчета, считается 0")
                        : QStringLiteral("не число, считается 0");
    return converts ? QString() : QStringLiteral("не число");
}

} // namespace

QStringList loadNotes(Calculator calculator, const QStringList &lines, QChar decimal)
{
    QStringList notes;
    int listsSeen = 0;
    for (int number = 1; number <= int(layout(calculator).size()); ++number) {
        const QString text =
            loadedText(layout(calculator)[number - 1], line(lines, number), decimal);
        if (const QString note = noteOn(calculator, number, text, decimal, listsSeen);
            !note.isEmpty())
            notes << QStringLiteral("строка %1, \"%2\": %3").arg(number).arg(text, note);
    }
    return notes;
}

} // namespace dalko::report
