#pragma once

// The general calculator's calculation: the consumption of nine fuels and energies, the
// object's characteristics, and the cost of the audit.

#include "calculation.h"

#include "general/generalcalc.h"

#include <array>

namespace dalko {

class GeneralCalculation : public Calculation {
    Q_OBJECT
  public:
    // The lists of the cost page, in the order of the file.
    enum class List { Branch, Location, Metering, Expertise, Vat };

    GeneralCalculation(const NumberFormat &format, const EstimateTerms &terms);

    const QString &consumption(int resource) const { return m_consumptions[resource]; }
    // Recomputes the resource's reference fuel, the total and the base norm.
    void setConsumption(int resource, const QString &text);
    // The base norm of the total, as the consumption page recomputes it when shown.
    void recomputeBaseNorm();

    // The selected item, -1 for none.
    int selected(List list) const { return m_selected[int(list)]; }
    void select(List list, int item);
    const QString &area() const { return m_area; }
    // Recomputes the cost per square metre from the cost with VAT as it stands.
    void setArea(const QString &text);

    const general::FuelTotals &fuel() const { return m_fuel; }
    general::NormBracket normBracket() const { return m_bracket; }
    const general::CostQuantities &cost() const { return m_cost; }
    // The cost per square metre and the total as the last page shows them.
    const general::CostDisplay &display() const { return m_display; }

    QStringList reportLines() const override;
    QList<estimate::Replacement> estimateReplacements() const override;
    QList<NamedQuantity> namedQuantities() const override;

  protected:
    void takeLines(report::LineReader &reader) override;
    void compute() override;
    double totalCost() const override { return m_cost.totalCost().store(); }
    double appliedVatRate() const override { return m_cost.VatRate; }

  private:
    void computeReferenceFuel(int resource);
    void computeBaseNorm();
    void computeCostPerSquareMetre();

    std::array<QString, general::ResourceCount> m_consumptions;
    std::array<int, 5> m_selected{};
    QString m_area = QStringLiteral("0");
    general::FuelTotals m_fuel;
    // Where the last search found the total; it stays where a total has no bracket.
    general::NormBracket m_bracket;
    general::CostQuantities m_cost;
    general::CostDisplay m_display{QStringLiteral("0 руб/кв.м"), QStringLiteral("0 руб.")};
};

} // namespace dalko
