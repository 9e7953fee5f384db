// dalko-calc run as a process on report files of both kinds.

#include "reportfile/reportformat.h"
#include "worked_examples.h"

#include "calc_process.h"
#include "estimate/templatefiles.h"
#include "qstring_print.h"
#include "report_samples.h"
#include "version.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using namespace dalko;
using namespace dalko::test;
using dalko::test::BoilerDefaults;
using dalko::test::GeneralDefaults;
using dalko::test::Outcome;
using dalko::test::run;
using dalko::test::workedExample;

// Each test gets its own temporary folder to hold report files and outputs, and runs the program
// built as DALKO_CALC; expected numbers are written with a comma because the locale defaults to
// Russian.
class Calc : public ::testing::Test {
  protected:
    // Writes the lines as a report file in the test's own folder and returns its full path, so a
    // test can pass it straight to calc.
    QString file(const QString &name, const QStringList &lines)
    {
        const QString path = dir.filePath(name);
        report::writeFile(path, lines);
        return path;
    }
    // The locale is passed on to the run; ReportFilesGiveTheSameQuantitiesUnderEitherSeparator
    // uses en_US here, and HelpAndVersion uses C.
    Outcome calc(const QStringList &args, const char *locale = "ru_RU.UTF-8")
    {
        return run(DALKO_CALC, args, locale);
    }
    // QTemporaryDir removes itself with all it holds when the fixture goes, so no file written by
    // one test is seen by the next.
    QTemporaryDir dir;
};

TEST_F(Calc, GeneralWorkedExample)
{
    const Outcome r = calc({"--date", "2018-12-31", file("g.rvj", workedExample())});
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.value("#ЧИСЛО&"), "31.12.2018");
    // The 68 lines are the 27 quantities (9 + 2 + 14 + 2) followed by 41 replacements; index 27 is
    // the first replacement, which is why "#номер&" sits there and why PdfHoldsEveryValue starts
    // at mid(27).
    ASSERT_EQ(r.out.size(), 9 + 2 + 14 + 2 + 41);
    EXPECT_TRUE(r.out[0].startsWith("ReferenceFuel1\t"));
    EXPECT_EQ(r.value("ReferenceFuelTotal"), "100");
    EXPECT_EQ(r.value("BaseNorm"), "200");
    EXPECT_EQ(r.value("LabourCost"), "42856,8");
    EXPECT_EQ(r.value("ProfitSum"), "20249,84");
    EXPECT_EQ(r.value("CostWithVat"), "105990,55");
    EXPECT_EQ(r.value("ExpertiseSum"), "8479,24");
    EXPECT_EQ(r.value("Label7"), "105,99 руб/кв.м");
    EXPECT_EQ(r.value("Label11"), GeneralTotal + " руб");
    // A replacement with an empty value still prints its tab, so each line splits into name and
    // value.
    EXPECT_EQ(r.out[27], "#номер&\t");
    EXPECT_EQ(r.out[28].section(u'\t', 0, 0), "#ЧИСЛО&");
    EXPECT_EQ(r.value("#сумма4&"), "17964,5");
    EXPECT_EQ(r.value("#форма&"), "ООО «Заказчик»");
    EXPECT_EQ(r.value("#ЭксТ&"), "Сметорий. Кэ=8% Таблица 1");
    EXPECT_EQ(r.out.last(),
              "#прописью&\tСто четырнадцать тысяч четыреста шестьдесят девять рублей 79 копеек");
}

