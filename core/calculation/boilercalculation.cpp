/*
 * Keeps the boiler-house calculator's inputs and quantities on top of Calculation. Picking an item
 * of a list sets its factors at once through the boiler::choose functions. A report file holds the
 * first page's texts, the not-given flag, the items of five lists and seven factors, written and
 * read in the same order. The fuel and firing-mode items are not saved: they are found again from
 * the loaded factors. compute hands the financial texts, the expertise and VAT items and the
 * terms' VAT rate to boiler::recalculate, and the estimate takes the texts of the selected items.
 */
#include "boilercalculation.h"

#include "estimate/boilerestimate.h"
#include "reportfile/reportlines.h"

namespace dalko {

namespace {

using List = BoilerCalculation::List;

// The lists whose items are saved, in the order of the file.
constexpr List SavedLists[] = {List::BoilerCount, List::Capacity, List::BoilerKind, List::Expertise,
                               List::Vat};

// The factors each list chooses; the expertise and the VAT are read as the cost is computed.
void takeFactors(List list, int item, boiler::Quantities &q)
{
    // Every enumerator is handled and there is no default. Expertise and Vat set no factor here;
    // compute reads their items when the cost is computed.
    switch (list) {
    case List::BoilerCount:
        return boiler::chooseBoilerCount(item, q);
    case List::Capacity:
        return boiler::chooseCapacity(item, q);
    case List::BoilerKind:
        return boiler::chooseBoilerKind(item, q);
    case List::Fuel:
        return boiler::chooseFuel(item, q);
    case List::FiringModes:
        return boiler::chooseFiringModes(item, q);
    case List::Expertise:
    case List::Vat:
        return;
    }
}

// Gives an empty text for an index outside the table, such as -1 when a loaded FuelCoef matches no
// item, so that field of the estimate stays blank.
template <typename Table>
QString itemText(const Table &table, int index)
{
    return index >= 0 && index < int(table.size()) ? QString::fromUtf16(table[index].text)
                                                   : QString();
}

// The factors' lines, in the order of the file.
template <typename Quantities>
auto savedFactors(Quantities &q)
{
    // Reading and writing both walk this one array, so its order is the file's layout. Reordering
    // it would load old files into the wrong factors. Given a const Quantities, the pointers are
    // const.
    return std::array{&q.BoilerNorm, &q.CapacityCoef,    &q.BoilerKindCoef, &q.FuelCoef,
                      &q.DiagNorm,   &q.DiagBoilersCoef, &q.HourlyWage};
}

} // namespace

BoilerCalculation::BoilerCalculation(const NumberFormat &format, const EstimateTerms &terms)
    : Calculation(report::Calculator::Boiler, format, terms)
{
    // Gives the factors of the default items that m_selected starts with.
    boiler::setDefaultFactors(m_quantities);
}

void BoilerCalculation::select(List list, int item)
{
    // The item is stored even when it is outside the list, and changed is emitted even when the
    // item is the same.
    m_selected[int(list)] = item;
    takeFactors(list, item, m_quantities);
    emit changed();
}

void BoilerCalculation::takeLines(report::LineReader &reader)
{
    // The flag only locks or unlocks the three fields; their loaded texts stay.
    setCustomerNotGivenFlag(reader.text() != u"false");
    for (List list : SavedLists)
        m_selected[int(list)] = reader.index();
    for (double *factor : savedFactors(m_quantities))
        *factor = reader.number();
    // Loaded factors decide these two items, giving -1 when no item of the list has that factor.
    m_selected[int(List::Fuel)] = boiler::fuelIndex(m_quantities.FuelCoef);
    m_selected[int(List::FiringModes)] = boiler::firingModesIndex(m_quantities.DiagNorm);
}

QStringList BoilerCalculation::reportLines() const
{
    QStringList lines = customerLines(customer());
    // takeLines treats any text other than "false" as true.
    lines << QString::fromLatin1(customerNotGiven() ? "true" : "false");
    for (List list : SavedLists)
        lines << integerToText(selected(list));
    for (const double *factor : savedFactors(m_quantities))
        lines << numberToText(*factor, decimal());
    return lines;
}

void BoilerCalculation::compute()
{
    boiler::RecalcInputs in;
    in.financial = customer().financial;
    in.expertise = selected(List::Expertise);
    in.vat = selected(List::Vat);
    in.vatRate = m_terms.vatRate();
    in.decimal = decimal();
    // m_totalText is assigned only after recalculate returns, so a failed step leaves the previous
    // total text in place.
    m_totalText = boiler::recalculate(in, m_quantities);
}

QList<estimate::Replacement> BoilerCalculation::estimateReplacements() const
{
    estimate::BoilerInputs in;
    in.first = customer();
    in.boilerCount = itemText(boiler::BoilerCounts, selected(List::BoilerCount));
    in.boilerKind = itemText(boiler::BoilerKinds, selected(List::BoilerKind));
    in.capacity = itemText(boiler::Capacities, selected(List::Capacity));
    in.firingModes = itemText(boiler::FiringModes, selected(List::FiringModes));
    // The estimate uses the quantities as the last computation left them.
    in.cost = m_quantities;
    in.format = m_format;
    in.date = m_terms.date;
    return estimate::boilerReplacements(in);
}

QList<NamedQuantity> BoilerCalculation::namedQuantities() const
{
    const boiler::Quantities &q = m_quantities;
    return {{QStringLiteral("BoilerNorm"), q.BoilerNorm},
            {QStringLiteral("DiagBoilersCoef"), q.DiagBoilersCoef},
            {QStringLiteral("CapacityCoef"), q.CapacityCoef},
            {QStringLiteral("BoilerKindCoef"), q.BoilerKindCoef},
            {QStringLiteral("FuelCoef"), q.FuelCoef},
            {QStringLiteral("DiagNorm"), q.DiagNorm},
            {QStringLiteral("HourlyWage"), q.HourlyWage},
            {QStringLiteral("LabourCost"), q.LabourCost},
            {QStringLiteral("OverheadSum"), q.OverheadSum},
            {QStringLiteral("ProfitSum"), q.ProfitSum},
            {QStringLiteral("RegionalSum"), q.RegionalSum},
            {QStringLiteral("CostNoVat"), q.CostNoVat},
            {QStringLiteral("VatRate"), q.VatRate},
            {QStringLiteral("VatSum"), q.VatSum},
            {QStringLiteral("CostWithVat"), q.CostWithVat},
            {QStringLiteral("ExpertiseRate"), q.ExpertiseRate},
            {QStringLiteral("ExpertiseSum"), q.ExpertiseSum},
            {QStringLiteral("TotalCost"), q.TotalCost}};
}

} // namespace dalko
