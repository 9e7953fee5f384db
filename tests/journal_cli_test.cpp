// dalko-calc recording estimates as processes do in a firm: many after another, two at the same
// moment, one killed in the middle. On a SQLite file, and on a PostgreSQL server when the test
// run names one (DALKO_TEST_POSTGRESQL, set by postgresql_test.sh).

#include "journal/journal.h"
#include "reportfile/reportformat.h"

#include "qstring_print.h"
#include "report_samples.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QThread>
#include <QUrl>

#include <gtest/gtest.h>

#include <csignal>

namespace {

using namespace dalko;

// Fixes the locale to ru_RU.UTF-8, so the Russian messages and the comma-decimal amounts the tests
// parse are stable. It points XDG_DATA_HOME and XDG_CONFIG_HOME at directories that do not exist,
// so no settings of the account running the tests are read; the backend test overrides
// XDG_CONFIG_HOME on a copy to supply its own settings.
QProcessEnvironment environment()
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("LC_ALL", "ru_RU.UTF-8");
    env.insert("XDG_DATA_HOME", "/nonexistent/dalko-tests/data");
    env.insert("XDG_CONFIG_HOME", "/nonexistent/dalko-tests/config");
    env.remove("QT_QPA_PLATFORM");
    return env;
}

// Result of one run. status stays -1 only if it is never filled in. out holds standard output
// split into its non-empty lines, and err holds the whole of standard error.
struct Outcome {
    int status = -1;
    QStringList out;
    QString err;
};

// Runs the DALKO_CALC binary and waits up to 60 s. A timeout is recorded as a test failure, but
// the call still returns whatever exit code and output are available, so the caller's own checks
// also report. Empty lines are dropped, so a trailing newline adds no entry to out.
Outcome calc(const QStringList &args, const QProcessEnvironment &env = environment())
{
    QProcess process;
    process.setProcessEnvironment(env);
    process.start(DALKO_CALC, args);
    EXPECT_TRUE(process.waitForFinished(60000));
    return {process.exitCode(),
            QString::fromUtf8(process.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts),
            QString::fromUtf8(process.readAllStandardError())};
}

QString valueOf(const QStringList &out, const QString &name)
{
    for (const QString &line : out)
        if (line.startsWith(name + u'\t'))
            return line.mid(name.size() + 1);
    return QStringLiteral("<none>");
}

// "2026-0001" … for the year of today's estimates.
QStringList consecutive(int count)
{
    // Pads n to four digits: count 3 gives year-0001, year-0002, year-0003, and count 0 gives an
    // empty list. It is compared against whole listings, so it encodes the rule that numbers start
    // at 1 each year and leave no gap.
    QStringList numbers;
    for (int n = 1; n <= count; ++n)
        numbers
            << QStringLiteral("%1-%2").arg(QDate::currentDate().year()).arg(n, 4, 10, QChar(u'0'));
    return numbers;
}

// Runs every test twice. The parameter false uses a SQLite file in the temporary directory, and
// true uses the PostgreSQL URL from the environment.
class Recording : public ::testing::TestWithParam<bool> {
  protected:
    void SetUp() override
    {
        // A GTEST_SKIP inside SetUp also skips the test body, so server tests pass silently on
        // runs without a server.
        if (GetParam()) {
            journal = qEnvironmentVariable("DALKO_TEST_POSTGRESQL");
            if (journal.isEmpty())
                GTEST_SKIP() << "no server: run through postgresql_test.sh";
            // Each test starts from an empty journal, made by its administrator.
            dropServerTables();
            // Init runs only after the tables and roles are dropped, so it always builds the
            // schema from nothing.
            const Outcome init = calc({"--journal-init", journal});
            ASSERT_EQ(init.status, 0) << init.err.toStdString();
        } else {
            // No init step is needed for the file journal; the recordings below create and use it
            // directly.
            journal = dir.filePath("journal.sqlite");
        }
        // Index 0 becomes the listed customer and index 2 the listed object. The boiler report
        // keeps its defaults, which list as "не задано".
        QStringList general = test::GeneralDefaults;
        general[0] = "ООО «Заказчик»";
        general[2] = "Школа № 5";
        report::writeFile(dir.filePath("g.rvj"), general);
        report::writeFile(dir.filePath("b.rvj"), test::BoilerDefaults);
    }