TEST_F(Calc, BoilerDefaults)
{
    const Outcome r = calc({"--vat-rate", "18", file("b.rvj", BoilerDefaults)});
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    // The boiler report gives 19 quantities and then 36 replacements; its first line is
    // BoilerNorm.
    ASSERT_EQ(r.out.size(), 19 + 36);
    EXPECT_EQ(r.value("#Nds&"), "18%");
    EXPECT_EQ(r.out[0], "BoilerNorm\t90");
    EXPECT_EQ(r.value("ProfitSum"), "10247,27");
    EXPECT_EQ(r.value("TotalCost"), BoilerTotal);
    EXPECT_EQ(r.value("Label11"), BoilerTotal);
    EXPECT_EQ(r.value("#сумм1&"), "6508,88");
    EXPECT_EQ(r.value("#ЭксТ&"), "Сметорий. Кэ=8% Таблица №1");
    EXPECT_EQ(r.value("#сумм10&"), BoilerTotal);
    EXPECT_EQ(r.out.last(),
              "#прописью&\tПятьдесят семь тысяч девятьсот двадцать шесть рублей 51 копейка");
}

// The same file under five option sets: the rate comes from the date unless --vat-rate fixes it,
// and --vat-rate wins even when a date is given. All VatSum values share a base of 89822,5: times
// 0,2 is 17964,5, times 0,18 is 16168,05, times 0,22 is 19760,95, and times 0,125 is 11227,8125,
// printed as 11227,81.
TEST_F(Calc, TheRateFollowsTheDateUnlessFixed)
{
    struct Case {
        QStringList options;
        const char *vatRate, *vatSum;
        QString total;
        const char *date;
    };
    // With no --date the report is dated today, in the same dd.MM.yyyy form as the dates given.
    const QString today = QDate::currentDate().toString("dd.MM.yyyy");
    const QString general = file("g.rvj", workedExample());
    for (const Case &c : {
             // 2025-12-31 still gives 0,2 and 2026-01-01 gives 0,22; the last two cases show that
             // a rate may be written with either a comma or a dot.
             Case{{"--date", "2026-01-01"}, "0,22", "19760,95", GeneralTotal2026, "01.01.2026"},
             Case{{"--date", "2025-12-31"}, "0,2", "17964,5", "116409,96", "31.12.2025"},
             Case{{"--vat-rate", "18"}, "0,18", "16168,05", GeneralTotal, nullptr},
             Case{{"--date", "2018-12-31", "--vat-rate", "22,0"},
                  "0,22",
                  "19760,95",
                  GeneralTotal2026,
                  "31.12.2018"},
             Case{{"--vat-rate", "12.5"}, "0,125", "11227,81", "109134,33", nullptr},
         }) {
        const Outcome r = calc(c.options + QStringList{general});
        EXPECT_EQ(r.status, 0) << r.err.toStdString();
        EXPECT_EQ(r.value("VatRate"), c.vatRate) << c.options.join(' ').toStdString();
        EXPECT_EQ(r.value("VatSum"), c.vatSum);
        EXPECT_EQ(r.value("#суммаИНДСЭКС&"), c.total);
        // A null date marks a case without --date, which expects today.
        EXPECT_EQ(r.value("#ЧИСЛО&"), c.date ? QString::fromUtf8(c.date) : today);
    }
    // A boiler report dated after the change shows 22% in #Nds& and a larger total and words.
    const Outcome boiler = calc({"--date", "2026-01-05", file("b.rvj", BoilerDefaults)});
    EXPECT_EQ(boiler.value("#Nds&"), "22%");
    EXPECT_EQ(boiler.value("#сумм10&"), BoilerTotal2026);
    EXPECT_EQ(boiler.out.last(),
              "#прописью&\tПятьдесят девять тысяч восемьсот девяносто рублей 13 копеек");
}

TEST_F(Calc, MalformedDateOrRateIsAUsageError)
{
    const QString general = file("g.rvj", workedExample());
    // The date must be an ISO date that exists and is not empty; the rate must be a number, not
    // negative, and less than 100.
    for (const QStringList &options :
         {QStringList{"--date", "10.12.2026"}, QStringList{"--date", "2026-02-30"},
          QStringList{"--date", ""}, QStringList{"--vat-rate", "100"},
          QStringList{"--vat-rate", "-5"}, QStringList{"--vat-rate", "двадцать"}}) {
        const Outcome r = calc(options + QStringList{general});
        // Exit code 2 means a usage error; the message names the option at fault and no quantity
        // is printed.
        EXPECT_EQ(r.status, 2) << options.join(' ').toStdString();
        EXPECT_TRUE(r.err.contains(options.front())) << r.err.toStdString();
        EXPECT_TRUE(r.out.isEmpty());
    }
}

