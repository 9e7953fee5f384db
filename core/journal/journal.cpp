/*
 * Keeps the register of issued estimates, either in an SQLite file or in a PostgreSQL database,
 * and gives each estimate a number that is unique within its year. A Journal first opens its
 * store. For a file this means checks on the file kind and ownership, a daily integrity check, and
 * repair when damage is found; on the server it reads or creates the schema. It then migrates the
 * store step by step up to SchemaVersion. Recording takes three steps: reserve inserts a reserved
 * row inside one write transaction, the caller's issue runs with that number, and settle marks the
 * row issued or void. The numbering table keeps the last serial of each year, so a number is never
 * given again, whether it was voided or lost to damage.
 */
#include "journal.h"
#include "serverlimit.h"

#include "numbers.h"
#include "savefile.h"
#include "settings.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QSqlError>
#include <QStandardPaths>
#include <QThread>
#include <QUrl>
#include <QUrlQuery>
#include <QVariant>

#include <QSqlRecord>

#include <atomic>
#include <cmath>
#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace dalko::journal {

namespace {

// The schema this program writes. A journal of a later version is only read.
constexpr int SchemaVersion = 2;
// The key of the advisory lock under which one server journal numbers its estimates.
constexpr int ServerLockKey = 0x64616c6b; // "dalk"

const QString ServerScheme = QStringLiteral("postgresql://");

// The test looks only at the prefix and is case-sensitive, so a location that starts any other way
// is treated as a file path.
bool isServer(const QString &location)
{
    return location.startsWith(ServerScheme) || location.startsWith(QStringLiteral("postgres://"));
}

// The last serial given in each year, kept apart from the records: a page of records lost to
// damage never lowers it, and no number is ever given twice.
const QString NumberingTable = QStringLiteral(
    "CREATE TABLE numbering (year INTEGER PRIMARY KEY, last_serial INTEGER NOT NULL)");
// Seeds the numbering table with one row per year holding the highest serial already recorded. For
// example, records with serials 1 to 12 in year Y give (Y, 12), so the first reservation after
// migration is 13.
const QString FillNumbering = QStringLiteral("INSERT INTO numbering (year, last_serial) SELECT "
                                             "year, MAX(serial) FROM estimates GROUP BY year");

// The statements that bring a journal from version n to n + 1, at index n. A later version
// appends its step here; journals of every earlier version then pass through it in turn.
QStringList migrationStep(int from, bool server)
{
    // On the server the identity column is generated by the server itself. In SQLite, INTEGER
    // PRIMARY KEY is the rowid, which is filled in when no id is given.
    const QString id = server ? QStringLiteral("BIGINT GENERATED ALWAYS AS IDENTITY PRIMARY KEY")
                              : QStringLiteral("INTEGER PRIMARY KEY");
    // The column that holds the serialized inputs needs a different binary type in each dialect.
    const QString blob = server ? QStringLiteral("BYTEA") : QStringLiteral("BLOB");
    // Each step is keyed by the version it migrates from. migrate calls this for every version
    // from the stored one up to SchemaVersion - 1 and runs all the statements in one transaction.
    switch (from) {
    case 0:
        // `search` holds the lower-case texts the register filters on: SQLite's LIKE folds
        // the case of Latin letters only.
        return {QStringLiteral("CREATE TABLE estimates ("
                               "id %1, year INTEGER NOT NULL, serial INTEGER NOT NULL, "
                               "number TEXT NOT NULL UNIQUE, estimate_date TEXT NOT NULL, "
                               "issued TEXT NOT NULL, calculator TEXT NOT NULL, "
                               "customer TEXT NOT NULL, place TEXT NOT NULL, "
                               "objects TEXT NOT NULL, total DOUBLE PRECISION NOT NULL, "
                               "vat_rate DOUBLE PRECISION NOT NULL, action TEXT NOT NULL, "
                               "inputs %2 NOT NULL, search TEXT NOT NULL, "
                               "UNIQUE (year, serial))")
                    .arg(id, blob),
                QStringLiteral("CREATE INDEX estimates_date ON estimates (estimate_date)")};
    // Step 1 to 2. On the server, the state column gets the default 'issued' so that existing rows
    // become issued; the default is then dropped, so every later insert must name a state. In
    // SQLite, total is copied to whole kopecks (1500.25 becomes 150025) and then dropped.
    // journal_checks starts with one row holding an empty date, so the first integrity check
    // always runs.
    case 1:
        return server ? QStringList{
                            // Amounts exact to the kopeck; every earlier record was issued.
                            QStringLiteral("ALTER TABLE estimates ALTER COLUMN total TYPE "
                                           "NUMERIC(15,2) USING ROUND(total::numeric, 2)"),
                            QStringLiteral("ALTER TABLE estimates ADD COLUMN state TEXT NOT NULL "
                                           "DEFAULT 'issued'"),
                            QStringLiteral("ALTER TABLE estimates ALTER COLUMN state DROP DEFAULT"),
                            NumberingTable, FillNumbering}
                      : QStringList{
                            // SQLite keeps amounts as whole kopecks.
                            QStringLiteral("ALTER TABLE estimates ADD COLUMN state TEXT NOT NULL "
                                           "DEFAULT 'issued'"),
                            QStringLiteral("ALTER TABLE estimates ADD COLUMN total_kopecks "
                                           "INTEGER NOT NULL DEFAULT 0"),
                            QStringLiteral("UPDATE estimates SET total_kopecks = "
                                           "CAST(ROUND(total * 100) AS INTEGER)"),
                            QStringLiteral("ALTER TABLE estimates DROP COLUMN total"),
                            QStringLiteral("CREATE TABLE journal_checks (checked TEXT NOT NULL)"),
                            QStringLiteral("INSERT INTO journal_checks (checked) VALUES ('')"),
                            NumberingTable, FillNumbering};
    }
    // No statements exist for a version at or past the last step. migrate never asks for one,
    // because it stops below SchemaVersion.
    return {};
}

// This is the text stored in the calculator column. forEach reads "boiler" back as Boiler and any
// other text as General.
QString calculatorName(report::Calculator calculator)
{
    return calculator == report::Calculator::General ? QStringLiteral("general")
                                                     : QStringLiteral("boiler");
}

// Stored with each record so that one LIKE on this column finds the filter text in the number, the
// customer or the objects. Both this text and the pattern are lower-cased by Qt, so Cyrillic
// letters also match regardless of case.
QString searchText(const Record &record)
{
    return (record.number + u'\n' + record.customer + u'\n' + record.objects).toLower();
}

// A LIKE pattern that finds the text anywhere, its own "%" and "_" taken literally.
QString containsPattern(const QString &text)
{
    // Lower-cased in the same way as the stored search column.
    QString escaped = text.toLower();
    // The backslash is escaped first, so the escapes added for % and _ are not doubled. This
    // matches ESCAPE '\' in select. For example, "10%_a" becomes "%10\%\_a%".
    escaped.replace(u'\\', QStringLiteral("\\\\"))
        .replace(u'%', QStringLiteral("\\%"))
        .replace(u'_', QStringLiteral("\\_"));
    return u'%' + escaped + u'%';
}

// SQLite's result codes, as the driver reports them.
int sqliteCode(const QSqlError &error) { return error.nativeErrorCode().toInt() & 0xff; }
// Primary result codes. sqliteCode keeps only the low byte of an extended code, so for example
// code 517 (a busy snapshot) compares equal to 5.
constexpr int SqliteBusy = 5;
constexpr int SqliteLocked = 6;
constexpr int SqliteReadOnly = 8;
constexpr int SqliteIoError = 10;
constexpr int SqliteCorrupt = 11;
constexpr int SqliteFull = 13;
constexpr int SqliteCantOpen = 14;
constexpr int SqliteNotADatabase = 26;

// Only corruption and "not a database" count as damage. message records these in m_damageSeen,
// which makes reserve repair the file once and try again.
bool damaged(const QSqlError &error)
{
    const int code = sqliteCode(error);
    return code == SqliteCorrupt || code == SqliteNotADatabase;
}

// The money columns: whole kopecks in SQLite, NUMERIC on the server; both read as kopecks.
QString totalColumn(bool server)
{
    // The column that insert writes the total into.
    return server ? QStringLiteral("total") : QStringLiteral("total_kopecks");
}
// The expression that select reads under the alias total_kopecks, so recordOf reads both stores
// the same way. NUMERIC(15,2) multiplied by 100 is always a whole number.
QString totalKopecks(bool server)
{
    return server ? QStringLiteral("CAST(total * 100 AS BIGINT)") : QStringLiteral("total_kopecks");
}
// The placeholder insert binds the total to. The server divides the bound kopecks back into
// NUMERIC: 150025 becomes 1500.25.
QString totalValue(bool server)
{
    return server ? QStringLiteral("CAST(? AS NUMERIC) / 100") : QStringLiteral("?");
}

// Indexed by the underlying value of State, so the order of these names must follow the order of
// that enum's values.
const QString StateNames[] = {QStringLiteral("reserved"), QStringLiteral("issued"),
                              QStringLiteral("void")};
QString stateName(State state) { return StateNames[static_cast<int>(state)]; }

// "ok", or what is wrong with the file.
QString integrity(QSqlDatabase &db)
{
    // SQLite answers with a single row "ok", or with rows that describe the problems. Only the
    // first row is returned, and an answer with no row at all counts as ok.
    QSqlQuery query(db);
    if (!query.exec(QStringLiteral("PRAGMA integrity_check")))
        return query.lastError().databaseText();
    return query.next() ? query.value(0).toString() : QStringLiteral("ok");
}

// A free name beside the file for a copy of it.
QString besideName(const QString &path, const QString &what)
{
    // The stamp is accurate to the second. A second copy made within the same second gets "-2",
    // then "-3", and so on, added after the stamp.
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString name = path + what + stamp;
    for (int n = 2; QFileInfo::exists(name); ++n)
        name = path + what + QStringLiteral("%1-%2").arg(stamp).arg(n);
    return name;
}

// SQLite opens a pipe or a device as it would a file and then fails on it with a misleading disk
// error: only a regular file, or none yet, can be a journal.
void refuseAnythingButAFile(const QString &path)
{
    // fileKindAt gives an empty reason when the open may go on; any other reason refuses the path.
    QString reason = fileKindAt(path);
    if (reason.isEmpty())
        return;
    // The first letter is lowered so that the reason reads on after the colon in the message.
    reason[0] = reason[0].toLower();
    throw Error(QStringLiteral("Журнал смет \"%1\" не открыт: %2")
                    .arg(QDir::toNativeSeparators(path), reason));
}

#ifdef Q_OS_UNIX
// The register holds customers and amounts: it is the user's alone, and one that another user
// could have written (or planted in a folder open to all) is not trusted.
void refuseWhatOthersCanWrite(const QString &path)
{
    // The folder is checked first, then the file. A name that cannot be stat'ed, such as a file
    // that does not exist yet, is skipped.
    for (const QString &name : {QFileInfo(path).absolutePath(), path}) {
        struct stat status {};
        if (::stat(QFile::encodeName(name).constData(), &status) != 0)
            continue;
        // An owner is foreign unless it is the current user or root.
        const bool foreign = status.st_uid != ::getuid() && status.st_uid != 0;
        // Refused when the path is writable by everyone or has a foreign owner. Write permission
        // for the group alone does not refuse it, since only S_IWOTH is tested.
        if ((status.st_mode & S_IWOTH) || foreign)
            throw Error(
                QStringLiteral("Журнал смет \"%1\" не открыт: %2 \"%3\" %4; журнал смет должен "
                               "принадлежать только вам")
                    .arg(QDir::toNativeSeparators(path),
                         name == path ? QStringLiteral("файл") : QStringLiteral("папку"),
                         QDir::toNativeSeparators(name),
                         foreign ? QStringLiteral("создал другой пользователь")
                                 : QStringLiteral("могут изменять другие пользователи")));
    }
}

// A new journal is created readable by its owner only; SQLite gives its companion files the
// journal's own mode.
void createPrivately(const QString &path)
{
    // O_EXCL makes this do nothing when the file exists, so an existing journal keeps its mode.
    // The new file gets 0600, further narrowed by the umask, and is closed at once because SQLite
    // opens it by its own means.
    const int fd = ::open(QFile::encodeName(path).constData(), O_CREAT | O_EXCL | O_WRONLY, 0600);
    if (fd >= 0)
        ::close(fd);
}
#else
// Outside Unix no ownership or mode check is made, and a new file gets the default permissions.
void refuseWhatOthersCanWrite(const QString &) {}
void createPrivately(const QString &) {}
#endif

// Maps one row of select to a Record. The total arrives as kopecks through select's alias and is
// divided by 100. A state name that is not known becomes Reserved through stateNamed. The inputs
// are not read here; inputs() fetches them by id.
Record recordOf(const QSqlQuery &query, report::Calculator calculator)
{
    Record record;
    record.id = query.value(QStringLiteral("id")).toLongLong();
    record.number = query.value(QStringLiteral("number")).toString();
    record.state = stateNamed(query.value(QStringLiteral("state")).toString());
    record.date =
        QDate::fromString(query.value(QStringLiteral("estimate_date")).toString(), Qt::ISODate);
    record.issued =
        QDateTime::fromString(query.value(QStringLiteral("issued")).toString(), Qt::ISODate);
    record.calculator = calculator;
    record.customer = query.value(QStringLiteral("customer")).toString();
    record.place = query.value(QStringLiteral("place")).toString();
    record.objects = query.value(QStringLiteral("objects")).toString();
    record.total = query.value(QStringLiteral("total_kopecks")).toLongLong() / 100.0;
    record.vatRate = query.value(QStringLiteral("vat_rate")).toDouble();
    record.action = query.value(QStringLiteral("action")).toString();
    return record;
}

// A text as a value to bind: never NULL, so that an empty text is stored as empty.
QVariant text(const QString &value)
{
    // Used for every free-text column, all of which are declared NOT NULL.
    return value.isNull() ? QVariant(QStringLiteral("")) : QVariant(value);
}

QString numberOf(int year, int serial)
{
    // The year, a dash, and the serial padded to at least four digits. Serial 7 of year Y gives
    // "Y-0007"; serial 12345 gives "Y-12345", since the width is only a minimum.
    return QStringLiteral("%1-%2").arg(year).arg(serial, 4, 10, QChar(u'0'));
}

} // namespace

