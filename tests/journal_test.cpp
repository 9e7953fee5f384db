// The register of estimates on a SQLite file: numbering, filtering, its spreadsheet file, and
// the faults that must never cost an estimate.

#include "journal/journal.h"
#include "journal/journalcsv.h"

#include "error_message.h"
#include "file_size_limit.h"
#include "qstring_print.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <thread>
#include <vector>

using namespace dalko;
using namespace dalko::journal;

namespace {

Record sample(const QString &customer, QDate date = QDate(2026, 3, 2))
{
    Record record;
    record.date = date;
    record.calculator = report::Calculator::General;
    record.customer = customer;
    record.place = QStringLiteral("г. Тверь");
    record.objects = QStringLiteral("Котельная № 3");
    record.total = 123456.78;
    record.vatRate = 0.2;
    record.inputs = QByteArray("\xCE\xCE\xCE\r\n1,5\r\n", 10);
    return record;
}

QString issueTo(QStringList &issued, const QString &number)
{
    issued << number;
    return QStringLiteral("Напечатана на принтере \"Office\"");
}

// Runs a statement on a connection of its own, beside the journal's.
class Raw {
  public:
    explicit Raw(const QString &path)
    {
        m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("raw"));
        m_db.setDatabaseName(path);
        m_db.open();
    }
    ~Raw()
    {
        m_db.close();
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("raw"));
    }
    QString value(const QString &statement)
    {
        QSqlQuery query(m_db);
        EXPECT_TRUE(query.exec(statement)) << statement.toStdString();
        return query.next() ? query.value(0).toString() : QString();
    }

  private:
    QSqlDatabase m_db;
};

class JournalFile : public ::testing::Test {
  protected:
    QString path() const { return dir.filePath(QStringLiteral("data/journal.sqlite")); }
    QStringList issued;
    std::function<QString(const QString &)> issue = [this](const QString &number) {
        return issueTo(issued, number);
    };
    QTemporaryDir dir;
};

TEST_F(JournalFile, NumbersEachYearFromOneAndKeepsTheWholeRecord)
{
    Journal journal(path());
    EXPECT_EQ(journal.record(sample("А"), issue), "2026-0001");
    EXPECT_EQ(journal.record(sample("Б", QDate(2027, 1, 1)), issue), "2027-0001");
    EXPECT_EQ(journal.record(sample("В", QDate(2026, 12, 31)), issue), "2026-0002");
    EXPECT_EQ(issued, QStringList({"2026-0001", "2027-0001", "2026-0002"}));

    const QList<Record> records = journal.list({}, true);
    ASSERT_EQ(records.size(), 3);
    const Record &first = records.front();
    EXPECT_EQ(first.number, "2026-0001");
    EXPECT_EQ(first.date, QDate(2026, 3, 2));
    EXPECT_TRUE(first.issued.isValid());
    EXPECT_EQ(first.customer, "А");
    EXPECT_EQ(first.place, "г. Тверь");
    EXPECT_EQ(first.objects, "Котельная № 3");
    EXPECT_EQ(first.total, 123456.78);
    EXPECT_EQ(first.vatRate, 0.2);
    EXPECT_EQ(first.action, "Напечатана на принтере \"Office\"");
    EXPECT_EQ(journal.list().front().number, "2026-0002") << "newest first by default";

    QSqlQuery query = journal.select({});
    ASSERT_TRUE(query.next());
    EXPECT_EQ(journal.inputs(query.value(Id).toLongLong()), sample("").inputs);
}

TEST_F(JournalFile, AFailedIssueVoidsItsNumberWhichIsNeverGivenAgain)
{
    Journal journal(path());
    const QString message = test::errorMessage([&] {
        journal.record(sample("А"), [](const QString &) -> QString {
            throw Error(QStringLiteral("Принтер не отвечает"));
        });
    });
    EXPECT_EQ(message, "Принтер не отвечает");
    ASSERT_EQ(journal.list().size(), 1);
    EXPECT_EQ(journal.list().front().state, State::Void);
    EXPECT_EQ(journal.record(sample("А"), issue), "2026-0002");
    EXPECT_EQ(journal.list().front().state, State::Issued);
}

