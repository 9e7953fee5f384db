#pragma once

#include "general/generalcalc.h"

#include "estimate/filler.h"

#include "costpage.h"
#include "keyfilter.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace dalko {

class CustomerPage;
class EditableList;

// The general calculator, page 3: the object characteristics and the cost of the audit.
class GeneralCostPage : public CostPage {
    Q_OBJECT
  public:
    // Reads the customer page and the consumption page's totals; their report lines come
    // first in this calculator's files.
    GeneralCostPage(Session &session, const CustomerPage &customer, const general::FuelTotals &fuel,
                    const report::BoundLines &earlierLines);

    // The recomputation of the cost; also the change handler of the five lists.
    void FormActivate() override;
    QList<estimate::Replacement> estimateReplacements() const override;
    report::BoundLines reportBindings() override;

    QGroupBox *costGroup;
    QGroupBox *branchGroup;
    EditableList *branchList; // 49 branches
    QGroupBox *objectsGroup;
    QLabel *locationLabel;
    EditableList *locationList; // location and number of objects
    QLabel *areaLabel;
    QLineEdit *areaEdit; // square metres
    QLabel *areaUnitLabel;
    QLabel *costPerSquareMetreCaption;
    QLabel *costPerSquareMetreLabel;
    QGroupBox *meteringGroup;
    QLabel *meteringLabel;
    EditableList *meteringList;
    QLabel *costOptionsLabel;
    EditableList *expertiseList;
    EditableList *vatList;
    QLabel *totalCaption;
    QLabel *totalLabel; // the cost with VAT and expertise
    general::CostQuantities quantities;

  protected:
    journal::Record journalRecord() const override;

  private:
    void selectFirstItems();
    void recomputeCostPerSquareMetre();
    general::CostInputs costInputs() const;

    NumericKeyFilter *m_areaFilter;
    const CustomerPage &m_customer;
    const general::FuelTotals &m_fuel;
    const report::BoundLines m_earlierLines;
};

} // namespace dalko
