/*
 * Checks an estimate template against the placeholders that the chosen estimate kind fills. The
 * placeholder lists come from running each kind's replacement builder. The template is opened
 * through DocumentFiller, and each text block is scanned for two things: occurrences of the kind's
 * own placeholders, where each occurrence's character formats are compared, and "#…&" text that is
 * not an own placeholder. Results fall into missing, mixed-format, without-number and unknown
 * findings. TemplateCheck::lines joins them in that order and appends the filler's unusable
 * pictures.
 */
#include "templatecheck.h"

#include "boilerestimate.h"
#include "estimatenumber.h"
#include "filler.h"
#include "generalestimate.h"

#include <QRegularExpression>
#include <QSet>
#include <QTextBlock>

#include <algorithm>

namespace dalko::estimate {

namespace {

QStringList placeholdersOf(const QList<Replacement> &replacements)
{
    QStringList placeholders;
    for (const Replacement &replacement : replacements)
        placeholders << replacement.placeholder;
    return placeholders;
}

// Inputs for which every value forms without an error; only the placeholders are used.
BoilerInputs neutralBoilerInputs()
{
    BoilerInputs in;
    in.first.financial = {QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"),
                          QStringLiteral("0")};
    return in;
}

// Whether every character of [start, end) of a block has one format; its fragments in order.
bool uniformFormat(const QList<QTextFragment> &fragments, int start, int end)
{
    // The first fragment that ends after start, found by halving: a paragraph may hold
    // thousands of fragments and of placeholders.
    auto it = std::partition_point(fragments.begin(), fragments.end(), [&](const QTextFragment &f) {
        // Fragments are in position order, so this holds on a prefix as partition_point requires;
        // e.g. fragments [10,15) and [15,20) with start 15 skip the first, since 15 <= 15.
        return f.position() + f.length() <= start;
    });
    // With no fragment reaching start there is nothing to compare, so the range counts as uniform.
    if (it == fragments.end())
        return true;
    const QTextCharFormat first = it->charFormat();
    // Every fragment beginning before end must match the format of the one holding start.
    for (; it != fragments.end() && it->position() < end; ++it)
        if (it->charFormat() != first)
            return false;
    return true;
}

QList<QTextFragment> fragmentsOf(const QTextBlock &block)
{
    QList<QTextFragment> fragments;
    for (auto it = block.begin(); !it.atEnd(); ++it)
        fragments << it.fragment();
    return fragments;
}

} // namespace

QStringList estimatePlaceholders(Estimate estimate)
{
    // General replacements are built from default inputs, boiler ones from the neutral inputs
    // above.
    return estimate == Estimate::General
               ? placeholdersOf(generalReplacements({}))
               : placeholdersOf(boilerReplacements(neutralBoilerInputs()));
}

QStringList TemplateCheck::lines() const
{
    QStringList all;
    for (const QList<TemplateFinding> *findings :
         {&missing, &mixedFormat, &withoutNumber, &unknown})
        for (const TemplateFinding &finding : *findings)
            all << finding.line();
    // Unusable pictures always come after the four finding groups.
    return all + unusablePictures;
}

TemplateCheck checkTemplate(const QString &templatePath, Estimate estimate)
{
    DocumentFiller filler;
    filler.open(templatePath);
    const QTextDocument &document = filler.document();
    TemplateCheck check;
    check.unusablePictures = filler.unusablePictures();
    const QStringList own = estimatePlaceholders(estimate);
    const QSet<QString> ownSet(own.begin(), own.end());
    // The other kind's placeholders only tell a foreign placeholder apart from a typo in the
    // unknown findings.
    const QStringList other =
        estimatePlaceholders(estimate == Estimate::General ? Estimate::Boiler : Estimate::General);
    const QSet<QString> otherSet(other.begin(), other.end());
    // A placeholder's name never holds a blank, "#" or "&".
    static const QRegularExpression placeholderLike(QStringLiteral("#[^\\s#&]+&"),
                                                    QRegularExpression::UseUnicodePropertiesOption);

    QSet<QString> present, mixed, unknown;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        const QString text = block.text();
        // Fragments are collected lazily, at most once per block, so blocks without an own
        // placeholder are never walked.
        QList<QTextFragment> fragments;
        for (const QString &placeholder : own)
            for (qsizetype at = text.indexOf(placeholder); at >= 0;
                 at = text.indexOf(placeholder, at + placeholder.size())) {
                present.insert(placeholder);
                if (fragments.isEmpty())
                    fragments = fragmentsOf(block);
                // Fragment positions are document-wide while at is an offset within the block
                // text, hence the sum.
                const int start = block.position() + int(at);
                if (!uniformFormat(fragments, start, start + int(placeholder.size())))
                    mixed.insert(placeholder);
            }
        for (const QRegularExpressionMatch &match : placeholderLike.globalMatch(text)) {
            const QString found = match.captured();
            // Each unknown text is reported once for the whole document, however many blocks hold
            // it.
            if (ownSet.contains(found) || unknown.contains(found))
                continue;
            unknown.insert(found);
            check.unknown << TemplateFinding{
                found, otherSet.contains(found)
                           ? QStringLiteral("метка другой сметы: здесь не заменяется и будет "
                                            "напечатана как есть")
                           : QStringLiteral("не метка ни одной сметы (опечатка или метка, "
                                            "разбитая правкой): будет напечатана как есть")};
        }
    }
    for (const QString &placeholder : own) {
        // A missing number placeholder goes to its own group rather than to missing.
        if (!present.contains(placeholder) && placeholder == NumberPlaceholder)
            check.withoutNumber << TemplateFinding{
                placeholder, QStringLiteral("нет в тексте шаблона: смета печатается без номера "
                                            "из журнала смет")};
        else if (!present.contains(placeholder))
            check.missing << TemplateFinding{
                placeholder, QStringLiteral("нет в тексте шаблона: это значение не попадёт в "
                                            "смету")};
        else if (mixed.contains(placeholder))
            check.mixedFormat << TemplateFinding{
                placeholder,
                QStringLiteral("части метки оформлены по-разному: значение получит оформление "
                               "её последнего знака; оформите всю метку одинаково")};
    }
    return check;
}

} // namespace dalko::estimate