// The number goes out before it is confirmed: when the confirmation fails, the number stays
// reserved, shown as unconfirmed, and is never given again.
TEST_F(JournalFile, AnUnconfirmedNumberStaysReservedAndIsNeverGivenAgain)
{
    constexpr int ShortLockTimeoutMs = 100;
    Journal journal(path(), Journal::Use::Record, ShortLockTimeoutMs);
    Raw other(path());
    const QString message = test::errorMessage([&] {
        journal.record(sample("А"), [&](const QString &number) {
            issueTo(issued, number);
            // Another estimator holds the journal past the confirmation's wait.
            other.value(QStringLiteral("BEGIN IMMEDIATE"));
            return QStringLiteral("Сохранена");
        });
    });
    other.value(QStringLiteral("ROLLBACK"));
    EXPECT_EQ(issued, QStringList({"2026-0001"}));
    EXPECT_TRUE(message.contains(QStringLiteral("журнал занят"))) << message.toStdString();
    ASSERT_EQ(journal.list().size(), 1);
    EXPECT_EQ(journal.list().front().state, State::Reserved);
    EXPECT_EQ(stateTitle(State::Reserved), "не подтверждена");
    EXPECT_EQ(journal.record(sample("Б"), issue), "2026-0002");
    // The register's window settles it once the estimator knows what became of it.
    journal.settle(journal.list().back().id, State::Void);
    EXPECT_EQ(journal.list().back().state, State::Void);
}

// An estimate is recorded whatever its texts.
TEST_F(JournalFile, EveryEstimateIsRecordedWhateverItsTexts)
{
    Journal journal(path());
    Record empty = sample(QString());
    empty.place = QString();
    empty.objects = QStringLiteral("");
    Record long_ = sample(QString(32767, u'Җ'));
    long_.place = QStringLiteral("\a\x1b[31m");
    for (const Record &record : {empty, long_})
        journal.record(record, issue);
    const QList<Record> records = journal.list({}, true);
    ASSERT_EQ(records.size(), 2);
    EXPECT_EQ(records[0].place, "");
    EXPECT_EQ(records[1].customer, long_.customer);
    EXPECT_EQ(records[1].place, long_.place);
}

TEST_F(JournalFile, FiltersByAnyCaseTextAndDateRange)
{
    Journal journal(path());
    journal.record(sample(QStringLiteral("ООО «Тепловые Сети»"), QDate(2026, 1, 10)), issue);
    journal.record(sample(QStringLiteral("АО Энергосбыт 100%"), QDate(2026, 2, 10)), issue);
    journal.record(sample(QStringLiteral("ИП Петров"), QDate(2026, 3, 10)), issue);
    auto numbers = [&](const Filter &filter) {
        QStringList found;
        for (const Record &record : journal.list(filter, true))
            found << record.number;
        return found;
    };
    EXPECT_EQ(numbers(Filter{QStringLiteral("тепловые"), {}, {}}), QStringList({"2026-0001"}));
    EXPECT_EQ(numbers(Filter{QStringLiteral("ПЕТРОВ"), {}, {}}), QStringList({"2026-0003"}));
    EXPECT_EQ(numbers(Filter{QStringLiteral("0%"), {}, {}}), QStringList({"2026-0002"}));
    EXPECT_EQ(numbers(Filter{QStringLiteral("1_0"), {}, {}}), QStringList())
        << "'_' is no wildcard";
    EXPECT_EQ(numbers(Filter{QStringLiteral("-0002"), {}, {}}), QStringList({"2026-0002"}));
    EXPECT_EQ(numbers(Filter{QStringLiteral("котельная"), {}, {}}).size(), 3) << "the objects";
    EXPECT_EQ(numbers({QString(), QDate(2026, 2, 1), QDate(2026, 3, 10)}),
              QStringList({"2026-0002", "2026-0003"}));
    EXPECT_EQ(numbers({QString(), QDate(), QDate(2026, 1, 31)}), QStringList({"2026-0001"}));
}

