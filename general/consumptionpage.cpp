/*
 * Builds the general calculator's consumption page: a year list, nine rows of resource name,
 * consumption edit, unit and reference-fuel result, a bold total and a hidden warning. Typing in
 * an edit passes its text to the calculation through setConsumption. The calculation's changed
 * signal then runs showCalculation, which writes the stored texts back into the edits and
 * refreshes each result, the total and the warning from the calculation's fuel totals. Activating
 * the page recomputes the base norm before focusing the first edit. The two buttons switch to the
 * pages held in m_next and m_previous.
 */
#include "consumptionpage.h"

#include "controls.h"
#include "editablelist.h"
#include "session.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace dalko {

namespace {

const QString Caption =
    QStringLiteral("Определение стоимости работ в области энергетического обследования");
const QString FuelUnit = QStringLiteral(" т.у.т.");

constexpr Place GroupPlace{8, 176, 1057, 425};
constexpr FontSpec GroupFont{Face::Times, 16};
constexpr FontSpec TotalFont{Face::Times, 16, true};
constexpr Place YearLabel{143, 40};
constexpr Place YearList{163, 37, 94, 24};
const QStringList Years{QStringLiteral("2008 год"), QStringLiteral("2009 год"),
                        QStringLiteral("2010 год"), QStringLiteral("2011 год")};
// Index into Years: 3 preselects "2011 год".
constexpr int DefaultYear = 3;

// Row n stands at y = 84 + 33 (n - 1); its labels 3 px lower.
constexpr int FirstRowY = 84;
constexpr int RowStep = 33;
constexpr int NameX = 224;
constexpr int EditX = 554;
constexpr QSize EditSize{88, 27};
constexpr int UnitX = 648;
constexpr int EqualsX = 728;
constexpr int ResultX = 751;
constexpr int TotalY = 384;
constexpr int TotalLabelX = 681;
constexpr Place WarningPlace{224, 404, 820, 18};

struct Resource {
    const char16_t *name;
    const char16_t *unit;
};
// Entry n names row n, and the same n is the resource index passed to setConsumption and read from
// ReferenceFuel, so the order must follow the calculation's resources.
constexpr Resource Resources[general::ResourceCount] = {
    {u"Годовое потребление электрической энергии", u"тыс.кВт*ч"},
    {u"Годовое потребление тепловой энергии", u"Гкал/год"},
    {u"Годовое потребление природного газа", u"тыс.куб.м"},
    {u"Годовое потребление мазута", u"т"},
    {u"Годовое потребление угля", u"т"},
    {u"Годовое потребление древесного топлива", u"т"},
    {u"Годовое потребление бензина автомобильного", u"тыс.л."},
    {u"Годовое потребление дизильного топлива", u"тыс.л."},
    {u"Годовое потребление сжиженного газа", u"тыс.л."},
};

constexpr Place NextButton{965, 625, 100, 25};
constexpr Place BackButton{860, 625, 97, 25};

// The controls of a resource's row are named for their kind and the resource's number, from 1.
QByteArray controlName(const char *kind, int resource)
{
    // Adds 1 to the zero-based index: controlName("consumptionEdit", 0) gives "consumptionEdit1".
    return QByteArray(kind) + QByteArray::number(resource + 1);
}

} // namespace

