/*
 * Base of the two cost pages. It lays out the cost group, the large save and print buttons and the
 * navigation row, and connects every button through guarded. Printing and preview share one path:
 * formToday, then requireCompleteCalculation, which throws on a gap, then the calculation's
 * replacements, then issue, which records the estimate in the journal and hands a number to the
 * output. warnOfGaps then reports placeholders and pictures the template could not use. The
 * session and calculation are held by reference and must outlive the page.
 */
#include "costpage.h"

#include "calculation/calculation.h"

#include "editablelist.h"
#include "estimatetermsdialog.h"
#include "reportfiledialogs.h"
#include "session.h"

#include "estimate/estimatenumber.h"
#include "estimate/templatefiles.h"
#include "estimatepreview.h"
#include "estimateprint.h"
#include "journal/journal.h"

#include <QFileDialog>
#include <QGroupBox>
#include <QIcon>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

namespace dalko {

namespace {
constexpr FontSpec CostGroupFont{Face::Times, 16};
// All large buttons share one row and one size; only the save button's x comes from the kind.
constexpr int LargeButtonY = 611;
constexpr QSize LargeButtonSize{300, 42};
constexpr Place PrintButton{387, LargeButtonY, LargeButtonSize.width(), LargeButtonSize.height()};
constexpr Place BackButton{859, 625, 100, 25};
constexpr Place ExitButton{965, 625, 100, 25};
// In the free part of the bottom row, between "Печать сметы" and "Назад".
constexpr Place PreviewButton{697, 625, 152, 25};
// Above "Просмотр сметы…", in the strip between the group and the bottom row.
constexpr Place JournalButton{697, 603, 152, 20};
} // namespace

CostPage::CostPage(Session &session, const Kind &kind, Calculation &calculation)
    : Page(session,
           QStringLiteral("Определение стоимости работ в области энергетического обследования"),
           kind.titleX),
      m_kind(kind), m_calculation(calculation)
{
    setWindowIcon(QIcon(Session::installDir() + QStringLiteral("/estimate.png")));
    costGroup = addGroup(panel, "costGroup", kind.costGroup,
                         QStringLiteral("Характеристика объекта обследования"));
    costGroup->setFont(makeFont(CostGroupFont));
    saveReportButton = addLargeButton(
        "saveReportButton",
        {kind.saveButtonX, LargeButtonY, LargeButtonSize.width(), LargeButtonSize.height()},
        QStringLiteral("Сохранить файл отчета"), kind.largeButtonFont);
    printButton = addLargeButton("printButton", PrintButton, QStringLiteral("Печать сметы"),
                                 kind.largeButtonFont);
    backButton = addNavigationButton("backButton", BackButton, QStringLiteral("Назад"));
    exitButton = addNavigationButton("exitButton", ExitButton, QStringLiteral("Выход"));
    QPushButton *previewButton =
        addNavigationButton("previewButton", PreviewButton, QStringLiteral("Просмотр сметы…"));
    QPushButton *journalButton =
        addNavigationButton("journalButton", JournalButton, QStringLiteral("Журнал смет"));
    // The save dialog is made once here and reused by every save.
    saveDialog = report::makeSaveDialog(this);

    connect(printButton, &QPushButton::clicked, this, guarded(&CostPage::printOnDefaultPrinter));
    connect(saveReportButton, &QPushButton::clicked, this, guarded(&CostPage::saveReportFile));
    connect(previewButton, &QPushButton::clicked, this, guarded(&CostPage::showPreview));
    connect(backButton, &QPushButton::clicked, this,
            guarded([this] { switchWindow(this, m_previous); }));
    connect(exitButton, &QPushButton::clicked, this, guarded([this] { m_session.endProgram(); }));
    connect(journalButton, &QPushButton::clicked, this,
            guarded([this] { m_session.openJournal(this); }));
}

// Each list's picked signal calls take with the list's position in lists and the item now
// selected, then afterPick; picking item 4 in lists[2] calls take(2, 4). The lambda captures by
// copy, so both functions are copied into it and need not outlive this call, but the list pointers
// must stay valid.
void CostPage::takePicks(std::span<EditableList *const> lists,
                         const std::function<void(int list, int item)> &take,
                         const std::function<void()> &afterPick)
{
    for (std::size_t list = 0; list < lists.size(); ++list) {
        EditableList *picked = lists[list];
        connect(picked, &EditableList::picked, this, guarded([=] {
                    take(int(list), picked->currentIndex());
                    afterPick();
                }));
    }
}

// Must run after costGroup exists, since the label and button are placed inside it; the label is
// filled at once from the session's terms.
void CostPage::addEstimateTerms()
{
    vatRateLabel = addLabel(costGroup, "vatRateLabel", m_kind.vatCaption, QString());
    vatRateLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // In the small face of the bottom row's buttons, not the group's.
    termsButton = addButton(costGroup, "termsButton", m_kind.termsButton,
                            QStringLiteral("Параметры сметы…"), FontSpec{});
    connect(termsButton, &QPushButton::clicked, this, guarded(&CostPage::editEstimateTerms));
    showVatRate();
}

void CostPage::showVatRate()
{
    vatRateLabel->setText(vatCaption(m_session.estimateTerms, m_session.regional));
}

void CostPage::nameCostOptions(QWidget *expertise, QWidget *vat)
{
    expertise->setAccessibleName(QStringLiteral("Стоимость экспертизы"));
    vat->setAccessibleName(QStringLiteral("НДС"));
}

// followToday runs before the label and the calculation are refreshed, so both use the terms it
// leaves.
void CostPage::recompute()
{
    m_session.estimateTerms.followToday();
    showVatRate();
    m_calculation.recompute();
}

// onActivated runs only when followToday returns true; otherwise the page stays as shown.
void CostPage::formToday()
{
    if (m_session.estimateTerms.followToday())
        onActivated();
}

// A reason from incomplete() becomes the thrown error's text, so no estimate is formed or
// numbered.
void CostPage::requireCompleteCalculation() const
{
    if (const std::optional<QString> &failure = m_calculation.incomplete())
        throw Error(QStringLiteral("Расчет стоимости не завершен, смета не сформирована. %1")
                        .arg(errorBoxText(*failure)));
}

QString CostPage::templatePath() const
{
    return estimate::findTemplate(m_kind.templateName,
                                  estimate::templateFolders(Session::installDir()));
}

// The journal at its default location receives the calculation's estimateRecord and calls output
// with a number; any notices it returns become one error, one notice per line.
void CostPage::issue(const std::function<QString(const QString &number)> &output)
{
    const journal::Issued issued =
        journal::issueRecorded(journal::defaultLocation(), m_calculation.estimateRecord(), output);
    if (!issued.notices.isEmpty())
        throw Error(issued.notices.join(u'\n'));
}

// The template is opened anew on each call and filled with the number put into the replacements;
// the returned list is reported as missing placeholders.
QStringList CostPage::fillEstimate(estimate::DocumentFiller &filler,
                                   const QList<estimate::Replacement> &replacements,
                                   const QString &number) const
{
    filler.open(templatePath());
    return filler.fill(estimate::numbered(replacements, number));
}

// Missing placeholders come first, then picture warnings, joined with ".\n" and closed with ". "
// and the template-check hint; two warnings M and P give "M.\nP. Проверьте шаблон: …".
void CostPage::warnOfGaps(const QStringList &missing, const QStringList &unusablePictures)
{
    QStringList warnings = unusablePictures;
    if (!missing.isEmpty())
        warnings.prepend(estimate::missingPlaceholdersWarning(missing));
    if (!warnings.isEmpty())
        QMessageBox::warning(this, ApplicationTitle,
                             warnings.join(QStringLiteral(".\n")) +
                                 QStringLiteral(". Проверьте шаблон: dalko-calc --check-template"));
}

// printed is filled inside the callback, so its gaps are known only after issue returns; if issue
// throws, no gap warning is shown.
void CostPage::printOnDefaultPrinter()
{
    formToday();
    requireCompleteCalculation();
    const QList<estimate::Replacement> replacements = m_calculation.estimateReplacements();
    const QString path = templatePath();
    estimate::Printed printed;
    issue([&](const QString &number) {
        printed = estimate::printEstimate(path, estimate::numbered(replacements, number));
        return journal::printedOn(printed.printer);
    });
    warnOfGaps(printed.missing, printed.unusablePictures);
}

// The preview first shows the estimate without a number. filler and replacements are locals that
// outlive the modal preview, so the callback can refill the same filler with the issued number
// just before the output runs.
void CostPage::showPreview()
{
    formToday();
    requireCompleteCalculation();
    const QList<estimate::Replacement> replacements = m_calculation.estimateReplacements();
    estimate::DocumentFiller filler;
    const QStringList missing = fillEstimate(filler, replacements, QString());
    estimate::EstimatePreview preview(filler, m_session.errors, this);
    // Printed or saved from the preview, the estimate gets its number first.
    preview.setIssue([&](const std::function<QString()> &output) {
        issue([&](const QString &number) {
            fillEstimate(filler, replacements, number);
            return output();
        });
    });
    m_session.errors.execModal(preview);
    warnOfGaps(missing, filler.unusablePictures());
}

// Any result other than Accepted keeps the old terms; accepted terms replace the session's, their
// fixed VAT percent is stored, and onActivated refreshes the page.
void CostPage::editEstimateTerms()
{
    EstimateTermsDialog dialog(m_session.estimateTerms, m_session.regional, this);
    if (m_session.errors.execModal(dialog) != QDialog::Accepted)
        return;
    m_session.estimateTerms = dialog.terms();
    storeFixedVatPercent(m_session.estimateTerms.fixedVatPercent);
    onActivated();
}

// Writes the calculation's report lines through the dialog made in the constructor.
void CostPage::saveReportFile()
{
    report::save(saveDialog, m_calculation.reportLines(), m_calculation.calculator());
}

} // namespace dalko