TEST_F(Calc, SaveGivesBackTheSameBytes)
{
    // --save writes the loaded file back, and the bytes must match for both kinds of report.
    for (const QStringList &lines : {workedExample(), BoilerDefaults}) {
        const QString in = file("in.rvj", lines);
        const QString out = dir.filePath("out.rvj");
        EXPECT_EQ(calc({"--save", out, in}).status, 0);
        QFile a(in), b(out);
        ASSERT_TRUE(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
        EXPECT_EQ(a.readAll(), b.readAll());
    }
}

TEST_F(Calc, PdfHoldsEveryValue)
{
    const QString pdf = dir.filePath("смета.pdf");
    const Outcome r = calc({"--pdf", pdf, file("g.rvj", workedExample())});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    QProcess text;
    // pdftotext, from the poppler tools, prints the PDF's text to standard output when given "-".
    text.start("pdftotext", {pdf, "-"});
    ASSERT_TRUE(text.waitForFinished());
    QString printed = QString::fromUtf8(text.readAllStandardOutput());
    // Whitespace is removed from both the PDF text and each value, so a value broken across lines
    // in the PDF still matches.
    printed.remove(QRegularExpression("\\s"));
    for (const QString &line : r.out.mid(27)) {
        QString value = line.section(u'\t', 1);
        value.remove(QRegularExpression("\\s"));
        EXPECT_TRUE(printed.contains(value)) << line.toStdString();
    }
}

// Every quantity of an outcome as a number, whatever the decimal separator it was printed with.
QMap<QString, double> quantitiesOf(const Outcome &r)
{
    // Only lines whose value converts are kept, so texts such as "105,99 руб/кв.м" drop out.
    QMap<QString, double> numbers;
    for (const QString &line : r.out) {
        bool ok = false;
        const double value = line.section(u'\t', 1).replace(u',', u'.').toDouble(&ok);
        // Lines starting with '#' are template replacements, not quantities, and are left out even
        // when their value is numeric.
        if (ok && !line.startsWith(u'#'))
            numbers[line.section(u'\t', 0, 0)] = value;
    }
    return numbers;
}

// A report file keeps its meaning under either decimal separator: written under Russian
// settings, computed under English ones (and saved and loaded again there), it gives the same
// quantities; a text that converts neither way behaves alike under both.
TEST_F(Calc, ReportFilesGiveTheSameQuantitiesUnderEitherSeparator)
{
    QStringList general = workedExample();
    general[3] = "31500,5";  // salary
    general[7] = "1250,5";   // electricity, thousand kWh
    general[21] = "1500,75"; // floor area
    QStringList boiler = BoilerDefaults;
    boiler[14] = "0,6";
    QStringList neither = workedExample();
    neither[8] = "1,2,3"; // heat: counts as 0 under both
    for (const QStringList &lines : {general, boiler, neither}) {
        const QString path = file("ru.rvj", lines);
        const Outcome russian = calc({path}, "ru_RU.UTF-8");
        ASSERT_EQ(russian.status, 0) << russian.err.toStdString();
        const QString saved = dir.filePath("en.rvj");
        // The English run also saves the file, so the reload below tests what was written under
        // English settings.
        const Outcome english = calc({"--save", saved, path}, "en_US.UTF-8");
        ASSERT_EQ(english.status, 0) << english.err.toStdString();
        EXPECT_EQ(quantitiesOf(english), quantitiesOf(russian)) << lines.join('|').toStdString();
        // Guards against a trivial match: had the salary been read as 0 under both settings, the
        // maps would agree yet the wage would be zero.
        EXPECT_GT(quantitiesOf(russian).value("HourlyWage"), 0);
        const Outcome reloaded = calc({saved}, "en_US.UTF-8");
        EXPECT_EQ(quantitiesOf(reloaded), quantitiesOf(russian)) << lines.join('|').toStdString();
    }
    // A salary that converts neither way is named on loading, then fails at its step.
    QStringList broken = BoilerDefaults;
    broken[3] = "1,2,3";
    for (const char *locale : {"ru_RU.UTF-8", "en_US.UTF-8"}) {
        const Outcome r = calc({file("broken.rvj", broken)}, locale);
        // Exit 1, not 2: the arguments are right and the failure comes from the report's content.
        // The same two messages are expected under both locales, a loading warning and then the
        // step's failure.
        EXPECT_EQ(r.status, 1) << locale;
        EXPECT_EQ(r.err, "Предупреждение (файл отчета): строка 4, \"1,2,3\": не число\n"
                         "'1,2,3' is not a valid floating point value.\n")
            << locale;
    }
}

TEST_F(Calc, PdfAndOdtAtOnce)
{
    const QString pdf = dir.filePath("смета.pdf");
    const QString odt = dir.filePath("смета.odt");
    const Outcome r = calc({"--odt", odt, "--pdf", pdf, file("b.rvj", BoilerDefaults)});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    QFile pdfFile(pdf), odtFile(odt);
    ASSERT_TRUE(pdfFile.open(QIODevice::ReadOnly));
    ASSERT_TRUE(odtFile.open(QIODevice::ReadOnly));
    // A PDF starts with "%PDF-"; an ODF package keeps its mimetype entry uncompressed, so the
    // media type can be found in the raw bytes.
    EXPECT_TRUE(pdfFile.read(5) == "%PDF-");
    EXPECT_TRUE(odtFile.readAll().contains("application/vnd.oasis.opendocument.text"));
}

// A firm's own copy of a template in its data folder is the one filled.
TEST_F(Calc, TheUsersOwnTemplateComesFirst)
{
    // The program ships its templates beside its executable; dalko-t.rv is the one filled for
    // boiler reports.
    const QString shipped = QFileInfo(QStringLiteral(DALKO_CALC)).absolutePath() + "/dalko-t.rv";
    QFile original(shipped);
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    QByteArray html = original.readAll();
    // The marker is put before the body tag, so finding it in the PDF proves that this copy was
    // filled and not the shipped one.
    html.replace("<body", "<p>СВОЙ-БЛАНК-ФИРМЫ</p><body");
    ASSERT_TRUE(QDir(dir.path()).mkpath("data/dalko"));
    QFile own(dir.filePath("data/dalko/dalko-t.rv"));
    ASSERT_TRUE(own.open(QIODevice::WriteOnly));
    own.write(html);
    own.close();
    const QString pdf = dir.filePath("своя.pdf");
    // The fourth argument gives run a data folder, so data/dalko under it is the first place a
    // template is looked for.
    const Outcome r = run(DALKO_CALC, {"--pdf", pdf, file("b.rvj", BoilerDefaults)}, "ru_RU.UTF-8",
                          dir.filePath("data"));
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    QProcess text;
    text.start("pdftotext", {pdf, "-"});
    ASSERT_TRUE(text.waitForFinished());
    EXPECT_TRUE(QString::fromUtf8(text.readAllStandardOutput()).contains("СВОЙ-БЛАНК-ФИРМЫ"));
}

// With no template in any of the places it is looked for, an estimate fails with the message
// naming them, and the quantities are still given.
TEST_F(Calc, NoTemplateAnywhere)
{
    // A template installed system-wide would be found, and the failure could not be shown.
    if (QFileInfo::exists(estimate::systemTemplateFolder() + "/dalko-en.rv"))
        GTEST_SKIP() << "the templates are installed in "
                     << estimate::systemTemplateFolder().toStdString();
    // A copy of the program in a folder of its own, with no template beside it.
    ASSERT_TRUE(QDir(dir.path()).mkpath("bin"));
    // The copied program has no templates beside it, so every place it looks is empty.
    const QString calc = dir.filePath("bin/dalko-calc");
    ASSERT_TRUE(QFile::copy(DALKO_CALC, calc));
    const QString report = file("g.rvj", workedExample());
    Outcome r = run(calc, {"--date", "2018-12-31", "--pdf", dir.filePath("смета.pdf"), report},
                    "ru_RU.UTF-8");
    EXPECT_EQ(r.status, 1);
    // The message lists the places in their search order: the user's data folder, /etc/dalko, then
    // the folder of the program.
    EXPECT_EQ(r.err, "Не найден шаблон сметы \"dalko-en.rv\". Искали:\n"
                     "/nonexistent/dalko-tests/data/dalko/dalko-en.rv\n"
                     "/etc/dalko/dalko-en.rv\n" +
                         dir.filePath("bin/dalko-en.rv") + ".\n");
    // The quantities and replacements are still printed although the estimate fails, and no PDF is
    // left behind.
    EXPECT_EQ(r.value("Label11"), GeneralTotal + " руб");
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("смета.pdf")));

    // Without an output option no template is needed, so the same copy succeeds.
    r = run(calc, {report}, "ru_RU.UTF-8");
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
}