// The action text stored with an estimate that was printed.
QString printedOn(const QString &printer)
{
    return QStringLiteral("Напечатана на принтере \"%1\"").arg(printer);
}

// The action text for an estimate that was saved, with the path made absolute and written with
// native separators.
QString savedAs(const QString &path)
{
    return QStringLiteral("Сохранена в файл \"%1\"")
        .arg(QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath()));
}

State stateNamed(const QString &name)
{
    // An empty or unknown name falls through to Reserved.
    for (State state : {State::Reserved, State::Issued, State::Void})
        if (name == stateName(state))
            return state;
    return State::Reserved;
}

QString stateTitle(State state)
{
    switch (state) {
    case State::Issued:
        return QStringLiteral("выдана");
    case State::Void:
        return QStringLiteral("аннулирована");
    case State::Reserved:
        break;
    }
    // Reserved, and any value not listed above, is shown as "not confirmed".
    return QStringLiteral("не подтверждена");
}

// Rounds the amount to whole kopecks in long double, then groups the roubles in threes with spaces
// and takes the sign from the kopecks. For example, 1234567.891 gives 123456789 kopecks, which
// prints as "1 234 567", the decimal sign, then "89". -0.004 rounds to 0 kopecks and prints
// without a minus sign.
QString moneyText(double amount, QChar decimal)
{
    const qint64 kopecks = std::llround(static_cast<long double>(amount) * 100);
    const qint64 whole = std::llabs(kopecks) / 100;
    QString digits = QString::number(whole);
    // Spaces are inserted from the right. For "1234567", the first insert at 4 gives "1234 567"
    // and the next at 1 gives "1 234 567".
    for (qsizetype at = digits.size() - 3; at > 0; at -= 3)
        digits.insert(at, u' ');
    return (kopecks < 0 ? QStringLiteral("-") : QString()) + digits + decimal +
           QStringLiteral("%1").arg(std::llabs(kopecks) % 100, 2, 10, QChar(u'0'));
}