    // Drops the three tables and both roles that the tests create. IF EXISTS makes this harmless
    // on an empty server, and the result of each exec is not checked.
    void dropServerTables()
    {
        QSqlDatabase db = administrator();
        ASSERT_TRUE(db.open());
        QSqlQuery(db).exec("DROP TABLE IF EXISTS estimates, journal_schema, numbering");
        QSqlQuery(db).exec("DROP ROLE IF EXISTS reader, estimator");
    }
    // The administrator's own connection to the server journal.
    QSqlDatabase administrator()
    {
        // Reuses the named connection once it has been added, so repeated calls within one process
        // share it. Host, port, user and database name come from the journal URL; for a path
        // "/dalko" the leading slash is cut, giving "dalko".
        if (QSqlDatabase::contains("administrator"))
            return QSqlDatabase::database("administrator");
        QSqlDatabase db = QSqlDatabase::addDatabase("QPSQL", "administrator");
        const QUrl url(journal);
        db.setHostName(url.host());
        db.setPort(url.port());
        db.setUserName(url.userName());
        db.setDatabaseName(url.path().mid(1));
        return db;
    }

    // Every recording writes to the same ODT path, each overwriting the last.
    QStringList record(const QString &report)
    {
        return {"--journal", journal, "--record", "--odt", dir.filePath("смета.odt"), report};
    }
    // The journal's lines after the header.
    QStringList listed()
    {
        // Besides returning the rows, this checks exit status 0 and the exact header, so every
        // caller also verifies the list format.
        const Outcome list = calc({"--journal", journal, "--journal-list"});
        EXPECT_EQ(list.status, 0) << list.err.toStdString();
        EXPECT_EQ(list.out.value(0),
                  "number\tdate\tcalculator\tcustomer\tobjects\ttotal\tstate\taction");
        return list.out.mid(1);
    }
    QStringList numbers()
    {
        // Keeps only the first tab-separated field of each row: the estimate number.
        QStringList all;
        for (const QString &line : listed())
            all << line.section(u'\t', 0, 0);
        return all;
    }

    QString journal;
    QTemporaryDir dir;
};