TEST_F(JournalFile, CsvForSpreadsheetsUnderEitherSeparator)
{
    Record record = sample(QStringLiteral("ООО \"Свет; тепло\""));
    record.number = QStringLiteral("2026-0007");
    record.issued = QDateTime(QDate(2026, 3, 3), QTime(14, 5));
    record.action = QStringLiteral("Сохранена в файл \"/tmp/смета.pdf\"");
    const QByteArray comma = toCsv({record}, NumberFormat{u',', QStringLiteral("dd.MM.yyyy")});
    ASSERT_TRUE(comma.startsWith("\xEF\xBB\xBF"));
    const QStringList lines = QString::fromUtf8(comma.mid(3)).split(QStringLiteral("\r\n"));
    EXPECT_EQ(lines.value(0), "Номер;Состояние;Дата;Выдана;Расчет;Заказчик;Место;Объекты;Сумма;"
                              "НДС, %;Действие");
    EXPECT_EQ(lines.value(1), "2026-0007;выдана;02.03.2026;03.03.2026 14:05;Общий;\"ООО \"\"Свет; "
                              "тепло\"\"\";г. Тверь;Котельная № 3;123 456,78;20;"
                              "\"Сохранена в файл \"\"/tmp/смета.pdf\"\"\"");
    const QByteArray point = toCsv({record}, NumberFormat{u'.', QStringLiteral("MM/dd/yyyy")});
    EXPECT_TRUE(point.contains(";123 456.78;")) << point.toStdString();
    EXPECT_TRUE(point.contains(";03/02/2026;")) << point.toStdString();
}

// A spreadsheet evaluates a cell that begins as a formula: such texts are kept as text.
TEST_F(JournalFile, CsvCellsNeverBecomeFormulas)
{
    const QString hostile[] = {
        "=HYPERLINK(\"http://x\";\"Счет\")", "+7 900", "-1", "@SUM(A1)", "\tтаб", "\rвозврат"};
    for (const QString &text : hostile) {
        Record record = sample(text);
        record.objects = text;
        const QString csv = QString::fromUtf8(toCsv({record}, NumberFormat{u',', "dd.MM.yyyy"}));
        const QStringList fields = csv.split(QStringLiteral("\r\n")).value(1).split(u';');
        for (QString field : fields) {
            if (field.startsWith(u'"'))
                field.remove(0, 1);
            EXPECT_FALSE(field.startsWith(u'=') || field.startsWith(u'+') ||
                         field.startsWith(u'@') || field.startsWith(u'\t'))
                << field.toStdString();
        }
        EXPECT_TRUE(fields.value(5).startsWith(u'\'') || fields.value(5).startsWith("\"'"))
            << csv.toStdString();
    }
    Record negative = sample("А");
    negative.total = -5;
    EXPECT_TRUE(toCsv({negative}, NumberFormat{u',', "dd.MM.yyyy"}).contains(";-5,00;"))
        << "amounts are not texts";
}

TEST_F(JournalFile, AFileOfWhichNothingCanBeReadIsLeftAsItIsAndNumbersNothing)
{
    QDir().mkpath(dir.filePath("data"));
    QFile file(path());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    const QByteArray text("Это не база данных, а заметки сметчика.\n");
    file.write(text.repeated(200));
    file.close();

    const QStringList said = issueRecorded(path(), sample("А"), issue).notices;
    EXPECT_EQ(issued, QStringList({QString()})) << "no 0001 again";
    ASSERT_EQ(said.size(), 1);
    EXPECT_TRUE(said.front().contains(QStringLiteral("\"%1\" поврежден").arg(path())))
        << said.front().toStdString();
    EXPECT_EQ(QDir(dir.filePath("data")).entryList(QDir::Files), QStringList({"journal.sqlite"}));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), text.repeated(200));
}

