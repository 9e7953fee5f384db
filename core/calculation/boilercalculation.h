#pragma once

// The boiler-house calculator's calculation: the boiler house's characteristics, the factors
// its lists choose, and the cost of the survey.

#include "calculation.h"

#include "boiler/boilercalc.h"

#include <array>

namespace dalko {

class BoilerCalculation : public Calculation {
    Q_OBJECT
  public:
    // The lists of the cost page. The fuel and the firing modes are not in the file: loaded,
    // they show the items of the loaded factors.
    enum class List { BoilerCount, Capacity, BoilerKind, Fuel, FiringModes, Expertise, Vat };

    BoilerCalculation(const NumberFormat &format, const EstimateTerms &terms);

    // The selected item, -1 for none.
    int selected(List list) const { return m_selected[int(list)]; }
    // The user's pick: the item's factors are taken; an item outside the list leaves them.
    void select(List list, int item);

    const boiler::Quantities &quantities() const { return m_quantities; }
    // The total as the last page shows it.
    const QString &totalText() const { return m_totalText; }

    QStringList reportLines() const override;
    // Fails where a percentage does not convert.
    QList<estimate::Replacement> estimateReplacements() const override;
    QList<NamedQuantity> namedQuantities() const override;

  protected:
    void takeLines(report::LineReader &reader) override;
    void compute() override;
    double totalCost() const override { return m_quantities.TotalCost; }
    double appliedVatRate() const override { return m_quantities.VatRate; }

  private:
    std::array<int, 7> m_selected{boiler::DefaultBoilerCount,
                                  boiler::DefaultCapacity,
                                  boiler::DefaultBoilerKind,
                                  boiler::DefaultFuel,
                                  boiler::DefaultFiringModes,
                                  0,
                                  0};
    boiler::Quantities m_quantities;
    QString m_totalText = QStringLiteral("0 руб.");
};

} // namespace dalko