TEST_P(Recording, ThirtyEstimatesAreListedWithTheirTotalsAndNumbers)
{
    // The message documents that an empty journal still prints its header, which listed() removes.
    EXPECT_EQ(listed(), QStringList()) << "an empty journal lists its header only";
    QString generalTotal, boilerTotal;
    for (int n = 1; n <= 30; ++n) {
        // Runs 3, 6, …, 30 record the boiler report, giving 10 boiler and 20 general estimates.
        const Outcome r = calc(record(dir.filePath(n % 3 == 0 ? "b.rvj" : "g.rvj")));
        ASSERT_EQ(r.status, 0) << r.err.toStdString();
        // The total is read back through the Russian locale and reformatted as money. Spaces are
        // then stripped, as they are from the listed rows, so grouping spaces cannot make equal
        // amounts differ.
        EXPECT_EQ(valueOf(r.out, "JournalNumber"), consecutive(n).last());
        (n % 3 == 0 ? boilerTotal : generalTotal) =
            journal::moneyText(QLocale(QLocale::Russian).toDouble(valueOf(r.out, "#сумм10&")), u',')
                .remove(u' ');
    }
    // Rows are listed oldest first, so lines[0] is estimate 1 and lines[2] is estimate 3, the
    // first boiler one.
    const QStringList lines = listed();
    ASSERT_EQ(lines.size(), 30);
    const QString today = QDate::currentDate().toString(Qt::ISODate);
    const QString odt = dir.filePath("смета.odt");
    // Totals as money: "118 350,13".
    EXPECT_EQ(
        QString(lines[0]).remove(u' '),
        QStringList({consecutive(1)[0], today, "general", "ООО«Заказчик»", "Школа№5", generalTotal,
                     "выдана", QStringLiteral("Сохраненавфайл\"%1\"").arg(odt).remove(u' ')})
            .join(u'\t'));
    // Spaces are removed from the whole row, which turns "не задано" into "незадано" and the ODT
    // path message into its spaceless form.
    EXPECT_EQ(QString(lines[2]).remove(u' '),
              QStringList({consecutive(3)[2], today, "boiler", "незадано", "незадано", boilerTotal,
                           "выдана", QStringLiteral("Сохраненавфайл\"%1\"").arg(odt).remove(u' ')})
                  .join(u'\t'));
    // Thirty numbers from 1 to 30, in order, with no gap and no duplicate.
    EXPECT_EQ(numbers(), consecutive(30));

    // The same journal for a spreadsheet, newest first, as the window's "Экспорт…" writes it.
    const QString csv = dir.filePath("журнал.csv");
    const Outcome exported = calc({"--journal", journal, "--journal-export", csv});
    ASSERT_EQ(exported.status, 0) << exported.err.toStdString();
    QFile file(csv);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // The UTF-8 byte order mark must lead the file; it is cut off before the text is decoded.
    ASSERT_TRUE(bytes.startsWith("\xEF\xBB\xBF"));
    // Rows end in CRLF. 31 rows means one header plus the 30 estimates.
    const QStringList rows = QString::fromUtf8(bytes.mid(3)).split("\r\n", Qt::SkipEmptyParts);
    ASSERT_EQ(rows.size(), 31);
    // The export is newest first, so row 1 carries number 30. Its next semicolon-separated field
    // is the state.
    EXPECT_TRUE(rows[1].startsWith(consecutive(30).last() + ";выдана;")) << rows[1].toStdString();
}

TEST_P(Recording, TwoProcessesAtOnceGetDistinctConsecutiveNumbers)
{
    // Two estimators, fifty estimates each, at the same moment.
    QProcess estimators[2];
    // bash -c takes DALKO_CALC as $0 and the remaining options as $@, then runs the same command
    // 50 times. A single failing run ends the loop with status 1. &estimator - estimators is 0 or
    // 1, which gives each estimator its own ODT file.
    for (QProcess &estimator : estimators) {
        estimator.setProcessEnvironment(environment());
        estimator.start("bash",
                        {"-c", "for n in $(seq 50); do \"$0\" \"$@\" >/dev/null || exit 1; done",
                         DALKO_CALC, "--journal", journal, "--record", "--odt",
                         dir.filePath(QStringLiteral("%1.odt").arg(&estimator - estimators)),
                         dir.filePath("g.rvj")});
    }
    for (QProcess &estimator : estimators) {
        ASSERT_TRUE(estimator.waitForFinished(300000));
        EXPECT_EQ(estimator.exitCode(), 0) << estimator.readAllStandardError().toStdString();
    }
    // The 100 numbers from both processes must interleave into one unbroken sequence; a number
    // handed out twice or skipped would break it.
    EXPECT_EQ(numbers(), consecutive(100));
}

// The number each estimate written bears ("СМЕТА № 2026-0001"), read from the PDF as a
// customer would; empty when the estimate has none.
QString numberPrinted(const QString &pdf)
{
    // pdftotext with "-" writes the text to standard output. A missing or truncated PDF makes it
    // fail, which yields an empty string.
    QProcess text;
    text.start("pdftotext", {pdf, "-"});
    if (!text.waitForFinished(30000) || text.exitCode() != 0)
        return {};
    // Captures the year-number pair printed after "СМЕТА № ", for example "2026-0001".
    static const QRegularExpression number(QStringLiteral("СМЕТА № (\\d{4}-\\d{4})"));
    return number.match(QString::fromUtf8(text.readAllStandardOutput())).captured(1);
}

