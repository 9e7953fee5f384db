/*
 * Tests the report file format: encoding lines as Windows-1251, or as UTF-8 with a mark when a
 * letter does not fit, with CRLF line ends. Decoding is checked against marks, every kind of line
 * end, surrogates and the limits on line length, line count and memory. Validation and loading are
 * checked per calculator layout, including numbers written with either decimal separator. File
 * handling covers the .rvj name and reading or saving only regular files, leaving the old file
 * intact on failure. The utf16 and utf8 helpers build marked input, and the Targets fixture fills
 * a temporary folder with a fifo, folder, socket and links.
 */
#include "reportfile/codepage.h"
#include "reportfile/reportformat.h"
#include "savefile.h"

#include "error_message.h"
#include "file_size_limit.h"
#include "qstring_print.h"
#include "report_samples.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace dalko;
using namespace dalko::report;

namespace {

TEST(ReportEncoding, Windows1251WithCrLfAndNoMark)
{
    // Every line, the last included, ends in CRLF, and no mark is written while each letter fits
    // Windows-1251.
    const QByteArray bytes = encode({QStringLiteral("не задано"), QStringLiteral("0,5")});
    EXPECT_EQ(bytes, QByteArray("\xED\xE5 \xE7\xE0\xE4\xE0\xED\xEE\r\n0,5\r\n"));
    EXPECT_EQ(decode(bytes), (QStringList{"не задано", "0,5"}));
}

// A text in UTF-16 with its byte-order mark.
QByteArray utf16(const QString &text, bool littleEndian)
{
    // The FF FE mark means little-endian and FE FF big-endian; each code unit then follows in that
    // byte order, so 'A' (0x41) little-endian gives 41 00.
    QByteArray bytes(littleEndian ? "\xFF\xFE" : "\xFE\xFF");
    for (QChar c : text) {
        const char16_t u = c.unicode();
        bytes += char(littleEndian ? u & 0xFF : u >> 8);
        bytes += char(littleEndian ? u >> 8 : u & 0xFF);
    }
    return bytes;
}

// The mark prepended here is the UTF-8 byte-order mark.
QByteArray utf8(const QString &text) { return "\xEF\xBB\xBF" + text.toUtf8(); }

TEST(ReportEncoding, TextsThatLookLikeAMarkReadBackAsWritten)
{
    // Each start, written in Windows-1251, would begin with the bytes of a mark, so encode must
    // switch to UTF-8 with its own mark to read back unchanged.
    for (const char *start : {"п»ї", "яю", "юя"}) {
        QStringList lines = test::BoilerDefaults;
        lines[0] = QString::fromUtf8(start) + "ООО «Заказчик»";
        const QByteArray bytes = encode(lines);
        EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF" + lines[0].toUtf8() + "\r\n")) << start;
        EXPECT_EQ(decode(bytes), lines) << start;
    }
    // Only the first bytes of the file can be taken for a mark.
    for (const QStringList &lines : {QStringList{"п»", "ї"}, QStringList{"я", "ю"},
                                     QStringList{"", "п»ї"}, QStringList{"ю", "яю"}}) {
        // A mark-like text split over lines or on a later line stays plain Windows-1251.
        EXPECT_EQ(encode(lines), toWindows1251(lines.join("\r\n") + "\r\n"));
        EXPECT_EQ(decode(encode(lines)), lines);
    }
}

TEST(ReportDecoding, MarksAndLineEnds)
{
    const QStringList expected{"Заказчик", "", "3"};
    // CRLF, LF and a lone CR each end one line, even mixed in one file; a final terminator adds no
    // empty line, so "\r\r3" gives the same three lines.
    const QByteArray cases[] = {
        toWindows1251("Заказчик") + "\r\n\r\n3\r\n",
        toWindows1251("Заказчик") + "\n\n3\n",
        toWindows1251("Заказчик") + "\r\r3",
        utf8("Заказчик\n\r\n3"),
        utf16("Заказчик\r\n\n3", true),
        utf16("Заказчик\r\n\n3", false),
    };
    for (const QByteArray &bytes : cases)
        EXPECT_EQ(decode(bytes), expected) << bytes.toHex().toStdString();
    // Empty input gives no lines at all, not one empty line.
    EXPECT_EQ(decode(QByteArray()), QStringList());
}

TEST(ReportDecoding, LongLinesKeepTheirFirst32767Characters)
{
    // The 40000-character line keeps only its first MaxLineLength characters; the rest is dropped
    // rather than turned into a further line.
    const QStringList lines = decode(QByteArray(40000, 'x') + "\r\nnext\r\n");
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0].size(), MaxLineLength);
    EXPECT_EQ(lines[1], "next");
    // line() counts from 1: numbers past the end, and 0, give an empty text.
    EXPECT_EQ(line(lines, 2), "next");
    EXPECT_EQ(line(lines, 3), "");
    EXPECT_EQ(line(lines, 0), "");

    // Characters of several bytes are cut by characters, in every encoding.
    const QString text = QString(40000, u'ж') + "\r\n" + QString(MaxLineLength, u'щ') + "\r\nend";
    const QStringList expected{QString(MaxLineLength, u'ж'), QString(MaxLineLength, u'щ'), "end"};
    for (const QByteArray &bytes :
         {toWindows1251(text), utf8(text), utf16(text, true), utf16(text, false)})
        EXPECT_EQ(decode(bytes), expected) << bytes.left(4).toHex().toStdString();
}

