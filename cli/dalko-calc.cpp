// dalko-calc: the calculation of a report file without a window. It loads the file as
// "Загрузить данные" does, recomputes as showing the last page of its calculator does (the
// same core functions the pages call), and prints the quantities and the estimate's
// replacements.

#include "appidentity.h"
#include "calculation/boilercalculation.h"
#include "calculation/generalcalculation.h"
#include "commandline.h"
#include "estimate/boilerestimate.h"
#include "estimate/estimatenumber.h"
#include "estimate/generalestimate.h"
#include "estimate/templatecheck.h"
#include "estimate/templatefiles.h"
#include "journal/journal.h"
#include "journal/journalcsv.h"
#include "printmodule.h"
#include "savefile.h"

#include <QCommandLineParser>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLibrary>
#include <QLocale>

#include <cstdio>
#include <iterator>
#include <optional>
#include <variant>

namespace {

using namespace dalko;

struct Options {
    QString file;
    std::optional<report::Calculator> kind;
    QString pdf;
    QString odt;
    QString save;
    bool print = false;
    // The estimate's date and a fixed VAT rate; the law's rate by date unless one is given.
    EstimateTerms terms;
    // --record: the estimate written or printed goes into the journal.
    bool record = false;
    QString journal; // --journal: the journal recorded in and listed; the user's by default
    bool journalList = false;
    QString journalExport; // --journal-export: the CSV file the journal is written to
    QString journalInit;   // --journal-init: the journal created or brought up to date
    // --check-template: the calculator whose template is checked, and the template (empty:
    // the installed one). No report file is read then.
    std::optional<report::Calculator> checkTemplate;
    QString templateFile;
};

std::optional<report::Calculator> calculatorNamed(const QString &name)
{
    if (name == u"general")
        return report::Calculator::General;
    if (name == u"boiler")
        return report::Calculator::Boiler;
    return std::nullopt;
}

// The command line: the options of a recomputation, or those of a template check.
class CommandLine {
  public:
    CommandLine();
    // The options, or the exit status when the program ends at once.
    std::variant<Options, int> parse(const QStringList &arguments);

  private:
    // The options, or the message of a usage error.
    std::variant<Options, QString> options() const;
    std::variant<Options, QString> templateCheck() const;

