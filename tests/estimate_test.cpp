/*
 * Tests the estimate code in three groups. The first covers the replacement lists that
 * generalReplacements and boilerReplacements build from worked inputs, checked value by value. The
 * second covers DocumentFiller, which opens an HTML template, replaces placeholders in it and
 * renders PDF and ODT bytes. The third covers checkTemplate, which compares a template's
 * placeholders with those of an estimate. The builders generalExample and boilerDefaults run the
 * cost recomputation first, so a test starts from a filled cost block and may then overwrite
 * single fields before asking for replacements. Filler tests write templates into a temporary
 * folder per test, while shipped templates are read from the test executable's folder.
 */
#include "estimate/boilerestimate.h"
#include "estimate/filler.h"
#include "estimate/generalestimate.h"
#include "estimate/templatecheck.h"
#include "estimate/templatefiles.h"
#include "vatlaw.h"
#include "worked_examples.h"

#include "error_message.h"
#include "qstring_print.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QUrl>
#include <QXmlStreamReader>
#include <private/qzipreader_p.h>

#include <sys/stat.h>

#include <gtest/gtest.h>

using namespace dalko;
using namespace dalko::test;
using namespace dalko::estimate;

namespace {

// Keeps only the values, in list order, so a whole replacement list can be compared with one
// expected QStringList.
QStringList values(const QList<Replacement> &list)
{
    QStringList texts;
    for (const Replacement &r : list)
        texts << r.value;
    return texts;
}

QString valueOf(const QList<Replacement> &list, const QString &placeholder)
{
    // Takes the first entry with this placeholder. When none exists, the test is marked failed
    // with the placeholder's name, and a null QString is returned instead of dereferencing end().
    const auto found = std::find_if(list.begin(), list.end(), [&](const Replacement &r) {
        return r.placeholder == placeholder;
    });
    EXPECT_NE(found, list.end()) << placeholder.toStdString();
    return found != list.end() ? found->value : QString();
}

// The method's worked example, by default dated in the years of its 18 %.
GeneralInputs generalExample(const QDate &date = MethodDate)
{
    GeneralInputs in;
    in.first = {"ООО «Заказчик»", "г. Зарбинск", "Школа", ExampleFinancial};
    in.fuelTotal = 100;
    in.baseNorm = 200;
    // The cost block is recomputed from the same financial data, fuel total and base norm as the
    // inputs, at the VAT rate EstimateTerms gives for the date. recomputeCost writes into in.cost,
    // and the display values in shown are not used afterwards.
    general::CostInputs cost;
    cost.financial = ExampleFinancial;
    cost.baseNorm = 200;
    cost.fuelTotal = 100;
    cost.area = "1000";
    cost.decimal = u',';
    cost.vatRate = EstimateTerms{date, std::nullopt}.vatRate();
    general::CostDisplay shown;
    general::recomputeCost(cost, in.cost, shown);
    // The comma decimal and the dd.MM.yyyy format are what make the expected texts read as
    // "8982,25" and "31.12.2018".
    in.format.decimal = u',';
    in.format.shortDateFormat = "dd.MM.yyyy";
    in.date = date;
    return in;
}

TEST(GeneralEstimate, WorkedExample)
{
    const QList<Replacement> list = generalReplacements(generalExample());
    // The list's length and order are fixed, because the tests address entries both by index and
    // by placeholder.
    ASSERT_EQ(list.size(), 41);
    EXPECT_EQ(list[0].placeholder, "#номер&");
    EXPECT_EQ(list[1].placeholder, "#ЧИСЛО&");
    EXPECT_EQ(list[39].placeholder, "#РайК&");
    EXPECT_EQ(list[40].placeholder, "#прописью&");
    // The number is the register's to give.
    const QStringList expected{"",
                               "31.12.2018",
                               "8982,25",
                               "8982,25",
                               "26946,75",
                               "17964,5",
                               "13473,38",
                               "13473,38",
                               "89822,5",
                               "НДС",
                               " ",
                               "18%",
                               "16168,05",
                               "105990,55",
                               "8%",
                               "8479,24",
                               GeneralTotal,
                               "ООО «Заказчик»",
                               "42856,8",
                               "100",
                               "200",
                               "1,2",
                               "1",
                               "1",
                               "178,57",
                               "14999,88",
                               "57856,68",
                               "20249,84",
                               "78106,52",
                               "11715,98",
                               "89822,5",
                               "НДС",
                               "105990,55",
                               GeneralTotal,
                               "Сметорий. Кэ=8% Таблица 1",
                               "Школа",
                               "г. Зарбинск",
                               "35",
                               "35",
                               "15",
                               "Сто четырнадцать тысяч четыреста шестьдесят девять рублей "
                               "79 копеек"};
    // Worked figures: 89822,5 × 18 % = 16168,05, giving 105990,55 with VAT. 8 % of that is
    // 8479,244, rounded to 8479,24, and the words name 114469,79, the sum of the two. The lower
    // block chains the same way: 42856,8 + 14999,88 = 57856,68; plus 35 % (20249,84) is 78106,52;
    // plus 15 % (11715,98) is 89822,5.
    EXPECT_EQ(values(list), expected);
}

TEST(GeneralEstimate, WorkedExampleDated2026)
{
    // Only the date changes, so EstimateTerms picks another rate. 89822,5 × 22 % = 19760,95,
    // giving 109583,45 with VAT; 8 % of that is 8766,676, rounded to 8766,68; the words name
    // 118350,13.
    const QList<Replacement> list = generalReplacements(generalExample(QDate(2026, 12, 10)));
    EXPECT_EQ(valueOf(list, "#ЧИСЛО&"), "10.12.2026");
    EXPECT_EQ(valueOf(list, "#НДС%&"), "22%");
    EXPECT_EQ(valueOf(list, "#НДС&"), "19760,95");
    EXPECT_EQ(valueOf(list, "#суммаИНДС&"), "109583,45");
    EXPECT_EQ(valueOf(list, "#ЭКС&"), "8766,68");
    EXPECT_EQ(valueOf(list, "#суммаИНДСЭКС&"), GeneralTotal2026);
    EXPECT_EQ(valueOf(list, "#прописью&"),
              "Сто восемнадцать тысяч триста пятьдесят рублей 13 копеек");
}

TEST(GeneralEstimate, WithoutVatAndWithoutExpertise)
{
    GeneralInputs in = generalExample();
    // The rate and sum are set directly in in.cost after recomputation, and the expected texts
    // follow those fields: a zero rate switches all three VAT texts to the exempt wording.
    in.cost.VatRate = 0;
    in.cost.VatSum = 0;
    QList<Replacement> list = generalReplacements(in);
    EXPECT_EQ(valueOf(list, "#НДС+текст&"), "НДС (не облагается)");
    EXPECT_EQ(valueOf(list, "#НДС+т&"), "НДС (не облагается)");
    EXPECT_EQ(valueOf(list, "#НС&"), "НДС (не облагается)");
    EXPECT_EQ(valueOf(list, "#НДС%&"), "0%");
    EXPECT_EQ(valueOf(list, "#НДС&"), "0");

    in = generalExample();
    in.cost.ExpertiseRate = 0;
    in.cost.ExpertiseSum = 0;
    list = generalReplacements(in);
    EXPECT_EQ(valueOf(list, "#ЭКС%&"), "0%");
    EXPECT_EQ(valueOf(list, "#ЭКС&"), "0");
    EXPECT_EQ(valueOf(list, "#суммаИНДСЭКС&"), valueOf(list, "#суммаИНДС&"));
    EXPECT_EQ(valueOf(list, "#сумм10&"), valueOf(list, "#суммаИНДС&"));
    EXPECT_EQ(valueOf(list, "#ЭксТ&"), "Не подлежит экспертизе");

    // Only the rate returns, as 0,075, while ExpertiseSum stays 0. The rate prints with the comma
    // decimal as 7,5 %, both on its own and inside the note.
    in.cost.ExpertiseRate = 0.075;
    list = generalReplacements(in);
    EXPECT_EQ(valueOf(list, "#ЭКС%&"), "7,5%");
    EXPECT_EQ(valueOf(list, "#ЭксТ&"), "Сметорий. Кэ=7,5% Таблица 1");
    // The general estimate prints the overheads text exactly as typed, leading zero and ",0"
    // included, unlike the boiler test below, which turns "35,0" into 35.
    in.first.financial.overheads = "035,0";
    EXPECT_EQ(valueOf(generalReplacements(in), "#НакР&"), "035,0");
}

// The page's defaults, by default dated in the years of the method's 18 %.
BoilerInputs boilerDefaults(const QDate &date = MethodDate)
{
    BoilerInputs in;
    in.first = {"не задано", "не задано", "не задано", ExampleFinancial};
    in.boilerCount = "1";
    in.boilerKind = "Котельная с водогрейными котлами";
    in.capacity = "менее 0,5 Гкал/час";
    in.firingModes = "1";
    // setDefaultFactors fills the factors in in.cost, and recalculate then works on those factors
    // with the financial data and the VAT rate for the date.
    boiler::setDefaultFactors(in.cost);
    boiler::RecalcInputs recalc;
    recalc.financial = ExampleFinancial;
    recalc.decimal = u',';
    recalc.vatRate = EstimateTerms{date, std::nullopt}.vatRate();
    boiler::recalculate(recalc, in.cost);
    in.format.decimal = u',';
    in.date = date;
    return in;
}

TEST(BoilerEstimate, DefaultInputs)
{
    const QList<Replacement> list = boilerReplacements(boilerDefaults());
    // 36 entries, with both Latin and Cyrillic placeholder names, so the Latin one at index 19 and
    // the final amount in words are pinned below.
    ASSERT_EQ(list.size(), 36);
    const QStringList expected{"",
                               "31.12.2018",
                               "не задано",
                               "не задано",
                               "не задано",
                               "1",
                               "Котельная с водогрейными котлами",
                               "менее 0,5 Гкал/час",
                               "90",
                               "0,5",
                               "0,9",
                               "0,9",
                               "178,57",
                               "6508,88",
                               "1",
                               "85",
                               "1",
                               "15178,45",
                               "21687,33",
                               "35",
                               "7590,57",
                               "29277,9",
                               "35",
                               "10247,27",
                               "39525,17",
                               "15",
                               "5928,78",
                               "45453,95",
                               "НДС",
                               "18%",
                               "8181,71",
                               "53635,66",
                               "Сметорий. Кэ=8% Таблица №1",
                               "4290,85",
                               BoilerTotal,
                               "Пятьдесят семь тысяч девятьсот двадцать шесть рублей 51 копейка"};
    // The chain: 6508,88 + 15178,45 = 21687,33. Adding 35 % (7590,5655, rounded to 7590,57) gives
    // 29277,9, another 35 % (10247,27) gives 39525,17, and 15 % (5928,78) gives 45453,95. VAT at
    // 18 %, 8181,71, makes 53635,66. 8 % of that is 4290,85, and the words name 57926,51, their
    // sum.
    EXPECT_EQ(values(list), expected);
    EXPECT_EQ(list[19].placeholder, "#NakR&");
    EXPECT_EQ(list.last().placeholder, "#прописью&");
}

TEST(BoilerEstimate, DefaultInputsDated2026)
{
    // 22 % of 45453,95 is 9999,869, rounded to 9999,87, so the total with VAT becomes 55453,82.
    const QList<Replacement> list = boilerReplacements(boilerDefaults(QDate(2026, 1, 5)));
    EXPECT_EQ(valueOf(list, "#ЧИСЛО&"), "05.01.2026");
    EXPECT_EQ(valueOf(list, "#Nds&"), "22%");
    EXPECT_EQ(valueOf(list, "#НДС&"), "9999,87");
    EXPECT_EQ(valueOf(list, "#сумм9&"), "55453,82");
    EXPECT_EQ(valueOf(list, "#сумм10&"), BoilerTotal2026);
}

TEST(BoilerEstimate, SplitLabourCanDifferByAKopeck)
{
    BoilerInputs in = boilerDefaults();
    // The boiler count and capacity are chosen by index, and the sums are recalculated at a fixed
    // 18 % rather than the date's rate.
    boiler::chooseBoilerCount(1, in.cost);
    boiler::chooseCapacity(0, in.cost);
    boiler::RecalcInputs recalc;
    recalc.financial = ExampleFinancial;
    recalc.decimal = u',';
    recalc.vatRate = 0.18;
    boiler::recalculate(recalc, in.cost);
    const QList<Replacement> list = boilerReplacements(in);
    // The two labour parts are rounded separately: 21696,26 + 27321,21 = 49017,47, yet the total
    // is 49017,46, one kopeck less, and the test keeps that difference.
    EXPECT_EQ(valueOf(list, "#сумм1&"), "21696,26");
    EXPECT_EQ(valueOf(list, "#сумм2&"), "27321,21");
    EXPECT_EQ(valueOf(list, "#сумм11&"), "49017,46");
}

TEST(BoilerEstimate, PercentagesAreConvertedBeforeAnythingIsFilled)
{
    BoilerInputs in = boilerDefaults();
    // A profit typed as "35,0" is printed as the number 35, so this percentage is parsed before
    // any value is formatted.
    in.first.financial.profit = "35,0";
    EXPECT_EQ(valueOf(boilerReplacements(in), "#SmetP&"), "35");
    in.first.financial.overheads = "";
    // An empty overheads field ends the call with this error text instead of producing a list.
    EXPECT_EQ(errorBoxText(test::errorMessage([&] { boilerReplacements(in); })),
              "'' is not a valid floating point value.");
    in = boilerDefaults();
    // From fresh defaults, a zero VAT rate prints the exempt text and 0 %, and an expertise rate
    // of 0,07 prints as 7 % in the note.
    in.cost.VatRate = 0;
    in.cost.ExpertiseRate = 0.07;
    const QList<Replacement> list = boilerReplacements(in);
    EXPECT_EQ(valueOf(list, "#NdsT&"), "НДС не облагается");
    EXPECT_EQ(valueOf(list, "#Nds&"), "0%");
    EXPECT_EQ(valueOf(list, "#ЭксТ&"), "Сметорий. Кэ=7% Таблица №1");
}

// Each test gets its own temporary folder. fixture wraps the given body in an HTML page with a
// UTF-8 meta tag and always writes it as template.rv, so a second call overwrites the first
// template.
class Filler : public ::testing::Test {
  protected:
    QString fixture(const QByteArray &html)
    {
        const QString path = dir.filePath("template.rv");
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write("<html><head><meta charset=\"utf-8\"></head><body>" + html + "</body></html>");
        return path;
    }
    QTemporaryDir dir;
};

TEST_F(Filler, ReplacesEveryOccurrenceAndOnlyWholePlaceholders)
{
    // "#сумм1&" is not contained in "#сумм10&", because "0" follows the "1" there. Replacing the
    // shorter one therefore leaves the longer one intact, as the check after the first call
    // confirms.
    const QString path = fixture(
        "<p>#сумм1& и #сумм10&</p><table><tr><td>#сумм1&</td><td>#сумм1&#сумм1&</td></tr></table>");
    QFile original(path);
    original.open(QIODevice::ReadOnly);
    const QByteArray before = original.readAll();
    DocumentFiller filler;
    filler.open(path);
    filler.replaceAll("#сумм1&", "1");
    EXPECT_TRUE(filler.plainText().contains("#сумм10&"));
    filler.replaceAll("#сумм10&", "10");
    // A placeholder the template lacks is no error and leaves the text unchanged.
    filler.replaceAll("#нет&", "x");
    const QString text = filler.plainText();
    EXPECT_TRUE(text.startsWith("1 и 10")) << text.toStdString();
    // Five ones: two in "1 и 10" and one for each of the three occurrences in the cells.
    EXPECT_EQ(text.count("1"), 5);
    EXPECT_FALSE(text.contains("#"));
    // The file on disk is compared byte for byte with what was read before the filler opened it.
    original.seek(0);
    EXPECT_EQ(original.readAll(), before);
}

// A value is final: what it brings in is never taken for a placeholder, whatever the order.
TEST_F(Filler, ValuesAreInsertedNeverSearched)
{
    DocumentFiller filler;
    filler.open(fixture("<p>[#a&][#b&][#c&] ##b& #a#c& #b</p>"));
    // #a& becomes the text "#b&", which is not then turned into B. #c& becomes empty, so "#a#c&"
    // leaves "#a", and the inner "#b&" of "##b&" is still found. The second pair for #a& has no
    // effect, since the first value is kept. Only #нет&, absent from the template, is returned as
    // missing.
    const QStringList missing =
        filler.fill({{"#a&", "#b&"}, {"#b&", "B"}, {"#c&", ""}, {"#a&", "#a&#a&"}, {"#нет&", "x"}});
    EXPECT_EQ(filler.plainText(), "[#b&][B][] #B #a #b");
    EXPECT_EQ(missing, QStringList{"#нет&"});
}

// For ordinary values, whose texts hold no placeholder, the one pass makes the very document
// that replacing one placeholder after another made, so the printed estimate stays the same.
TEST_F(Filler, OrdinaryEstimatesAreFilledAsBefore)
{
    // Both shipped templates are filled with the worked-example lists, once by fill and once by
    // replaceAll for each pair in order. fill must report nothing missing, and the two documents
    // must give identical HTML.
    const std::pair<const char *, QList<Replacement>> estimates[] = {
        {"dalko-en.rv", generalReplacements(generalExample())},
        {"dalko-t.rv", boilerReplacements(boilerDefaults())},
    };
    for (const auto &[name, replacements] : estimates) {
        const QString path = QDir(QCoreApplication::applicationDirPath()).filePath(name);
        DocumentFiller onePass, oneByOne;
        onePass.open(path);
        EXPECT_EQ(onePass.fill(replacements), QStringList()) << name;
        oneByOne.open(path);
        for (const Replacement &replacement : replacements)
            oneByOne.replaceAll(replacement.placeholder, replacement.value);
        EXPECT_EQ(onePass.document().toHtml(), oneByOne.document().toHtml()) << name;
    }
}

TEST_F(Filler, TemplateWithoutAnyPlaceholderIsRefused)
{
    DocumentFiller filler;
    const QString path = fixture("<p>Смета</p>");
    filler.open(path);
    // Neither placeholder occurs, so fill raises an error naming the template's full path and the
    // first placeholder of the list.
    const QString message = test::errorMessage([&] { filler.fill({{"#a&", "1"}, {"#b&", "2"}}); });
    EXPECT_EQ(message, QStringLiteral("В шаблоне сметы \"%1\" нет ни одной метки этой сметы (#a& "
                                      "и других): смета вышла бы пустой. Проверьте, тот ли это "
                                      "шаблон")
                           .arg(path));
}

TEST_F(Filler, KeepsTheFormatOfThePlaceholder)
{
    DocumentFiller filler;
    // The value takes the bold weight and 20 pt size of the run that held the placeholder.
    filler.open(fixture("<p>обычный <b><span style=\"font-size:20pt\">#итог&</span></b></p>"));
    filler.replaceAll("#итог&", BoilerTotal);
    const QTextCursor found = filler.document().find(BoilerTotal);
    ASSERT_FALSE(found.isNull());
    EXPECT_EQ(found.charFormat().fontWeight(), QFont::Bold);
    EXPECT_EQ(found.charFormat().fontPointSize(), 20);
}

TEST_F(Filler, MissingTemplateIsNamedInFull)
{
    DocumentFiller filler;
    // The error for a template that does not exist names its full path, not just the file name.
    const QString message = test::errorMessage([&] { filler.open(dir.filePath("нет.rv")); });
    EXPECT_TRUE(message.contains(dir.filePath("нет.rv"))) << message.toStdString();
}

// The text of a program's standard output, or a null text when the program cannot run.
QString output(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    // The run may take two minutes (120000 ms). A timeout or crash gives a null QString, while a
    // non-zero exit code still returns whatever was printed.
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit)
        return {};
    return QString::fromUtf8(process.readAllStandardOutput());
}