TEST_P(Recording, RecordersKilledAtRandomNeverPrintANumberTwice)
{
    // Four estimators at once, fifty estimates each; some runs are killed at a random moment,
    // before, in or after their record. The seed is printed so that a failure can be replayed.
    const quint32 seed = qEnvironmentVariableIsSet("DALKO_TEST_SEED")
                             ? qEnvironmentVariableIntValue("DALKO_TEST_SEED")
                             : QRandomGenerator::system()->generate();
    // The trace is attached to every failure below, so the seed can be replayed through
    // DALKO_TEST_SEED.
    SCOPED_TRACE("DALKO_TEST_SEED=" + std::to_string(seed));
    QRandomGenerator random(seed);
    constexpr int Recorders = 4;
    constexpr int Rounds = 50;
    QStringList documents;
    for (int round = 0; round < Rounds; ++round) {
        QProcess recorders[Recorders];
        for (QProcess &recorder : recorders) {
            documents << dir.filePath(
                QStringLiteral("%1-%2.pdf").arg(round).arg(&recorder - recorders));
            recorder.setProcessEnvironment(environment());
            recorder.start(DALKO_CALC, {"--journal", journal, "--record", "--pdf", documents.back(),
                                        dir.filePath("g.rvj")});
        }
        // bounded(5) gives 0 to 4, and 4 kills no one. The delay is drawn every round even when
        // unused, so the same seed always yields the same sequence of kills and delays. The delay
        // falls in [50, 600) ms.
        const int killed = random.bounded(Recorders + 1); // none when it is Recorders
        const int delay = random.bounded(50, 600);
        if (killed < Recorders) {
            QThread::msleep(delay);
            ::kill(recorders[killed].processId(), SIGKILL);
        }
        // Each round ends only when all four recorders have exited, killed or not.
        for (QProcess &recorder : recorders)
            ASSERT_TRUE(recorder.waitForFinished(120000));
    }
    // Documents of killed runs may be missing or partial; only readable numbers are checked for
    // duplicates.
    QSet<QString> printed;
    for (const QString &document : documents) {
        const QString number = numberPrinted(document);
        if (number.isEmpty())
            continue; // killed before it was whole
        EXPECT_FALSE(printed.contains(number)) << number.toStdString() << " printed twice";
        printed << number;
    }
    // At most one of four is killed per round, so at least 50 × 3 = 150 estimates must carry a
    // number.
    EXPECT_GE(printed.size(), Rounds * (Recorders - 1));
    // A run killed after its reservation leaves its number unconfirmed, never free.
    const QStringList numbered = numbers();
    // Comparing against consecutive(size) proves at once that the journal starts at 1, has no gap
    // and repeats no number, even counting runs that died after reserving.
    EXPECT_EQ(numbered, consecutive(numbered.size())) << "no gap, no number twice";
    for (const QString &number : printed)
        EXPECT_TRUE(numbered.contains(number))
            << number.toStdString() << " was printed but is not in the register";
    // Rows left by killed runs must still have all eight columns.
    for (const QString &line : listed())
        EXPECT_EQ(line.split(u'\t').size(), 8) << line.toStdString();
    // For SQLite, the file must pass integrity_check. No row may lack inputs or a customer, and no
    // issued row may have an empty action.
    if (!GetParam()) {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "check");
        db.setDatabaseName(journal);
        ASSERT_TRUE(db.open());
        {
            QSqlQuery query(db);
            ASSERT_TRUE(query.exec("PRAGMA integrity_check"));
            ASSERT_TRUE(query.next());
            EXPECT_EQ(query.value(0).toString(), "ok");
            ASSERT_TRUE(query.exec("SELECT COUNT(*) FROM estimates WHERE length(inputs) = 0 OR "
                                   "(action = '' AND state = 'issued') OR customer = ''"));
            ASSERT_TRUE(query.next());
            EXPECT_EQ(query.value(0).toInt(), 0);
        }
        // The query scope ends and the handle is reset before removeDatabase, because Qt warns
        // when it removes a connection that is still referenced.
        db.close();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase("check");
    }
    // The journal goes on where it stopped.
    ASSERT_EQ(calc(record(dir.filePath("g.rvj"))).status, 0);
    // After all the killing, the next recording takes exactly the next number.
    EXPECT_EQ(numbers(), consecutive(numbered.size() + 1));
}