    QCommandLineParser m_parser;
    const QCommandLineOption m_kind{
        QStringLiteral("kind"),
        QStringLiteral("Вид расчета (по умолчанию определяется по строке 8 файла)."),
        QStringLiteral("general|boiler")};
    const QCommandLineOption m_pdf{QStringLiteral("pdf"),
                                   QStringLiteral("Записать заполненную смету в PDF."),
                                   QStringLiteral("OUT.pdf")};
    const QCommandLineOption m_odt{QStringLiteral("odt"),
                                   QStringLiteral("Записать заполненную смету в ODT."),
                                   QStringLiteral("OUT.odt")};
    const QCommandLineOption m_save{QStringLiteral("save"),
                                    QStringLiteral("Записать файл отчета под этим именем."),
                                    QStringLiteral("OUT.rvj")};
    const QCommandLineOption m_print{QStringLiteral("print"),
                                     QStringLiteral("Напечатать смету на принтере по умолчанию.")};
    const QCommandLineOption m_record{
        QStringLiteral("record"),
        QStringLiteral("Записать выданную смету (--pdf, --odt, --print) в журнал смет.")};
    const QCommandLineOption m_journal{
        QStringLiteral("journal"),
        QStringLiteral("Журнал смет для --record, --journal-list и --journal-export: файл SQLite "
                       "или адрес "
                       "postgresql://пользователь@сервер/база (по умолчанию журнал "
                       "пользователя)."),
        QStringLiteral("LOCATION")};
    const QCommandLineOption m_journalList{
        QStringLiteral("journal-list"),
        QStringLiteral("Напечатать журнал смет, от первой сметы к последней, и завершиться.")};
    const QCommandLineOption m_journalExport{
        QStringLiteral("journal-export"),
        QStringLiteral("Записать журнал смет в файл CSV, как «Экспорт…» журнала, и завершиться."),
        QStringLiteral("FILE.csv")};
    const QCommandLineOption m_journalInit{
        QStringLiteral("journal-init"),
        QStringLiteral("Создать журнал смет (или обновить его до этой версии программы) и "
                       "завершиться; на сервере — шаг его администратора."),
        QStringLiteral("LOCATION")};
    const QCommandLineOption m_date{
        QStringLiteral("date"),
        QStringLiteral("Дата сметы (по умолчанию сегодня); ставка НДС — по закону на эту дату."),
        QStringLiteral("ГГГГ-ММ-ДД")};
    const QCommandLineOption m_vatRate{
        QStringLiteral("vat-rate"),
        QStringLiteral(
            "Установить ставку НДС, число процентов от 0 до 99, вместо ставки по закону."),
        QStringLiteral("ПРОЦЕНТ")};
    const QCommandLineOption m_checkTemplate{
        QStringLiteral("check-template"),
        QStringLiteral("Проверить шаблон сметы этого расчета (по умолчанию установленный) "
                       "вместо пересчета файла отчета."),
        QStringLiteral("general|boiler")};
};

CommandLine::CommandLine()
{
    m_parser.setApplicationDescription(
        QStringLiteral("Пересчитывает файл отчета и печатает величины расчета и подстановки "
                       "сметы, по одной строке «Имя<TAB>значение»."));
    m_parser.addOptions({m_kind, m_pdf, m_odt, m_save, m_print, m_date, m_vatRate, m_record,
                         m_journal, m_journalList, m_journalExport, m_journalInit,
                         m_checkTemplate});
    m_parser.addPositionalArgument(
        QStringLiteral("ФАЙЛ"),
        QStringLiteral("Файл отчета (.rvj); с --check-template — файл шаблона, если проверяется "
                       "не установленный."),
        QStringLiteral("ФАЙЛ.rvj | --check-template general|boiler [ШАБЛОН]"));
}

std::variant<Options, int> CommandLine::parse(const QStringList &arguments)
{
    if (const auto status = parseCommandLine(m_parser, arguments))
        return *status;
    auto parsed = options();
    if (const QString *error = std::get_if<QString>(&parsed))
        return usageError(*error);
    return std::get<Options>(parsed);
}

std::variant<Options, QString> CommandLine::options() const
{
    if (m_parser.isSet(m_checkTemplate))
        return templateCheck();
    Options options;
    options.journal = m_parser.isSet(m_journal) ? m_parser.value(m_journal) : QString();
    if (m_parser.isSet(m_journal) && options.journal.isEmpty())
        return QStringLiteral("--journal: пустое имя журнала.");
    if (const QString refusal = journal::notAJournal(options.journal); !refusal.isEmpty())
        return QStringLiteral("--journal: %1.").arg(refusal);
    if (m_parser.isSet(m_journalInit)) {
        options.journalInit = m_parser.value(m_journalInit);
        if (options.journalInit.isEmpty())
            return QStringLiteral("--journal-init: пустое имя журнала.");
        if (!m_parser.positionalArguments().isEmpty() || m_parser.isSet(m_journal))
            return QStringLiteral("--journal-init не сочетается с файлом отчета и --journal.");
        if (const QString refusal = journal::notAJournal(options.journalInit); !refusal.isEmpty())
            return QStringLiteral("--journal-init: %1.").arg(refusal);
        return options;
    }
    if (m_parser.isSet(m_journalList)) {
        if (!m_parser.positionalArguments().isEmpty())
            return QStringLiteral("--journal-list не сочетается с файлом отчета.");
        options.journalList = true;
        return options;
    }
    if (m_parser.isSet(m_journalExport)) {
        options.journalExport = m_parser.value(m_journalExport);
        if (options.journalExport.isEmpty())
            return QStringLiteral("--journal-export: пустое имя файла.");
        if (!m_parser.positionalArguments().isEmpty())
            return QStringLiteral("--journal-export не сочетается с файлом отчета.");
        if (!options.journal.isEmpty() && sameFile(options.journalExport, options.journal))
            return QStringLiteral("--journal-export: это файл журнала \"%1\".")
                .arg(options.journal);
        return options;
    }
    const QStringList files = m_parser.positionalArguments();
    if (files.size() != 1)
        return QStringLiteral("нужен ровно один файл отчета.");
    options.file = files.front();
    if (m_parser.isSet(m_kind)) {
        options.kind = calculatorNamed(m_parser.value(m_kind));
        if (!options.kind)
            return QStringLiteral("--kind: ожидается general или boiler.");
    }
    const std::pair<const QCommandLineOption *, QString *> outputs[] = {
        {&m_pdf, &options.pdf},
        {&m_odt, &options.odt},
        {&m_save, &options.save},
        {&m_journal, &options.journal}};
    for (auto [option, name] : outputs) {
        if (!m_parser.isSet(*option) || option == &m_journal)
            continue;
        *name = m_parser.value(*option);
        if (name->isEmpty())
            return QStringLiteral("--%1: пустое имя файла.").arg(option->names().constFirst());
    }
    // Checked before anything is written: a later output would replace an earlier one, or
    // the report file itself.
    for (auto first = std::begin(outputs); first != std::end(outputs); ++first) {
        const QString firstName = QStringLiteral("--") + first->first->names().constFirst();
        if (first->second->isEmpty())
            continue;
        if (sameFile(*first->second, options.file))
            return QStringLiteral("%1: это читаемый файл отчета \"%2\".")
                .arg(firstName, options.file);
        for (auto second = std::next(first); second != std::end(outputs); ++second)
            if (!second->second->isEmpty() && sameFile(*first->second, *second->second))
                return QStringLiteral("%1 и --%2: один и тот же файл \"%3\".")
                    .arg(firstName, second->first->names().constFirst(), *first->second);
    }
    options.print = m_parser.isSet(m_print);
    options.record = m_parser.isSet(m_record);
    if (options.record && options.pdf.isEmpty() && options.odt.isEmpty() && !options.print)
        return QStringLiteral("--record: нужна смета для записи (--pdf, --odt или --print).");
    if (m_parser.isSet(m_date)) {
        options.terms.date = QDate::fromString(m_parser.value(m_date), Qt::ISODate);
        if (!options.terms.date.isValid())
            return QStringLiteral("--date: ожидается дата ГГГГ-ММ-ДД, например 2026-12-10.");
    }
    if (m_parser.isSet(m_vatRate)) {
        options.terms.fixedVatPercent = parseVatPercent(m_parser.value(m_vatRate));
        if (!options.terms.fixedVatPercent)
            return QStringLiteral("--vat-rate: ожидается число процентов от 0 до 99, например 22.");
    }
    return options;
}

std::variant<Options, QString> CommandLine::templateCheck() const
{
    Options options;
    options.checkTemplate = calculatorNamed(m_parser.value(m_checkTemplate));
    if (!options.checkTemplate)
        return QStringLiteral("--check-template: ожидается general или boiler.");
    for (const QCommandLineOption *other :
         {&m_kind, &m_pdf, &m_odt, &m_save, &m_print, &m_date, &m_vatRate, &m_record, &m_journal,
          &m_journalList, &m_journalExport, &m_journalInit})
        if (m_parser.isSet(*other))
            return QStringLiteral("--check-template не сочетается с --%1.")
                .arg(other->names().constFirst());
    const QStringList files = m_parser.positionalArguments();
    if (files.size() > 1)
        return QStringLiteral("--check-template: не более одного файла шаблона.");
    if (files.size() == 1 && files.front().isEmpty())
        return QStringLiteral("--check-template: пустое имя файла шаблона.");
    options.templateFile = files.value(0);
    return options;
}

// A text of a report file or the journal on one line of the terminal: its tabs and line breaks
// would shift the columns, and other control characters would reach the terminal as commands.
QString oneLine(QString text)
{
    for (QChar &c : text)
        if (c == u'\t' || c == u'\n' || c == u'\r')
            c = u' ';
        else if (c.category() == QChar::Other_Control)
            c = QChar::ReplacementCharacter;
    return text;
}

void printLine(const QString &name, const QString &value)
{
    printText(stdout, name + u'\t' + oneLine(value) + u'\n');
}

void printQuantities(const QList<NamedQuantity> &quantities, QChar decimal)
{
    for (const auto &[name, value] : quantities)
        printLine(name, numberToText(value, decimal));
}

// The steps of one run, each as a handler of the program runs: an error ends the step and
// goes to standard error as the error box would show it.
class Steps {
  public:
    // False when the step failed, whatever failed before.
    bool run(const std::function<void()> &action)
    {
        try {
            action();
            return true;
        } catch (...) {
            fail(errorOf(std::current_exception()).message());
            return false;
        }
    }
    // A failure that is no error of a step: the run ends with status 1.
    void fail(const QString &text)
    {
        ++m_failures;
        printText(stderr, errorBoxText(text) + u'\n');
    }
    int status() const { return m_failures > 0 ? 1 : 0; }

