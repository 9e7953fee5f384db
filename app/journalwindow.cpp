/*
 * Shows the register of estimates as a modal dialog. The search box and the two date edits make a
 * journal::Filter, which refresh hands to the model behind the table. Every action works on the
 * table's current row and runs through m_program.errors, so an Error it throws is reported there
 * and the dialog stays open. Opening a record loads its stored inputs into the calculation of its
 * calculator and takes the record's date and VAT rate as the estimate terms. It then remembers the
 * calculator and accepts, and openJournal moves from the calling window to that calculator's first
 * page.
 */
#include "journalwindow.h"

#include "boilercustomerpage.h"
#include "generalcustomerpage.h"
#include "journal/journalcsv.h"
#include "program.h"
#include "savefile.h"

#include "errorbox.h"
#include "reportfiledialogs.h"

#include <QDateEdit>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSqlRecord>
#include <QTableView>
#include <QVBoxLayout>

namespace dalko {

namespace {

// The earliest date a date edit can hold. While an edit is at it, the edit reads as "—" and
// filter() passes a null QDate for that side.
const QDate NoBound(2000, 1, 1);

// Each edit starts at NoBound, so the register first opens with no date limit.
QDateEdit *addDateEdit(QWidget *parent, const char *name, const QString &accessibleName)
{
    auto *edit = new QDateEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setAccessibleName(accessibleName);
    edit->setCalendarPopup(true);
    edit->setMinimumDate(NoBound);
    edit->setSpecialValueText(QStringLiteral("—"));
    edit->setDate(NoBound);
    return edit;
}

// A button its layout places.
QPushButton *addLaidOutButton(QWidget *parent, const char *name, const QString &caption)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(QString::fromLatin1(name));
    return button;
}

} // namespace