TEST_F(Calc, CheckTemplate)
{
    // With no file given the template found for the kind is reported; general reports use
    // dalko-en.rv.
    Outcome r = calc({"--check-template", "general"});
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, QStringList{"Шаблон: " + QFileInfo(QStringLiteral(DALKO_CALC)).absolutePath() +
                                 "/dalko-en.rv"});

    const QString shipped = QFileInfo(QStringLiteral(DALKO_CALC)).absolutePath() + "/dalko-t.rv";
    QFile original(shipped);
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    QByteArray html = original.readAll();
    ASSERT_TRUE(html.contains("#к6&"));
    // Swapping the Cyrillic letter for a Latin one leaves a name that looks the same but no longer
    // matches; the checker exits 1 and lists both the missing placeholder and the unknown one,
    // once each.
    html.replace("#к6&", "#k6&"); // a Latin k
    QFile edited(dir.filePath("правка.rv"));
    ASSERT_TRUE(edited.open(QIODevice::WriteOnly));
    edited.write(html);
    edited.close();
    r = calc({"--check-template", "boiler", edited.fileName()});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out.front(), "Шаблон: " + edited.fileName());
    EXPECT_EQ(r.out.filter("#к6&").size(), 1) << r.out.join('\n').toStdString();
    EXPECT_EQ(r.out.filter("#k6&").size(), 1) << r.out.join('\n').toStdString();

    // A template file that does not exist fails with 1 and is named; an unknown kind is a usage
    // error, code 2.
    r = calc({"--check-template", "general", dir.filePath("нет.rv")});
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(r.err.contains("нет.rv")) << r.err.toStdString();
    EXPECT_EQ(calc({"--check-template", "котельная"}).status, 2);
}

