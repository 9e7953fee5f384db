/*
 * Builds the calculator's first page and keeps it in step with the Calculation in both directions.
 * Each edit's textChanged and the check box's toggled write into the calculation. The
 * calculation's changed signal calls showCalculation, which rewrites every edit and the check box
 * from it. The edits are reached through fieldEdits, whose order has to follow CustomerField,
 * because the loops use one index for both. "Загрузить данные" reads a chosen report file into the
 * calculation and shows the notes of the load. "Далее" hides this page and presents the page given
 * to setNeighbours.
 */
#include "customerpage.h"

#include "calculation/calculation.h"

#include "controls.h"
#include "dialogfolder.h"
#include "reportfiledialogs.h"
#include "session.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace dalko {

namespace {

const QString Caption =
    QStringLiteral("Определение стоимости работ в области энергетического обследования.");

constexpr Place GroupPlace{8, 177, 1057, 442};
constexpr FontSpec GroupFont{Face::Times, 16};
constexpr Place CustomerLabel{24, 33};
constexpr Place CustomerEdit{24, 57, 705, 27};
constexpr Place CheckPlace{784, 52, 161, 17};
constexpr FontSpec CheckFont{Face::Times, 19};
constexpr Place LocationLabel{24, 90};
constexpr Place LocationEdit{24, 115, 1001, 27};
constexpr Place ObjectsLabel{24, 148};
constexpr Place ObjectsEdit{24, 173, 1001, 27};
constexpr Place FinancialGroup{24, 206, 995, 191};
constexpr Place LoadButton{3, 403, 165, 33};
constexpr Place NextButton{965, 625, 100, 25};

// The financial fields stand at x = 307, their labels at x = 445, 3 px lower.
struct FinancialRow {
    // Object names of the edit and its label, the row's top within the financial group, and the
    // label's caption as UTF-16.
    const char *edit;
    const char *label;
    int y;
    const char16_t *caption;
};
// Listed in the same order as the edits array in the constructor, since the loop pairs them by
// index; the rows are 33 px apart.
constexpr FinancialRow FinancialRows[] = {
    {"salaryEdit", "salaryLabel", 34, u"Средний уровень зароботной платы организации руб/мес."},
    {"overheadsEdit", "overheadsLabel", 67, u"Уровень накладных расходов организации, %"},
    {"profitEdit", "profitLabel", 100, u"Сметная прибыль, %"},
    {"regionalEdit", "regionalLabel", 133, u"Районный коэффициент,%"},
};
constexpr int FinancialEditX = 307;
constexpr int FinancialLabelX = 445;
constexpr QSize FinancialEditSize{121, 27};

} // namespace