// Damage that the journal meets when it records: the data it can still read is kept and the
// next number is never one already printed.
TEST_F(JournalFile, DamageNeverGivesANumberAlreadyPrinted)
{
    constexpr int Printed = 40;
    constexpr int Page = 4096;
    const struct {
        const char *name;
        std::function<void(QFile &, qint64 indexPage)> damage;
        const char *notice;
    } cases[] = {
        {"index",
         [](QFile &file, qint64 indexPage) {
             file.seek((indexPage - 1) * Page + 8);
             file.write(QByteArray(64, '\x7f'));
         },
         "указатели восстановлены"},
        {"truncated", [](QFile &file, qint64) { file.resize(file.size() / 2); },
         "нумерация продолжается после № 2026-0040"},
        {"zeroed page",
         [](QFile &file, qint64) {
             file.seek(file.size() - 3 * Page);
             file.write(QByteArray(Page, '\0'));
         },
         "нумерация продолжается после № 2026-0040"},
    };
    for (const auto &[name, damage, notice] : cases) {
        SCOPED_TRACE(name);
        const QString file = dir.filePath(QStringLiteral("%1/journal.sqlite").arg(name));
        {
            Journal journal(file);
            Record large = sample("А");
            large.inputs = QByteArray(3000, 'x');
            for (int n = 0; n < Printed; ++n)
                journal.record(large, [](const QString &) { return QStringLiteral("Сохранена"); });
        }
        qint64 indexPage = 0;
        {
            Raw raw(file);
            indexPage = raw.value("SELECT rootpage FROM sqlite_master WHERE name = "
                                  "'estimates_date'")
                            .toLongLong();
        }
        QFile bytes(file);
        ASSERT_TRUE(bytes.open(QIODevice::ReadWrite));
        damage(bytes, indexPage);
        bytes.close();

        issued.clear();
        const QStringList said = issueRecorded(file, sample("Б"), issue).notices;
        EXPECT_EQ(issued, QStringList({"2026-0041"})) << said.join(u'\n').toStdString();
        EXPECT_TRUE(said.join(u'\n').contains(QString::fromUtf8(notice)))
            << said.join(u'\n').toStdString();
        try {
            EXPECT_EQ(Journal(file).record(sample("В"), issue), "2026-0042");
        } catch (const Error &error) {
            ADD_FAILURE() << error.message().toStdString();
        }
    }
}

// A journal of the first version: its amounts become exact kopecks, its records issued ones.
TEST_F(JournalFile, AnEarlierJournalIsCarriedOverWithItsAmountsToTheKopeck)
{
    QDir().mkpath(dir.filePath("data"));
    {
        Raw raw(path());
        for (const char *statement :
             {"CREATE TABLE estimates (id INTEGER PRIMARY KEY, year INTEGER NOT NULL, serial "
              "INTEGER NOT NULL, number TEXT NOT NULL UNIQUE, estimate_date TEXT NOT NULL, issued "
              "TEXT NOT NULL, calculator TEXT NOT NULL, customer TEXT NOT NULL, place TEXT NOT "
              "NULL, objects TEXT NOT NULL, total DOUBLE PRECISION NOT NULL, vat_rate DOUBLE "
              "PRECISION NOT NULL, action TEXT NOT NULL, inputs BLOB NOT NULL, search TEXT NOT "
              "NULL, UNIQUE (year, serial))",
              "INSERT INTO estimates VALUES (7, 2026, 5, '2026-0005', '2026-03-02', "
              "'2026-03-02T10:00:00', 'general', 'А', 'Б', 'В', 118350.13, 0.22, 'Сохранена', "
              "x'00', 'а')",
              "PRAGMA user_version = 1"})
            raw.value(QString::fromUtf8(statement));
    }
    Journal journal(path());
    const Record carried = journal.list().front();
    EXPECT_EQ(carried.total, 118350.13);
    EXPECT_EQ(carried.state, State::Issued);
    EXPECT_EQ(journal.record(sample("Г"), issue), "2026-0006");
    EXPECT_EQ(Raw(path()).value("SELECT total_kopecks FROM estimates WHERE id = 7"), "11835013");
}