QString defaultLocation()
{
    // An empty setting gives journal.sqlite in the application's local data folder. A server URL
    // is kept as written. A path starting with "~/" is taken from the home folder. Any other
    // relative path is resolved against the folder of the settings file, and an absolute path
    // stays as it is.
    const QSettings settings = appSettings();
    // An unquoted value with a comma reads back as a list.
    const QString configured =
        settings.value(QStringLiteral("journal")).toStringList().join(u',').trimmed();
    if (configured.isEmpty())
        return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) +
               QStringLiteral("/journal.sqlite");
    if (isServer(configured))
        return configured;
    if (configured.startsWith(QStringLiteral("~/")))
        return QDir::homePath() + configured.mid(1);
    // Relative to the settings file, not to wherever the program was started.
    return QFileInfo(settings.fileName()).dir().absoluteFilePath(configured);
}

int lockTimeoutMs()
{
    bool ok = false;
    const int seconds = appSettings().value(QStringLiteral("journal_timeout")).toInt(&ok);
    // Only whole seconds from 1 to 600 are taken: "30" gives 30000 ms, while "0", "900" or text
    // that is not a number gives the default.
    return ok && seconds >= 1 && seconds <= 600 ? seconds * 1000 : Journal::DefaultLockTimeoutMs;
}

QString notAJournal(const QString &location)
{
    // Only speaks about files. A server location, or a path that is missing, not a regular file,
    // empty or unreadable, gets an empty answer and is left to the open's own checks.
    if (isServer(location))
        return {};
    QFile file(location);
    if (!QFileInfo(location).isFile() || QFileInfo(location).size() == 0 ||
        !file.open(QIODevice::ReadOnly))
        return {};
    // A non-empty file is a journal only if its first 16 bytes are SQLite's file header.
    if (file.read(16) == QByteArray("SQLite format 3\0", 16))
        return {};
    return QStringLiteral("\"%1\" — не журнал смет (это не файл базы данных SQLite); файл не "
                          "изменен")
        .arg(QDir::toNativeSeparators(location));
}

Journal::Journal(const QString &location, Use use, int lockTimeoutMs)
    : m_location(location), m_server(isServer(location)), m_lockTimeoutMs(lockTimeoutMs)
{
    // Messages name the server, never a password written into its address.
    if (m_server)
        m_location = QUrl(location).toDisplayString(QUrl::RemovePassword);
    // The counter gives every Journal its own Qt connection name, so no two journals share a
    // QSqlDatabase. Being atomic, it still gives distinct names when journals are constructed at
    // the same time.
    static std::atomic<int> connections{0};
    m_connection = QStringLiteral("dalko-journal-%1").arg(++connections);
    try {
        if (m_server)
            openServer(location, use);
        else
            openFile(location, use);
    } catch (...) {
        // The handle is dropped before removeDatabase, because Qt keeps a connection, with a
        // warning, while a QSqlDatabase still refers to it. The exception then goes on to the
        // caller.
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_connection);
        throw;
    }
}

Journal::~Journal()
{
    // Same order as the constructor's cleanup: close the database, release the handle, then remove
    // the connection.
    m_db.close();
    m_db = QSqlDatabase();
    QSqlDatabase::removeDatabase(m_connection);
}

// Builds the text "Журнал смет \"<location>\" <what>: <reason>" and turns the driver's error into
// a plain reason.
QString Journal::message(const QString &what, const QSqlError &error) const
{
    QString reason;
    // When m_serverSilent is set, the reason names twice the lock timeout, the limit
    // limitServerCalls gives each call (30000 ms reads as 60 s), instead of the driver's text.
    if (m_server && m_serverSilent) {
        reason = QStringLiteral("сервер журнала не ответил за %1 с, соединение с ним прервано")
                     .arg(2 * m_lockTimeoutMs / 1000.0);
    } else if (m_server) {
        reason = error.type() == QSqlError::ConnectionError
                     ? QStringLiteral("сервер журнала недоступен или не принял вход. ")
                     : QString();
        reason += error.databaseText().isEmpty() ? error.text() : error.databaseText();
    } else {
        // Every SQLite error turned into a message passes through here, so damage met by any
        // statement is remembered until reserve handles it.
        m_damageSeen = m_damageSeen || damaged(error);
        // The common codes are mapped to reasons in Russian; any other code keeps SQLite's own
        // text, or the driver's text when that is empty.
        switch (sqliteCode(error)) {
        case SqliteBusy:
        case SqliteLocked:
            reason = QStringLiteral("журнал занят записью другой сметы дольше %1 с")
                         .arg(m_lockTimeoutMs / 1000.0);
            break;
        case SqliteReadOnly:
        case SqliteCantOpen:
            reason = QStringLiteral("файл журнала нельзя открыть для записи (нет прав на папку "
                                    "или файл)");
            break;
        case SqliteFull:
            reason = QStringLiteral("диск заполнен");
            break;
        case SqliteIoError:
            reason = QStringLiteral("ошибка записи на диск (диск заполнен или недоступен)");
            break;
        default:
            reason = error.databaseText().isEmpty() ? error.text() : error.databaseText();
        }
    }
    return QStringLiteral("Журнал смет \"%1\" %2: %3").arg(m_location, what, reason);
}