// The journal is opened for browsing, and the model formats with the program's regional settings.
JournalWindow::JournalWindow(Program &program, QWidget *parent)
    : QDialog(parent), m_program(program),
      m_journal(std::make_unique<journal::Journal>(journal::defaultLocation(),
                                                   journal::Journal::Use::Browse)),
      m_model(std::make_unique<journal::JournalModel>(program.regional))
{
    setObjectName(QStringLiteral("JournalWindow"));
    setWindowTitle(QStringLiteral("Журнал смет"));
    setModal(true);

    searchEdit = new QLineEdit(this);
    searchEdit->setObjectName(QStringLiteral("searchEdit"));
    searchEdit->setPlaceholderText(QStringLiteral("Заказчик, объекты или номер"));
    searchEdit->setClearButtonEnabled(true);
    auto *searchLabel = new QLabel(QStringLiteral("Найти:"), this);
    searchLabel->setBuddy(searchEdit);
    fromDateEdit = addDateEdit(this, "fromDateEdit", QStringLiteral("Дата сметы с"));
    toDateEdit = addDateEdit(this, "toDateEdit", QStringLiteral("Дата сметы по"));

    recordsView = new QTableView(this);
    recordsView->setObjectName(QStringLiteral("recordsView"));
    recordsView->setModel(m_model.get());
    recordsView->setSelectionBehavior(QAbstractItemView::SelectRows);
    recordsView->setSelectionMode(QAbstractItemView::SingleSelection);
    recordsView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    recordsView->verticalHeader()->hide();
    // One line a record, so that a screen shows many.
    recordsView->setWordWrap(false);
    // Six pixels over the font's height: with a 14-pixel font, each row is 20 pixels high.
    recordsView->verticalHeader()->setDefaultSectionSize(recordsView->fontMetrics().height() + 6);
    // The id stays in the model for m_model->id(row); it is just not shown.
    recordsView->setColumnHidden(journal::Id, true);
    recordsView->horizontalHeader()->setStretchLastSection(true);
    // Starting widths in pixels; the last section still stretches to the dialog's width.
    for (auto [column, width] : {std::pair{journal::Number, 90},
                                 {journal::Date, 90},
                                 {journal::Calculator, 90},
                                 {journal::Customer, 200},
                                 {journal::Objects, 160},
                                 {journal::Total, 100},
                                 {journal::Status, 110}})
        recordsView->setColumnWidth(column, width);

    QPushButton *openButton =
        addLaidOutButton(this, "openButton", QStringLiteral("Открыть расчет"));
    QPushButton *saveButton =
        addLaidOutButton(this, "saveButton", QStringLiteral("Сохранить файл отчета"));
    QPushButton *exportButton = addLaidOutButton(this, "exportButton", QStringLiteral("Экспорт…"));
    QPushButton *voidButton =
        addLaidOutButton(this, "voidButton", QStringLiteral("Аннулировать номер"));
    QPushButton *confirmButton =
        addLaidOutButton(this, "confirmButton", QStringLiteral("Подтвердить выдачу"));
    QPushButton *closeButton = addLaidOutButton(this, "closeButton", QStringLiteral("Закрыть"));
    saveDialog = report::makeSaveDialog(this);

    auto *filters = new QHBoxLayout;
    filters->addWidget(searchLabel);
    filters->addWidget(searchEdit, 1);
    filters->addWidget(new QLabel(QStringLiteral("Дата с"), this));
    filters->addWidget(fromDateEdit);
    filters->addWidget(new QLabel(QStringLiteral("по"), this));
    filters->addWidget(toDateEdit);
    auto *buttons = new QHBoxLayout;
    for (QPushButton *button : {openButton, saveButton, exportButton, voidButton, confirmButton})
        buttons->addWidget(button);
    buttons->addStretch(1);
    buttons->addWidget(closeButton);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(filters);
    layout->addWidget(recordsView, 1);
    layout->addLayout(buttons);
    resize(1000, 560);

    // Turns a member handler into a slot that calls it inside m_program.errors.run, so an Error it
    // throws is reported there. An example is currentRow's Error when nothing is selected.
    auto guarded = [this](void (JournalWindow::*handler)()) {
        return [this, handler] { m_program.errors.run([this, handler] { (this->*handler)(); }); };
    };
    // The edits are connected after their dates were set, so building them ran no refresh. From
    // here on, each keystroke and each date change re-queries the journal.
    connect(searchEdit, &QLineEdit::textChanged, this, guarded(&JournalWindow::refresh));
    connect(fromDateEdit, &QDateEdit::dateChanged, this, guarded(&JournalWindow::refresh));
    connect(toDateEdit, &QDateEdit::dateChanged, this, guarded(&JournalWindow::refresh));
    connect(openButton, &QPushButton::clicked, this, guarded(&JournalWindow::openRecord));
    connect(recordsView, &QTableView::doubleClicked, this, guarded(&JournalWindow::openRecord));
    connect(saveButton, &QPushButton::clicked, this, guarded(&JournalWindow::saveRecord));
    connect(exportButton, &QPushButton::clicked, this, guarded(&JournalWindow::exportList));
    // settleRecord takes a state, which guarded's no-argument member pointer cannot carry, so the
    // wrapping is written out.
    connect(voidButton, &QPushButton::clicked, this,
            [this] { m_program.errors.run([this] { settleRecord(journal::State::Void); }); });
    connect(confirmButton, &QPushButton::clicked, this,
            [this] { m_program.errors.run([this] { settleRecord(journal::State::Issued); }); });
    connect(closeButton, &QPushButton::clicked, this, &QDialog::reject);
    refresh();
}

JournalWindow::~JournalWindow() = default;

// The search text is trimmed, so "  Тверь " searches for "Тверь". The same filter serves the table
// and the CSV export.
journal::Filter JournalWindow::filter() const
{
    auto bound = [](const QDateEdit *edit) {
        return edit->date() == NoBound ? QDate() : edit->date();
    };
    return {searchEdit->text().trimmed(), bound(fromDateEdit), bound(toDateEdit)};
}

// Re-runs the query and selects the first row, so Open and Save act on it without a click.
void JournalWindow::refresh()
{
    m_model->show(*m_journal, filter());
    if (m_model->rowCount() > 0)
        recordsView->selectRow(0);
}

// Every action begins here, so with no current row it stops with a message instead of acting on
// row -1.
int JournalWindow::currentRow() const
{
    const QModelIndex index = recordsView->currentIndex();
    if (!index.isValid())
        throw Error(QStringLiteral("Выберите смету в журнале"));
    return index.row();
}

