#pragma once

// The first page of either calculator: the customer, the place and the objects of the
// survey, and the firm's four financial parameters.

#include "costrules.h"
#include "keyfilter.h"
#include "window.h"

#include <array>

#include "reportfile/reportformat.h"

class QCheckBox;
class QFileDialog;
class QLineEdit;

namespace dalko {

class Calculation;

class CustomerPage : public Page {
    Q_OBJECT
  public:
    // Shows the calculation's first page and loads report files into it.
    CustomerPage(Session &session, Calculation &calculation);

  protected:
    QLineEdit *customerEdit;
    QCheckBox *customerNotGivenCheck; // "Заказчик не задан"
    QLineEdit *placeEdit;             // where the objects are
    QLineEdit *objectsEdit;           // the objects surveyed
    QLineEdit *salaryEdit;            // monthly, roubles
    QLineEdit *overheadsEdit;         // %
    QLineEdit *profitEdit;            // estimated profit, %
    QLineEdit *regionalEdit;          // regional coefficient, %
    QFileDialog *openDialog;

  private:
    void showNextPage();
    void loadReportFile();
    void showCalculation();
    // The edit box of each text, in the order of CustomerField.
    std::array<QLineEdit *, 7> fieldEdits() const;

    NumericKeyFilter *m_numericFilter; // the four financial fields
    Calculation &m_calculation;
};

} // namespace dalko