// The query is finished before the throw, as in run, so its statement is closed by the time the
// caller rolls back.
void Journal::exec(QSqlQuery &query, const QString &what) const
{
    if (!query.exec()) {
        const QSqlError error = query.lastError();
        query.finish();
        throw Error(message(what, error));
    }
}

void Journal::openSqlite(const QString &path)
{
    // SQLite waits up to m_lockTimeoutMs for another writer's lock before it reports busy. The
    // busy message then names this same time.
    m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connection);
    m_db.setDatabaseName(path);
    m_db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(m_lockTimeoutMs));
    if (!m_db.open())
        throw Error(message(QStringLiteral("не открыт"), m_db.lastError()));
}

void Journal::openFile(const QString &path, Use use)
{
    // The order matters: refuse anything that is not a file, create the folder, then refuse
    // folders or files others can write, and only then let SQLite touch the path.
    refuseAnythingButAFile(path);
    const QString folder = QFileInfo(path).absolutePath();
    // Only a folder that this call creates is narrowed to its owner. The mode of an existing
    // folder is left alone and only checked.
    const bool newFolder = !QFileInfo::exists(folder);
    if (!QDir().mkpath(folder))
        throw Error(QStringLiteral("Журнал смет \"%1\" не открыт: папку \"%2\" нельзя создать")
                        .arg(QDir::toNativeSeparators(path), QDir::toNativeSeparators(folder)));
    if (newFolder)
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    refuseWhatOthersCanWrite(path);
    // True when nothing stood at the path before SQLite opened it.
    const bool created = !QFileInfo::exists(path);
    if (use == Use::Browse) {
        // Looking through a journal never creates, repairs or sets aside anything.
        openSqlite(created ? QStringLiteral(":memory:") : path);
        migrate();
        return;
    }
    // The file is created with owner-only rights before SQLite makes it with its defaults.
    createPrivately(path);
    openSqlite(path);
    // An empty file is new, so it needs no integrity check. After it gets its schema, it takes up
    // the numbering of any damaged copies lying beside it.
    const bool empty = QFileInfo(path).size() == 0;
    if (!empty)
        checkIntegrity(path);
    migrate();
    if (empty)
        continueAfterDamagedCopies(path);
}

// A damaged file is checked in full at most once a day, or when SQLite reports damage: the
// check reads the whole file.
void Journal::checkIntegrity(const QString &path)
{
    // journal_checks holds the date of the last clean check, and a file already checked today is
    // not read again. Before version 2 the table does not exist, the SELECT fails, and the check
    // runs.
    const QString today = QDate::currentDate().toString(Qt::ISODate);
    QSqlQuery query(m_db);
    if (query.exec(QStringLiteral("SELECT checked FROM journal_checks")) && query.next() &&
        query.value(0).toString() == today)
        return;
    query.finish();
    const QString verdict = integrity(m_db);
    if (verdict == u"ok") {
        // A file below SchemaVersion may not have journal_checks yet, so its check is not noted;
        // migrate brings the file up after this.
        if (readVersion() != SchemaVersion)
            return;
        // Noting the check waits for no one: another estimator's record goes first.
        query.exec(QStringLiteral("PRAGMA busy_timeout = 0"));
        query.prepare(QStringLiteral("UPDATE journal_checks SET checked = ?"));
        query.addBindValue(today);
        query.exec();
        // Restores the lock timeout for every statement that follows.
        query.exec(QStringLiteral("PRAGMA busy_timeout = %1").arg(m_lockTimeoutMs));
        return;
    }
    // Only the first line of SQLite's report goes into the notice.
    repair(path, verdict.section(u'\n', 0, 0));
}

namespace {

// What can still be read of a damaged journal: its records, and the last serial of each year
// that anything in it still tells.
struct Remains {
    // All the rows that could be read, in the order readRemains collected them.
    QList<QSqlRecord> rows;
    QMap<int, int> lastSerial;
    // Keeps the larger serial for each year: raise(Y, 12) followed by raise(Y, 9) leaves 12.
    void raise(int year, int serial) { lastSerial[year] = qMax(lastSerial.value(year), serial); }
    void raise(const QMap<int, int> &other)
    {
        for (auto [year, serial] : other.asKeyValueRange())
            raise(year, serial);
    }
};

// Appends rows with an id above after, in the given order, and raises the numbering from each one.
// A failed exec adds nothing, and a row that fails to read ends the loop, keeping the rows read so
// far.
void readRows(QSqlDatabase &db, const QString &order, qint64 after, Remains &remains)
{
    QSqlQuery query(db);
    query.setForwardOnly(true);
    // order and after come from readRemains only, never from user text.
    if (!query.exec(QStringLiteral("SELECT * FROM estimates WHERE id > %1 ORDER BY id %2")
                        .arg(after)
                        .arg(order)))
        return;
    while (query.next()) {
        const QSqlRecord row = query.record();
        remains.rows << row;
        remains.raise(row.value(QStringLiteral("year")).toInt(),
                      row.value(QStringLiteral("serial")).toInt());
    }
}

// Reads in both directions past a damaged page, and the numbering from wherever it survives.
Remains readRemains(QSqlDatabase &db)
{
    // A schema that names a lost page would refuse every table, the intact ones too.
    QSqlQuery(db).exec(QStringLiteral("PRAGMA writable_schema = ON"));
    // The numbering table is read first, then the highest serial of the records. Each read may
    // fail on its own in a damaged file, and whatever either one yields raises the numbering.
    Remains remains;
    for (const QString &statement :
         {QStringLiteral("SELECT year, last_serial FROM numbering"),
          QStringLiteral("SELECT year, MAX(serial) FROM estimates GROUP BY year")}) {
        QSqlQuery query(db);
        query.setForwardOnly(true);
        if (query.exec(statement))
            while (query.next())
                remains.raise(query.value(0).toInt(), query.value(1).toInt());
    }
    // Reads forward from the start, then backward from the end down to the last id read forward.
    // If ids 1 to 100 exist and reading stops on a page holding ids 40 to 45, this gathers 1 to 39
    // and then 100 down to 46.
    readRows(db, QStringLiteral("ASC"), 0, remains);
    // With nothing read forward, the backward pass starts from 0 and takes every id it can.
    const qint64 lastRead = remains.rows.isEmpty()
                                ? 0
                                : remains.rows.constLast().value(QStringLiteral("id")).toLongLong();
    Remains fromTheEnd;
    readRows(db, QStringLiteral("DESC"), lastRead, fromTheEnd);
    remains.rows += fromTheEnd.rows;
    remains.raise(fromTheEnd.lastSerial);
    return remains;
}

// The -wal and -shm files follow the main file, so the copy set aside still holds its unmerged
// writes. A companion that fails to rename is not reported.
void renameWithCompanions(const QString &from, const QString &to)
{
    if (!QFile::rename(from, to))
        throw Error(QStringLiteral("Журнал смет \"%1\" поврежден и не может быть переименован")
                        .arg(QDir::toNativeSeparators(from)));
    for (const char *companion : {"-wal", "-shm"})
        if (QFileInfo::exists(from + QLatin1String(companion)))
            QFile::rename(from + QLatin1String(companion), to + QLatin1String(companion));
}

// Lists each year's highest number, for example "Y-0012", joined by commas for the notices.
QString highestNumbers(const QMap<int, int> &lastSerial)
{
    QStringList numbers;
    for (auto [year, serial] : lastSerial.asKeyValueRange())
        numbers << numberOf(year, serial);
    return numbers.join(QStringLiteral(", "));
}

} // namespace

