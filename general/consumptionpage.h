#pragma once

#include "calculation/generalcalculation.h"

#include "keyfilter.h"
#include "window.h"

#include <array>

class QLabel;
class QLineEdit;

namespace dalko {

class EditableList;

// The general calculator, page 2: the consumption of nine fuels and energies, their total in
// т.у.т. and the base labour norm.
class ConsumptionPage : public Page {
    Q_OBJECT
  public:
    ConsumptionPage(Session &session, GeneralCalculation &calculation);

    void onActivated() override;

  private:
    std::array<QLineEdit *, general::ResourceCount> consumptionEdits; // a fuel or energy each
    std::array<QLabel *, general::ResourceCount> referenceFuelLabels; // each one's т.у.т.
    QLabel *totalLabel;                                               // in т.у.т.
    QLabel *normWarning;

    void showCalculation();

    NumericKeyFilter *m_numericFilter; // the nine consumption fields
    GeneralCalculation &m_calculation;
};

} // namespace dalko