// Only valid Unicode reaches the pages, the register and the documents: a lone surrogate of a
// UTF-16 file, or a pair cut by the length limit, reads as U+FFFD; whole pairs stay.
TEST(ReportDecoding, LoneSurrogatesReadAsReplacementCharacters)
{
    // A four-byte UTF-8 sequence, that is, a character that needs two UTF-16 code units.
    const QString pair = QString::fromUtf8("\xF0\x9F\x8F\xAD");
    const QString lone =
        QStringLiteral("а") + QChar(0xD800) + QStringLiteral("б") + QChar(0xDC00) + pair;
    const QString expected = QStringLiteral("а\uFFFDб\uFFFD") + pair;
    for (const bool littleEndian : {true, false})
        EXPECT_EQ(decode(utf16(lone + "\r\n", littleEndian)), QStringList{expected});
    // With MaxLineLength - 1 characters before it, the limit falls between the pair's halves, so
    // the kept high half alone becomes U+FFFD at the line's end.
    const QString cut = QString(MaxLineLength - 1, u'x') + pair;
    EXPECT_EQ(decode(utf16(cut, true)).value(0).back(), QChar::ReplacementCharacter);
}

TEST(ReportDecoding, OnlyTheLinesALayoutReadsAreKept)
{
    QByteArray bytes;
    for (int number = 1; number <= 1000; ++number)
        bytes += QByteArray::number(number) + "\r\n";
    const QStringList lines = decode(bytes);
    // Of the 1000 lines only MaxLines are kept, and the last kept being "22" shows MaxLines is 22.
    ASSERT_EQ(lines.size(), MaxLines);
    EXPECT_EQ(lines.back(), "22");
    // A leading U+FEFF of a later line is text: only the file's first mark is taken away.
    EXPECT_EQ(decode(utf8(QStringLiteral("a\r\n\uFEFFb"))),
              (QStringList{"a", QStringLiteral("\uFEFFb")}));
}

// Peak memory of this process, in bytes.
long peakMemory()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // ru_maxrss is given in kilobytes on Linux, hence the factor 1024.
    return usage.ru_maxrss * 1024L;
}

// Measured in a child process of its own, so that no earlier test's peak can hide what the
// decoding adds.
TEST(ReportDecoding, HugeLinesAreNotConvertedWhole)
{
    enum Outcome { Kept = 0, WrongLines = 1, TooMuchMemory = 2 };
    // The child reports through its exit status, and _exit ends it without running the test
    // framework's exit handlers.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The input is held by the caller; decoding it adds only what it keeps.
        constexpr qsizetype size = 100 << 20;
        QByteArray bytes;
        // Reserving room for the tail avoids a copy while appending; that copy would raise the
        // peak to twice the input before it is measured and hide up to that much added by
        // decoding.
        bytes.reserve(size + 8);
        bytes.append(size, '\xE6'); // "ж" in Windows-1251
        bytes.append("\r\nnext");
        const long before = peakMemory();
        const QStringList lines = decode(bytes);
        if (lines != QStringList{QString(MaxLineLength, u'ж'), "next"})
            _exit(WrongLines);
        // Keeping one line of MaxLineLength characters needs far less than the 16 MiB allowed.
        _exit(peakMemory() - before < (16L << 20) ? Kept : TooMuchMemory);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), Kept) << "1: the lines differ, 2: decoding took 16 MB or more";
}

QString messageOf(Calculator calculator, const QStringList &lines)
{
    // Returns the message of the error validate throws with a comma separator, or "" when none is
    // thrown.
    return test::errorMessage([&] { validate(calculator, lines, u','); });
}