// An upsert that keeps the larger of the stored serial and the given one, so it never lowers a
// year's numbering.
void Journal::storeNumbering(const QMap<int, int> &lastSerial)
{
    for (auto [year, serial] : lastSerial.asKeyValueRange()) {
        QSqlQuery query(m_db);
        query.prepare(QStringLiteral(
            "INSERT INTO numbering (year, last_serial) VALUES (?, ?) ON CONFLICT (year) DO "
            "UPDATE SET last_serial = MAX(numbering.last_serial, excluded.last_serial)"));
        query.addBindValue(year);
        query.addBindValue(serial);
        exec(query, QStringLiteral("не записан"));
    }
}

// Copies one recovered row into the version-2 schema and keeps its id. A row read from a version-1
// file has no state and a total in roubles. Its state becomes issued and its total is converted:
// 1500.25 becomes 150025 kopecks.
void Journal::storeRow(const QSqlRecord &row)
{
    QSqlQuery query(m_db);
    query.prepare(QStringLiteral(
        "INSERT INTO estimates (id, year, serial, number, state, estimate_date, issued, "
        "calculator, customer, place, objects, total_kopecks, vat_rate, action, inputs, search) "
        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    const bool kopecks = row.contains(QStringLiteral("total_kopecks"));
    for (const char *name : {"id", "year", "serial", "number"})
        query.addBindValue(row.value(QLatin1String(name)));
    query.addBindValue(row.contains(QStringLiteral("state")) ? row.value(QStringLiteral("state"))
                                                             : QVariant(stateName(State::Issued)));
    for (const char *name :
         {"estimate_date", "issued", "calculator", "customer", "place", "objects"})
        query.addBindValue(text(row.value(QLatin1String(name)).toString()));
    query.addBindValue(
        kopecks ? row.value(QStringLiteral("total_kopecks"))
                : QVariant(std::llround(row.value(QStringLiteral("total")).toDouble() * 100)));
    for (const char *name : {"vat_rate", "action", "inputs", "search"})
        query.addBindValue(row.value(QLatin1String(name)));
    exec(query, QStringLiteral("не записан"));
}

// A damaged index is rebuilt; otherwise every record that can still be read goes into a new
// journal, numbering on after the highest number anything still tells, and the damaged file is
// kept aside. A file of which nothing can be read is left as it is: numbering it anew would give
// numbers already printed.
void Journal::repair(const QString &path, const QString &verdict)
{
    const QString name = QDir::toNativeSeparators(path);
    // REINDEX comes first. If the file then passes the check, only its indexes were damaged and no
    // record is lost.
    if (QSqlQuery(m_db).exec(QStringLiteral("REINDEX")) && integrity(m_db) == u"ok") {
        m_notices << QStringLiteral("Журнал смет \"%1\" был поврежден (%2); его указатели "
                                    "восстановлены, все записи сохранены")
                         .arg(name, verdict);
        return;
    }
    const Remains remains = readRemains(m_db);
    // When nothing in the file tells any serial, the repair throws and leaves the file untouched.
    if (remains.lastSerial.isEmpty())
        throw Error(QStringLiteral("Журнал смет \"%1\" поврежден (%2), и номера выданных смет в "
                                   "нем не читаются; файл оставлен как есть. Восстановите его "
                                   "из резервной копии")
                        .arg(name, verdict));
    // Closed so that SQLite holds no handle on the file while it is renamed.
    m_db.close();
    const QString aside = besideName(path, QStringLiteral(".damaged-"));
    renameWithCompanions(path, aside);
    // A fresh owner-only file takes the old path, and the same connection reopens it.
    createPrivately(path);
    if (!m_db.open())
        throw Error(message(QStringLiteral("не открыт"), m_db.lastError()));
    // The new file gets the full schema first. begin then takes the write lock before the
    // numbering and every row go in, so other estimators wait until the copy is complete.
    migrate();
    begin();
    storeNumbering(remains.lastSerial);
    for (const QSqlRecord &row : remains.rows)
        storeRow(row);
    QSqlQuery(m_db).exec(QStringLiteral("COMMIT"));
    m_notices << QStringLiteral("Журнал смет \"%1\" был поврежден (%2). Прочитанные записи (%3) "
                                "перенесены в новый журнал, нумерация продолжается после № %4; "
                                "поврежденный файл сохранен как \"%5\"")
                     .arg(name, verdict)
                     .arg(remains.rows.size())
                     .arg(highestNumbers(remains.lastSerial), QDir::toNativeSeparators(aside));
}

// A journal that is gone while damaged copies of it lie beside it goes on after their numbers.
void Journal::continueAfterDamagedCopies(const QString &path)
{
    // Called only for a file that was empty when opened. It finds copies named like the journal
    // followed by ".damaged-" and opens each one read-only.
    const QFileInfo info(path);
    const QStringList copies = info.dir().entryList(
        {info.fileName() + QStringLiteral(".damaged-*")}, QDir::Files, QDir::Name);
    Remains found;
    for (const QString &copy : copies) {
        // Companion files are not journals themselves. SQLite reads them together with their main
        // file.
        if (copy.endsWith(QStringLiteral("-wal")) || copy.endsWith(QStringLiteral("-shm")))
            continue;
        // Each copy is opened on a connection of its own. The inner block ends db's life before
        // removeDatabase runs.
        const QString connection = m_connection + QStringLiteral("-copy");
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
            db.setDatabaseName(info.dir().filePath(copy));
            // Read-only, so reading a copy never changes it.
            db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
            if (db.open())
                found.raise(readRemains(db).lastSerial);
        }
        QSqlDatabase::removeDatabase(connection);
    }
    // No copies beside the file means a truly new journal, and nothing more is done.
    if (copies.isEmpty())
        return;
    // The copies exist but tell no serial. Numbering starts at 1, and the user is warned to check
    // it.
    if (found.lastSerial.isEmpty()) {
        m_notices << QStringLiteral("Журнал смет \"%1\" начат заново; в поврежденных копиях "
                                    "рядом с ним номера выданных смет не читаются — проверьте, "
                                    "что новые номера не повторяют выданные")
                         .arg(QDir::toNativeSeparators(path));
        return;
    }
    begin();
    storeNumbering(found.lastSerial);
    QSqlQuery(m_db).exec(QStringLiteral("COMMIT"));
    m_notices << QStringLiteral("Журнал смет \"%1\" начат заново; нумерация продолжается после "
                                "№ %2 из поврежденных копий рядом с ним")
                     .arg(QDir::toNativeSeparators(path), highestNumbers(found.lastSerial));
}

void Journal::openServer(const QString &location, Use use)
{
    // The URL's path names the database and must hold more than the slash: ".../base" gives
    // "base". A URL that is not valid is refused before any driver is used.
    const QUrl url(location);
    if (!url.isValid() || url.path().size() < 2)
        throw Error(QStringLiteral("Журнал смет \"%1\": ожидается адрес вида "
                                   "postgresql://пользователь@сервер/база")
                        .arg(m_location));
    // The Windows build carries no PostgreSQL client, nor does a Debian system without
    // libqt6sql6-psql.
    if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QPSQL")))
        throw Error(QStringLiteral("Журнал смет \"%1\" не открыт: эта установка программы ведет "
                                   "журнал смет только в файле SQLite, сервер PostgreSQL ей "
                                   "недоступен")
                        .arg(m_location));
    m_db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), m_connection);
    m_db.setHostName(url.host());
    // The port is set only when the URL gives one; otherwise the driver's default applies.
    if (url.port() > 0)
        m_db.setPort(url.port());
    m_db.setDatabaseName(url.path().mid(1));
    m_db.setUserName(url.userName());
    // Without a password in the URL libpq looks in PGPASSWORD and ~/.pgpass.
    m_db.setPassword(url.password());
    // The options are passed as key='value' pairs joined by ';'.
    m_db.setConnectOptions(serverOptions(url).join(u';'));
    if (!m_db.open())
        throw Error(message(QStringLiteral("не открыт"), m_db.lastError()));
    // The limit object lives until the end of openServer, so it spans the schema step below.
    const auto limit = limitServerCalls();
    // Only Use::Create migrates a server journal. Every other use only reads the version and
    // refuses one that is missing or too old.
    if (use == Use::Create)
        migrate();
    else
        readServerSchema();
}

