/*
 * Drives the report-file buttons of the general and boiler pages from end to end, checking the
 * bytes written and the pages' state after loading. Each test runs in the GuiTest fixture with its
 * own temporary folder. A helper puts a path from that folder in watcher->fileToChoose and then
 * clicks the page's button, so the file dialog's answer comes from the test. Saved files are
 * compared with GeneralDefaults or BoilerDefaults encoded line by line. Message boxes are read
 * back through takeMessages after each step, and loaded values are checked through controls found
 * by object name and through the calculations.
 */
#include "guifixture.h"
#include "report_samples.h"

#include "boilercostpage.h"
#include "boilercustomerpage.h"
#include "consumptionpage.h"
#include "editablelist.h"
#include "generalcostpage.h"
#include "generalcustomerpage.h"
#include "reportfile/codepage.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

namespace dalko::test {
namespace {

// Encodes each line with report::toWindows1251 and ends it with CR LF, the bytes a saved report is
// expected to hold; the lines "a" and "b" give "a\r\nb\r\n", with a line end after the last line
// too.
QByteArray windowsLines(const QStringList &lines)
{
    QByteArray bytes;
    for (const QString &line : lines)
        bytes += report::toWindows1251(line) + "\r\n";
    return bytes;
}

// A file that cannot be opened reads as "<missing>", so comparing it with the expected bytes fails
// with a readable value rather than matching an empty expectation.
QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// ASSERT_TRUE in this helper returns only from the helper, not from the calling test; a failed
// open is still a failure, but the test goes on to load whatever is on disk.
void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Each test gets a fresh fixture and so a fresh QTemporaryDir in dir, which keeps the files of one
// test away from the next.
class ReportPages : public GuiTest {
  protected:
    // The name is joined under the temporary folder without an extension; the page adds ".rvj" on
    // saving, so saveGeneralAs("общий") writes "общий.rvj".
    QString path(const QString &name) const { return dir.filePath(name); }
    // The path must be set before the click, because the click opens the file dialog that hands it
    // back as the chosen file.
    void saveGeneralAs(const QString &name)
    {
        watcher->fileToChoose = path(name);
        click(control<QPushButton>(program->generalCostPage(), u"saveReportButton"));
    }
    void saveBoilerAs(const QString &name)
    {
        watcher->fileToChoose = path(name);
        click(control<QPushButton>(program->boilerCostPage(), u"saveReportButton"));
    }
    // Loading goes through the customer pages' buttons, while saving goes through the cost pages'
    // buttons.
    void loadGeneral(const QString &name)
    {
        watcher->fileToChoose = path(name);
        click(control<QPushButton>(program->generalCustomerPage(), u"loadButton"));
    }
    void loadBoiler(const QString &name)
    {
        watcher->fileToChoose = path(name);
        click(control<QPushButton>(program->boilerCustomerPage(), u"loadButton"));
    }
    // Snapshot of every general value a load can change: eight edits, nine consumption texts each
    // with its reference-fuel label, five list indexes, the consumption total and BaseNorm, 33
    // strings in all. Two snapshots are equal only when nothing shown or computed differs.
    QStringList generalState() const
    {
        const Program &p = *program;
        QStringList state;
        for (QLineEdit *e : {control<QLineEdit>(p.generalCustomerPage(), u"customerEdit"),
                             control<QLineEdit>(p.generalCustomerPage(), u"placeEdit"),
                             control<QLineEdit>(p.generalCustomerPage(), u"objectsEdit"),
                             control<QLineEdit>(p.generalCustomerPage(), u"salaryEdit"),
                             control<QLineEdit>(p.generalCustomerPage(), u"overheadsEdit"),
                             control<QLineEdit>(p.generalCustomerPage(), u"profitEdit"),
                             control<QLineEdit>(p.generalCustomerPage(), u"regionalEdit"),
                             control<QLineEdit>(p.generalCostPage(), u"areaEdit")})
            state << e->text();
        for (int n = 0; n < 9; ++n)
            state << control<QLineEdit>(p.consumptionPage(), u"consumptionEdit", n)->text()
                  << control<QLabel>(p.consumptionPage(), u"referenceFuelLabel", n)->text();
        for (EditableList *l : {control<EditableList>(p.generalCostPage(), u"branchList"),
                                control<EditableList>(p.generalCostPage(), u"locationList"),
                                control<EditableList>(p.generalCostPage(), u"meteringList"),
                                control<EditableList>(p.generalCostPage(), u"expertiseList"),
                                control<EditableList>(p.generalCostPage(), u"vatList")})
            state << QString::number(l->currentIndex());
        // The total and BaseNorm follow the five list indexes, which is why the round-trip test
        // reads the indexes with mid(size - 7, 5).
        return state << control<QLabel>(p.consumptionPage(), u"totalLabel")->text()
                     << QString::number(p.generalCalculation().fuel().BaseNorm);
    }