bool installed(const QString &program)
{
    // True when the program is found on the executable search path.
    return !QStandardPaths::findExecutable(program).isEmpty();
}

QString writeFile(const QString &path, const QByteArray &bytes)
{
    // Parent folders are created first, so paths in new subfolders work. The path is returned so
    // the call can serve directly as an argument.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(bytes);
    return path;
}

TEST_F(Filler, WritesPdfAndOdtWithEveryValue)
{
    DocumentFiller filler;
    filler.open(fixture("<h1>Смета</h1><table border=\"1\"><tr><td>Итого</td><td>#итог& "
                        "руб.</td></tr></table><p style=\"page-break-before:always\">#итог&</p>"));
    filler.replaceAll("#итог&", BoilerTotal);
    const QByteArray pdf = filler.pdfBytes();
    EXPECT_TRUE(pdf.startsWith("%PDF"));
    EXPECT_EQ(filler.document().pageCount(), 2);
    const QByteArray odt = filler.odtBytes();
    // An ODT is a zip archive, so the bytes must start with the zip local-file signature.
    EXPECT_TRUE(odt.startsWith("PK\x03\x04"));

    if (!installed("pdftotext"))
        GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    // pdftotext reads the written PDF and prints its text to standard output (the "-" argument).
    // The value must appear followed by " руб." from the same table cell.
    const QString printed = output("pdftotext", {writeFile(dir.filePath("смета.pdf"), pdf), "-"});
    EXPECT_TRUE(printed.contains(BoilerTotal + " руб.")) << printed.toStdString();
    EXPECT_TRUE(printed.contains("Смета"));
    EXPECT_EQ(printed.count(u'\f'), 2); // one form feed after each page
}