TEST_F(Calc, ErrorsAndExitCodes)
{
    Outcome r = calc({dir.filePath("нет.rvj")});
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(r.err.startsWith("Cannot open file")) << r.err.toStdString();
    EXPECT_TRUE(r.out.isEmpty());

    // A kind forced against the file's own fails with 1, and the message names the boiler report.
    r = calc({"--kind", "general", file("b.rvj", BoilerDefaults)});
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(r.err.contains("котельной")) << r.err.toStdString();
    EXPECT_TRUE(r.out.isEmpty());

    // A failing recomputation: the quantities as they stand, no replacements.
    QStringList lines = workedExample();
    // An empty value at index 5 cannot be read as a number, and recomputation stops at that step.
    lines[5] = "";
    r = calc({"--pdf", dir.filePath("x.pdf"), file("p.rvj", lines)});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "'' is not a valid floating point value.\n");
    // Only the 27 quantities are printed, with no replacements: OverheadSum keeps its value
    // computed before the step, while ProfitSum and Label11 show zero, and no PDF is written.
    EXPECT_EQ(r.out.size(), 27);
    EXPECT_EQ(r.value("OverheadSum"), "14999,88");
    EXPECT_EQ(r.value("ProfitSum"), "0");
    EXPECT_EQ(r.value("Label11"), "0 руб.");
    EXPECT_FALSE(QFile::exists(dir.filePath("x.pdf")));

    r = calc({"--print", file("b.rvj", BoilerDefaults)});
    EXPECT_EQ(r.status, 1);
    // Printing fails with exit 1 and a message that mentions the printer.
    EXPECT_TRUE(r.err.contains("принтер")) << r.err.toStdString();

    EXPECT_EQ(calc({}).status, 2);
    EXPECT_EQ(calc({"--kind", "house", "a.rvj"}).status, 2);
    EXPECT_EQ(calc({"--bogus", "a.rvj"}).status, 2);
    r = calc({"--help"});
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(r.out.join('\n').contains("dalko-calc"));
}

