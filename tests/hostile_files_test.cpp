// dalko-calc run as a process on names that stand for no report file: a pipe with no writer,
// a device that never ends, files far too large; and on templates made to hang it or exhaust
// it. Each is refused with its message, never blocking, in seconds and in little memory. A
// save never replaces anything but a regular file, nor an output another one.

#include "reportfile/reportformat.h"

#include "qstring_print.h"
#include "report_samples.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <functional>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using namespace dalko;

// What one run of dalko-calc came to. While `finished` is false (no child started, or killed at
// the deadline) the other fields keep their defaults, so `status` stays -1 and matches no exit
// code a test expects.
struct Outcome {
    bool finished = false;
    int status = -1;
    QString out;
    QString err;
    long peakBytes = 0;
    double seconds = 0;
};

// A C array of texts that lives as long as the object.
class CStrings {
  public:
    // Two passes: pointers are taken only after `m_texts` has stopped growing, so no later
    // push_back can move the bytes they point to. The closing null pointer ends the array, as
    // posix_spawn requires of argv and envp.
    explicit CStrings(const QStringList &texts)
    {
        for (const QString &text : texts)
            m_texts.push_back(text.toLocal8Bit());
        for (QByteArray &text : m_texts)
            m_pointers.push_back(text.data());
        m_pointers.push_back(nullptr);
    }
    char *const *data() { return m_pointers.data(); }

  private:
    std::vector<QByteArray> m_texts;
    std::vector<char *> m_pointers;
};

