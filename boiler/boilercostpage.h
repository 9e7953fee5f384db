#pragma once

#include "boiler/boilercalc.h"

#include "estimate/filler.h"

#include "costpage.h"

class QGroupBox;
class QLabel;
class QPushButton;

namespace dalko {

class CustomerPage;
class EditableList;

// The boiler-house calculator, page 2: the boiler-house characteristics and the cost.
class BoilerCostPage : public CostPage {
    Q_OBJECT
  public:
    // Reads the customer page; its report lines come first in this calculator's files.
    BoilerCostPage(Session &session, const CustomerPage &customer);

    void FormActivate() override;
    void recalculate();
    // Fails where a percentage does not convert.
    QList<estimate::Replacement> estimateReplacements() const override;
    report::BoundLines reportBindings() override;
    // The fuel and firing-mode lists show the items of the loaded factors.
    void reportLoaded() override;

    QGroupBox *costGroup;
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
    boiler::Quantities quantities;

  protected:
    journal::Record journalRecord() const override;

  private:
    void setDefaultFactors();
    // A list's change handler: its factors from the selected index, then recalculate.
    void bindList(EditableList *list, void (*choose)(int, boiler::Quantities &));

    const CustomerPage &m_customer;
};

} // namespace dalko