TEST_P(Recording, AJournalThatCannotBeReachedCostsTheNumberNotTheEstimate)
{
    // Port 1 on localhost refuses the server connection, and a directory under /proc cannot be
    // created for the file.
    const QString unreachable = GetParam() ? QStringLiteral("postgresql://nobody@127.0.0.1:1/dalko")
                                           : QStringLiteral("/proc/dalko-journal/journal.sqlite");
    const QString odt = dir.filePath("без номера.odt");
    const Outcome r =
        calc({"--journal", unreachable, "--record", "--odt", odt, dir.filePath("g.rvj")});
    // Status 1 and the message say the estimate went out unnumbered. The ODT is still written and
    // no JournalNumber line appears.
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(r.err.startsWith(QStringLiteral("Смета выдана без номера и не записана в журнал "
                                                "смет. Журнал смет \"%1\" не открыт")
                                     .arg(unreachable)))
        << r.err.toStdString();
    EXPECT_TRUE(QFileInfo(odt).size() > 0) << "the estimate is written all the same";
    EXPECT_EQ(valueOf(r.out, "JournalNumber"), "<none>");
}

TEST_P(Recording, AWrongPasswordCostsTheNumberNotTheEstimate)
{
    // PGPASSWORD is read by the PostgreSQL client library; a wrong value must only cost the
    // number.
    if (!GetParam())
        GTEST_SKIP() << "a file has no password";
    QProcessEnvironment env = environment();
    env.insert("PGPASSWORD", "wrong");
    const QString odt = dir.filePath("смета.odt");
    const Outcome r = calc(record(dir.filePath("g.rvj")), env);
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(r.err.contains("не открыт: сервер журнала недоступен или не принял вход"))
        << r.err.toStdString();
    EXPECT_TRUE(QFileInfo(odt).size() > 0) << "the estimate is written all the same";
    // numbers() runs with the unmodified environment, so it can read the journal and show that
    // nothing was recorded.
    EXPECT_EQ(numbers(), QStringList());
}

TEST_P(Recording, AServerJournalIsMadeByItsAdministratorAndReadWithSelectAlone)
{
    if (!GetParam())
        GTEST_SKIP() << "a file is the estimator's own";
    // With the tables gone, recording must refuse and point to --journal-init instead of creating
    // them itself.
    dropServerTables();
    const Outcome notMade = calc(record(dir.filePath("g.rvj")));
    EXPECT_EQ(notMade.status, 1);
    EXPECT_TRUE(notMade.err.contains("еще не создан на сервере: его администратор делает это "
                                     "командой dalko-calc --journal-init"))
        << notMade.err.toStdString();
    EXPECT_EQ(valueOf(notMade.out, "JournalNumber"), "<none>");

    ASSERT_EQ(calc({"--journal-init", journal}).status, 0);
    // A second init must succeed and leave the existing schema alone.
    ASSERT_EQ(calc({"--journal-init", journal}).status, 0) << "made once, then left as it is";
    ASSERT_EQ(calc(record(dir.filePath("g.rvj"))).status, 0);
    // The rights the README gives: an estimator reads and adds records, a reader only reads.
    QSqlDatabase db = administrator();
    ASSERT_TRUE(db.open());
    QSqlQuery query(db);
    for (const char *statement :
         {"CREATE ROLE reader LOGIN PASSWORD 'journal-test'",
          "CREATE ROLE estimator LOGIN PASSWORD 'journal-test'",
          "GRANT SELECT ON estimates, journal_schema TO reader",
          "GRANT SELECT ON journal_schema TO estimator",
          "GRANT SELECT, INSERT, UPDATE ON estimates, numbering TO estimator"})
        ASSERT_TRUE(query.exec(statement)) << statement;
    // Only the user name in the URL changes, so the new roles connect to the same server and
    // database.
    QUrl as(journal);
    as.setUserName("estimator");
    const Outcome recorded = calc({"--journal", as.toString(), "--record", "--odt",
                                   dir.filePath("смета.odt"), dir.filePath("g.rvj")});
    EXPECT_EQ(recorded.status, 0) << recorded.err.toStdString();
    as.setUserName("reader");
    const Outcome list = calc({"--journal", as.toString(), "--journal-list"});
    EXPECT_EQ(list.status, 0) << list.err.toStdString();
    // The header plus two estimates: the one recorded at 635 and the one recorded as estimator.
    EXPECT_EQ(list.out.size(), 3);
}

