/*
 * Tests printing an estimate from the general and boiler cost pages, both when the program sees no
 * printer and end to end through a print server. The Printing cases check only the messages the
 * user is shown. PrintEndToEnd skips itself unless DALKO_PRINT_JOB names the file the server's
 * printer writes to. Its print helper clicks a button, waits for that file and returns its text
 * via pdftotext, and expectEveryValue checks that text against the program's own replacement
 * values.
 */
#include "guifixture.h"
#include "worked_examples.h"

#include "boilercostpage.h"
#include "boilercustomerpage.h"
#include "consumptionpage.h"
#include "estimatepreview.h"
#include "generalcostpage.h"
#include "generalcustomerpage.h"

#include <QApplication>
#include <QCheckBox>
#include <QDate>
#include <QFileInfo>
#include <QLineEdit>
#include <QPrintDialog>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>

namespace dalko::test {
namespace {

// Without a print server of the test's own, the program sees no printer at all.
class Printing : public GuiTest {};

TEST_F(Printing, WithoutAPrinterNothingIsPrintedAndTheUserIsTold)
{
    // With the print server running, a printer exists, so the no-printer message could never
    // appear.
    if (qEnvironmentVariableIsSet("DALKO_PRINT_JOB"))
        GTEST_SKIP() << "a print server is running for the end-to-end test";
    // The worked example's gas consumption is entered first, as in the general end-to-end case.
    control<QLineEdit>(program->consumptionPage(), u"consumptionEdit", 0)->setText(ExampleGas);
    activate(&program->generalCostPage());
    click(control<QPushButton>(program->generalCostPage(), u"printButton"));
    const QStringList seen = takeMessages();
    ASSERT_EQ(seen.size(), 1);
    // Only the start of the message is compared, so whatever follows the first sentence does not
    // matter.
    EXPECT_TRUE(seen[0].startsWith(BoxTitle + "В системе не установлен ни один принтер"))
        << seen[0].toStdString();
}

TEST_F(Printing, AnUnconvertiblePercentageStopsTheBoilerEstimateFirst)
{
    // With the percentage empty, showing the page already reports the conversion error; printing
    // then repeats it after the sentence saying no estimate was made, so nothing reaches a
    // printer.
    control<QLineEdit>(program->boilerCustomerPage(), u"overheadsEdit")->setText("");
    activate(&program->boilerCostPage());
    EXPECT_EQ(takeMessages(), QStringList{BoxTitle + "'' is not a valid floating point value."});
    click(control<QPushButton>(program->boilerCostPage(), u"printButton"));
    EXPECT_EQ(takeMessages(),
              QStringList{BoxTitle + "Расчет стоимости не завершен, смета не сформирована. "
                                     "'' is not a valid floating point value."});
}

// Run by print_test.sh with a private cupsd whose default printer writes to DALKO_PRINT_JOB.
class PrintEndToEnd : public GuiTest {
  protected:
    void SetUp() override
    {
        job = qEnvironmentVariable("DALKO_PRINT_JOB");
        // Skipping here returns before GuiTest::SetUp, so the base fixture's setup never runs
        // without a print server.
        if (job.isEmpty())
            GTEST_SKIP() << "needs the print server of tests/print_test.sh";
        GuiTest::SetUp();
    }

    // Presses the button, waits for the job file and gives its text.
    QString print(QPushButton *button)
    {
        // A job file left by an earlier test would satisfy the wait below at once, so it is
        // removed first.
        QFile::remove(job);
        click(button);
        // A successful print shows no message.
        EXPECT_TRUE(takeMessages().isEmpty());
        // Polls for up to 60 s: the job counts as done only when the file has bytes and `lpstat
        // -o` lists no outstanding jobs, so a half-written file is not read.
        const bool printed = QTest::qWaitFor(
            [&] {
                QProcess jobs;
                jobs.start("lpstat", {"-o"});
                jobs.waitForFinished();
                return QFileInfo(job).size() > 0 &&
                       jobs.readAllStandardOutput().trimmed().isEmpty();
            },
            60000);
        EXPECT_TRUE(printed) << "no job arrived in " << job.toStdString();
        QProcess text;
        // The `-` argument makes pdftotext write the text to standard output instead of a file.
        text.start("pdftotext", {job, "-"});
        text.waitForFinished();
        return QString::fromUtf8(text.readAllStandardOutput());
    }