TEST_F(JournalFile, AJournalOfANewerSchemaIsReadButNeverWritten)
{
    {
        Journal(path()).record(sample("А"), issue);
    }
    {
        Raw raw(path());
        raw.value(QStringLiteral("PRAGMA user_version = 7"));
    }
    QFile file(path());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    file.close();

    const QStringList said = issueRecorded(path(), sample("Б"), issue).notices;
    EXPECT_EQ(issued, QStringList({"2026-0001", QString()})) << "issued without a number";
    ASSERT_EQ(said.size(), 1);
    EXPECT_EQ(said.front(), QStringLiteral("Смета выдана без номера и не записана в журнал смет. "
                                           "Журнал смет \"%1\" создан более новой версией "
                                           "программы (версия 7, эта программа знает версию 2) "
                                           "и не изменяется.")
                                .arg(path()));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), before);
    EXPECT_EQ(Journal(path()).list().size(), 1);
}

TEST_F(JournalFile, EstimatorsStartingANewJournalAtOnceEachGetANumber)
{
    // The first writers of a new file race to create its tables: none may be refused for it.
    constexpr int Rounds = 100;
    constexpr int Estimators = 3;
    for (int round = 0; round < Rounds; ++round) {
        const QString file = dir.filePath(QStringLiteral("race/%1.sqlite").arg(round));
        std::vector<QString> failures(Estimators);
        std::vector<std::thread> estimators;
        for (int n = 0; n < Estimators; ++n)
            estimators.emplace_back([&, n] {
                try {
                    Journal(file).record(
                        sample("А"), [](const QString &) { return QStringLiteral("Сохранена"); });
                } catch (const Error &error) {
                    failures[n] = error.message();
                }
            });
        for (std::thread &estimator : estimators)
            estimator.join();
        for (const QString &failure : failures)
            ASSERT_TRUE(failure.isEmpty()) << "round " << round << ": " << failure.toStdString();
        ASSERT_EQ(Journal(file).list().size(), Estimators);
    }
}

TEST_F(JournalFile, ALockHeldPastTheTimeoutCostsTheNumberNotTheEstimate)
{
    {
        Journal(path()).record(sample("А"), issue);
    }
    Raw raw(path());
    raw.value(QStringLiteral("BEGIN IMMEDIATE"));
    const QStringList said = issueRecorded(path(), sample("Б"), issue, 1000).notices;
    raw.value(QStringLiteral("ROLLBACK"));
    EXPECT_EQ(issued, QStringList({"2026-0001", QString()}));
    ASSERT_EQ(said.size(), 1);
    EXPECT_TRUE(
        said.front().contains(QStringLiteral("журнал занят записью другой сметы дольше 1 с")))
        << said.front().toStdString();
}

TEST_F(JournalFile, AFullDiskLeavesNoHalfRecord)
{
    {
        Journal(path()).record(sample("А"), issue);
    }
    Record large = sample("Б");
    large.inputs = QByteArray(200000, 'x');
    QStringList said;
    {
        // Room for the shared-memory index, none for the record.
        const test::FileSizeLimit full(64 * 1024);
        said = issueRecorded(path(), large, issue).notices;
    }
    EXPECT_EQ(issued, QStringList({"2026-0001", QString()})) << "no number it could not keep";
    ASSERT_EQ(said.size(), 1);
    EXPECT_TRUE(said.front().startsWith(
        QStringLiteral("Смета выдана без номера и не записана в журнал смет. Журнал смет \"%1\" не "
                       "записан")
            .arg(path())))
        << said.front().toStdString();
    EXPECT_TRUE(said.front().contains(QStringLiteral("диск"))) << said.front().toStdString();
    Journal journal(path());
    EXPECT_EQ(journal.list().size(), 1);
    EXPECT_EQ(journal.record(sample("В"), issue), "2026-0002");
}