// An estimator's program neither creates nor upgrades a server journal: that needs rights an
// estimator should not hold, and is the administrator's step (dalko-calc --journal-init).
void Journal::readServerSchema()
{
    // 42P01 is PostgreSQL's "undefined table": a missing journal_schema means the journal was
    // never created, which counts as version 0. Any other error is thrown as it is.
    QSqlQuery query(m_db);
    const bool read =
        query.exec(QStringLiteral("SELECT version FROM journal_schema")) && query.next();
    const QSqlError error = query.lastError();
    m_version = read ? query.value(0).toInt() : 0;
    query.finish();
    if (!read && error.isValid() && error.nativeErrorCode() != u"42P01")
        throw Error(message(QStringLiteral("не открыт"), error));
    // Version 0, or any version older than SchemaVersion, is refused with the command the
    // administrator runs.
    if (m_version < SchemaVersion)
        throw Error(QStringLiteral("Журнал смет \"%1\" %2 на сервере: его администратор делает "
                                   "это командой dalko-calc --journal-init \"%1\"")
                        .arg(m_location, m_version == 0
                                             ? QStringLiteral("еще не создан")
                                             : QStringLiteral("старой версии %1, его нужно "
                                                              "обновить")
                                                   .arg(m_version)));
}

// Returns nullptr for SQLite, so every caller tests the pointer. On the server each limit is set
// to twice the lock timeout.
std::unique_ptr<ServerCallLimit> Journal::limitServerCalls() const
{
    if (!m_server)
        return nullptr;
    return std::make_unique<ServerCallLimit>(m_db, std::chrono::milliseconds(2 * m_lockTimeoutMs),
                                             m_serverSilent);
}

// Every parameter of the address reaches libpq as written (?host=/run/postgresql for a local
// socket, sslmode, sslrootcert, application_name…); what it leaves unsaid is bounded: a server
// that stops answering holds no call longer than the journal's lock timeout.
QStringList Journal::serverOptions(const QUrl &url) const
{
    // At least one second: a timeout of 500 ms becomes "1".
    const int seconds = qMax(1, m_lockTimeoutMs / 1000);
    QMap<QString, QString> options = {
        {QStringLiteral("application_name"), QStringLiteral("dalko")},
        {QStringLiteral("connect_timeout"), QString::number(seconds)},
        {QStringLiteral("keepalives"), QStringLiteral("1")},
        {QStringLiteral("keepalives_idle"), QString::number(seconds)},
        {QStringLiteral("keepalives_interval"), QStringLiteral("1")},
        {QStringLiteral("keepalives_count"), QStringLiteral("3")},
        {QStringLiteral("tcp_user_timeout"), QString::number(m_lockTimeoutMs)},
        {QStringLiteral("options"), QStringLiteral("-c statement_timeout=%1 -c lock_timeout=%1 "
                                                   "-c client_min_messages=warning")
                                        .arg(m_lockTimeoutMs)},
    };
    // Items in the URL's query replace the defaults by key. For example, ?connect_timeout=5
    // replaces the computed value.
    for (const auto &[key, value] : QUrlQuery(url).queryItems(QUrl::FullyDecoded))
        options[key] = value;
    QStringList list;
    for (auto [key, value] : options.asKeyValueRange()) {
        // Single-quoted, with backslash and quote escaped, as libpq's connection string requires:
        // a'b becomes 'a\'b'.
        value.replace(u'\\', QStringLiteral("\\\\")).replace(u'\'', QStringLiteral("\\'"));
        list << key + QStringLiteral("='") + value + u'\'';
    }
    return list;
}

// In SQLite, BEGIN IMMEDIATE takes the write lock at once, waiting out the busy timeout, so a
// transaction that reads and then writes cannot fail when its lock would be upgraded. On the
// server, a plain BEGIN is enough because advisory locks put the writers in order.
void Journal::begin()
{
    QSqlQuery query(m_db);
    if (!query.exec(m_server ? QStringLiteral("BEGIN") : QStringLiteral("BEGIN IMMEDIATE")))
        throw Error(message(QStringLiteral("не записан"), query.lastError()));
}

// Turning a new file to WAL needs the file to itself for a moment, and SQLite refuses at once
// rather than wait for that: estimators opening the same new file together are waited out here.
void Journal::switchToWal()
{
    // Retries every 10 ms while the file stays busy or locked, until the lock timeout runs out.
    // Any other error fails at once.
    const QDeadlineTimer deadline(m_lockTimeoutMs);
    QSqlQuery query(m_db);
    while (!query.exec(QStringLiteral("PRAGMA journal_mode=WAL"))) {
        const int code = sqliteCode(query.lastError());
        if ((code != SqliteBusy && code != SqliteLocked) || deadline.hasExpired())
            throw Error(message(QStringLiteral("не открыт"), query.lastError()));
        QThread::msleep(10);
    }
}

