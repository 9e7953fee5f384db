#pragma once

// The last page of either calculator: its cost, "Печать сметы", "Сохранить файл отчета",
// "Назад" and "Выход" along the bottom edge, and the save dialog of its report files.

#include "controls.h"
#include "window.h"

#include "estimate/filler.h"

#include <functional>
#include <span>

class QFileDialog;
class QGroupBox;
class QLabel;
class QPushButton;

namespace dalko {

class Calculation;
class EditableList;

class CostPage : public Page {
    Q_OBJECT
  public:
    struct Kind {
        QString templateName;
        int titleX;
        int saveButtonX;
        FontSpec largeButtonFont;
        Place costGroup;   // "Характеристика объекта обследования"
        Place vatCaption;  // beside the VAT list, in the cost group
        Place termsButton; // "Параметры сметы…", in the cost group
    };
    // Shows the calculation's cost, and issues its estimate.
    CostPage(Session &session, const Kind &kind, Calculation &calculation);

    void printOnDefaultPrinter(); // "Печать сметы"
    void showPreview();           // "Просмотр сметы…"
    void editEstimateTerms();     // "Параметры сметы…"

  protected:
    QGroupBox *costGroup;
    QPushButton *printButton;      // "Печать сметы"
    QPushButton *saveReportButton; // "Сохранить файл отчета"
    QPushButton *backButton;       // "Назад"
    QPushButton *exitButton;       // "Выход"
    QPushButton *termsButton;      // "Параметры сметы…"
    QLabel *vatRateLabel;          // the VAT rate in use and the estimate's date
    QFileDialog *saveDialog;

    // The rate's caption and the terms' button go in the page's cost group.
    void addEstimateTerms();
    // The user's pick in any of these lists goes to the calculation, told by the list's place
    // among them; then `afterPick` runs.
    void takePicks(std::span<EditableList *const> lists,
                   const std::function<void(int list, int item)> &take,
                   const std::function<void()> &afterPick);
    // The lists of expertise and VAT beside the cost share one caption; each gets its own
    // accessible name.
    static void nameCostOptions(QWidget *expertise, QWidget *vat);
    // The recomputation of the cost, on the day's terms. The calculation remembers whether it
    // completed: an estimate is formed only from the amounts of a completed one, never from a
    // mix of old and new.
    void recompute();

  private:
    void saveReportFile();
    void showVatRate();
    // An estimate not dated on purpose bears the day it is formed: a program left open
    // overnight computes the cost again with the new day's date and rate first.
    void formToday();
    // Fails, naming the failed step, unless the last recomputation completed.
    void requireCompleteCalculation() const;
    // After the estimate went out: what the template lacked, and the pictures it went without.
    void warnOfGaps(const QStringList &missing, const QStringList &unusablePictures);
    // Issues the estimate through `output` (which prints or saves it with the number given
    // and says where it went), recorded in the register; fails after the estimate is out when
    // the register has something to tell.
    void issue(const std::function<QString(const QString &number)> &output);
    // Fills the estimate with these replacements, numbered; gives the placeholders the
    // template lacks.
    QStringList fillEstimate(estimate::DocumentFiller &filler,
                             const QList<estimate::Replacement> &replacements,
                             const QString &number) const;
    QString templatePath() const;

    Kind m_kind;
    Calculation &m_calculation;
};

} // namespace dalko