TEST(ReportValidation, WholeFileIsCheckedFirst)
{
    EXPECT_EQ(messageOf(Calculator::General, test::GeneralDefaults), "");
    EXPECT_EQ(messageOf(Calculator::Boiler, test::BoilerDefaults), "");
    QStringList lines = test::GeneralDefaults;
    lines[19] = "0,9";
    EXPECT_EQ(messageOf(Calculator::General, lines), "''0,9'' is not a valid integer value");
    EXPECT_EQ(messageOf(Calculator::General, test::GeneralDefaults.mid(0, 16)),
              "'''' is not a valid integer value");
    lines = test::BoilerDefaults;
    lines[14] = "0,5,1";
    EXPECT_EQ(messageOf(Calculator::Boiler, lines), "'0,5,1' is not a valid floating point value");
    // 1E400 exceeds the double range and is reported as an overflow, not as bad text.
    lines[14] = "1E400";
    EXPECT_EQ(messageOf(Calculator::Boiler, lines), "Floating point overflow");
    // The index of a list may lie outside it: the list then has no item selected.
    lines = test::GeneralDefaults;
    lines[16] = "-1";
    lines[17] = "99";
    EXPECT_EQ(messageOf(Calculator::General, lines), "");
}

TEST(ReportLayout, NumericTextsAreTheBoxesReadAsNumbers)
{
    // Collects the 1-based numbers of the lines whose kind is NumericText.
    const auto numericLines = [](Calculator calculator) {
        QList<int> numbers;
        const auto kinds = layout(calculator);
        for (int number = 1; number <= int(kinds.size()); ++number)
            if (kinds[number - 1] == LineKind::NumericText)
                numbers << number;
        return numbers;
    };
    EXPECT_EQ(numericLines(Calculator::General),
              (QList<int>{4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 22}));
    EXPECT_EQ(numericLines(Calculator::Boiler), (QList<int>{4, 5, 6, 7}));
}

// A stored text of a given kind, with the text expected after loading under a comma and under a
// point separator.
struct LoadCase {
    LineKind kind;
    const char *text;
    const char *underComma;
    const char *underPoint;
};

TEST(ReportLoading, NumbersTakeEitherSeparator)
{
    const LoadCase cases[] = {
        {LineKind::NumericText, "1250,5", "1250,5", "1250.5"},
        {LineKind::NumericText, "1500.75", "1500,75", "1500.75"},
        {LineKind::Number, "0,6", "0,6", "0.6"},
        {LineKind::Number, "178.57", "178,57", "178.57"},
        // Neither way: as it stands.
        {LineKind::NumericText, "1,2,3", "1,2,3", "1,2,3"},
        {LineKind::NumericText, "", "", ""},
        {LineKind::Number, "абв", "абв", "абв"},
        // Not read as numbers: never touched.
        {LineKind::Text, "12.5", "12.5", "12.5"},
        {LineKind::ListIndex, "0,9", "0,9", "0,9"},
        {LineKind::Flag, "1.5", "1.5", "1.5"},
    };
    for (const LoadCase &c : cases) {
        // A value read as a number under either separator is rewritten with the local one;
        // anything else comes back unchanged.
        EXPECT_EQ(loadedText(c.kind, QString::fromUtf8(c.text), u','), c.underComma) << c.text;
        EXPECT_EQ(loadedText(c.kind, QString::fromUtf8(c.text), u'.'), c.underPoint) << c.text;
    }
}

TEST(ReportValidation, NumberLinesPassUnderEitherSeparator)
{
    QStringList pointFile = test::BoilerDefaults;
    // Every comma in every line becomes a point, giving the same file as written under a point
    // separator.
    for (QString &text : pointFile)
        text.replace(u',', u'.');
    for (const QStringList &lines : {test::BoilerDefaults, pointFile})
        for (QChar decimal : {QChar(u','), QChar(u'.')})
            EXPECT_NO_THROW(validate(Calculator::Boiler, lines, decimal))
                << lines[14].toStdString() << " under " << char(decimal.unicode());
    // Three parts are refused whichever separator is in use.
    pointFile[15] = "0.9.1";
    for (QChar decimal : {QChar(u','), QChar(u'.')}) {
        try {
            validate(Calculator::Boiler, pointFile, decimal);
            ADD_FAILURE() << "no error under " << char(decimal.unicode());
        } catch (const Error &e) {
            EXPECT_EQ(e.message(), "'0.9.1' is not a valid floating point value");
        }
    }
}