// Returns the first column of the first row, or an invalid QVariant when there is no row. On
// failure it rolls back any open transaction before throwing, so a failed migration leaves nothing
// half done.
QVariant Journal::run(const QString &statement)
{
    // Each statement is finished at once: one left open keeps its read transaction, which
    // BEGIN IMMEDIATE then cannot upgrade once another writer has committed, and SQLite
    // refuses at once instead of waiting for the lock.
    QSqlQuery query(m_db);
    if (!query.exec(statement)) {
        const QSqlError error = query.lastError();
        query.finish();
        QSqlQuery(m_db).exec(QStringLiteral("ROLLBACK"));
        throw Error(message(QStringLiteral("не открыт"), error));
    }
    const QVariant first = query.next() ? query.value(0) : QVariant();
    query.finish();
    return first;
}

int Journal::readVersion()
{
    // SQLite keeps the version in the file header's user_version field; the server keeps it in the
    // one row of journal_schema.
    return run(m_server ? QStringLiteral("SELECT version FROM journal_schema")
                        : QStringLiteral("PRAGMA user_version"))
        .toInt();
}

// For SQLite, the version is first read outside any transaction, so an up-to-date file is never
// switched to WAL and takes no write lock. A browsed journal is therefore never written.
void Journal::migrate()
{
    if (!m_server) {
        m_version = readVersion();
        if (m_version >= SchemaVersion)
            return;
        // Readers never wait for the writer, and a killed writer leaves no half record.
        switchToWal();
    }
    begin();
    if (m_server) {
        // Key pair (ServerLockKey, 0). Reservations lock (ServerLockKey, year), so two
        // administrators running migrations at once are put in order and do not create the same
        // tables twice.
        run(QStringLiteral("SELECT pg_advisory_xact_lock(%1, 0)").arg(ServerLockKey));
        run(QStringLiteral("CREATE TABLE IF NOT EXISTS journal_schema (version INTEGER NOT NULL)"));
    }
    // Read again under the lock, since another program may have migrated the store in the
    // meantime; in that case the transaction is simply rolled back.
    m_version = readVersion();
    if (m_version >= SchemaVersion) {
        run(QStringLiteral("ROLLBACK"));
        return;
    }
    // Version 0 runs step 0 and then step 1; version 1 runs only step 1.
    for (int from = m_version; from < SchemaVersion; ++from)
        for (const QString &statement : migrationStep(from, m_server))
            run(statement);
    // The server's version row is inserted when journal_schema was just created, and updated
    // otherwise.
    if (m_server)
        run(m_version == 0
                ? QStringLiteral("INSERT INTO journal_schema (version) VALUES (%1)")
                      .arg(SchemaVersion)
                : QStringLiteral("UPDATE journal_schema SET version = %1").arg(SchemaVersion));
    else
        run(QStringLiteral("PRAGMA user_version = %1").arg(SchemaVersion));
    run(QStringLiteral("COMMIT"));
    m_version = SchemaVersion;
}

void Journal::refuseNewerSchema() const
{
    // A newer journal can still be read, but every write through reserve or settle stops here.
    if (m_version > SchemaVersion)
        throw Error(QStringLiteral("Журнал смет \"%1\" создан более новой версией программы "
                                   "(версия %2, эта программа знает версию %3) и не изменяется")
                        .arg(m_location)
                        .arg(m_version)
                        .arg(SchemaVersion));
}

// In SQLite, when the first attempt fails after damage was seen, the file is repaired once and the
// reservation is tried one more time. A second failure, or any failure on the server, goes to the
// caller.
Record Journal::reserve(Record record)
{
    refuseNewerSchema();
    const auto limit = limitServerCalls();
    try {
        return reserveOnce(std::move(record));
    } catch (const Error &) {
        if (m_server || !m_damageSeen)
            throw;
    }
    // SQLite met damage that today's check did not see.
    m_damageSeen = false;
    repair(m_location, QStringLiteral("ошибка чтения"));
    return reserveOnce(std::move(record));
}

Record Journal::reserveOnce(Record record)
{
    // begin runs first. On the server, a lock on (ServerLockKey, year) then makes estimators of
    // the same year take numbers one at a time until COMMIT, while other years go ahead.
    begin();
    QSqlQuery query(m_db);
    try {
        const int year = record.date.year();
        if (m_server) {
            query.prepare(QStringLiteral("SELECT pg_advisory_xact_lock(%1, ?)").arg(ServerLockKey));
            query.addBindValue(year);
            exec(query, QStringLiteral("не записан"));
        }
        // Every number ever reserved counts, void ones too: none is given twice.
        query.prepare(
            QStringLiteral(
                "SELECT %1((SELECT COALESCE(MAX(serial), 0) FROM estimates WHERE year = ?), "
                "(SELECT COALESCE(MAX(last_serial), 0) FROM numbering WHERE year = ?)) + 1")
                .arg(m_server ? QStringLiteral("GREATEST") : QStringLiteral("MAX")));
        // The next serial is one above the larger of the highest recorded serial and the numbering
        // row. If records reach 12 but numbering holds 15, the estimate gets 16.
        query.addBindValue(year);
        query.addBindValue(year);
        exec(query, QStringLiteral("не записан"));
        // There is always one row, because both subqueries fall back to 0.
        query.next();
        const int serial = query.value(0).toInt();
        query.finish();
        record.number = numberOf(year, serial);
        record.state = State::Reserved;
        // The issue time is stamped when the number is reserved.
        record.issued = QDateTime::currentDateTime();
        insert(query, record, serial);
        // A plain overwrite is enough here, because this serial is already above anything stored
        // for the year.
        query.prepare(QStringLiteral("INSERT INTO numbering (year, last_serial) VALUES (?, ?) ON "
                                     "CONFLICT (year) DO UPDATE SET last_serial = "
                                     "excluded.last_serial"));
        query.addBindValue(year);
        query.addBindValue(serial);
        exec(query, QStringLiteral("не записан"));
        // Not prepared: the server prepares no transaction control.
        if (!query.exec(QStringLiteral("COMMIT")))
            throw Error(message(QStringLiteral("не записан"), query.lastError()));
    } catch (...) {
        // Any failure rolls back the whole transaction, so neither the row nor the numbering
        // change is kept.
        query.finish();
        QSqlQuery(m_db).exec(QStringLiteral("ROLLBACK"));
        throw;
    }
    return record;
}

// RETURNING id gives the generated id in both dialects, and record.id takes it for the later
// settle. The total is bound as kopecks (0.29 gives 29), and empty inputs are bound as an empty
// array rather than null.
void Journal::insert(QSqlQuery &query, Record &record, int serial)
{
    query.prepare(
        QStringLiteral("INSERT INTO estimates (year, serial, number, state, estimate_date, issued, "
                       "calculator, "
                       "customer, place, objects, %1, vat_rate, action, inputs, search) "
                       "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, %2, ?, ?, ?, ?) RETURNING id")
            .arg(totalColumn(m_server), totalValue(m_server)));
    for (const QVariant &value :
         {QVariant(record.date.year()), QVariant(serial), QVariant(record.number),
          QVariant(stateName(record.state)), QVariant(record.date.toString(Qt::ISODate)),
          QVariant(record.issued.toString(Qt::ISODate)),
          QVariant(calculatorName(record.calculator)), text(record.customer), text(record.place),
          text(record.objects),
          QVariant(std::llround(static_cast<long double>(record.total) * 100)),
          QVariant(record.vatRate), text(record.action),
          QVariant(record.inputs.isNull() ? QByteArray("") : record.inputs),
          QVariant(searchText(record))})
        query.addBindValue(value);
    exec(query, QStringLiteral("не записан"));
    query.next();
    record.id = query.value(0).toLongLong();
    query.finish();
}