// The calculation comes back with the date and rate its estimate was issued on, so that issuing
// it again gives the same total; "Параметры сметы…" takes it to today.
void JournalWindow::openRecord()
{
    const int row = currentRow();
    const report::Calculator calculator = m_model->calculator(row);
    // The stored inputs, fetched by id and decoded into report lines, go into the calculation that
    // the record's calculator names.
    m_program.calculation(calculator).load(report::decode(m_journal->inputs(m_model->id(row))));
    const QSqlRecord record = m_model->record(row);
    // The terms come from the record itself: estimate_date as an ISO date such as "2026-03-02",
    // and vat_rate such as 0.2.
    m_program.estimateTerms = termsOfIssue(
        QDate::fromString(record.value(QStringLiteral("estimate_date")).toString(), Qt::ISODate),
        record.value(QStringLiteral("vat_rate")).toDouble());
    QMessageBox::information(
        this, ApplicationTitle,
        QStringLiteral("Расчет сметы № %1 открыт с ее датой и ставкой: %2. Чтобы сформировать "
                       "смету на сегодня, выберите сегодняшнюю дату в «Параметры сметы…».")
            .arg(record.value(QStringLiteral("number")).toString(),
                 vatCaption(m_program.estimateTerms, m_program.regional)));
    // This is set just before accept, so opened() stays empty whenever an earlier step threw.
    m_opened = calculator;
    accept();
}

// Writes the record's stored inputs as a report file of its calculator; the journal is left as it
// is.
void JournalWindow::saveRecord()
{
    const int row = currentRow();
    report::save(saveDialog, report::decode(m_journal->inputs(m_model->id(row))),
                 m_model->calculator(row));
}

void JournalWindow::settleRecord(journal::State state)
{
    const int row = currentRow();
    // Only a Reserved record can be settled; an issued or voided one is refused with a message.
    if (m_model->state(row) != journal::State::Reserved)
        throw Error(QStringLiteral("Отметить можно только смету, выдача которой не подтверждена"));
    const QString number = m_model->index(row, journal::Number).data().toString();
    const QString question =
        state == journal::State::Void
            ? QStringLiteral("Смета № %1 не выдана? Ее номер будет аннулирован и не будет выдан "
                             "снова.")
            : QStringLiteral("Смета № %1 выдана? Ее выдача будет подтверждена.");
    // Any answer but Yes leaves the record as it was.
    if (QMessageBox::question(this, ApplicationTitle, question.arg(number)) != QMessageBox::Yes)
        return;
    // Issuing stores a note of where it was confirmed; voiding passes an empty note.
    m_journal->settle(m_model->id(row), state,
                      state == journal::State::Issued
                          ? QStringLiteral("Выдача подтверждена в журнале смет")
                          : QString());
    refresh();
}

// Writes the rows the current filter finds, read from the journal rather than from the table, as
// CSV with the regional settings.
void JournalWindow::exportList()
{
    QFileDialog dialog(this, QStringLiteral("Экспорт журнала смет"));
    dialog.setObjectName(QStringLiteral("ExportDialog"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilter(QStringLiteral("CSV (*.csv)"));
    dialog.setDefaultSuffix(QStringLiteral("csv"));
    dialog.selectFile(QStringLiteral("Журнал смет.csv"));
    if (m_program.errors.execModal(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    saveFile(dialog.selectedFiles().front(),
             journal::toCsv(m_journal->list(filter()), m_program.regional));
}

// Windows change only when a record was opened, which both accepts the dialog and sets opened().
void openJournal(Program &program, QWidget *from)
{
    JournalWindow window(program, from);
    // Its handlers report their errors while it is open.
    if (program.errors.execModal(window) != QDialog::Accepted || !window.opened())
        return;
    // The cast gives both branches one pointer type. Any calculator other than General goes to the
    // boiler customer page.
    QWidget *firstPage = *window.opened() == report::Calculator::General
                             ? static_cast<QWidget *>(&program.generalCustomerPage())
                             : &program.boilerCustomerPage();
    switchWindow(from, firstPage);
}

} // namespace dalko
