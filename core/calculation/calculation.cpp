/*
 * Holds what both calculators share: the first page's seven texts, the not-given flag and whether
 * the last recomputation completed. Setters emit changed only when the value actually changes.
 * load reads the seven customer texts, then lets the subclass take the remaining lines through the
 * same reader. recompute wraps the subclass's compute, remembering or clearing its failure, and
 * estimateRecord joins the amounts with the encoded report lines.
 */
#include "calculation.h"

#include "reportfile/reportlines.h"

namespace dalko {

namespace {

// The first page of either calculator as it starts.
CustomerTexts startingCustomerTexts()
{
    // The customer, the place and the objects start as the not-given text, and the financial texts
    // start as the default figures.
    const QString notGiven = QString::fromUtf16(NotGiven);
    return {notGiven,
            notGiven,
            notGiven,
            {QString::fromUtf16(DefaultSalary), QString::fromUtf16(DefaultOverheads),
             QString::fromUtf16(DefaultProfit), QString::fromUtf16(DefaultRegional)}};
}

// A text of the first page, of a calculation that may or may not be changed.
template <typename Texts>
auto &fieldOf(Texts &texts, CustomerField field)
{
    // One template serves both the const and the non-const calculation.
    switch (field) {
    case CustomerField::Customer:
        return texts.customer;
    case CustomerField::Place:
        return texts.place;
    case CustomerField::Objects:
        return texts.objects;
    case CustomerField::Salary:
        return texts.financial.salary;
    case CustomerField::Overheads:
        return texts.financial.overheads;
    case CustomerField::Profit:
        return texts.financial.profit;
    case CustomerField::Regional:
        // Regional, or a value outside the enum, falls through to the return below, so every path
        // gives a reference.
        break;
    }
    return texts.financial.regional;
}

} // namespace

Calculation::Calculation(report::Calculator calculator, const NumberFormat &format,
                         const EstimateTerms &terms)
    : m_format(format), m_terms(terms), m_calculator(calculator),
      m_customer(startingCustomerTexts())
{}

QString &Calculation::text(CustomerField field) { return fieldOf(m_customer, field); }

const QString &Calculation::customerText(CustomerField field) const
{
    return fieldOf(m_customer, field);
}

void Calculation::setCustomerText(CustomerField field, const QString &text)
{
    // No signal when nothing changes.
    if (this->text(field) == text)
        return;
    this->text(field) = text;
    emit changed();
}

void Calculation::setCustomerNotGiven(bool notGiven)
{
    if (m_customerNotGiven == notGiven)
        return;
    m_customerNotGiven = notGiven;
    // Unticking leaves the three texts as they are.
    if (notGiven) {
        for (CustomerField field :
             {CustomerField::Customer, CustomerField::Place, CustomerField::Objects})
            text(field) = QString::fromUtf16(NotGiven);
    }
    emit changed();
}

QStringList Calculation::load(const QStringList &lines)
{
    report::LineReader reader(m_calculator, lines, decimal());
    // The first seven lines go to the fields in CustomerField order, the same order customerLines
    // writes.
    for (int field = 0; field < CustomerFieldCount; ++field)
        text(CustomerField(field)) = reader.text();
    takeLines(reader);
    emit changed();
    return report::loadNotes(m_calculator, lines, decimal());
}

void Calculation::recompute()
{
    // Only an Error is remembered and signalled. Any other exception passes through and leaves
    // m_incomplete as it was.
    try {
        compute();
    } catch (const Error &error) {
        m_incomplete = error.message();
        emit changed();
        throw;
    }
    // Reached only when compute returned, so incomplete() becomes empty.
    m_incomplete.reset();
    emit changed();
}

journal::Record Calculation::estimateRecord() const
{
    journal::Record record = journal::estimateRecord(m_calculator, m_terms.date, m_customer,
                                                     totalCost(), appliedVatRate());
    // The inputs are the same lines "Сохранить файл отчета" writes, encoded.
    record.inputs = report::encode(reportLines());
    return record;
}

QStringList customerLines(const CustomerTexts &customer)
{
    // The order must match CustomerField and the loop in load.
    return {customer.customer,
            customer.place,
            customer.objects,
            customer.financial.salary,
            customer.financial.overheads,
            customer.financial.profit,
            customer.financial.regional};
}

} // namespace dalko