// A backend that stops answering while an estimate waits for its number, killed or stopped
// (alive to TCP, so that only the program's own limit ends the wait): the estimate goes out
// without a number within twice the journal's timeout, and the journal goes on afterwards.
TEST_P(Recording, ABackendLostWhileNumberingCostsTheNumberNotTheEstimate)
{
    if (!GetParam())
        GTEST_SKIP() << "a file has no backend";
    // journal_timeout=1 is written into a private config directory. The expected message later
    // says "2 с", twice that timeout.
    QTemporaryDir config;
    QFile settings(config.filePath("dalko/dalko.conf"));
    ASSERT_TRUE(QDir().mkpath(config.filePath("dalko")) && settings.open(QIODevice::WriteOnly));
    settings.write("journal_timeout=1\n");
    settings.close();
    QProcessEnvironment env = environment();
    env.insert("XDG_CONFIG_HOME", config.path());
    QSqlDatabase db = administrator();
    ASSERT_TRUE(db.open());
    // The backend is terminated in the first pass and stopped in the second.
    for (const bool stop : {false, true}) {
        SCOPED_TRACE(stop ? "stopped" : "terminated");
        // The numbering of this year waits for the administrator's lock.
        QSqlQuery lock(db);
        // Holding this advisory lock makes the program's numbering request block, which leaves
        // time to find and disturb its backend.
        ASSERT_TRUE(lock.exec(QStringLiteral("SELECT pg_advisory_lock(%1, %2)")
                                  .arg(0x64616c6b)
                                  .arg(QDate::currentDate().year())));
        const QString odt = dir.filePath(stop ? "stopped.odt" : "terminated.odt");
        QProcess process;
        process.setProcessEnvironment(env);
        process.start(DALKO_CALC,
                      {"--journal", journal, "--record", "--odt", odt, dir.filePath("g.rvj")});
        qint64 backend = 0;
        QSqlQuery waiting(db);
        // Polls every 10 ms, up to 500 times (about 5 s), for the program's backend waiting on a
        // lock.
        for (int poll = 0; poll < 500 && backend == 0; ++poll) {
            QThread::msleep(10);
            ASSERT_TRUE(waiting.exec("SELECT pid FROM pg_stat_activity WHERE application_name = "
                                     "'dalko' AND wait_event_type = 'Lock'"));
            backend = waiting.next() ? waiting.value(0).toLongLong() : 0;
        }
        ASSERT_NE(backend, 0) << "dalko-calc never waited for the number";
        // SIGSTOP keeps the TCP connection open, so only the program's own timeout can end the
        // wait. pg_terminate_backend closes the connection instead.
        if (stop) {
            ::kill(backend, SIGSTOP);
        } else {
            ASSERT_TRUE(
                waiting.exec(QStringLiteral("SELECT pg_terminate_backend(%1)").arg(backend)));
        }
        // The result of the wait is kept, and the backend is resumed and the lock released before
        // any assertion. A failing assertion therefore never leaves a stopped backend or a held
        // lock behind.
        const bool ended = process.waitForFinished(60000);
        if (stop)
            ::kill(backend, SIGCONT);
        ASSERT_TRUE(lock.exec("SELECT pg_advisory_unlock_all()"));
        ASSERT_TRUE(ended);
        EXPECT_EQ(process.exitCode(), 1);
        const QString err = QString::fromUtf8(process.readAllStandardError());
        EXPECT_TRUE(err.startsWith("Смета выдана без номера")) << err.toStdString();
        // The timeout text appears only when the backend was stopped; a terminated backend fails
        // for another reason.
        EXPECT_EQ(err.contains("сервер журнала не ответил за 2 с"), stop) << err.toStdString();
        EXPECT_EQ(valueOf(QString::fromUtf8(process.readAllStandardOutput()).split(u'\n'),
                          "JournalNumber"),
                  "<none>");
        EXPECT_TRUE(QFileInfo(odt).size() > 0) << "the estimate is written all the same";
    }
    // Neither aborted run consumed a number: the next recording gets number 1.
    ASSERT_EQ(calc(record(dir.filePath("g.rvj"))).status, 0);
    EXPECT_EQ(numbers(), consecutive(1));
}