// Only a row that is still reserved changes, so an issued or voided record is never rewritten. An
// id with no such row changes nothing and raises no error.
void Journal::settle(qint64 id, State state, const QString &action)
{
    refuseNewerSchema();
    const auto limit = limitServerCalls();
    QSqlQuery query(m_db);
    query.prepare(QStringLiteral("UPDATE estimates SET state = ?, action = ? WHERE id = ? AND "
                                 "state = ?"));
    query.addBindValue(stateName(state));
    query.addBindValue(text(action));
    query.addBindValue(id);
    query.addBindValue(stateName(State::Reserved));
    exec(query, QStringLiteral("не записан"));
}

// Reserves a number, issues the estimate under it, and marks the row issued together with the
// action that issue returns. If issue throws, the row is voided where possible and the original
// exception goes on; a row that cannot be voided stays reserved.
QString Journal::record(Record record, const std::function<QString(const QString &number)> &issue)
{
    const Record reserved = reserve(std::move(record));
    QString action;
    try {
        action = issue(reserved.number);
    } catch (...) {
        try {
            settle(reserved.id, State::Void);
        } catch (const Error &) {
            // It stays unconfirmed, and still never given again.
        }
        throw;
    }
    settle(reserved.id, State::Issued, action);
    return reserved.number;
}

// Conditions and their bound values are built in matching order, and the user's text only ever
// goes in as a bound value. Ordering by id follows the order of reservation.
QSqlQuery Journal::select(const Filter &filter, bool oldestFirst, bool forwardOnly) const
{
    QStringList conditions;
    QVariantList values;
    if (!filter.text.isEmpty()) {
        conditions << QStringLiteral("search LIKE ? ESCAPE '\\'");
        values << containsPattern(filter.text);
    }
    if (filter.from.isValid()) {
        conditions << QStringLiteral("estimate_date >= ?");
        values << filter.from.toString(Qt::ISODate);
    }
    if (filter.to.isValid()) {
        conditions << QStringLiteral("estimate_date <= ?");
        values << filter.to.toString(Qt::ISODate);
    }
    QSqlQuery query(m_db);
    query.setForwardOnly(forwardOnly);
    query.prepare(
        QStringLiteral(
            "SELECT id, number, estimate_date, calculator, customer, objects, "
            "%1 AS total_kopecks, state, action, place, vat_rate, issued FROM estimates%2 "
            "ORDER BY id %3")
            .arg(totalKopecks(m_server),
                 conditions.isEmpty()
                     ? QString()
                     : QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND ")),
                 oldestFirst ? QStringLiteral("ASC") : QStringLiteral("DESC")));
    for (const QVariant &value : values)
        query.addBindValue(value);
    // The limit object lives until select returns, so it spans the exec.
    const auto limit = limitServerCalls();
    if (!query.exec())
        throw Error(message(QStringLiteral("не прочитан"), query.lastError()));
    return query;
}

void Journal::forEach(const Filter &filter, bool oldestFirst,
                      const std::function<void(const Record &)> &take) const
{
    QSqlQuery query = select(filter, oldestFirst, true);
    const auto limit = limitServerCalls();
    // restart is called on the limit before each row is handled.
    while (query.next()) {
        if (limit)
            limit->restart();
        take(recordOf(query, query.value(Calculator).toString() == u"boiler"
                                 ? report::Calculator::Boiler
                                 : report::Calculator::General));
    }
    // next() also returns false on a read error. That error is checked after the loop, so a broken
    // read throws instead of silently ending the list early.
    if (query.lastError().isValid())
        throw Error(message(QStringLiteral("не прочитан"), query.lastError()));
}

QList<Record> Journal::list(const Filter &filter, bool oldestFirst) const
{
    QList<Record> records;
    forEach(filter, oldestFirst, [&](const Record &record) { records << record; });
    return records;
}

// An id that has no row also throws, as "не прочитан".
QByteArray Journal::inputs(qint64 id) const
{
    QSqlQuery query(m_db);
    query.prepare(QStringLiteral("SELECT inputs FROM estimates WHERE id = ?"));
    query.addBindValue(id);
    const auto limit = limitServerCalls();
    if (!query.exec() || !query.next())
        throw Error(message(QStringLiteral("не прочитан"), query.lastError()));
    return query.value(0).toByteArray();
}

// Issues an estimate whatever the journal does. If the journal fails before any number is
// reserved, the estimate goes out without a number and with a notice. The journal's own notices,
// such as those about repairs, come before the ones added here.
Issued issueRecorded(const QString &location, const Record &record,
                     const std::function<QString(const QString &number)> &issue, int lockTimeoutMs)
{
    Issued result;
    QStringList &said = result.notices;
    // issue is called with an empty number, and the reason the journal failed is noted.
    auto withoutNumber = [&](const Error &why) {
        issue(QString());
        said << QStringLiteral("Смета выдана без номера и не записана в журнал смет. %1")
                    .arg(errorBoxText(why.message()));
    };
    std::unique_ptr<Journal> journal;
    try {
        // A journal that cannot be opened still lets the estimate go out, but without a number.
        journal = std::make_unique<Journal>(location, Journal::Use::Record, lockTimeoutMs);
    } catch (const Error &error) {
        withoutNumber(error);
        return result;
    }
    QString number;
    bool issued = false;
    try {
        journal->record(record, [&](const QString &reserved) {
            number = reserved;
            const QString action = issue(reserved);
            issued = true;
            return action;
        });
        result.number = number;
    } catch (const Error &error) {
        // A number was reserved but issue itself threw. record has already tried to void the row,
        // and the error goes to the caller.
        if (!number.isEmpty() && !issued)
            throw;
        // The estimate went out but its settle failed. It keeps its number, which the journal
        // still shows as not confirmed.
        if (issued) {
            result.number = number;
            said << QStringLiteral("Смета № %1 выдана, но ее выдача не подтверждена в журнале "
                                   "смет: номер остается за ней с отметкой «не подтверждена». %2")
                        .arg(number, errorBoxText(error.message()));
        } else
            withoutNumber(error);
    }
    // The journal's notices, such as those about repairs made while opening or reserving, come
    // first.
    said = journal->notices() + said;
    return result;
}

// Fills only the fields known before recording. reserve sets the number, state and issue time, and
// insert sets the id.
Record estimateRecord(report::Calculator calculator, const QDate &date, const CustomerTexts &first,
                      double total, double vatRate)
{
    Record record;
    record.calculator = calculator;
    record.date = date;
    record.customer = first.customer;
    record.place = first.place;
    record.objects = first.objects;
    record.total = total;
    record.vatRate = vatRate;
    return record;
}

} // namespace dalko::journal
