#pragma once

// The first page of either calculator: the customer, the place and the objects of the
// survey, and the firm's four financial parameters.

#include "costrules.h"
#include "keyfilter.h"
#include "window.h"

#include "reportbinding.h"

class QCheckBox;
class QFileDialog;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace dalko {

class CustomerPage : public Page {
    Q_OBJECT
  public:
    // Loads report files of this calculator.
    CustomerPage(Session &session, report::Calculator calculator);

    FinancialTexts financialTexts() const;
    CustomerTexts customerTexts() const;
    // The first lines of this calculator's report files.
    virtual report::BoundLines reportBindings() const;

    QGroupBox *customerGroup;
    QLabel *customerLabel;
    QLineEdit *customerEdit;
    QCheckBox *customerNotGivenCheck; // "Заказчик не задан"
    QLabel *placeLabel;
    QLineEdit *placeEdit; // where the objects are
    QLabel *objectsLabel;
    QLineEdit *objectsEdit; // the objects surveyed
    QGroupBox *financialGroup;
    QLineEdit *salaryEdit;    // monthly, roubles
    QLineEdit *overheadsEdit; // %
    QLineEdit *profitEdit;    // estimated profit, %
    QLineEdit *regionalEdit;  // regional coefficient, %
    QLabel *salaryLabel;
    QLabel *overheadsLabel;
    QLabel *profitLabel;
    QLabel *regionalLabel;
    QPushButton *loadButton; // "Загрузить данные"
    QPushButton *nextButton; // "Далее"
    QFileDialog *openDialog;

  private:
    void showNextPage();
    void loadReportFile();
    void startWithCustomerNotGiven();
    void applyCustomerNotGiven();

    NumericKeyFilter *m_numericFilter; // the four financial fields
    report::Calculator m_calculator;
};

} // namespace dalko