TEST(ReportValidation, KindsAreToldApart)
{
    // A boiler file checked as general gets a message about the boiler, while a general file
    // checked as boiler is told it is no report file.
    EXPECT_TRUE(messageOf(Calculator::General, test::BoilerDefaults).contains("котельной"));
    EXPECT_TRUE(messageOf(Calculator::Boiler, test::GeneralDefaults).contains("не файл отчета"));
    QStringList falseFlag = test::BoilerDefaults;
    falseFlag[7] = "false";
    EXPECT_TRUE(isBoilerFile(falseFlag));
    // "false" is still read as the boiler flag, but the match is case-sensitive, so "False" is
    // not.
    falseFlag[7] = "False";
    EXPECT_FALSE(isBoilerFile(falseFlag));
}

TEST(ReportNames, RvjIsAppendedOnlyWhereMissing)
{
    EXPECT_EQ(reportFileName("/tmp/отчет"), "/tmp/отчет.rvj");
    EXPECT_EQ(reportFileName("/tmp/отчет.rvj"), "/tmp/отчет.rvj");
    // The extension is recognised in any letter case; any other extension keeps .rvj appended
    // after it, as for .txt.
    EXPECT_EQ(reportFileName("/tmp/отчет.RVJ"), "/tmp/отчет.RVJ");
    EXPECT_EQ(reportFileName("/tmp/отчет.txt"), "/tmp/отчет.txt.rvj");
}

TEST(ReportFiles, FailedSaveLeavesTheOldFileIntact)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("отчет.rvj");
    writeFile(path, {"old"});
    QString message;
    {
        // The limit holds only inside this block, so the 8 bytes make the write fail there while
        // the assertions below work normally.
        const test::FileSizeLimit fullDisk(8);
        message = test::errorMessage([&] { writeFile(path, test::GeneralDefaults); });
    }
    EXPECT_EQ(
        message,
        QStringLiteral("Cannot create file \"%1\". Превышен допустимый размер файла").arg(path));
    EXPECT_EQ(readFile(path), QStringList{"old"});
    // No temporary file is left beside the report after the failed save.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"отчет.rvj"});
}

QString fileType(const QString &path)
{
    // lstat does not follow links, so a link is reported as "link" rather than as its target.
    struct stat info {};
    if (lstat(QFile::encodeName(path).constData(), &info) != 0)
        return "none";
    if (S_ISLNK(info.st_mode))
        return "link";
    if (S_ISFIFO(info.st_mode))
        return "fifo";
    if (S_ISSOCK(info.st_mode))
        return "socket";
    if (S_ISDIR(info.st_mode))
        return "folder";
    return S_ISREG(info.st_mode) ? "file" : "other";
}

