#pragma once

#include "general/generalcalc.h"

#include "keyfilter.h"
#include "reportbinding.h"
#include "window.h"

#include <array>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace dalko {

class EditableList;

// The general calculator, page 2: the consumption of nine fuels and energies, their total in
// т.у.т. and the base labour norm.
class ConsumptionPage : public Page {
    Q_OBJECT
  public:
    explicit ConsumptionPage(Session &session);

    void FormActivate() override;
    void recomputeBaseNorm();
    // The consumption lines of the report files.
    report::BoundLines reportBindings() const;

    // What the cost page reads.
    const general::FuelTotals &fuelTotals() const { return fuel; }

    QGroupBox *consumptionGroup;
    QLabel *yearLabel;
    EditableList *yearList;                                           // the year, for the user only
    std::array<QLineEdit *, general::ResourceCount> consumptionEdits; // a fuel or energy each
    std::array<QLabel *, general::ResourceCount> referenceFuelLabels; // each one's т.у.т.
    QLabel *totalCaption;
    QLabel *totalLabel; // in т.у.т.
    QLabel *normWarning;
    QPushButton *nextButton; // "Далее"
    QPushButton *backButton; // "Назад"

    general::FuelTotals fuel;
    int normLowerRow = 0;
    int normUpperRow = 0;

  private:
    void consumptionChanged(int row); // a consumption typed or set

    NumericKeyFilter *m_numericFilter; // the nine consumption fields
};

} // namespace dalko