// Each test gets its own QTemporaryDir, which holds the child's HOME, its data folder, the report
// files and every output. So no test sees another's templates or files, and all of it goes away
// with the fixture.
class HostileFiles : public ::testing::Test {
  protected:
    // Runs dalko-calc and reaps it with wait4, which gives the peak memory of that one child.
    // The time limit only keeps a hang from stopping the suite.
    Outcome calc(const QStringList &args)
    {
        // The child's output goes to files, not pipes, so a tool that writes much can never block
        // on a pipe nobody reads while the test polls it.
        const QString errPath = dir.filePath("stderr.txt");
        const QString outPath = dir.filePath("stdout.txt");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // Standard input is /dev/null, so a run that tries to read from it gets end of file at
        // once instead of waiting on the test's terminal.
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 1, QFile::encodeName(outPath).constData(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_addopen(&actions, 2, QFile::encodeName(errPath).constData(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0600);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("LC_ALL", "ru_RU.UTF-8");
        env.remove("QT_QPA_PLATFORM"); // the tool chooses its platform itself
        // Points the print client at a socket that does not exist, so no run reaches a real print
        // service.
        env.insert("CUPS_SERVER", "/nonexistent/dalko-tests/cups.sock");
        // The user's own templates are those the test puts in userTemplates().
        env.insert("HOME", dir.path());
        // User templates are looked for under XDG_DATA_HOME; userTemplates() makes "data/dalko"
        // inside this same folder.
        env.insert("XDG_DATA_HOME", dir.filePath("data"));
        // argv[0] is the tool's own path, the same one passed to posix_spawn.
        CStrings argv(QStringList{DALKO_CALC} + args);
        CStrings envp(env.toStringList());
        pid_t pid = -1;
        // posix_spawn returns an error number instead of setting errno; anything but zero means no
        // child exists to wait for.
        const int spawned =
            posix_spawn(&pid, DALKO_CALC, &actions, nullptr, argv.data(), envp.data());
        posix_spawn_file_actions_destroy(&actions);
        Outcome outcome;
        if (spawned != 0) {
            ADD_FAILURE() << "cannot start " << DALKO_CALC;
            return outcome;
        }
        int status = 0;
        rusage usage{};
        const auto start = std::chrono::steady_clock::now();
        const auto deadline = start + std::chrono::seconds(60);
        // With WNOHANG, wait4 returns 0 while the child still runs, so the loop polls every 10 ms.
        // A 2-second run is checked about 200 times.
        while (wait4(pid, &status, WNOHANG, &usage) == 0) {
            if (std::chrono::steady_clock::now() > deadline) {
                kill(pid, SIGKILL);
                // A blocking wait after SIGKILL reaps the child, so a hung run leaves no zombie
                // behind for later tests.
                wait4(pid, &status, 0, &usage);
                return outcome;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        outcome.finished = true;
        outcome.seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        // A child killed by a signal reads as 128 plus its number; a crash on SIGSEGV (11) gives
        // 139. So it can never pass for the exit codes 1 and 2 the tests expect.
        outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        // ru_maxrss is counted in kilobytes on Linux; times 1024 gives bytes to compare with the
        // limits below.
        outcome.peakBytes = usage.ru_maxrss * 1024L;
        QFile err(errPath), out(outPath);
        if (err.open(QIODevice::ReadOnly))
            outcome.err = QString::fromUtf8(err.readAll());
        if (out.open(QIODevice::ReadOnly))
            outcome.out = QString::fromUtf8(out.readAll());
        return outcome;
    }

    // A file written in pieces of `piece`, `count` times, then `tail`.
    QString writtenFile(const QString &name, const QByteArray &piece, int count,
                        const QByteArray &tail = {})
    {
        // A failed open is only recorded with EXPECT, so the test goes on and fails later, at the
        // run that reads the path.
        const QString path = dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        for (int k = 0; k < count; ++k)
            file.write(piece);
        file.write(tail);
        return path;
    }

    // Writes the lines through the program's own report writer, so the input is always in the
    // format dalko-calc reads.
    QString reportFile(const QStringList &lines = test::BoilerDefaults,
                       const QString &name = QStringLiteral("котельная.rvj"))
    {
        const QString path = dir.filePath(name);
        report::writeFile(path, lines);
        return path;
    }

    // The folder of the user's own templates, which dalko-calc takes first.
    QString userTemplates()
    {
        // mkpath also makes the missing parents, "data" and "dalko", and succeeds when they
        // already exist, so tests may call this repeatedly.
        const QString folder = dir.filePath("data/dalko");
        EXPECT_TRUE(QDir().mkpath(folder));
        return folder;
    }

    // The boiler house's shipped template with this element at its end, as the user's own.
    void useBoilerTemplateWith(const QByteArray &element);

    // Every path a test builds, inputs and outputs alike, lies in this folder.
    QTemporaryDir dir;
};

// 100L << 20 is 104,857,600 bytes: the peak a run may reach while refusing a file that is no
// report.
constexpr long MemoryLimit = 100L << 20;
// What a template may cost at most, whatever it holds.
constexpr long TemplateMemoryLimit = 200L << 20;
// Seconds a template run may take; a hang is still caught only by the 60-second deadline in
// calc().
constexpr double TemplateSeconds = 10;

QByteArray shippedTemplate(const QString &name)
{
    // Shipped templates are taken from the folder that holds the dalko-calc binary.
    QFile file(QFileInfo(QStringLiteral(DALKO_CALC)).absolutePath() + u'/' + name);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
    return file.readAll();
}

void HostileFiles::useBoilerTemplateWith(const QByteArray &element)
{
    // The element goes just before "</body>", so it lands after all of the form's own content.
    QByteArray form = shippedTemplate("dalko-t.rv");
    form.replace("</body>", element + "</body>");
    // Truncate, because a loop may call this repeatedly and a shorter form must not leave the end
    // of the last one behind.
    QFile file(userTemplates() + "/dalko-t.rv");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(form);
}

QByteArray png(int width, int height)
{
    // A plain white picture compresses to a small PNG yet decodes in full. At 5000 × 5000 and 4
    // bytes a point that is 100,000,000 bytes from a file of a few kilobytes.
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

QByteArray html(const QByteArray &body)
{
    // The "#ЧИСЛО&amp;" paragraph gives every such template one placeholder, so it is not refused
    // for having none. The counts the cases expect include it.
    return "<html><head><meta charset=\"utf-8\"></head><body><p>#ЧИСЛО&amp;</p>" + body +
           "</body></html>";
}

QString textOfPdf(const QString &pdf)
{
    QProcess text;
    // The "-" argument makes pdftotext write the text to its standard output, which is read back
    // here.
    text.start("pdftotext", {pdf, "-"});
    EXPECT_TRUE(text.waitForFinished());
    return QString::fromUtf8(text.readAllStandardOutput());
}

QByteArray contents(const QString &path)
{
    QFile file(path);
    // "<missing>" stands for an absent file, so an absent file never compares equal to an empty
    // one.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

TEST_F(HostileFiles, WhatIsNoReportFileIsRefusedAtOnce)
{
    // A pipe with no writer: opening it to read would block for ever. The tool must tell it apart
    // first.
    const QString fifo = dir.filePath("канал.rvj");
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString sparse = dir.filePath("разреженный.rvj");
    {
        QFile file(sparse);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // ftruncate to 3LL << 30 makes a file of 3 GiB with no data written, so it costs no disk
        // yet reports a size far past the 3 MB limit.
        ASSERT_EQ(ftruncate(file.handle(), 3LL << 30), 0);
    }
    const QString tooLarge = QStringLiteral("Файл слишком велик для файла отчета (больше 3 МБ)");
    // The two written files also exceed the limit with real bytes. One is "0\r\n" × 1,000,000 × 10
    // = 30,000,000 bytes in many short lines. The other is 100 MiB of a single line before its
    // line end.
    const std::pair<QString, QString> cases[] = {
        {fifo, "Это канал, а не обычный файл."},
        {"/dev/zero", "Это устройство, а не обычный файл."},
        {sparse, tooLarge},
        {writtenFile("строки.rvj", QByteArray("0\r\n").repeated(1'000'000), 10), tooLarge},
        {writtenFile("строка.rvj", QByteArray(1 << 20, 'x'), 100, "\r\n"), tooLarge},
    };
    for (const auto &[path, reason] : cases) {
        const Outcome r = calc({path});
        ASSERT_TRUE(r.finished) << "hangs on " << path.toStdString();
        EXPECT_EQ(r.status, 1) << path.toStdString();
        // The whole standard error must be this one line: the path, the reason, nothing more.
        EXPECT_EQ(r.err, QStringLiteral("Cannot open file \"%1\". %2\n").arg(path, reason));
        EXPECT_LT(r.peakBytes, MemoryLimit) << path.toStdString();
    }
}

TEST_F(HostileFiles, SaveOntoAPipeLeavesThePipe)
{
    const QString fifo = dir.filePath("канал.rvj");
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const Outcome r = calc({"--save", fifo, reportFile()});
    ASSERT_TRUE(r.finished);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(
        r.err,
        QStringLiteral("Cannot create file \"%1\". Это канал, а не обычный файл.\n").arg(fifo));
    struct stat info {};
    // lstat, not stat, so a save that put a link where the pipe was would fail this check.
    ASSERT_EQ(lstat(QFile::encodeName(fifo).constData(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode));
}

TEST_F(HostileFiles, SaveOntoADeviceLeavesTheDevice)
{
    // A node of the null device, made where the test may make one (as root).
    struct stat null {};
    ASSERT_EQ(stat("/dev/null", &null), 0);
    const QString node = dir.filePath("устройство.rvj");
    const QByteArray name = QFile::encodeName(node);
    // mknod of a character device needs privilege; without it the test is skipped rather than
    // failed. The new node reuses /dev/null's device number, so it is harmless to write.
    if (mknod(name.constData(), S_IFCHR | 0600, null.st_rdev) != 0)
        GTEST_SKIP() << "no device node can be made here";
    const Outcome r = calc({"--save", node, reportFile()});
    ASSERT_TRUE(r.finished);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err,
              QStringLiteral("Cannot create file \"%1\". Это устройство, а не обычный файл.\n")
                  .arg(node));
    struct stat info {};
    ASSERT_EQ(lstat(name.constData(), &info), 0);
    EXPECT_TRUE(S_ISCHR(info.st_mode));
    // Same device number as before: the node was neither replaced nor recreated as another device.
    EXPECT_EQ(info.st_rdev, null.st_rdev);
}

TEST_F(HostileFiles, SaveThroughALinkReplacesTheFileItPointsTo)
{
    const QString input = reportFile();
    const QString target = dir.filePath("отчет.rvj");
    const QString link = dir.filePath("ссылка.rvj");
    report::writeFile(target, {"старый"});
    ASSERT_TRUE(QFile::link(target, link));
    const Outcome r = calc({"--save", link, input});
    ASSERT_TRUE(r.finished);
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    // The link itself must survive, still naming the target, while the bytes change only in the
    // target.
    EXPECT_EQ(QFileInfo(link).symLinkTarget(), target);
    QFile written(target), original(input);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly) && original.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), original.readAll());
}

} // namespace

namespace {

// An SVG picture whose own picture is `target`: its renderer would open that file by itself.
QByteArray svgNaming(const QByteArray &target)
{
    // The href is put in unescaped, so callers pass only plain paths.
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
           "width=\"10\" height=\"10\"><image xlink:href=\"" +
           target + "\" width=\"10\" height=\"10\"/></svg>";
}

// A pipe in the folder, as a picture's name: reading it would wait for ever.
QByteArray fifoIn(const QDir &dir)
{
    const QString fifo = dir.filePath("канал.png");
    // The mkfifo result is not checked; the case then names a file that does not exist instead of
    // a pipe.
    mkfifo(QFile::encodeName(fifo).constData(), 0600);
    return QFile::encodeName(fifo);
}

QByteArray fileIn(const QDir &dir, const QString &name, const QByteArray &bytes)
{
    QFile file(dir.filePath(name));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    // Only the name comes back, not the full path, so the template names the picture relative to
    // the folder it is written in.
    return QFile::encodeName(name);
}

// Ten pictures, each its own: one shown twice is decoded once.
QByteArray tenPictures(int side)
{
    QByteArray pictures;
    for (int n = 0; n < 10; ++n)
        pictures += "<img src=\"data:image/png;base64," + png(side, side + n).toBase64() +
                    "\" width=\"10\" height=\"10\">";
    return pictures;
}

struct HostileTemplate {
    const char *name;
    // The template's text; it writes into the folder the files it names.
    QByteArray (*text)(const QDir &dir);
    // A part of the expected message, looked for inside standard error.
    const char *reason;
};

const char *const Svg = "в формате SVG, а смета показывает только рисунки из точек";
const char *const TooLarge = "слишком велик (5000 × 5000 точек";

// The counts in the reasons are traced from the texts. 1999 rows of colspan 1999 give 1999² =
// 3,996,001 cells. The 300,000 "<p>" plus html()'s own paragraph give 300,001, and its placeholder
// makes 100,001 texts. Two pictures of 3000 × 3000 at 4 bytes a point already pass 64 MB.
const HostileTemplate HostileTemplateCases[] = {
    {"SvgNamingAPipe",
     [](const QDir &dir) {
         return html("<img src=\"" + fileIn(dir, "рисунок.svg", svgNaming(fifoIn(dir))) + "\">");
     },
     Svg},
    {"SvgNamingAFile",
     [](const QDir &dir) {
         return html("<img src=\"" + fileIn(dir, "файл.svg", svgNaming("/etc/passwd")) + "\">");
     },
     Svg},
    {"SvgInTheTemplate",
     [](const QDir &dir) {
         return html("<img src=\"data:image/svg+xml;base64," + svgNaming(fifoIn(dir)).toBase64() +
                     "\">");
     },
     Svg},
    {"ListItems",
     [](const QDir &) {
         return html("<ol>" + QByteArray("<li>пункт</li>").repeated(25'000) + "</ol>");
     },
     "слишком много пунктов списков (25000, допустимо не больше 2000)"},
    {"UnclosedListItems",
     [](const QDir &) { return html("<ol>" + QByteArray("<li>п").repeated(100'000) + "</ol>"); },
     "слишком много пунктов списков (100000"},
    {"SpannedCells",
     [](const QDir &) {
         return html("<table>" + QByteArray("<tr><td colspan=\"1999\">я</td></tr>").repeated(1999) +
                     "</table>");
     },
     "слишком много ячеек таблиц (считая каждую объединенную) (3996001"},
    {"Paragraphs", [](const QDir &) { return html(QByteArray("<p>").repeated(300'000)); },
     "слишком много абзацев (300001"},
    {"PlaceholderTexts",
     [](const QDir &) {
         QByteArray texts;
         for (int n = 0; n < 100'000; ++n)
             texts += "#x" + QByteArray::number(n) + "&amp; ";
         return html(texts);
     },
     "слишком много текстов вида #…& (100001"},
    {"LargePictureFile",
     [](const QDir &dir) {
         return html("<img src=\"" + fileIn(dir, "большой.png", png(5000, 5000)) +
                     "\" width=\"10\" height=\"10\">");
     },
     TooLarge},
    {"LargePictureInTheTemplate",
     [](const QDir &) {
         return html("<img src=\"data:image/png;base64," + png(5000, 5000).toBase64() +
                     "\" width=\"10\" height=\"10\">");
     },
     TooLarge},
    {"PicturesPastTheBudget", [](const QDir &) { return html(tenPictures(3000)); },
     "вместе с прежними рисунками занял бы больше 64 МБ"},
    {"UnknownCodePage", [](const QDir &) { return "<meta charset=\"iso-8859-5\">" + html({}); },
     "записан в кодировке \"iso-8859-5\", которую программа не читает"},
};

// gtest calls this to print a parameter in failure messages, so a failing case shows its name
// rather than raw bytes.
void PrintTo(const HostileTemplate &hostile, std::ostream *out) { *out << hostile.name; }

class HostileTemplates : public HostileFiles,
                         public ::testing::WithParamInterface<HostileTemplate> {};

TEST_P(HostileTemplates, AreRefusedAtOnceWithTheirReason)
{
    const QString reason = QString::fromUtf8(GetParam().reason);
    const QString path = dir.filePath("шаблон.rv");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The folder is handed to the case, so the files it names land next to "шаблон.rv".
    file.write(GetParam().text(QDir(dir.path())));
    file.close();
    // With an explicit path, the file given is checked instead of the installed template of that
    // kind.
    const Outcome r = calc({"--check-template", "general", path});
    ASSERT_TRUE(r.finished) << "hangs";
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(r.err.contains(reason)) << r.err.toStdString();
    EXPECT_LT(r.seconds, TemplateSeconds);
    EXPECT_LT(r.peakBytes, TemplateMemoryLimit);
}

// The case's name becomes the test's name; all names in the table are ASCII letters, as gtest
// requires.
INSTANTIATE_TEST_SUITE_P(Hostile, HostileTemplates, ::testing::ValuesIn(HostileTemplateCases),
                         [](const auto &test) { return std::string(test.param.name); });

// A picture far larger than it is shown prints, decoded once at the size it needs.
TEST_F(HostileFiles, PictureLargerThanShownPrintsInLittleMemory)
{
    // Decoded in full, a 4000 × 4000 picture would take 64,000,000 bytes at 4 bytes a point. Here
    // it must still print, within the time and memory limits, though shown at 20 × 20.
    useBoilerTemplateWith("<img src=\"data:image/png;base64," + png(4000, 4000).toBase64() +
                          "\" width=\"20\" height=\"20\">");
    const Outcome r = calc({"--pdf", dir.filePath("смета.pdf"), reportFile()});
    ASSERT_TRUE(r.finished);
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_LT(r.seconds, TemplateSeconds);
    EXPECT_LT(r.peakBytes, TemplateMemoryLimit);
}

// A picture of the firm's form that cannot be shown (a scanned stamp gone missing, a pipe, a
// file too large, a text under a picture's name): the estimate is written without it, and
// both the estimate's run and the template check name it.
TEST_F(HostileFiles, APictureThatCannotBeShownIsNamed)
{
    const QString folder = userTemplates();
    mkfifo(QFile::encodeName(folder + "/канал.png").constData(), 0600);
    // 5 pieces of 1 MiB make 5 MiB, past the 4 MB limit named in that case's reason.
    writtenFile("data/dalko/большой.png", QByteArray(1 << 20, 'x'), 5);
    writtenFile("data/dalko/текст.png", "не рисунок", 1);
    // "печать.png" is never created, so it stands for a picture that does not exist.
    const std::pair<const char *, const char *> pictures[] = {
        {"печать.png", "Нет такого файла или папки"},
        {"канал.png", "канал"},
        {"большой.png", "файл больше 4 МБ"},
        {"текст.png", "файл не читается как рисунок"},
    };
    for (const auto &[picture, reason] : pictures) {
        SCOPED_TRACE(picture);
        // Each pass replaces the user's template with one naming only this picture, so messages
        // from earlier passes cannot carry over.
        useBoilerTemplateWith("<img src=\"" + QByteArray(picture) + "\">");
        const QString named = QStringLiteral("рисунок \"%1\" шаблона сметы не напечатан: ")
                                  .arg(QDir(folder).filePath(QString::fromUtf8(picture)));
        const Outcome estimate = calc({"--pdf", dir.filePath("смета.pdf"), reportFile()});
        ASSERT_TRUE(estimate.finished);
        EXPECT_EQ(estimate.status, 0) << estimate.err.toStdString();
        EXPECT_TRUE(QFileInfo(dir.filePath("смета.pdf")).size() > 0);
        EXPECT_TRUE(estimate.err.contains(named)) << estimate.err.toStdString();
        EXPECT_TRUE(estimate.err.contains(QString::fromUtf8(reason))) << estimate.err.toStdString();
        const Outcome check = calc({"--check-template", "boiler"});
        ASSERT_TRUE(check.finished);
        EXPECT_EQ(check.status, 1);
        // The template check reports the picture on standard output and fails. The estimate run
        // reports it on standard error and still writes the PDF.
        EXPECT_TRUE(check.out.contains(named)) << check.out.toStdString();
    }
}

// A picture of 16 bits a channel is counted at the 8 bytes a point it decodes to.
TEST_F(HostileFiles, SixteenBitPicturesKeepToTheMemoryBudget)
{
    // 3900 × 4000 points at 8 bytes each is 124,800,000 bytes. At 4 bytes a point it would be
    // 62,400,000, under 64 MB, so only counting the true depth refuses it.
    QImage image(3900, 4000, QImage::Format_RGBA64);
    image.fill(Qt::white);
    ASSERT_TRUE(image.save(userTemplates() + "/глубокий.png"));
    useBoilerTemplateWith("<img src=\"глубокий.png\" width=\"20\" height=\"20\">");
    const Outcome r = calc({"--pdf", dir.filePath("смета.pdf"), reportFile()});
    ASSERT_TRUE(r.finished);
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(r.err.contains("занял бы больше 64 МБ")) << r.err.toStdString();
    EXPECT_LT(r.peakBytes, TemplateMemoryLimit);
}

// A word processor on Windows saves HTML in Windows-1251 and says so in the document.
TEST_F(HostileFiles, TemplateIsReadInTheCodePageItDeclares)
{
    for (const char *codePage : {"windows-1251", "koi8-r"}) {
        // The letters the code pages lack written as references, the Cyrillic ones as text.
        QByteArray form;
        // Each character is kept, written as UTF-8, when it is ASCII, in the А…я range, or ё/Ё,
        // which lie outside that range. Anything else becomes a numeric reference, so "«" (U+00AB)
        // becomes "&#171;" and iconv never meets a letter the code page lacks.
        for (const QChar c : QString::fromUtf8(shippedTemplate("dalko-en.rv")))
            form += c.unicode() < 0x80 || (c >= u'А' && c <= u'я') || c == u'ё' || c == u'Ё'
                        ? QString(c).toUtf8()
                        : "&#" + QByteArray::number(c.unicode()) + ';';
        // Asserted first, so a changed shipped template fails here rather than silently keeping
        // the UTF-8 declaration.
        ASSERT_TRUE(form.contains("<meta charset=\"utf-8\">"));
        // The declaration used is the http-equiv form, not the short meta charset one.
        form.replace("<meta charset=\"utf-8\">",
                     QByteArray("<meta http-equiv=\"content-type\" content=\"text/html; "
                                "charset=") +
                         codePage + "\">");
        QProcess iconv;
        iconv.start("iconv", {"-f", "UTF-8", "-t", codePage});
        ASSERT_TRUE(iconv.waitForStarted());
        iconv.write(form);
        iconv.closeWriteChannel();
        ASSERT_TRUE(iconv.waitForFinished());
        ASSERT_EQ(iconv.exitCode(), 0) << codePage;
        // The same path is rewritten for each code page, and Truncate drops the previous version.
        const QString path = userTemplates() + "/dalko-en.rv";
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(iconv.readAllStandardOutput());
        file.close();

        Outcome r = calc({"--check-template", "general"});
        EXPECT_EQ(r.status, 0) << codePage << r.out.toStdString();
        // Standard output must be exactly the line naming the template, so any warning about the
        // decoding fails the test.
        EXPECT_EQ(r.out, QStringLiteral("Шаблон: %1\n").arg(path));

        QStringList lines = test::GeneralDefaults;
        // "Ё" lies outside the А…я range, so it checks a letter the code pages hold in a separate
        // place.
        lines[0] = "ООО «Ёлка»";
        const QString pdf = dir.filePath("смета.pdf");
        r = calc({"--pdf", pdf, reportFile(lines, "общий.rvj")});
        ASSERT_EQ(r.status, 0) << codePage << r.err.toStdString();
        const QString printed = textOfPdf(pdf);
        EXPECT_TRUE(printed.contains("ООО «Ёлка»")) << codePage;
        EXPECT_TRUE(printed.contains("СМЕТА", Qt::CaseInsensitive)) << codePage;
        EXPECT_FALSE(printed.contains(QChar::ReplacementCharacter)) << codePage;
        // An unfilled placeholder of the form "#…&" in the PDF text means a mark was not
        // recognized after decoding.
        EXPECT_FALSE(printed.contains(QRegularExpression("#[^#&\\s]+&"))) << codePage;
    }
}

TEST_F(HostileFiles, TemplateWithoutPlaceholdersIsRefusedAndOneLackingSomeWarns)
{
    const QString path = userTemplates() + "/dalko-t.rv";
    const QString pdf = dir.filePath("смета.pdf");
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // Written without Truncate: the file does not exist yet in this fresh folder.
        file.write("<html><body><p>Смета</p></body></html>");
    }
    Outcome r = calc({"--pdf", pdf, reportFile()});
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("В шаблоне сметы \"%1\" нет ни одной метки этой "
                                              "сметы")
                                   .arg(path)))
        << r.err.toStdString();
    // A refused template leaves no output file behind.
    EXPECT_FALSE(QFileInfo::exists(pdf));

    QByteArray form = shippedTemplate("dalko-t.rv");
    // Only the "#прописью&" placeholder is removed; the others still make the template usable, so
    // it warns instead of refusing.
    form.replace("#прописью&", "");
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(form);
    }
    r = calc({"--pdf", pdf, reportFile()});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "Предупреждение: в шаблоне сметы нет меток #прописью& — их значения в смету "
                     "не попали\n");
    EXPECT_TRUE(QFileInfo::exists(pdf));
}

// Text typed by the user is a value, never a placeholder to fill.
TEST_F(HostileFiles, TypedPlaceholdersPrintAsTyped)
{
    QStringList general = test::GeneralDefaults, boiler = test::BoilerDefaults;
    for (QStringList *lines : {&general, &boiler}) {
        (*lines)[0] = "ООО «#прописью&»";
        (*lines)[1] = "#РайК&";
    }
    boiler[7] = "false"; // a customer is given
    for (const QStringList &lines : {general, boiler}) {
        const QString pdf = dir.filePath("смета.pdf");
        const Outcome r = calc({"--pdf", pdf, reportFile(lines, "отчет.rvj")});
        ASSERT_EQ(r.status, 0) << r.err.toStdString();
        const QString printed = textOfPdf(pdf);
        EXPECT_TRUE(printed.contains("ООО «#прописью&»")) << printed.toStdString();
        EXPECT_TRUE(printed.contains("#РайК&")) << printed.toStdString();
    }
}

TEST_F(HostileFiles, OutputsThatCollideAreRefusedBeforeAnythingIsWritten)
{
    const QString input = reportFile();
    const QByteArray before = contents(input);
    const QString out = dir.filePath("смета");
    // Three ways two names meet: the same output twice, the output being the input, and a save
    // target that is the input spelled through "/./". Each must end with exit code 2 before
    // anything is written.
    const QStringList cases[] = {
        {"--pdf", out, "--odt", out, input},
        {"--pdf", input, input},
        {"--save", dir.filePath(".") + "/котельная.rvj", input},
    };
    for (const QStringList &args : cases) {
        const Outcome r = calc(args);
        EXPECT_EQ(r.status, 2) << args.join(' ').toStdString();
        EXPECT_FALSE(r.err.isEmpty());
        // "смета" has no extension, so the check holds whichever one the tool might append.
        EXPECT_FALSE(QFileInfo::exists(out));
        EXPECT_EQ(contents(input), before);
    }
}

// A name Windows-1251 cannot hold comes back letter for letter; an ordinary file byte for byte.
TEST_F(HostileFiles, ReportFilesKeepEveryLetter)
{
    QStringList tatar = test::BoilerDefaults;
    // Җ, ә, ү, һ are not in Windows-1251, so this file must be written in UTF-8.
    tatar[0] = "ООО «Җәүһәр»";
    tatar[7] = "false"; // a customer is given
    for (const QStringList &lines : {tatar, test::BoilerDefaults}) {
        const QString input = reportFile(lines), output = dir.filePath("копия.rvj");
        const Outcome r = calc({"--save", output, input});
        EXPECT_EQ(r.status, 0) << r.err.toStdString();
        // The saved copy must equal the input byte for byte, not only read back to the same lines.
        EXPECT_EQ(contents(output), contents(input));
        EXPECT_EQ(report::readFile(output), lines);
    }
    // Only the file that needs UTF-8 starts with its byte order mark EF BB BF; one that fits
    // Windows-1251 has none.
    EXPECT_TRUE(contents(reportFile(tatar)).startsWith("\xEF\xBB\xBF"));
    EXPECT_FALSE(contents(reportFile(test::BoilerDefaults)).startsWith("\xEF\xBB\xBF"));
}

// A save keeps the mode and owner of the file it replaces and never splits a hard link.
TEST_F(HostileFiles, SaveKeepsModeAndOwnerAndRefusesAHardLink)
{
    const QString input = reportFile();
    const QString target = dir.filePath("чужой.rvj");
    report::writeFile(target, {"старый"});
    const QByteArray name = QFile::encodeName(target);
    ASSERT_EQ(chmod(name.constData(), 0640), 0);
    // As root, the file of another user stays that user's.
    const bool root = geteuid() == 0;
    if (root) {
        // Only root can give a file to another user; 4321 is simply an owner and group different
        // from root's.
        ASSERT_EQ(chown(name.constData(), 4321, 4321), 0);
    }
    Outcome r = calc({"--save", target, input});
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_EQ(contents(target), contents(input));
    struct stat info {};
    ASSERT_EQ(stat(name.constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0640u);
    if (root) {
        EXPECT_EQ(info.st_uid, 4321u);
        EXPECT_EQ(info.st_gid, 4321u);
    }

    const QString linked = dir.filePath("ссылка.rvj");
    // After the hard link, the target has two names. A save to either must be refused, and both
    // must keep the bytes they had.
    ASSERT_EQ(link(name.constData(), QFile::encodeName(linked).constData()), 0);
    // By now the target holds the first save's output, which is what both names must still hold.
    const QByteArray before = contents(target);
    r = calc({"--save", linked, reportFile(test::GeneralDefaults, "общий.rvj")});
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(r.err.contains("жесткие ссылки")) << r.err.toStdString();
    EXPECT_EQ(contents(linked), before);
    EXPECT_EQ(contents(target), before);
}

// A number line that does not convert is loaded as written and named; empty lines are not.
TEST_F(HostileFiles, NumbersTakenAsZeroAreNamed)
{
    QStringList lines = test::GeneralDefaults;
    // Index 7 is the eighth line, which is why the warning names "строка 8"; the space and comma
    // keep it from converting.
    lines[7] = "1 234,5";
    Outcome r = calc({reportFile(lines, "странный.rvj")});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "Предупреждение (файл отчета): строка 8, \"1 234,5\": не число, считается "
                     "0\n");
    // The value is loaded as 0, and the tool's output shows it so.
    EXPECT_TRUE(r.out.contains("ReferenceFuel1\t0\n"));
    // Empty number lines take no warning, so standard error must stay empty.
    for (int n : {7, 8, 9, 10, 11, 12, 13, 14, 15, 21})
        lines[n] = "";
    r = calc({reportFile(lines, "пустой.rvj")});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
}

// The firm's own template that cannot be read is named, not passed over for another.
TEST_F(HostileFiles, UserTemplateThatCannotBeReadIsNamed)
{
    const QString path = userTemplates() + "/dalko-en.rv";
    // A link to a file that does not exist: the user's template is there by name but cannot be
    // opened, and must not be replaced by the shipped one.
    ASSERT_TRUE(QFile::link(dir.filePath("нет.rv"), path));
    Outcome r = calc({"--check-template", "general"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, QStringLiteral("Не удалось открыть шаблон сметы \"%1\". Нет такого файла "
                                    "или папки.\n")
                         .arg(path));
    r = calc({"--pdf", dir.filePath("смета.pdf"), reportFile(test::GeneralDefaults, "о.rvj")});
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(r.err.contains(path)) << r.err.toStdString();
    // An empty path given as the template to check is a usage error, exit code 2, not a failed
    // open.
    EXPECT_EQ(calc({"--check-template", "general", ""}).status, 2);
}

} // namespace