// A value holding a NUL keeps its line: the NUL shows as U+FFFD and the next name starts the
// next line.
TEST_F(Calc, NulInAValueKeepsOneLinePerName)
{
    QStringList lines = workedExample();
    lines[0] = "ООО #Заказчик";
    QByteArray bytes = report::encode(lines);
    // Every '#' byte of the encoded file becomes NUL, which puts a NUL inside the customer's name.
    bytes.replace('#', '\0');
    const QString path = dir.filePath("nul.rvj");
    QFile out(path);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(bytes);
    out.close();

    const Outcome r = calc({path});
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    // The same 68 lines as a clean file, each with exactly one tab: the NUL neither ends its line
    // nor merges it with the next, and #РайК& still reads 15.
    ASSERT_EQ(r.out.size(), 9 + 2 + 14 + 2 + 41);
    for (const QString &line : r.out)
        EXPECT_EQ(line.count(u'\t'), 1) << line.toStdString();
    EXPECT_EQ(r.value("#форма&"), QStringLiteral("ООО \uFFFDЗаказчик"));
    EXPECT_EQ(r.value("#РайК&"), "15");
}

// A UTF-16 report file with half a surrogate pair in the customer's name: the estimate is
// whole, with U+FFFD in its place, and the warning names the line.
TEST_F(Calc, ALoneSurrogateIsReplacedAndNamed)
{
    QStringList lines = workedExample();
    lines[0] = QStringLiteral("ООО ") + QChar(0xD800) + QStringLiteral("Заказчик");
    // FF FE is the UTF-16 little-endian byte order mark; each QChar's two bytes are then copied in
    // host order, with CRLF after every line including the last.
    QByteArray bytes("\xFF\xFE");
    for (const QChar c : lines.join("\r\n") + "\r\n")
        bytes += QByteArray::fromRawData(reinterpret_cast<const char *>(&c), 2);
    const QString path = dir.filePath("utf16.rvj");
    QFile out(path);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(bytes);
    out.close();

    // An ODT is asked for, so the template is filled with the name; the lone surrogate gives only
    // a warning and the exit code stays 0.
    const Outcome r = calc({"--odt", dir.filePath("смета.odt"), path});
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_EQ(r.value("#форма&"), QStringLiteral("ООО \uFFFDЗаказчик"));
    EXPECT_TRUE(r.err.contains(QStringLiteral("Предупреждение (файл отчета): строка 1, \"ООО "
                                              "\uFFFDЗаказчик\": знак, которого нет в Юникоде")))
        << r.err.toStdString();
}