CustomerPage::CustomerPage(Session &session, Calculation &calculation)
    : Page(session, Caption), m_calculation(calculation)
{
    QGroupBox *customerGroup =
        addGroup(panel, "customerGroup", GroupPlace,
                 QStringLiteral("Информация о заказчике энергетического обследования"));
    customerGroup->setFont(makeFont(GroupFont));
    QLabel *customerLabel =
        addLabel(customerGroup, "customerLabel", CustomerLabel, QStringLiteral("Заказчик:"));
    customerEdit = addEdit(customerGroup, "customerEdit", CustomerEdit, QString());
    customerNotGivenCheck = addCheckBox(customerGroup, "customerNotGivenCheck", CheckPlace,
                                        QStringLiteral("Заказчик не задан"));
    customerNotGivenCheck->setFont(makeFont(CheckFont));
    // The box takes its size hint's width, so the 19 px caption is not cut. It keeps at least the
    // place's 17 px height.
    customerNotGivenCheck->setGeometry(
        CheckPlace.x, CheckPlace.y, customerNotGivenCheck->sizeHint().width(),
        std::max(CheckPlace.height, customerNotGivenCheck->sizeHint().height()));
    QLabel *placeLabel = addLabel(customerGroup, "placeLabel", LocationLabel,
                                  QStringLiteral("Место расположения объекта (объектов):"));
    placeEdit = addEdit(customerGroup, "placeEdit", LocationEdit, QString());
    QLabel *objectsLabel =
        addLabel(customerGroup, "objectsLabel", ObjectsLabel,
                 QStringLiteral("Объект (объекты) подлежащий(-ие) энергетическому обследованию:"));
    objectsEdit = addEdit(customerGroup, "objectsEdit", ObjectsEdit, QString());
    customerLabel->setBuddy(customerEdit);
    placeLabel->setBuddy(placeEdit);
    objectsLabel->setBuddy(objectsEdit);
    QGroupBox *financialGroup = addGroup(customerGroup, "financialGroup", FinancialGroup,
                                         QStringLiteral("Финансово-экономические параметры "));

    // The members' addresses let the loop assign each new edit to its member; the order must match
    // FinancialRows.
    QLineEdit **edits[] = {&salaryEdit, &overheadsEdit, &profitEdit, &regionalEdit};
    // All four financial edits share one filter, built on the session's regional number format.
    m_numericFilter = new NumericKeyFilter(m_session.regional, this);
    // The 4 is the length of both FinancialRows and edits.
    for (int i = 0; i < 4; ++i) {
        const FinancialRow &row = FinancialRows[i];
        *edits[i] =
            addEdit(financialGroup, row.edit,
                    {FinancialEditX, row.y, FinancialEditSize.width(), FinancialEditSize.height()},
                    QString());
        // For the salary row, the edit stands at (307, 34) and reaches x = 428. Its label goes to
        // (445, 37), clear of the edit's right edge.
        addLabel(financialGroup, row.label, {FinancialLabelX, row.y + 3},
                 QString::fromUtf16(row.caption))
            ->setBuddy(*edits[i]);
        m_numericFilter->bind(*edits[i]);
    }
    QPushButton *loadButton =
        addButton(customerGroup, "loadButton", LoadButton, QStringLiteral("Загрузить данные"));
    QPushButton *nextButton =
        addNavigationButton("nextButton", NextButton, QStringLiteral("Далее"));

    // Qt's own dialog rather than the system's, limited to .rvj report files.
    openDialog = new QFileDialog(this);
    openDialog->setObjectName(QStringLiteral("openDialog"));
    openDialog->setOption(QFileDialog::DontUseNativeDialog);
    openDialog->setAcceptMode(QFileDialog::AcceptOpen);
    openDialog->setFileMode(QFileDialog::AnyFile);
    openDialog->setNameFilter(QStringLiteral("Файл отчетов НП \"ДАЛКО\" (*.rvj)"));
    setUpFileDialog(openDialog);

    // The check box comes after the place edit in tab order, not after the customer edit.
    setTabOrder(customerEdit, placeEdit);
    setTabOrder(placeEdit, customerNotGivenCheck);
    setTabOrder(customerNotGivenCheck, objectsEdit);
    setTabOrder(objectsEdit, salaryEdit);
    setTabOrder(salaryEdit, overheadsEdit);
    setTabOrder(overheadsEdit, profitEdit);
    setTabOrder(profitEdit, regionalEdit);
    setTabOrder(regionalEdit, loadButton);
    setTabOrder(loadButton, nextButton);

    // The array is captured by value in each lambda, and each connection keeps its own field index
    // to name the CustomerField it writes.
    const std::array<QLineEdit *, 7> fields = fieldEdits();
    for (int field = 0; field < CustomerFieldCount; ++field)
        connect(fields[field], &QLineEdit::textChanged, this, guarded([this, field, fields] {
                    m_calculation.setCustomerText(CustomerField(field), fields[field]->text());
                }));
    connect(customerNotGivenCheck, &QCheckBox::toggled, this, guarded([this] {
                m_calculation.setCustomerNotGiven(customerNotGivenCheck->isChecked());
            }));
    // Every change of the calculation redraws the page, including changes these edits just made
    // and those from a loaded file.
    connect(&m_calculation, &Calculation::changed, this, guarded(&CustomerPage::showCalculation));
    connect(nextButton, &QPushButton::clicked, this, guarded(&CustomerPage::showNextPage));
    connect(loadButton, &QPushButton::clicked, this, guarded(&CustomerPage::loadReportFile));
    // Fills the page from the calculation as it already stands when the page is built.
    showCalculation();
}

std::array<QLineEdit *, 7> CustomerPage::fieldEdits() const
{
    return {customerEdit,  placeEdit,  objectsEdit, salaryEdit,
            overheadsEdit, profitEdit, regionalEdit};
}

// When the customer is not given, only the three descriptive edits are disabled; the financial
// ones stay editable.
void CustomerPage::showCalculation()
{
    const std::array<QLineEdit *, 7> edits = fieldEdits();
    for (int field = 0; field < CustomerFieldCount; ++field)
        showText(edits[field], m_calculation.customerText(CustomerField(field)));
    const bool notGiven = m_calculation.customerNotGiven();
    customerNotGivenCheck->setChecked(notGiven);
    for (QLineEdit *edit : {customerEdit, placeEdit, objectsEdit})
        edit->setEnabled(!notGiven);
}

// m_next is null until setNeighbours has run.
void CustomerPage::showNextPage() { switchWindow(this, m_next); }

void CustomerPage::loadReportFile()
{
    // A cancelled dialog, or one with no file selected, leaves the calculation untouched.
    if (openDialog->exec() != QDialog::Accepted || openDialog->selectedFiles().isEmpty())
        return;
    // Whatever load returns goes to showLoadNotes, which stays silent on an empty list. A failure
    // in reading or loading ends the handler and goes to the error box through guarded.
    report::showLoadNotes(
        this, m_calculation.load(report::readFile(openDialog->selectedFiles().front())));
}

} // namespace dalko