TEST_F(JournalFile, AFolderThatCannotBeWrittenCostsTheNumberNotTheEstimate)
{
    // /proc refuses new files even to root.
    const QStringList said =
        issueRecorded(QStringLiteral("/proc/dalko-journal/journal.sqlite"), sample("А"), issue)
            .notices;
    EXPECT_EQ(issued, QStringList({QString()}));
    ASSERT_EQ(said.size(), 1);
    EXPECT_EQ(said.front(), "Смета выдана без номера и не записана в журнал смет. Журнал смет "
                            "\"/proc/dalko-journal/journal.sqlite\" не открыт: папку "
                            "\"/proc/dalko-journal\" нельзя создать.");
}

// A pipe would block a reader and a device never ends; SQLite would report either as a disk
// error. Each is named for what it is and left as it was.
TEST_F(JournalFile, ANameThatIsNoFileCostsTheNumberAndIsLeftAlone)
{
    const QString pipe = dir.filePath(QStringLiteral("канал.sqlite"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const QString folder = dir.filePath(QStringLiteral("папка.sqlite"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const struct {
        QString location;
        const char *reason;
    } cases[] = {
        {pipe, "это канал, а не обычный файл"},
        {QStringLiteral("/dev/zero"), "это устройство, а не обычный файл"},
        {folder, "это папка, а не файл"},
    };
    for (const auto &[location, reason] : cases) {
        issued.clear();
        const QStringList said = issueRecorded(location, sample("А"), issue).notices;
        EXPECT_EQ(issued, QStringList({QString()}));
        EXPECT_EQ(said, QStringList({"Смета выдана без номера и не записана в журнал смет. "
                                     "Журнал смет \"" +
                                     location + "\" не открыт: " + reason + '.'}));
        EXPECT_TRUE(QFileInfo(location).exists()) << location.toStdString();
    }
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System),
              QStringList({"канал.sqlite", "папка.sqlite"}))
        << "nothing renamed aside or created beside";
    struct stat status {};
    ASSERT_EQ(::stat(QFile::encodeName(pipe).constData(), &status), 0);
    EXPECT_TRUE(S_ISFIFO(status.st_mode));
    EXPECT_TRUE(QDir(folder).isEmpty());
}

TEST_F(JournalFile, AFailedIssueWithABrokenJournalStillFails)
{
    const QString message = test::errorMessage([&] {
        issueRecorded(
            QStringLiteral("/proc/dalko-journal/journal.sqlite"), sample("А"),
            [](const QString &) -> QString { throw Error(QStringLiteral("Нет принтера")); });
    });
    EXPECT_EQ(message, "Нет принтера");
}

TEST(JournalServer, AServerThatIsDownCostsTheNumberAndNeverShowsThePassword)
{
    QStringList issued;
    const QStringList said =
        issueRecorded(QStringLiteral("postgresql://smeta:секрет@127.0.0.1:1/dalko"), sample("А"),
                      [&](const QString &number) { return issueTo(issued, number); })
            .notices;
    EXPECT_EQ(issued, QStringList({QString()}));
    ASSERT_EQ(said.size(), 1);
    EXPECT_TRUE(said.front().startsWith(
        "Смета выдана без номера и не записана в журнал смет. Журнал смет "
        "\"postgresql://smeta@127.0.0.1:1/dalko\" не открыт: сервер журнала недоступен"))
        << said.front().toStdString();
    EXPECT_FALSE(said.front().contains(QStringLiteral("секрет")));
}

} // namespace