    void expectEveryValue(const QString &printed, const QList<estimate::Replacement> &replacements)
    {
        // pdftotext joins a wrapped line with a break: compare without blanks.
        QString flat = printed;
        flat.remove(QRegularExpression("\\s"));
        for (const estimate::Replacement &r : replacements) {
            QString value = r.value;
            value.remove(QRegularExpression("\\s"));
            EXPECT_TRUE(flat.contains(value))
                << r.placeholder.toStdString() << " = " << r.value.toStdString();
        }
        // Any text of the form #name& left in the print, such as "#sum&", means a placeholder was
        // not replaced.
        EXPECT_FALSE(printed.contains(QRegularExpression("#[^\\s#&]+&"))) << printed.toStdString();
    }

    // The job file path taken from DALKO_PRINT_JOB in SetUp.
    QString job;
};

TEST_F(PrintEndToEnd, GeneralEstimateReachesThePrinter)
{
    // With the check cleared, the customer and objects texts entered below, with guillemets and a
    // numero sign, must reach the print.
    control<QCheckBox>(program->generalCustomerPage(), u"customerNotGivenCheck")->setChecked(false);
    control<QLineEdit>(program->generalCustomerPage(), u"customerEdit")->setText("ООО «Теплосеть»");
    control<QLineEdit>(program->generalCustomerPage(), u"objectsEdit")
        ->setText("Котельная №3 и тепловые сети");
    control<QLineEdit>(program->consumptionPage(), u"consumptionEdit", 0)->setText(ExampleGas);
    control<QLineEdit>(program->generalCostPage(), u"areaEdit")->setText("1000");
    activate(&program->generalCostPage());
    const QString printed = print(control<QPushButton>(program->generalCostPage(), u"printButton"));
    expectEveryValue(printed, program->generalCalculation().estimateReplacements());
    // GeneralTotal is the total of the worked example for this consumption and area.
    EXPECT_TRUE(printed.contains(GeneralTotal));
}

TEST_F(PrintEndToEnd, BoilerEstimateReachesThePrinter)
{
    // The boiler estimate is printed with the pages' defaults as they stand.
    activate(&program->boilerCostPage());
    const QString printed = print(control<QPushButton>(program->boilerCostPage(), u"printButton"));
    expectEveryValue(printed, program->boilerCalculation().estimateReplacements());
    EXPECT_TRUE(printed.contains(BoilerTotal));
}

TEST_F(PrintEndToEnd, ThePrintCarriesTheDateAndRateChosen)
{
    activate(&program->boilerCostPage());
    // The assertion stops the test if the date and rate could not be chosen, since every expected
    // value below depends on them.
    ASSERT_TRUE(chooseEstimateTerms(program->boilerCostPage(), QDate(2026, 1, 5)));
    const QString printed = print(control<QPushButton>(program->boilerCostPage(), u"printButton"));
    expectEveryValue(printed, program->boilerCalculation().estimateReplacements());
    // The chosen day is expected in dd.MM.yyyy form, together with the 22% rate and the total that
    // follows from them.
    for (const QString &value : QStringList{"05.01.2026", "22%", BoilerTotal2026})
        EXPECT_TRUE(printed.contains(value)) << value.toStdString();
}

// The preview prints nothing by itself: closed, no job; printed through its print dialog, the
// estimate reaches the printer chosen there (the default, as the dialog opens).
TEST_F(PrintEndToEnd, ThePreviewPrintsOnlyThroughThePrintDialog)
{
    activate(&program->boilerCostPage());
    // Removed here because this first part checks the file's absence, not its content.
    QFile::remove(job);
    // The zero timer fires only once the preview's modal loop runs inside the click below, and it
    // just closes the preview.
    QTimer::singleShot(0, [] {
        if (auto *preview =
                qobject_cast<estimate::EstimatePreview *>(QApplication::activeModalWidget()))
            preview->reject();
    });
    click(control<QPushButton>(program->boilerCostPage(), u"previewButton"));
    // One second gives a wrongly started job time to show up as a file.
    QTest::qWait(1000);
    EXPECT_FALSE(QFileInfo::exists(job)) << "closing the preview printed";

    QTimer::singleShot(0, [] {
        auto *preview =
            qobject_cast<estimate::EstimatePreview *>(QApplication::activeModalWidget());
        if (!preview)
            return;
        // Queued before the trigger, this timer fires while the print dialog's own modal loop runs
        // and accepts it with the default printer.
        QTimer::singleShot(200, [] {
            if (auto *dialog = qobject_cast<QPrintDialog *>(QApplication::activeModalWidget()))
                dialog->accept();
        });
        preview->printAction()->trigger();
        // Closing the preview afterwards lets the click, and so print(), return and wait for the
        // job.
        preview->reject();
    });
    const QString printed =
        print(control<QPushButton>(program->boilerCostPage(), u"previewButton"));
    expectEveryValue(printed, program->boilerCalculation().estimateReplacements());
}

} // namespace
} // namespace dalko::test
