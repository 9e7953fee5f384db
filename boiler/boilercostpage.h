#pragma once

#include "calculation/boilercalculation.h"

#include "costpage.h"

#include <array>

class QLabel;

namespace dalko {

class EditableList;

// The boiler-house calculator, page 2: the boiler-house characteristics and the cost.
class BoilerCostPage : public CostPage {
    Q_OBJECT
  public:
    BoilerCostPage(Session &session, BoilerCalculation &calculation);

    void onActivated() override;

  private:
    EditableList *boilersList; // working boilers
    EditableList *capacityList;
    EditableList *boilerKindList;
    EditableList *fuelList;
    EditableList *firingModesList; // firing modes per boiler
    EditableList *expertiseList;
    EditableList *vatList;
    QLabel *totalLabel; // the cost with VAT and expertise

    // The seven lists, in the order of BoilerCalculation::List.
    std::array<EditableList *, 7> lists() const;
    void showCalculation();

    BoilerCalculation &m_calculation;
};

} // namespace dalko