ConsumptionPage::ConsumptionPage(Session &session, GeneralCalculation &calculation)
    : Page(session, Caption), m_calculation(calculation)
{
    QGroupBox *consumptionGroup =
        addGroup(panel, "consumptionGroup", GroupPlace,
                 QStringLiteral("Потребление топливно-энергетических ресурсов"));
    consumptionGroup->setFont(makeFont(GroupFont));
    QLabel *yearLabel = addLabel(consumptionGroup, "yearLabel", YearLabel, QStringLiteral("за"));
    EditableList *yearList = addList(consumptionGroup, "yearList", YearList, Years, DefaultYear);
    // Names the year list "Потребление топливно-энергетических ресурсов за", the group title and
    // the label joined by a space.
    yearList->setAccessibleName(consumptionGroup->title() + u' ' + yearLabel->text());
    // One filter, owned by the page, is bound to all nine edits in the loop below.
    m_numericFilter = new NumericKeyFilter(m_session.regional, this);
    QWidget *previous = yearList;
    for (int n = 0; n < general::ResourceCount; ++n) {
        // For the ninth row, n = 8: y = 84 + 33 × 8 = 348, and its labels sit at 351.
        const int y = FirstRowY + RowStep * n;
        QLabel *name = addLabel(consumptionGroup, controlName("resourceLabel", n).constData(),
                                {NameX, y + 3}, QString::fromUtf16(Resources[n].name));
        consumptionEdits[n] =
            addEdit(consumptionGroup, controlName("consumptionEdit", n).constData(),
                    {EditX, y, EditSize.width(), EditSize.height()}, QStringLiteral("0"));
        name->setBuddy(consumptionEdits[n]);
        addLabel(consumptionGroup, controlName("unitLabel", n).constData(), {UnitX, y + 3},
                 QString::fromUtf16(Resources[n].unit));
        addLabel(consumptionGroup, controlName("equalsLabel", n).constData(), {EqualsX, y + 3},
                 QStringLiteral("="));
        referenceFuelLabels[n] =
            addLabel(consumptionGroup, controlName("referenceFuelLabel", n).constData(),
                     {ResultX, y + 3, 280, 20}, QStringLiteral("0 т.у.т."));
        m_numericFilter->bind(consumptionEdits[n]);
        // Chains the tab order from the year list through the edits in resource order.
        setTabOrder(previous, consumptionEdits[n]);
        previous = consumptionEdits[n];
        // n is captured by value, so each edit writes its own resource.
        connect(consumptionEdits[n], &QLineEdit::textChanged, this, guarded([this, n] {
                    m_calculation.setConsumption(n, consumptionEdits[n]->text());
                }));
    }
    addLabel(consumptionGroup, "totalCaption", {TotalLabelX, TotalY}, QStringLiteral("ВСЕГО :"),
             TotalFont);
    totalLabel = addLabel(consumptionGroup, "totalLabel", {ResultX, TotalY, 280, 20},
                          QStringLiteral("0 т.у.т."), TotalFont);
    normWarning = addLabel(consumptionGroup, "normWarning", WarningPlace,
                           QStringLiteral("Суммарное потребление лежит вне таблицы базовых норм "
                                          "(от 0 до 520000 т.у.т.): базовая норма не определена"));
    // Red and hidden at first; showCalculation shows it whenever the total lies outside the norm
    // table.
    normWarning->setStyleSheet(QStringLiteral("color: #b00000;"));
    normWarning->hide();

    QPushButton *backButton =
        addNavigationButton("backButton", BackButton, QStringLiteral("Назад"));
    QPushButton *nextButton =
        addNavigationButton("nextButton", NextButton, QStringLiteral("Далее"));
    // The cost page puts the focus on its "Печать сметы" as it activates.
    connect(nextButton, &QPushButton::clicked, this,
            guarded([this] { switchWindow(this, m_next); }));
    connect(backButton, &QPushButton::clicked, this,
            guarded([this] { switchWindow(this, m_previous); }));
    connect(&m_calculation, &Calculation::changed, this,
            guarded(&ConsumptionPage::showCalculation));
    // Fills the page from the calculation as it stands, before any change signal.
    showCalculation();
}

void ConsumptionPage::showCalculation()
{
    const QChar decimal = m_session.regional.decimal;
    const general::FuelTotals &fuel = m_calculation.fuel();
    for (int n = 0; n < general::ResourceCount; ++n) {
        // Writes each stored consumption back into its edit, so a calculation loaded from a file
        // appears in the fields.
        showText(consumptionEdits[n], m_calculation.consumption(n));
        referenceFuelLabels[n]->setText(numberToText(fuel.ReferenceFuel[n], decimal) + FuelUnit);
    }
    totalLabel->setText(numberToText(fuel.ReferenceFuelTotal, decimal) + FuelUnit);
    // The warning follows normDefined on the total, not on any single resource.
    normWarning->setVisible(!general::normDefined(fuel.ReferenceFuelTotal));
}

void ConsumptionPage::onActivated()
{
    // The base norm is recomputed on each arrival at the page, from the consumptions as they
    // stand.
    m_calculation.recomputeBaseNorm();
    consumptionEdits[0]->setFocus();
}

} // namespace dalko