// Suffixes the test names with File or Server according to the parameter.
INSTANTIATE_TEST_SUITE_P(Journal, Recording, ::testing::Values(false, true),
                         [](const auto &test) { return test.param ? "Server" : "File"; });

TEST(JournalOptions, WrongUsesAreRefused)
{
    // Recording or listing without a journal, an empty journal name, and --record combined with
    // --check-template must all be usage errors with status 2 and a message.
    for (const QStringList &args :
         {QStringList{"--record", "g.rvj"}, QStringList{"--journal-list", "g.rvj"},
          QStringList{"--journal", "", "--journal-list"},
          QStringList{"--check-template", "general", "--record"}}) {
        const Outcome r = calc(args);
        EXPECT_EQ(r.status, 2) << args.join(' ').toStdString();
        EXPECT_FALSE(r.err.isEmpty());
    }
}

// A journal's name never costs another file: each is refused before anything is written.
TEST(JournalOptions, ANameThatIsNoJournalIsRefusedAndLeftAlone)
{
    QTemporaryDir dir;
    const QString notes = dir.filePath("заметки.txt");
    const QString report = dir.filePath("g.rvj");
    const QString pdf = dir.filePath("смета.pdf");
    report::writeFile(report, test::GeneralDefaults);
    QFile text(notes);
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("Позвонить заказчику во вторник.\n");
    text.close();
    // Snapshots every file in the directory as its name plus hex content. Any created, changed or
    // deleted file, including a PDF that should not exist, changes the result.
    auto bytes = [&] {
        QStringList all;
        for (const QString &name : QDir(dir.path()).entryList(QDir::Files)) {
            QFile file(dir.filePath(name));
            file.open(QIODevice::ReadOnly);
            all << name + ':' + QString::fromLatin1(file.readAll().toHex());
        }
        return all;
    };
    const QStringList before = bytes();
    // A plain text file, a report file and the PDF output path are each given as the journal; each
    // must be refused with status 2 and leave every file unchanged.
    for (const QStringList &args :
         {QStringList{"--journal", notes, "--journal-list"},
          QStringList{"--journal", notes, "--record", "--pdf", pdf, report},
          QStringList{"--journal", report, "--record", "--pdf", pdf, report},
          QStringList{"--journal", pdf, "--record", "--pdf", pdf, report}}) {
        const Outcome r = calc(args);
        EXPECT_EQ(r.status, 2) << args.join(' ').toStdString();
        EXPECT_FALSE(r.err.isEmpty());
        EXPECT_EQ(bytes(), before) << args.join(' ').toStdString();
    }
}

} // namespace