// A lone surrogate from a template ("&#xD800;") or a value (a UTF-16 report file) would make
// content.xml no XML at all; it is written as U+FFFD, and pairs stay whole.
TEST_F(Filler, OdtIsXmlWhateverTheTextsHold)
{
    DocumentFiller filler;
    // The template holds a lone low surrogate in a font family and a lone high surrogate in the
    // text. The value adds a lone 0xDFFF, the noncharacter 0xFFFF and a four-byte UTF-8 character,
    // which QString holds as a surrogate pair.
    filler.open(fixture("<p style=\"font-family:'&#xDC00;'\">A&#xD800;B #имя&</p>"));
    filler.replaceAll("#имя&", QStringLiteral("ООО ") + QChar(0xDFFF) + QChar(0xFFFF) +
                                   QString::fromUtf8("\xF0\x9F\x8F\xAD"));
    QBuffer buffer;
    buffer.setData(filler.odtBytes());
    QZipReader zip(&buffer);
    // Both XML parts must be read to the end without a parse error.
    for (const char *part : {"content.xml", "styles.xml"}) {
        QXmlStreamReader xml(zip.fileData(part));
        while (!xml.atEnd())
            xml.readNext();
        EXPECT_FALSE(xml.hasError()) << part << ": " << xml.errorString().toStdString();
    }
    const QString content = QString::fromUtf8(zip.fileData("content.xml"));
    // Each lone unit and the 0xFFFF come out as U+FFFD, while the four-byte character arrives
    // unchanged.
    EXPECT_TRUE(content.contains(QStringLiteral("A\uFFFDB ООО \uFFFD\uFFFD") +
                                 QString::fromUtf8("\xF0\x9F\x8F\xAD")))
        << content.toStdString();
}