  private:
    int m_failures = 0;
};

// The estimate printed on the default printer, through the print module.
estimate::Printed printEstimate(const QString &templatePath,
                                const QList<estimate::Replacement> &replacements)
{
    QLibrary module(QCoreApplication::applicationDirPath() + u'/' +
                    QLatin1String(print::ModuleName));
    const auto print =
        reinterpret_cast<print::PrintEstimate>(module.resolve(print::PrintEstimateSymbol));
    if (!print)
        throw Error(QStringLiteral("Смета не напечатана: не загружен модуль печати программы "
                                   "(%1)")
                        .arg(module.errorString()));
    estimate::Printed printed;
    QString failure;
    print(templatePath, replacements, printed, failure);
    if (!failure.isEmpty())
        throw Error(failure);
    return printed;
}

QString installedTemplate(report::Calculator kind)
{
    return estimate::findTemplate(
        kind == report::Calculator::General ? estimate::GeneralTemplate : estimate::BoilerTemplate,
        estimate::templateFolders(QCoreApplication::applicationDirPath()));
}

// The estimate as the options ask: as PDF, as OpenDocument, on the default printer. The
// template is looked for only then, and its absence is a failure like any other. Gives where
// the estimate went, empty when every output failed.
QString writeEstimate(Steps &steps, const Options &options, report::Calculator kind,
                      const QList<estimate::Replacement> &replacements)
{
    const bool toFile = !options.pdf.isEmpty() || !options.odt.isEmpty();
    QString templatePath;
    if ((toFile || options.print) && !steps.run([&] { templatePath = installedTemplate(kind); }))
        return QString();
    QStringList actions;
    if (toFile) {
        estimate::DocumentFiller filler;
        QStringList missing;
        if (!steps.run([&] {
                filler.open(templatePath);
                missing = filler.fill(replacements);
            }))
            return QString();
        if (!missing.isEmpty())
            printText(stderr, estimate::missingPlaceholdersWarning(missing) + u'\n');
        for (const QString &warning : filler.unusablePictures())
            printText(stderr, warning + u'\n');
        if (!options.pdf.isEmpty() && steps.run([&] { saveFile(options.pdf, filler.pdfBytes()); }))
            actions << journal::savedAs(options.pdf);
        if (!options.odt.isEmpty() && steps.run([&] { saveFile(options.odt, filler.odtBytes()); }))
            actions << journal::savedAs(options.odt);
    }
    if (options.print)
        steps.run([&] {
            const estimate::Printed printed = printEstimate(templatePath, replacements);
            if (!printed.missing.isEmpty() && !toFile)
                printText(stderr, estimate::missingPlaceholdersWarning(printed.missing) + u'\n');
            if (!toFile)
                for (const QString &warning : printed.unusablePictures)
                    printText(stderr, warning + u'\n');
            actions << journal::printedOn(printed.printer);
        });
    return actions.join(QStringLiteral("; "));
}

// The journal named on the command line, else the user's.
QString journalOf(const Options &options)
{
    return options.journal.isEmpty() ? journal::defaultLocation() : options.journal;
}

// Thrown when no output of the estimate went through: there is nothing to record.
struct NothingIssued {};

// The estimate written and recorded in the journal under its number; gives the number.
QString recordEstimate(Steps &steps, const Options &options, report::Calculator kind,
                       const journal::Record &record,
                       const QList<estimate::Replacement> &replacements)
{
    try {
        const journal::Issued issued =
            journal::issueRecorded(journalOf(options), record, [&](const QString &number) {
                const QString action =
                    writeEstimate(steps, options, kind, estimate::numbered(replacements, number));
                if (action.isEmpty())
                    throw NothingIssued();
                return action;
            });
        if (issued.number.isEmpty())
            steps.fail(issued.notices.join(u'\n'));
        else {
            for (const QString &notice : issued.notices)
                printText(stderr, errorBoxText(notice) + u'\n');
        }
        return issued.number;
    } catch (const NothingIssued &) {
        return {};
    }
}

// --journal-list: one line a record, oldest first, after a header.
int listJournal(const Options &options)
{
    try {
        const journal::Journal journal(journalOf(options), journal::Journal::Use::Browse);
        const QChar decimal = NumberFormat::fromLocale(QLocale::system()).decimal;
        printText(stdout, QStringLiteral("number\tdate\tcalculator\tcustomer\tobjects\ttotal\t"
                                         "state\taction\n"));
        journal.forEach({}, true, [&](const journal::Record &r) {
            printText(stdout, QStringList{r.number, r.date.toString(Qt::ISODate),
                                          r.calculator == report::Calculator::General
                                              ? QStringLiteral("general")
                                              : QStringLiteral("boiler"),
                                          oneLine(r.customer), oneLine(r.objects),
                                          journal::moneyText(r.total, decimal),
                                          journal::stateTitle(r.state), oneLine(r.action)}
                                      .join(u'\t') +
                                  u'\n');
        });
        return 0;
    } catch (const Error &error) {
        printText(stderr, errorBoxText(error.message()) + u'\n');
        return 1;
    }
}

// --journal-export: the journal as "Экспорт…" of the register's window writes it, newest first.
int exportJournal(const Options &options)
{
    try {
        const journal::Journal journal(journalOf(options), journal::Journal::Use::Browse);
        saveFile(options.journalExport,
                 journal::toCsv(journal.list(), NumberFormat::fromLocale(QLocale::system())));
        return 0;
    } catch (const Error &error) {
        printText(stderr, errorBoxText(error.message()) + u'\n');
        return 1;
    }
}

// --journal-init: the journal made ready for recording.
int initJournal(const Options &options)
{
    try {
        const journal::Journal journal(options.journalInit, journal::Journal::Use::Create);
        for (const QString &notice : journal.notices())
            printText(stderr, errorBoxText(notice) + u'\n');
        return 0;
    } catch (const Error &error) {
        printText(stderr, errorBoxText(error.message()) + u'\n');
        return 1;
    }
}

// --check-template: what the template lacks and what it holds that no estimate knows.
int checkTemplate(report::Calculator kind, const QString &file)
{
    try {
        const QString path = file.isEmpty() ? installedTemplate(kind) : file;
        printText(stdout, QStringLiteral("Шаблон: %1\n").arg(QDir::toNativeSeparators(path)));
        const estimate::TemplateCheck check = estimate::checkTemplate(
            path, kind == report::Calculator::General ? estimate::Estimate::General
                                                      : estimate::Estimate::Boiler);
        for (const QString &line : check.lines())
            printText(stdout, line + u'\n');
        return check.passed() ? 0 : 1;
    } catch (const Error &error) {
        printText(stderr, errorBoxText(error.message()) + u'\n');
        return 1;
    }
}

// The lines the loader did not take as written, each named; the exit status stays.
void warnOfLoadNotes(const QStringList &notes)
{
    for (const QString &note : notes)
        printText(stderr, QStringLiteral("Предупреждение (файл отчета): %1\n").arg(note));
}

// The labels of the last page, by the names scripts read them under.
QStringList lastPageLabels(const Calculation &calculation)
{
    if (const auto *general = qobject_cast<const GeneralCalculation *>(&calculation))
        return {QStringLiteral("Label7\t") + general->display().perSquareMetre,
                QStringLiteral("Label11\t") + general->display().total};
    return {QStringLiteral("Label11\t") +
            static_cast<const BoilerCalculation &>(calculation).totalText()};
}

// Issues the estimate of a completed recomputation: written, or also recorded; then its
// replacements are printed.
void issueEstimate(Steps &steps, const Options &options, const Calculation &calculation)
{
    std::optional<QList<estimate::Replacement>> replacements;
    steps.run([&] { replacements = calculation.estimateReplacements(); });
    if (!replacements)
        return;
    QString number;
    if (options.record)
        number = recordEstimate(steps, options, calculation.calculator(),
                                calculation.estimateRecord(), *replacements);
    else
        writeEstimate(steps, options, calculation.calculator(), *replacements);
    for (const estimate::Replacement &r : estimate::numbered(*replacements, number))
        printLine(r.placeholder, r.value);
    if (!number.isEmpty())
        printLine(QStringLiteral("JournalNumber"), number);
}

// Loads the file as "Загрузить данные" does, recomputes as showing the last page does, and
// issues the estimate when the recomputation completed.
int run(const Options &options)
{
    Steps steps;
    const NumberFormat format = NumberFormat::fromLocale(QLocale::system());
    QStringList file;
    if (!steps.run([&] { file = report::readFile(options.file); }))
        return 1;
    const report::Calculator kind = options.kind.value_or(report::calculatorOf(file));
    GeneralCalculation general(format, options.terms);
    BoilerCalculation boiler(format, options.terms);
    Calculation &calculation =
        kind == report::Calculator::General ? static_cast<Calculation &>(general) : boiler;
    QStringList notes;
    if (!steps.run([&] { notes = calculation.load(file); }))
        return 1;
    warnOfLoadNotes(notes);
    const bool computed = steps.run([&] { calculation.recompute(); });
    printQuantities(calculation.namedQuantities(), format.decimal);
    for (const QString &label : lastPageLabels(calculation))
        printText(stdout, label + u'\n');
    if (computed)
        issueEstimate(steps, options, calculation);
    if (!options.save.isEmpty())
        steps.run([&] { report::writeFile(options.save, calculation.reportLines()); });
    return steps.status();
}

} // namespace

// Standard error carries only what the error box would show.
void dropQtMessages(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type == QtCriticalMsg || type == QtFatalMsg)
        printText(stderr, message + u'\n');
}

int main(int argc, char *argv[])
{
#ifndef Q_OS_WIN
    // The windows are made as the program makes them, but never shown. On Windows the system's
    // own platform serves: it has the fonts the estimate embeds, offscreen there has none.
    qputenv("QT_QPA_PLATFORM", "offscreen");
#endif
    qInstallMessageHandler(dropQtMessages);
    QGuiApplication app(argc, argv);
    setApplicationIdentity();
    const QtTranslation translation(QLocale::system());
    const std::variant<Options, int> parsed = CommandLine().parse(app.arguments());
    if (const int *status = std::get_if<int>(&parsed))
        return *status;
    const Options &options = std::get<Options>(parsed);
    if (options.checkTemplate)
        return checkTemplate(*options.checkTemplate, options.templateFile);
    if (!options.journalInit.isEmpty())
        return initJournal(options);
    if (options.journalList)
        return listJournal(options);
    if (!options.journalExport.isEmpty())
        return exportJournal(options);
    return run(options);
}
