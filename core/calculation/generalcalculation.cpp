/*
 * Keeps the general calculator's inputs and quantities on top of Calculation. Each resource's
 * consumption text becomes its reference fuel, the amounts are summed, and the total with
 * m_bracket gives the base norm. All of this is redone as soon as a consumption changes. The list
 * items and the area are stored as given. compute hands them, with the fuel quantities and the
 * terms' VAT rate, to general::recomputeCost, which fills m_cost and m_display. The cost per
 * square metre is also refreshed on its own whenever the area changes.
 */
#include "generalcalculation.h"

#include "estimate/generalestimate.h"
#include "reportfile/reportlines.h"

namespace dalko {

GeneralCalculation::GeneralCalculation(const NumberFormat &format, const EstimateTerms &terms)
    : Calculation(report::Calculator::General, format, terms)
{
    // Every consumption starts as the text "0" rather than empty.
    m_consumptions.fill(QStringLiteral("0"));
}

void GeneralCalculation::setConsumption(int resource, const QString &text)
{
    // Unchanged text triggers no recomputation and no signal.
    if (m_consumptions[resource] == text)
        return;
    m_consumptions[resource] = text;
    // Only this resource's reference fuel is recomputed, then the total and the base norm. The
    // cost waits for recompute.
    computeReferenceFuel(resource);
    recomputeBaseNorm();
}

void GeneralCalculation::computeReferenceFuel(int resource)
{
    m_fuel.ReferenceFuel[resource] =
        general::referenceFuel(m_consumptions[resource], resource, decimal());
    m_fuel.ReferenceFuelTotal = general::referenceFuelTotal(m_fuel.ReferenceFuel);
}

void GeneralCalculation::recomputeBaseNorm()
{
    computeBaseNorm();
    emit changed();
}

void GeneralCalculation::computeBaseNorm()
{
    m_fuel.BaseNorm = general::baseNorm(m_fuel.ReferenceFuelTotal, m_bracket);
}

void GeneralCalculation::select(List list, int item)
{
    // Selecting an item changes no quantity; compute reads the items when it runs.
    if (m_selected[int(list)] == item)
        return;
    m_selected[int(list)] = item;
    emit changed();
}

void GeneralCalculation::setArea(const QString &text)
{
    if (m_area == text)
        return;
    m_area = text;
    // Uses CostWithVat from the last computation with the new area, so the text follows the area
    // without a recompute.
    computeCostPerSquareMetre();
    emit changed();
}

void GeneralCalculation::computeCostPerSquareMetre()
{
    m_display.perSquareMetre = general::perSquareMetreText(m_cost.CostWithVat, m_area, decimal());
}

void GeneralCalculation::takeLines(report::LineReader &reader)
{
    // The file's order is all consumptions, then every list item in m_selected order, then the
    // area, just as reportLines writes them.
    for (QString &consumption : m_consumptions)
        consumption = reader.text();
    for (int &item : m_selected)
        item = reader.index();
    m_area = reader.text();
    // The file holds only inputs, so the fuel quantities are rebuilt from the loaded texts.
    for (int resource = 0; resource < general::ResourceCount; ++resource)
        computeReferenceFuel(resource);
    computeBaseNorm();
    // m_cost is not touched by loading, so this uses the cost computed before the file was loaded.
    computeCostPerSquareMetre();
}

QStringList GeneralCalculation::reportLines() const
{
    QStringList lines = customerLines(customer());
    for (const QString &consumption : m_consumptions)
        lines << consumption;
    for (int item : m_selected)
        lines << integerToText(item);
    lines << m_area;
    return lines;
}

void GeneralCalculation::compute()
{
    general::CostInputs in;
    in.financial = customer().financial;
    in.baseNorm = m_fuel.BaseNorm;
    in.fuelTotal = m_fuel.ReferenceFuelTotal;
    in.branch = selected(List::Branch);
    in.location = selected(List::Location);
    in.metering = selected(List::Metering);
    in.expertise = selected(List::Expertise);
    in.vat = selected(List::Vat);
    in.vatRate = m_terms.vatRate();
    in.area = m_area;
    in.decimal = decimal();
    // Both m_cost and m_display are filled, each step's quantity assigned as it completes.
    general::recomputeCost(in, m_cost, m_display);
}

QList<estimate::Replacement> GeneralCalculation::estimateReplacements() const
{
    estimate::GeneralInputs in;
    in.first = customer();
    in.fuelTotal = m_fuel.ReferenceFuelTotal;
    in.baseNorm = m_fuel.BaseNorm;
    in.cost = m_cost;
    in.format = m_format;
    in.date = m_terms.date;
    return estimate::generalReplacements(in);
}

QList<NamedQuantity> GeneralCalculation::namedQuantities() const
{
    QList<NamedQuantity> named;
    for (int n = 0; n < general::ResourceCount; ++n)
        named.append({QStringLiteral("ReferenceFuel%1").arg(n + 1), m_fuel.ReferenceFuel[n]});
    const general::CostQuantities &q = m_cost;
    // The fuel total and the base norm come before the cost quantities, in the order dalko-calc
    // prints them.
    named += QList<NamedQuantity>{{QStringLiteral("ReferenceFuelTotal"), m_fuel.ReferenceFuelTotal},
                                  {QStringLiteral("BaseNorm"), m_fuel.BaseNorm},
                                  {QStringLiteral("IndustryCoef"), q.IndustryCoef},
                                  {QStringLiteral("LocationCoef"), q.LocationCoef},
                                  {QStringLiteral("MeteringCoef"), q.MeteringCoef},
                                  {QStringLiteral("VatRate"), q.VatRate},
                                  {QStringLiteral("HourlyWage"), q.HourlyWage},
                                  {QStringLiteral("LabourCost"), q.LabourCost},
                                  {QStringLiteral("OverheadSum"), q.OverheadSum},
                                  {QStringLiteral("ProfitSum"), q.ProfitSum},
                                  {QStringLiteral("SubtotalCost"), q.SubtotalCost},
                                  {QStringLiteral("RegionalSum"), q.RegionalSum},
                                  {QStringLiteral("VatSum"), q.VatSum},
                                  {QStringLiteral("CostWithVat"), q.CostWithVat},
                                  {QStringLiteral("ExpertiseRate"), q.ExpertiseRate},
                                  {QStringLiteral("ExpertiseSum"), q.ExpertiseSum}};
    return named;
}

} // namespace dalko
