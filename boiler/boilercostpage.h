#pragma once

#include "calculation/boilercalculation.h"

#include "costpage.h"

#include <array>

class QGroupBox;
class QLabel;
class QPushButton;

namespace dalko {

class EditableList;

// The boiler-house calculator, page 2: the boiler-house characteristics and the cost.
class BoilerCostPage : public CostPage {
    Q_OBJECT
  public:
    BoilerCostPage(Session &session, BoilerCalculation &calculation);

    void onActivated() override;

  private:
    QLabel *boilersLabel;
    EditableList *boilersList; // working boilers
    QLabel *capacityLabel;
    EditableList *capacityList;
    QLabel *boilerKindLabel;
    EditableList *boilerKindList;
    QLabel *fuelLabel;
    EditableList *fuelList;
    QLabel *firingModesLabel;
    EditableList *firingModesList; // firing modes per boiler
    QLabel *costOptionsLabel;
    EditableList *expertiseList;
    EditableList *vatList;
    QLabel *totalCaption;
    QLabel *totalLabel; // the cost with VAT and expertise

    // The seven lists, in the order of BoilerCalculation::List.
    std::array<EditableList *, 7> lists() const;
    void showCalculation();

    BoilerCalculation &m_calculation;
};

} // namespace dalko
