#pragma once

#include "calculation/generalcalculation.h"

#include "costpage.h"
#include "keyfilter.h"

class QLabel;
class QLineEdit;

namespace dalko {

class EditableList;

// The general calculator, page 3: the object characteristics and the cost of the audit.
class GeneralCostPage : public CostPage {
    Q_OBJECT
  public:
    GeneralCostPage(Session &session, GeneralCalculation &calculation);

    // The recomputation of the cost; also what a pick in any of the five lists runs.
    void onActivated() override;

  private:
    EditableList *branchList;   // 49 branches
    EditableList *locationList; // location and number of objects
    QLineEdit *areaEdit;        // square metres
    QLabel *costPerSquareMetreLabel;
    EditableList *meteringList;
    EditableList *expertiseList;
    EditableList *vatList;
    QLabel *totalLabel; // the cost with VAT and expertise

    // The five lists, in the order of GeneralCalculation::List.
    std::array<EditableList *, 5> lists() const;
    void showCalculation();

    NumericKeyFilter *m_areaFilter;
    GeneralCalculation &m_calculation;
};

} // namespace dalko