    QTemporaryDir dir;
};

// Right after start-up each page saves its defaults byte for byte; the general save shows no box
// and the boiler save shows one information box.
TEST_F(ReportPages, FilesSavedRightAfterStartUp)
{
    saveGeneralAs("общий");
    EXPECT_EQ(contents(path("общий.rvj")), windowsLines(GeneralDefaults));
    EXPECT_TRUE(takeMessages().isEmpty());

    saveBoilerAs("котельная");
    EXPECT_EQ(contents(path("котельная.rvj")), windowsLines(BoilerDefaults));
    EXPECT_EQ(takeMessages(), QStringList{"Information|Файл отчета сохранен"});
}

TEST_F(ReportPages, NamesAndReplacingAnExistingFile)
{
    // The file already holds other bytes, so a refusal can be seen to leave it untouched.
    writeBytes(path("отчет.rvj"), "old\r\n");
    watcher->answer = QMessageBox::No;
    saveGeneralAs("отчет"); // would replace отчет.rvj: asked, refused
    QStringList seen = takeMessages();
    ASSERT_EQ(seen.size(), 1);
    // The question names the file with its extension, "отчет.rvj", although the name given was
    // "отчет".
    EXPECT_TRUE(seen[0].contains("отчет.rvj\" уже существует")) << seen[0].toStdString();
    EXPECT_EQ(contents(path("отчет.rvj")), "old\r\n");

    // With the general save showing no box of its own, the single box counted below is the replace
    // question; after Yes the file holds the defaults.
    watcher->answer = QMessageBox::Yes;
    saveGeneralAs("отчет.rvj"); // the name the user chose is the name written
    EXPECT_EQ(takeMessages().size(), 1);
    EXPECT_EQ(contents(path("отчет.rvj")), windowsLines(GeneralDefaults));
    // ".rvj" is added only when the chosen name lacks it.
    EXPECT_FALSE(QFile::exists(path("отчет.rvj.rvj")));

    watcher->fileToChoose.clear(); // cancel: nothing written, nothing said
    click(control<QPushButton>(program->boilerCostPage(), u"saveReportButton"));
    // Three dialogs were opened: the two general saves and this boiler save, which opened one even
    // though it was cancelled.
    EXPECT_EQ(watcher->fileDialogs, 3);
    EXPECT_TRUE(takeMessages().isEmpty());
}

TEST_F(ReportPages, SaveThatCannotBeCreatedSaysSo)
{
    // The folder does not exist in the temporary dir, so the file cannot be created.
    saveBoilerAs("нет такой папки/отчет");
    const QStringList seen = takeMessages();
    ASSERT_EQ(seen.size(), 1);
    // Only the start of the box is checked: BoxTitle, then the create error naming the full path
    // with ".rvj" added; whatever follows the period may vary.
    EXPECT_TRUE(seen[0].startsWith(BoxTitle + "Cannot create file \"" +
                                   path("нет такой папки/отчет.rvj") + "\". "))
        << seen[0].toStdString();
}

// A name with letters Windows-1251 lacks is saved in UTF-8, said once, and loads back whole.
TEST_F(ReportPages, LettersWindows1251LacksAreKept)
{
    const QString tatar = QStringLiteral("ООО «Җәүһәр»");
    control<QCheckBox>(program->generalCustomerPage(), u"customerNotGivenCheck")->setChecked(false);
    control<QLineEdit>(program->generalCustomerPage(), u"customerEdit")->setText(tatar);
    saveGeneralAs("татарский");
    EXPECT_EQ(takeMessages(), QStringList{"Information|Файл сохранен в кодировке UTF-8: в "
                                          "названиях есть буквы, которых нет в Windows-1251"});
    // The file begins with the UTF-8 byte-order mark, followed by the name as its first line in
    // UTF-8.
    EXPECT_TRUE(contents(path("татарский.rvj")).startsWith("\xEF\xBB\xBF" + tatar.toUtf8()));
    // The edit is overwritten before loading, so only the load can bring the name back.
    control<QLineEdit>(program->generalCustomerPage(), u"customerEdit")->setText("x");
    loadGeneral("татарский.rvj");
    EXPECT_EQ(control<QLineEdit>(program->generalCustomerPage(), u"customerEdit")->text(), tatar);
    // Loading the UTF-8 file shows no box, unlike saving it.
    EXPECT_TRUE(takeMessages().isEmpty());
}

// A number no page can read is loaded as written and counted as the page's rule says, and the
// user is told in one box; empty lines, as older programs wrote them, say nothing.
TEST_F(ReportPages, LinesNotTakenAsWrittenAreNamed)
{
    QStringList lines = GeneralDefaults;
    // Indexes here count from 0 while the box counts lines from 1: lines[7] is reported as "строка
    // 8", lines[10] as "строка 11" and lines[19] as "строка 20".
    lines[7] = "1 234,5";
    lines[10] = "1e18";
    lines[19] = "99";
    writeBytes(path("странный.rvj"), windowsLines(lines));
    loadGeneral("странный.rvj");
    // The unreadable text stays in the edit as written, while the calculation takes 0 for it.
    EXPECT_EQ(control<QLineEdit>(program->consumptionPage(), u"consumptionEdit", 0)->text(),
              "1 234,5");
    // Index 7 feeds consumption row 0 and index 10 feeds row 3, so the consumption rows start at
    // line index 7.
    EXPECT_EQ(program->generalCalculation().fuel().ReferenceFuel[0], 0);
    EXPECT_EQ(program->generalCalculation().fuel().ReferenceFuel[3], 0);
    // "99" on a list of two items leaves nothing selected.
    EXPECT_EQ(control<EditableList>(program->generalCostPage(), u"expertiseList")->currentIndex(),
              -1);
    // All three problems are reported in one box, each on its own line under the heading.
    EXPECT_EQ(takeMessages(),
              QStringList{BoxTitle +
                          "Файл отчета загружен, но не всё в нем понятно:\n"
                          "строка 8, \"1 234,5\": не число, считается 0\n"
                          "строка 11, \"1e18\": слишком велико для расчета, считается 0\n"
                          "строка 20, \"99\": такого пункта в списке нет (пунктов: 2), "
                          "ничего не выбрано"});

    // The nine consumption lines and line index 21 are left empty, and the list index is set back
    // to a valid "0": no box at all.
    for (int n : {7, 8, 9, 10, 11, 12, 13, 14, 15, 21})
        lines[n] = "";
    lines[19] = "0";
    writeBytes(path("пустой.rvj"), windowsLines(lines));
    loadGeneral("пустой.rvj");
    EXPECT_EQ(takeMessages(), QStringList());
}

// Fills every general value, saves, spoils each value, loads, and expects the exact snapshot back,
// including the consumption page's labels and total while that page stays hidden.
TEST_F(ReportPages, GeneralRoundTripRecomputesTheHiddenPage)
{
    Program &p = *program;
    control<QCheckBox>(p.generalCustomerPage(), u"customerNotGivenCheck")->setChecked(false);
    const QStringList texts{"ООО «Тепло»", "г. Зарбинск", "Школа №5", "45000", "40", "30", "20"};
    QLineEdit *first[] = {control<QLineEdit>(p.generalCustomerPage(), u"customerEdit"),
                          control<QLineEdit>(p.generalCustomerPage(), u"placeEdit"),
                          control<QLineEdit>(p.generalCustomerPage(), u"objectsEdit"),
                          control<QLineEdit>(p.generalCustomerPage(), u"salaryEdit"),
                          control<QLineEdit>(p.generalCustomerPage(), u"overheadsEdit"),
                          control<QLineEdit>(p.generalCustomerPage(), u"profitEdit"),
                          control<QLineEdit>(p.generalCustomerPage(), u"regionalEdit")};
    for (int i = 0; i < 7; ++i)
        first[i]->setText(texts[i]);
    for (int n = 0; n < 9; ++n)
        control<QLineEdit>(p.consumptionPage(), u"consumptionEdit", n)
            ->setText(QString::number(100 * (n + 1)));
    // Picked as the user picks: the item selected, then the list tells its page.
    auto pick = [&](const char16_t *list, int item) {
        EditableList *picked = control<EditableList>(p.generalCostPage(), list);
        picked->setCurrentIndex(item);
        emit picked->picked();
    };
    // Branch 29, location 7, metering 1 and VAT 1 are picked; expertise keeps its default 0, which
    // the snapshot check below confirms.
    pick(u"branchList", 29);
    pick(u"locationList", 7);
    pick(u"meteringList", 1);
    pick(u"vatList", 1);
    control<QLineEdit>(p.generalCostPage(), u"areaEdit")->setText("2500,5");
    const QStringList before = generalState();
    // The five indexes sit at positions size - 7 to size - 3, before the total and BaseNorm.
    ASSERT_EQ(before.mid(before.size() - 7, 5), (QStringList{"29", "7", "1", "0", "1"}));
    saveGeneralAs("полный");

    // The lists are set back to 0 the same way, through picked, so the spoiled state goes through
    // the page like a user's choice.
    for (const char16_t *list : {u"branchList", u"locationList", u"meteringList", u"vatList"})
        pick(list, 0);
    for (QLineEdit *e : first)
        e->setText("x");
    for (int n = 0; n < general::ResourceCount; ++n)
        control<QLineEdit>(p.consumptionPage(), u"consumptionEdit", n)->setText("7");
    control<QLineEdit>(p.generalCostPage(), u"areaEdit")->setText("1");
    // Without this check the final equality would prove nothing if spoiling had changed nothing.
    ASSERT_NE(generalState(), before);

    loadGeneral("полный.rvj");
    // The consumption page is never shown, yet its labels and total match the snapshot, so loading
    // recomputes it.
    EXPECT_FALSE(p.consumptionPage().isVisible());
    EXPECT_EQ(generalState(), before);
    EXPECT_TRUE(takeMessages().isEmpty());
}

TEST_F(ReportPages, BoilerFileSetsFactorsAndTheCheckBox)
{
    Program &p = *program;
    QStringList lines = BoilerDefaults;
    lines[0] = "ООО «Котельная»";
    lines[7] = "false";
    lines[8] = "10";   // 11 boilers and more
    lines[13] = "505"; // BoilerNorm from the file
    lines[16] = "1";   // FuelCoef of liquid fuel, not the list's default
    writeBytes(path("к.rvj"), windowsLines(lines));
    loadBoiler("к.rvj");
    // Index 7 "false" clears the check and enables the customer edit.
    EXPECT_FALSE(control<QCheckBox>(p.boilerCustomerPage(), u"customerNotGivenCheck")->isChecked());
    EXPECT_TRUE(control<QLineEdit>(p.boilerCustomerPage(), u"customerEdit")->isEnabled());
    EXPECT_EQ(control<QLineEdit>(p.boilerCustomerPage(), u"customerEdit")->text(),
              "ООО «Котельная»");
    // List index 10 shows the eleventh item.
    EXPECT_EQ(control<EditableList>(p.boilerCostPage(), u"boilersList")->currentText(),
              "11 и более");
    // The fuel item follows the loaded FuelCoef 1, not the list's default.
    EXPECT_EQ(control<EditableList>(p.boilerCostPage(), u"fuelList")->currentIndex(),
              0); // the fuel of the loaded factor
    EXPECT_EQ(p.boilerCalculation().quantities().FuelCoef, 1);
    EXPECT_EQ(control<QLabel>(p.boilerCostPage(), u"totalLabel")->text(),
              "0 руб."); // nothing computes on loading
    // Activating the cost page computes with the file's BoilerNorm 505.
    activate(&p.boilerCostPage());
    EXPECT_EQ(p.boilerCalculation().quantities().BoilerNorm, 505);
    // (505 × 0,5 × 0,9 × 1 + 85 × 1) × 178,57 with the file's factors, not the lists'.
    EXPECT_EQ(p.boilerCalculation().quantities().LabourCost, 55758.48);

    // The flag locks the fields; the texts stay as loaded, whatever the box showed before, so
    // that the file saves back as it was.
    lines[7] = "true";
    // The same file is written again with the flag at index 7 set to "true".
    writeBytes(path("к.rvj"), windowsLines(lines));
    loadBoiler("к.rvj");
    EXPECT_TRUE(control<QCheckBox>(p.boilerCustomerPage(), u"customerNotGivenCheck")->isChecked());
    EXPECT_FALSE(control<QLineEdit>(p.boilerCustomerPage(), u"customerEdit")->isEnabled());
    EXPECT_EQ(control<QLineEdit>(p.boilerCustomerPage(), u"customerEdit")->text(),
              "ООО «Котельная»");
    // reportLines gives back the loaded lines unchanged, so saving would write the file as it was.
    EXPECT_EQ(p.boilerCalculation().reportLines(), lines);
    EXPECT_TRUE(takeMessages().isEmpty());
}

// LF alone, CR alone, and CRLF in UTF-8 with a byte-order mark all load alike: the customer
// "Заказчик", and from consumption 1000 at index 7 the label "344,5 т.у.т.".
TEST_F(ReportPages, ToleratedFormats)
{
    QStringList lines = GeneralDefaults;
    lines[0] = "Заказчик";
    lines[7] = "1000";
    QByteArray lf;
    QByteArray cr;
    for (const QString &line : lines) {
        lf += report::toWindows1251(line) + "\n";
        cr += report::toWindows1251(line) + "\r";
    }
    const QByteArray utf8 = "\xEF\xBB\xBF" + lines.join("\r\n").toUtf8();
    for (const QByteArray &bytes : {lf, cr, utf8}) {
        // Reset to "0" before each load, so a label left from the previous round cannot pass the
        // check.
        control<QLineEdit>(program->consumptionPage(), u"consumptionEdit", 0)->setText("0");
        writeBytes(path("f.rvj"), bytes);
        loadGeneral("f.rvj");
        EXPECT_EQ(control<QLineEdit>(program->generalCustomerPage(), u"customerEdit")->text(),
                  "Заказчик");
        EXPECT_EQ(control<QLabel>(program->consumptionPage(), u"referenceFuelLabel", 0)->text(),
                  "344,5 т.у.т.");
    }
    // None of the three formats shows a box.
    EXPECT_TRUE(takeMessages().isEmpty());
}

// Each refused file shows one box and leaves the snapshot as it was before.
TEST_F(ReportPages, RefusedFilesChangeNothing)
{
    Program &p = *program;
    const QStringList generalBefore = generalState();
    // Boiler defaults offered to the general page: the box mentions the boiler file ("котельной").
    writeBytes(path("boiler.rvj"), windowsLines(BoilerDefaults));
    loadGeneral("boiler.rvj");
    QStringList seen = takeMessages();
    ASSERT_EQ(seen.size(), 1);
    EXPECT_TRUE(seen[0].contains("котельной")) << seen[0].toStdString();
    EXPECT_EQ(generalState(), generalBefore);

    // A general file offered to the boiler page is "не файл отчета", and the boiler customer keeps
    // its "не задано".
    QStringList general = GeneralDefaults;
    general[0] = "Другой";
    writeBytes(path("general.rvj"), windowsLines(general));
    loadBoiler("general.rvj");
    seen = takeMessages();
    ASSERT_EQ(seen.size(), 1);
    EXPECT_TRUE(seen[0].contains("не файл отчета")) << seen[0].toStdString();
    EXPECT_EQ(control<QLineEdit>(p.boilerCustomerPage(), u"customerEdit")->text(), "не задано");

    // A short file: the first missing list index stops it before anything is assigned.
    writeBytes(path("short.rvj"), windowsLines(general.mid(0, 10)));
    // With only ten lines, the first list index read is an empty string; the integer conversion
    // error is the whole box and nothing changes.
    loadGeneral("short.rvj");
    EXPECT_EQ(takeMessages(), QStringList{BoxTitle + "'''' is not a valid integer value."});
    EXPECT_EQ(generalState(), generalBefore);

    // A file that does not exist gives the open error.
    loadGeneral("нет такого.rvj");
    seen = takeMessages();
    ASSERT_EQ(seen.size(), 1);
    EXPECT_TRUE(
        seen[0].startsWith(BoxTitle + "Cannot open file \"" + path("нет такого.rvj") + "\". "));

    // A pipe with no writer and an endless device: refused at once, the pages as they were.
    ASSERT_EQ(mkfifo(QFile::encodeName(path("pipe.rvj")).constData(), 0600), 0);
    // The FIFO made above has no writer and /dev/zero never ends; each must give one "Cannot open
    // file" box and leave the pages as they were.
    for (const QString &name : {path("pipe.rvj"), QStringLiteral("/dev/zero")}) {
        watcher->fileToChoose = name;
        click(control<QPushButton>(program->generalCustomerPage(), u"loadButton"));
        seen = takeMessages();
        ASSERT_EQ(seen.size(), 1) << name.toStdString();
        EXPECT_TRUE(seen[0].startsWith(BoxTitle + "Cannot open file \"" + name + "\". "))
            << seen[0].toStdString();
        EXPECT_EQ(generalState(), generalBefore);
    }
}

TEST_F(ReportPages, IndexOutsideItsListSelectsNothing)
{
    // Index 16 "99" goes to branchList, which has 49 items, and is named in the box; index 17 "-1"
    // clears locationList without a word; index 18 "$1" selects metering item 1 with no box.
    QStringList lines = GeneralDefaults;
    lines[16] = "99";
    lines[17] = "-1";
    lines[18] = "$1";
    writeBytes(path("i.rvj"), windowsLines(lines));
    loadGeneral("i.rvj");
    EXPECT_EQ(control<EditableList>(program->generalCostPage(), u"branchList")->currentIndex(), -1);
    // With nothing selected, the list's text is empty.
    EXPECT_EQ(control<EditableList>(program->generalCostPage(), u"branchList")->currentText(), "");
    EXPECT_EQ(control<EditableList>(program->generalCostPage(), u"locationList")->currentIndex(),
              -1);
    EXPECT_EQ(control<EditableList>(program->generalCostPage(), u"meteringList")->currentIndex(),
              1);
    // Only the index outside the list is named: -1 is the list with nothing chosen.
    EXPECT_EQ(takeMessages(),
              QStringList{BoxTitle + "Файл отчета загружен, но не всё в нем понятно:\n"
                                     "строка 17, \"99\": такого пункта в списке нет "
                                     "(пунктов: 49), ничего не выбрано"});
}

// The check stays set from start-up, so the edit stays disabled while it shows the loaded name.
TEST_F(ReportPages, LoadedTextsStayInLockedCustomerFields)
{
    QStringList lines = GeneralDefaults;
    lines[0] = "ООО «Свет»";
    writeBytes(path("g.rvj"), windowsLines(lines));
    ASSERT_TRUE(
        control<QCheckBox>(program->generalCustomerPage(), u"customerNotGivenCheck")->isChecked());
    loadGeneral("g.rvj");
    EXPECT_EQ(control<QLineEdit>(program->generalCustomerPage(), u"customerEdit")->text(),
              "ООО «Свет»");
    EXPECT_FALSE(control<QLineEdit>(program->generalCustomerPage(), u"customerEdit")->isEnabled());
    EXPECT_TRUE(
        control<QCheckBox>(program->generalCustomerPage(), u"customerNotGivenCheck")->isChecked());
}

// The fuel and firing-mode lists show the items of the loaded factors, so that the screen
// and the estimate's "#креж&" agree with the cost.
TEST_F(ReportPages, BoilerListsFollowTheLoadedFactors)
{
    watcher->answer = QMessageBox::Yes; // each round saves over the last one
    auto modesInEstimate = [&] {
        for (const estimate::Replacement &r : program->boilerCalculation().estimateReplacements())
            if (r.placeholder == "#креж&")
                return r.value;
        return QStringLiteral("<none>");
    };
    // Every pair of fuel and firing mode is saved and then loaded back; the total and the
    // estimate's text must match what was shown before saving.
    for (int fuel = 0; fuel < int(boiler::Fuels.size()); ++fuel) {
        for (int modes = 0; modes < int(boiler::FiringModes.size()); ++modes) {
            const std::string context =
                "fuel " + std::to_string(fuel) + ", modes " + std::to_string(modes);
            activate(&program->boilerCostPage());
            control<EditableList>(program->boilerCostPage(), u"fuelList")->setCurrentIndex(fuel);
            emit control<EditableList>(program->boilerCostPage(), u"fuelList")->picked();
            control<EditableList>(program->boilerCostPage(), u"firingModesList")
                ->setCurrentIndex(modes);
            emit control<EditableList>(program->boilerCostPage(), u"firingModesList")->picked();
            const QString total = control<QLabel>(program->boilerCostPage(), u"totalLabel")->text();
            saveBoilerAs("котельная");
            // Drops the save's box, so the final check sees only boxes from loads.
            takeMessages();
            // Another choice on screen, then the file back.
            control<EditableList>(program->boilerCostPage(), u"fuelList")
                ->setCurrentIndex((fuel + 1) % 3);
            // (fuel + 1) % 3 never equals fuel, and (modes + 1) % 5 never equals modes, so only
            // the load can restore the saved choice.
            control<EditableList>(program->boilerCostPage(), u"firingModesList")
                ->setCurrentIndex((modes + 1) % 5);
            // The load is made from the customer page and the cost page is activated afterwards,
            // as a user would do it.
            activate(&program->boilerCustomerPage());
            loadBoiler("котельная.rvj");
            activate(&program->boilerCostPage());
            EXPECT_EQ(control<EditableList>(program->boilerCostPage(), u"fuelList")->currentIndex(),
                      fuel)
                << context;
            EXPECT_EQ(control<EditableList>(program->boilerCostPage(), u"firingModesList")
                          ->currentIndex(),
                      modes)
                << context;
            EXPECT_EQ(control<QLabel>(program->boilerCostPage(), u"totalLabel")->text(), total)
                << context;
            // The estimate's "#креж&" carries the text of the chosen mode.
            EXPECT_EQ(modesInEstimate(), QString::fromUtf16(boiler::FiringModes[modes].text))
                << context;
        }
    }
    // No round shows any box.
    EXPECT_EQ(takeMessages(), QStringList());

    // A hand-edited norm that no item has: no item shown, the cost computed with it.
    QStringList lines = BoilerDefaults;
    lines[17] = "100"; // DiagNorm
    writeBytes(path("правка.rvj"), windowsLines(lines));
    activate(&program->boilerCustomerPage());
    loadBoiler("правка.rvj");
    activate(&program->boilerCostPage());
    // No item has a DiagNorm of 100, so none is selected, yet the calculation uses 100.
    EXPECT_EQ(control<EditableList>(program->boilerCostPage(), u"firingModesList")->currentIndex(),
              -1);
    EXPECT_EQ(program->boilerCalculation().quantities().DiagNorm, 100);
    // The fuel list shows boiler::DefaultFuel.
    EXPECT_EQ(control<EditableList>(program->boilerCostPage(), u"fuelList")->currentIndex(),
              boiler::DefaultFuel);
    EXPECT_EQ(takeMessages(), QStringList());
}

} // namespace
} // namespace dalko::test