// The ODT's own text, as a word processor reads it: the page, each paragraph's and run's
// format, tables with the widths of the print, header rows, spans, pictures.
TEST_F(Filler, OdtCarriesThePrintsLayout)
{
    // A 96 × 48 picture is saved beside the template. The ODT must embed it at 25,4 × 12,7 mm,
    // that is, at 96 px per inch.
    QImage logo(96, 48, QImage::Format_RGB32);
    logo.fill(Qt::red);
    ASSERT_TRUE(logo.save(dir.filePath("logo.png")));
    DocumentFiller filler;
    filler.open(fixture(
        "<p align=\"center\" style=\"font-family:'Times New Roman', serif; font-size:16pt\">"
        "<b>СМЕТА</b> З<sub>мес</sub> м<sup>2</sup> #два&</p>"
        "<table width=\"100%\" border=\"1\" cellpadding=\"2\" style=\"border-color:#000000\">"
        "<thead><tr><td width=\"25%\" valign=\"top\">№</td><td width=\"75%\">Имя</td></tr></thead>"
        "<tr><td colspan=\"2\" valign=\"middle\">#итог&</td></tr></table>"
        "<p style=\"page-break-before:always\"><img src=\"logo.png\" width=\"96\"></p>"));
    filler.replaceAll("#итог&", BoilerTotal);
    filler.replaceAll("#два&", "а  б"); // blanks a word processor would collapse
    const QByteArray odt = filler.odtBytes();
    QBuffer buffer;
    buffer.setData(odt);
    QZipReader zip(&buffer);
    // The archive must open, and its mimetype entry must name an OpenDocument text.
    ASSERT_EQ(zip.status(), QZipReader::NoError);
    EXPECT_EQ(zip.fileData("mimetype"), "application/vnd.oasis.opendocument.text");
    const QString content = QString::fromUtf8(zip.fileData("content.xml"));
    const QString styles = QString::fromUtf8(zip.fileData("styles.xml"));

    // A4 with the print's margins (15 mm and the document's own 4 px).
    EXPECT_TRUE(styles.contains(R"(fo:page-width="210.000mm" fo:page-height="297.000mm")"));
    // 16,058 mm is the 15 mm margin plus 4 px at 96 px per inch: 4 × 25,4 / 96 = 1,058 mm.
    EXPECT_TRUE(styles.contains(R"(fo:margin-top="16.058mm")")) << styles.toStdString();
    EXPECT_TRUE(styles.contains(R"(style:font-name="Times New Roman" fo:font-size="11.00pt")"));
    // The template's face and size, bold, alignment; sub- and superscript raised and lowered,
    // and nothing else.
    EXPECT_TRUE(content.contains(R"(style:font-name="Times New Roman" fo:font-size="16.00pt" )"
                                 R"(fo:font-weight="bold")"));
    EXPECT_TRUE(content.contains(R"(svg:font-family="'Times New Roman'" )"
                                 R"(style:font-family-generic="roman")"));
    EXPECT_TRUE(content.contains(R"(fo:text-align="center")"));
    // Exactly two text positions, one for the <sub> run and one for the <sup>, each at 58 % size.
    // No other run may be raised or lowered.
    EXPECT_EQ(content.count("style:text-position"), 2) << content.toStdString();
    EXPECT_TRUE(content.contains(R"(style:text-position="sub 58%")"));
    EXPECT_TRUE(content.contains(R"(style:text-position="super 58%")"));
    // The two blanks of "а  б" are kept as one text:s element with a count of 2.
    EXPECT_TRUE(content.contains(R"(а<text:s text:c="2"/>б)"));
    // Columns of a quarter and three quarters of the 180 mm between the margins (less the
    // borders), in millimetres; the header row; the spanning cell and the one it covers; borders;
    // the cells' own vertical alignment.
    static const QRegularExpression column(QStringLiteral(R"(style:column-width="([\d.]+)mm")"));
    QList<double> widths;
    for (const QRegularExpressionMatch &m : column.globalMatch(content))
        widths << m.captured(1).toDouble();
    ASSERT_EQ(widths.size(), 2) << content.toStdString();
    // The widths must add up to about 178 mm, within 3 mm, and stand in a ratio near 3, from the
    // template's 25 % and 75 %. No percentage width may remain in the output.
    EXPECT_NEAR(widths[0] + widths[1], 178, 3);
    EXPECT_NEAR(widths[1] / widths[0], 3, 0.1);
    EXPECT_FALSE(content.contains(QRegularExpression(R"(width="[\d.]+%")")));
    // The thead row becomes a header row, and the colspan cell spans two columns with a covered
    // cell after it.
    EXPECT_TRUE(content.contains("<table:table-header-rows><table:table-row>"));
    EXPECT_TRUE(content.contains(R"(table:number-columns-spanned="2")"));
    EXPECT_TRUE(content.contains("<table:covered-table-cell/>"));
    // border="1" in black becomes a solid border of 1 px at 96 px per inch: 25,4 / 96 = 0,265 mm.
    EXPECT_TRUE(content.contains(R"(fo:border-top="0.265mm solid #000000")"));
    EXPECT_TRUE(content.contains(R"(style:vertical-align="top")"));
    EXPECT_TRUE(content.contains(R"(style:vertical-align="middle")"));
    EXPECT_TRUE(content.contains(BoilerTotal));
    // The page break, and the picture inside the file at its size (96 px: 25.4 mm).
    EXPECT_TRUE(content.contains(R"(fo:break-before="page")"));
    EXPECT_TRUE(content.contains(R"(svg:width="25.400mm" svg:height="12.700mm")"))
        << content.toStdString();
    // The picture is stored inside the archive as Pictures/1.png at its original 96 × 48 size and
    // is listed in the manifest.
    const QImage stored = QImage::fromData(zip.fileData("Pictures/1.png"));
    EXPECT_EQ(stored.size(), logo.size());
    EXPECT_TRUE(QString::fromUtf8(zip.fileData("META-INF/manifest.xml"))
                    .contains(R"(manifest:full-path="Pictures/1.png")"));
}

TEST_F(Filler, RelativeFontSizesFollowTheBodyFontNotTheWindows)
{
    if (!installed("pdftotext"))
        GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    // A word processor writes sizes relative to the document's font; the window's is 11 px.
    ASSERT_EQ(QGuiApplication::font().pixelSize(), 11);
    DocumentFiller filler;
    // font size="2" is a relative size. The small word must come out smaller than the ordinary
    // one, yet taller than 7 pt.
    filler.open(fixture("<p><font size=\"2\">мелкий</font> обычный</p>"));
    const QString pdf = writeFile(dir.filePath("sizes.pdf"), filler.pdfBytes());
    const QString boxes = output("pdftotext", {"-bbox", pdf, "-"});
    static const QRegularExpression word(
        R"re(<word xMin="[\d.]+" yMin="([\d.]+)" xMax="[\d.]+" yMax="([\d.]+)">(\S+)</word>)re");
    QMap<QString, double> heights; // points
    for (const QRegularExpressionMatch &m : word.globalMatch(boxes))
        heights[m.captured(3)] = m.captured(2).toDouble() - m.captured(1).toDouble();
    ASSERT_EQ(heights.size(), 2) << boxes.toStdString();
    EXPECT_GT(heights["мелкий"], 7) << boxes.toStdString();
    EXPECT_LT(heights["мелкий"], heights["обычный"]);
    // Times New Roman at 11 pt: a line box of about 12.5 pt.
    EXPECT_NEAR(heights["обычный"], 12.5, 1);
}

TEST_F(Filler, PicturesAreFoundBesideTheTemplateWhateverTheWorkingFolder)
{
    QImage logo(40, 20, QImage::Format_RGB32);
    logo.fill(Qt::red);
    ASSERT_TRUE(QDir().mkpath(dir.filePath("forms")));
    // The 40 × 20 picture sits in forms/, beside the template written below.
    ASSERT_TRUE(logo.save(dir.filePath("forms/logo.png")));
    // A picture of the same name in the working folder must not be taken instead.
    QImage other(10, 10, QImage::Format_RGB32);
    other.fill(Qt::blue);
    ASSERT_TRUE(other.save(dir.filePath("logo.png")));
    // The working folder is switched to the temporary folder, which holds the 10 × 10 picture. The
    // scope guard switches it back whenever the test leaves its scope.
    const QString working = QDir::currentPath();
    QDir::setCurrent(dir.path());
    const auto restore = qScopeGuard([&] { QDir::setCurrent(working); });
    const QString path = writeFile(dir.filePath("forms/template.rv"),
                                   "<html><body><p><img src=\"logo.png\">#итог&</p></body></html>");

    DocumentFiller filler;
    filler.open(path);
    const QVariant picture =
        filler.document().resource(QTextDocument::ImageResource, QUrl("logo.png"));
    // The resource registered under "logo.png" must be the 40 × 20 picture from forms/, and the
    // PDF must still render.
    EXPECT_EQ(picture.value<QImage>().size(), QSize(40, 20));
    EXPECT_TRUE(filler.pdfBytes().startsWith("%PDF"));
}

TEST_F(Filler, RefusedResourcesGiveAnEmptyPictureAndNeverBlock)
{
    const QString fifo = dir.filePath("pipe.png");
    // Two named pipes with no writer, which a plain open or read would wait on. broken.png holds
    // text rather than an image, missing.png does not exist, and /dev/zero and /dev/urandom never
    // end.
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString sheet = dir.filePath("pipe.css");
    ASSERT_EQ(mkfifo(QFile::encodeName(sheet).constData(), 0600), 0);
    writeFile(dir.filePath("broken.png"), "not a picture");
    DocumentFiller filler;
    // Without the guard each of these would block in open() or read for ever.
    filler.open(fixture("<link rel=\"stylesheet\" href=\"pipe.css\"><p><img src=\"pipe.png\">"
                        "<img src=\"" +
                        fifo.toUtf8() +
                        "\"><img src=\"file:///dev/zero\"><img src=\"/dev/urandom\">"
                        "<img src=\"broken.png\"><img src=\"missing.png\">#итог&</p>"));
    filler.replaceAll("#итог&", BoilerTotal);
    EXPECT_TRUE(filler.pdfBytes().startsWith("%PDF"));
    // Each refused picture is registered as a 1 × 1 image, and the PDF is still produced.
    for (const char *name : {"pipe.png", "/dev/zero", "broken.png", "missing.png"}) {
        const QVariant picture =
            filler.document().resource(QTextDocument::ImageResource, QUrl(name));
        EXPECT_EQ(picture.value<QImage>().size(), QSize(1, 1)) << name;
    }
}

TEST_F(Filler, LayoutsBeyondAnyPageEndWithAMessage)
{
    // Each template asks for a size near INT_MAX (2147483647), a 1e300 indent, a huge colspan or
    // 60 forced pages. Opening and rendering must end in an error whose text contains the template
    // path.
    const QByteArray hostile[] = {
        "<table style=\"margin: 2147483647px\"><tr><td>#итог&</td></tr></table>",
        "<table><tr><td style=\"padding: 2147483647px\">#итог&</td></tr></table>",
        "<p>a</p><p style=\"margin-top: 2147483647px\">#итог&</p>",
        "<p style=\"font-size: 2147483647px\">#итог&</p>",
        "<p style=\"text-indent: 1e300px\">#итог&</p>",
        "<table><tr><td colspan=\"2147483647\">#итог&</td></tr></table>",
        "<p><img src=\"none.png\" width=\"2147483647\" height=\"2147483647\">#итог&</p>",
        // Fits no page budget: every paragraph on a page of its own.
        QByteArray("<p style=\"page-break-before:always\">#итог&</p>").repeated(60),
    };
    for (const QByteArray &html : hostile) {
        const QString path = fixture(html);
        // The filler is built inside the lambda, so each attempt starts from a fresh object.
        const QString message = test::errorMessage([&] {
            DocumentFiller filler;
            filler.open(path);
            filler.pdfBytes();
        });
        EXPECT_TRUE(message.contains(path))
            << "laid out or refused without the name: " << html.left(80).toStdString()
            << message.toStdString();
    }
}

TEST_F(Filler, ManyOccurrencesInOneParagraph)
{
    // Searching the paragraph anew for each occurrence took minutes here.
    constexpr int Occurrences = int(MaxPlaceholderTexts);
    // MaxPlaceholderTexts copies of "#a& " in a single paragraph, filled once by replaceAll and
    // once by fill. Each way must turn every copy into "1,5 ".
    const QByteArray paragraph = "<p>" + QByteArray("#a& ").repeated(Occurrences) + "</p>";
    DocumentFiller filler;
    filler.open(fixture(paragraph));
    filler.replaceAll("#a&", "1,5");
    EXPECT_EQ(filler.plainText(), QString("1,5 ").repeated(Occurrences));
    // fixture rewrites template.rv, so opening it again reloads the unfilled template into the
    // same filler.
    filler.open(fixture(paragraph));
    filler.fill({{"#a&", "1,5"}});
    EXPECT_EQ(filler.plainText(), QString("1,5 ").repeated(Occurrences));
}

} // namespace

namespace {

QString shippedTemplate(const QString &name)
{
    // Shipped templates are looked up in the folder of the test executable.
    return QDir(QCoreApplication::applicationDirPath()).filePath(name);
}

QStringList texts(const QList<TemplateFinding> &findings)
{
    QStringList all;
    for (const TemplateFinding &finding : findings)
        all << finding.text;
    return all;
}

TEST(TemplateCheck, ShippedTemplatesHoldExactlyTheirPlaceholders)
{
    const struct {
        QString name;
        Estimate estimate;
        qsizetype placeholders;
    } shipped[] = {{GeneralTemplate, Estimate::General, 41},
                   {BoilerTemplate, Estimate::Boiler, 36}};
    for (const auto &s : shipped) {
        // The counts, 41 and 36, equal the list sizes asserted in the estimate tests, and both
        // lists end with the amount in words. Each shipped template must pass with no remark
        // lines.
        EXPECT_EQ(estimatePlaceholders(s.estimate).size(), s.placeholders);
        EXPECT_EQ(estimatePlaceholders(s.estimate).last(), "#прописью&");
        const TemplateCheck check = checkTemplate(shippedTemplate(s.name), s.estimate);
        EXPECT_TRUE(check.passed()) << check.lines().join(u'\n').toStdString();
        EXPECT_EQ(check.lines(), QStringList()) << s.name.toStdString();
    }
}

TEST(TemplateCheck, NamesWhatTheFillerWouldMissOrLeave)
{
    QFile shipped(shippedTemplate(GeneralTemplate));
    ASSERT_TRUE(shipped.open(QIODevice::ReadOnly));
    const QByteArray html = shipped.readAll();
    QTemporaryDir dir;
    // Writes the changed HTML over the same copy, truncating the previous one, and checks it as a
    // general estimate.
    auto checked = [&](const QByteArray &changed) {
        const QString path = dir.filePath("dalko-en.rv");
        QFile copy(path);
        EXPECT_TRUE(copy.open(QIODevice::WriteOnly | QIODevice::Truncate));
        copy.write(changed);
        copy.close();
        return checkTemplate(path, Estimate::General);
    };

    // The general template checked as a boiler estimate: the boiler's #NakR& is reported missing
    // and the general #суммаИНДСЭКС& as unknown.
    TemplateCheck check = checkTemplate(shippedTemplate(GeneralTemplate), Estimate::Boiler);
    EXPECT_FALSE(check.passed());
    EXPECT_TRUE(texts(check.missing).contains("#NakR&"));
    EXPECT_TRUE(texts(check.unknown).contains("#суммаИНДСЭКС&"));

    check = checkTemplate(shippedTemplate(GeneralTemplate), Estimate::General);
    ASSERT_TRUE(check.passed());

    // Removing every occurrence of one placeholder fails the check, with that placeholder alone as
    // missing and a single remark line.
    check = checked(QByteArray(html).replace("#Нв&", ""));
    EXPECT_FALSE(check.passed());
    EXPECT_EQ(texts(check.missing), QStringList{"#Нв&"});
    EXPECT_EQ(check.lines().size(), 1);

    // A firm's template older than the register of estimates: it prints without the number.
    check = checked(QByteArray(html).replace("#номер&", ""));
    // Unlike #Нв&, a missing #номер& still passes, and its one remark line states the consequence.
    EXPECT_TRUE(check.passed());
    EXPECT_EQ(check.lines(),
              QStringList{"#номер& — нет в тексте шаблона: смета печатается без номера из "
                          "журнала смет"});

    // Markup in the middle: found, but the value would take the bold of the last letters.
    check = checked(QByteArray(html).replace("#сумм1&", "#сум<b>м1</b>&"));
    EXPECT_FALSE(check.passed());
    // The placeholder counts as found, so it is not missing, but it is listed under mixedFormat
    // and fails the check.
    EXPECT_EQ(texts(check.mixedFormat), QStringList{"#сумм1&"});
    EXPECT_TRUE(check.missing.isEmpty());

    // An entity is read as its character; a misspelled placeholder and a boiler-house one
    // are no placeholders of this estimate.
    check = checked(QByteArray(html)
                        .replace("#сумм7&", "#сумм7&amp;")
                        .replace("#сумм8&", "#сумм08&")
                        .replace("#НакР&", "#NakR&"));
    // The missing and unknown lists must keep the order given here. The explanations tell a
    // placeholder of another estimate apart from one that belongs to no estimate.
    EXPECT_EQ(texts(check.missing), QStringList({"#сумм8&", "#НакР&"}));
    EXPECT_EQ(texts(check.unknown), QStringList({"#NakR&", "#сумм08&"}));
    EXPECT_TRUE(check.unknown[0].explanation.contains("другой сметы"));
    EXPECT_TRUE(check.unknown[1].explanation.contains("ни одной сметы"));
}

} // namespace