// A folder holding one of each kind of thing a name may stand for.
class Targets : public ::testing::Test {
  protected:
    void SetUp() override
    {
        ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        ASSERT_TRUE(QDir(dir.path()).mkdir("папка"));
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray socketName = QFile::encodeName(socket);
        // sun_path needs room for the name and a terminating zero, which the zeroed address
        // already holds.
        ASSERT_LT(size_t(socketName.size()), sizeof address.sun_path);
        std::copy(socketName.begin(), socketName.end(), address.sun_path);
        socketFd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        ASSERT_EQ(bind(socketFd, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
        ASSERT_TRUE(QFile::link(fifo, linkToFifo));
        // A link naming itself, so any attempt to resolve it fails with too many levels of links.
        ASSERT_TRUE(QFile::link(loop, loop));
    }
    // Closing the descriptor leaves the socket's name in the folder, which goes with the temporary
    // folder.
    void TearDown() override { ::close(socketFd); }

    QTemporaryDir dir;
    // Members are initialised in declaration order, so dir exists before these paths are built
    // from it.
    const QString fifo = dir.filePath("канал");
    const QString folder = dir.filePath("папка");
    const QString socket = dir.filePath("s");
    const QString linkToFifo = dir.filePath("ссылка");
    const QString loop = dir.filePath("петля");
    int socketFd = -1;
};

TEST_F(Targets, OnlyARegularFileIsRead)
{
    // Each read fails with the open message followed by its own reason.
    const std::pair<QString, const char *> cases[] = {
        {"/nonexistent/отчет.rvj", "Нет такого файла или папки"},
        {folder, "Это папка, а не файл"},
        {fifo, "Это канал, а не обычный файл"}, // no writer: open() would block
        {linkToFifo, "Это канал, а не обычный файл"},
        {socket, "Это сокет, а не обычный файл"},
        {loop, "Слишком много символических ссылок в пути"},
        {"/dev/zero", "Это устройство, а не обычный файл"},
    };
    for (const auto &[path, reason] : cases)
        EXPECT_EQ(test::errorMessage([&] { readFile(path); }),
                  QStringLiteral("Cannot open file \"%1\". %2").arg(path, reason));
}

TEST_F(Targets, AFileOverThreeMegabytesIsNoReportFile)
{
    const QString path = dir.filePath("big.rvj");
    // The longest lines of the longer layout, each of the widest letters, load whole.
    const QStringList longest(MaxLines, QString(MaxLineLength, u'中'));
    writeFile(path, longest);
    EXPECT_EQ(readFile(path), longest);
    writeFile(path, test::GeneralDefaults);
    // Resizing pads with zero bytes to exactly 3 << 20 = 3145728 bytes, which still loads; one
    // byte more is refused.
    ASSERT_TRUE(QFile::resize(path, 3 << 20));
    EXPECT_EQ(readFile(path), test::GeneralDefaults) << "the largest file still loads";
    ASSERT_TRUE(QFile::resize(path, (3 << 20) + 1));
    EXPECT_EQ(test::errorMessage([&] { readFile(path); }),
              QStringLiteral("Cannot open file \"%1\". Файл слишком велик для файла отчета "
                             "(больше 3 МБ)")
                  .arg(path));
}

// Windows-1251 as long as every letter fits, so that older programs keep reading the file;
// UTF-8 with its mark once one does not.
TEST(ReportEncoding, LettersWindows1251LacksTurnTheFileToUtf8)
{
    QStringList lines = test::GeneralDefaults;
    // Every letter here, the euro sign included, fits Windows-1251, so no UTF-8 is needed.
    lines[0] = "ООО «Ёлка» № 5 — €";
    EXPECT_FALSE(needsUtf8(lines));
    EXPECT_EQ(encode(lines), toWindows1251(lines.join("\r\n") + "\r\n"));
    for (const char *name : {"ООО «Җәүһәр»", "Ørsted", "日本"}) {
        lines[2] = QString::fromUtf8(name);
        EXPECT_TRUE(needsUtf8(lines)) << name;
        EXPECT_EQ(encode(lines), "\xEF\xBB\xBF" + (lines.join("\r\n") + "\r\n").toUtf8()) << name;
        EXPECT_EQ(decode(encode(lines)), lines) << name;
    }
}

TEST_F(Targets, SaveReplacesOnlyARegularFile)
{
    const std::pair<QString, const char *> cases[] = {
        {fifo, "Это канал, а не обычный файл"},
        {linkToFifo, "Это канал, а не обычный файл"},
        {socket, "Это сокет, а не обычный файл"},
        {folder, "Это папка, а не файл"},
        {loop, "Слишком много символических ссылок в пути"},
        {dir.filePath("нет такой папки/отчет.rvj"), "Нет такого файла или папки"},
        {"", "Не задано имя файла"},
    };
    // Hidden and system entries are listed too, so a left-over temporary file of any kind shows.
    const auto entries = [&] {
        return QDir(dir.path())
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    };
    const QStringList before = entries();
    for (const auto &[path, reason] : cases) {
        // The type is taken before saving, since a failed save must leave each target exactly as
        // it was.
        const QString type = fileType(path);
        EXPECT_EQ(test::errorMessage([&] { saveFile(path, "bytes"); }),
                  QStringLiteral("Cannot create file \"%1\". %2").arg(path, reason));
        EXPECT_EQ(fileType(path), type) << path.toStdString();
    }
    EXPECT_EQ(fileType(fifo), "fifo");
    EXPECT_EQ(entries(), before) << "no temporary file left behind";
}

TEST_F(Targets, SaveThroughALinkReplacesItsTarget)
{
    const QString target = dir.filePath("отчет.rvj");
    const QString link = dir.filePath("ссылка.rvj");
    saveFile(target, "old");
    ASSERT_TRUE(QFile::link(target, link));
    saveFile(link, "new");
    EXPECT_EQ(fileType(link), "link");
    // The link itself stays in place and still names the target, whose content is replaced.
    EXPECT_EQ(QFile::symLinkTarget(link), target);
    QFile file(target);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "new");

    // A link to nothing yet: the file it names is created, the link stays.
    const QString future = dir.filePath("новый.rvj");
    // QFile::link(target, name) makes "будущий.rvj" point at "новый.rvj", which does not exist
    // yet.
    ASSERT_TRUE(QFile::link(future, dir.filePath("будущий.rvj")));
    saveFile(dir.filePath("будущий.rvj"), "new");
    EXPECT_EQ(fileType(dir.filePath("будущий.rvj")), "link");
    EXPECT_EQ(fileType(future), "file");
}

} // namespace