TEST_F(Calc, UsageErrorsExitWithTwoAndWriteNothing)
{
    const QString report = file("g.rvj", workedExample());
    const QString written = dir.filePath("written");
    // Empty output paths, two report files, --kind with no value after it, an unknown template
    // kind, --check-template mixed with an output, and two template files. The fourth case pairs a
    // valid --save with an empty --pdf, to show that nothing is saved before all the arguments are
    // checked.
    const QStringList wrong[] = {
        {"--save", "", report},
        {"--pdf", "", report},
        {"--odt", "", report},
        {"--save", written, "--pdf", "", report},
        {"--pdf", written, report, report},
        {"--kind", report},
        {"--check-template", "house"},
        {"--check-template", "general", "--pdf", written},
        {"--check-template", "boiler", "a.rv", "b.rv"},
    };
    for (const QStringList &args : wrong) {
        const Outcome r = calc(args);
        EXPECT_EQ(r.status, 2) << args.join(' ').toStdString();
        EXPECT_TRUE(r.out.isEmpty());
        EXPECT_TRUE(r.err.contains("dalko-calc --help")) << r.err.toStdString();
        // The same path is checked after every case, so no case may write it.
        EXPECT_FALSE(QFile::exists(written));
    }
}

// Qt's own texts follow the user's language; the program's are Russian in any.
TEST_F(Calc, HelpAndVersion)
{
    Outcome r = calc({"--version"});
    EXPECT_EQ(r.status, 0);
    // The macro is a string literal, so it joins "dalko-calc " at compile time.
    EXPECT_EQ(r.out, QStringList{"dalko-calc " DALKO_VERSION});

    r = calc({"--help"});
    EXPECT_EQ(r.status, 0);
    const QString russian = r.out.join('\n');
    for (const char *text : {"Использование:", "--kind <general|boiler>", "--odt <OUT.odt>",
                             "--check-template <general|boiler>", "Записать файл отчета"})
        EXPECT_TRUE(russian.contains(QString::fromUtf8(text))) << text;

    // --help-all adds Qt's own options to the program's.
    r = calc({"--help-all"});
    EXPECT_EQ(r.status, 0);
    const QString all = r.out.join('\n');
    EXPECT_TRUE(all.contains("--check-template") && all.contains("-platform")) << all.toStdString();

    // Under C the heading comes from Qt in English while the program's own option texts stay
    // Russian.
    r = calc({"--help"}, "C.UTF-8");
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(r.out.join('\n').startsWith("Usage:"));
    EXPECT_TRUE(r.out.join('\n').contains("Записать файл отчета"));
    r = calc({"--bogus", "a.rvj"}, "C.UTF-8");
    EXPECT_TRUE(r.err.contains("Unknown option 'bogus'")) << r.err.toStdString();
    // The same unknown option is reported in English under C and in Russian under the default
    // locale.
    r = calc({"--bogus", "a.rvj"});
    EXPECT_TRUE(r.err.contains("Неизвестный параметр «bogus»")) << r.err.toStdString();
}

// The window program answers --help and --version without a display (help2man needs no
// desktop), and refuses wrong arguments before it would need one.
TEST(Dalko, CommandLineWithoutADisplay)
{
    Outcome r = run(DALKO, {"--version"}, "ru_RU.UTF-8");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, QStringList{"dalko " DALKO_VERSION});
    r = run(DALKO, {"--help"}, "ru_RU.UTF-8");
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(r.out.join('\n').contains("ФАЙЛ.rvj"));
    r = run(DALKO, {"--help-all"}, "ru_RU.UTF-8");
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(r.out.join('\n').contains("-platform")) << r.out.join('\n').toStdString();
    // Two report files or an unknown option give code 2 without a display ever being needed.
    EXPECT_EQ(run(DALKO, {"a.rvj", "b.rvj"}, "ru_RU.UTF-8").status, 2);
    EXPECT_EQ(run(DALKO, {"--bogus"}, "ru_RU.UTF-8").status, 2);
    // A well-formed call goes on to need a display and exits with 1, naming its absence.
    r = run(DALKO, {"a.rvj"}, "ru_RU.UTF-8");
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(r.err.contains("нет графического дисплея")) << r.err.toStdString();
}

} // namespace
