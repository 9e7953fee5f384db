// "Параметры сметы" on both last pages: the estimate's date and its VAT rate, by the law on
// that date or fixed by the firm.

#include "guifixture.h"
#include "worked_examples.h"

#include "boilercostpage.h"
#include "consumptionpage.h"
#include "estimatepreview.h"
#include "generalcostpage.h"

#include <QApplication>
#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

namespace dalko::test {
namespace {

class EstimateTermsTest : public GuiTest {
  protected:
    // A value of the estimate of the calculation a page shows.
    QString replacement(const BoilerCostPage &, const QString &placeholder)
    {
        return replacementOf(program->boilerCalculation(), placeholder);
    }
    QString replacement(const GeneralCostPage &, const QString &placeholder)
    {
        return replacementOf(program->generalCalculation(), placeholder);
    }
    static QString replacementOf(const Calculation &calculation, const QString &placeholder)
    {
        for (const estimate::Replacement &r : calculation.estimateReplacements())
            if (r.placeholder == placeholder)
                return r.value;
        return QStringLiteral("<none>");
    }
    // The text of the estimate "Просмотр сметы…" shows, saved from the preview as PDF.
    QString previewText(CostPage &page)
    {
        QTemporaryDir dir;
        const QString pdf = dir.filePath("смета.pdf");
        QTimer::singleShot(0, [&] {
            if (auto *preview =
                    qobject_cast<estimate::EstimatePreview *>(QApplication::activeModalWidget())) {
                program->errors.run([&] { preview->saveAs(pdf); });
                preview->reject();
            }
        });
        click(control<QPushButton>(page, u"previewButton"));
        QProcess text;
        text.start("pdftotext", {pdf, "-"});
        EXPECT_TRUE(text.waitForFinished());
        return QString::fromUtf8(text.readAllStandardOutput());
    }
};

TEST_F(EstimateTermsTest, TheDateChosenSetsTheRateAndRecomputesAtOnce)
{
    // The starting terms give 18 % on 31.12.2018. Choosing 05.01.2026 sets 22 %, and the total and
    // placeholders change at once.
    BoilerCostPage &page = program->boilerCostPage();
    activate(&page);
    EXPECT_EQ(control<QLabel>(page, u"vatRateLabel")->text(), "НДС 18 % на 31.12.2018");
    EXPECT_EQ(control<QLabel>(page, u"totalLabel")->text(), BoilerTotal);

    ASSERT_TRUE(chooseEstimateTerms(page, QDate(2026, 1, 5)));
    EXPECT_EQ(control<QLabel>(page, u"vatRateLabel")->text(), "НДС 22 % на 05.01.2026");
    EXPECT_EQ(control<QLabel>(page, u"totalLabel")->text(), BoilerTotal2026);
    EXPECT_EQ(replacement(page, "#ЧИСЛО&"), "05.01.2026");
    EXPECT_EQ(replacement(page, "#Nds&"), "22%");

    GeneralCostPage &general = program->generalCostPage();
    control<QLineEdit>(program->consumptionPage(), u"consumptionEdit", 0)->setText(ExampleGas);
    activate(&general);
    // The general page shows the same date and rate, so the terms are shared by both pages. Moving
    // back to 31.12.2025 gives 20 %.
    EXPECT_EQ(control<QLabel>(general, u"vatRateLabel")->text(), "НДС 22 % на 05.01.2026");
    EXPECT_EQ(control<QLabel>(general, u"totalLabel")->text(), GeneralTotal2026 + " руб");
    ASSERT_TRUE(chooseEstimateTerms(general, QDate(2025, 12, 31)));
    EXPECT_EQ(control<QLabel>(general, u"vatRateLabel")->text(), "НДС 20 % на 31.12.2025");
    EXPECT_EQ(control<QLabel>(general, u"totalLabel")->text(), "116409,96 руб");
    EXPECT_EQ(replacement(general, "#НДС%&"), "20%");
    EXPECT_EQ(takeMessages(), QStringList());
}

// The preview shows, and saves, the estimate of the date and rate chosen.
TEST_F(EstimateTermsTest, ThePreviewCarriesTheNewFiguresAndDate)
{
    BoilerCostPage &page = program->boilerCostPage();
    activate(&page);
    ASSERT_TRUE(chooseEstimateTerms(page, QDate(2026, 1, 5)));
    // The text is read from the saved PDF, so these values are checked as printed, and the old
    // total must not appear.
    const QString printed = previewText(page);
    for (const QString &value : QStringList{"05.01.2026", "22%", "9999,87", BoilerTotal2026})
        EXPECT_TRUE(printed.contains(value)) << value.toStdString();
    EXPECT_FALSE(printed.contains(BoilerTotal));
    EXPECT_EQ(takeMessages(), QStringList());
}

// A program left open overnight: the estimate bears the day it is formed, and that day's rate,
// unless its date was chosen on purpose. Choosing today's date is not choosing a day.
TEST_F(EstimateTermsTest, AnEstimateNotDatedOnPurposeBearsTheDayItIsFormed)
{
    BoilerCostPage &page = program->boilerCostPage();
    activate(&page);
    ASSERT_EQ(control<QLabel>(page, u"vatRateLabel")->text(), "НДС 18 % на 31.12.2018");
    // Clearing the flag makes the estimate be formed on today's date with the rate the law gives
    // for today.
    program->estimateTerms.dateChosen = false; // as if computed on that day, now past

    const QDate today = QDate::currentDate();
    const QString todayText = dateText(today, program->regional);
    const QString rate = QString::number(legalVatPercent(today));
    const QString printed = previewText(page);
    EXPECT_TRUE(printed.contains(todayText)) << printed.toStdString();
    EXPECT_TRUE(printed.contains(rate + '%')) << printed.toStdString();
    EXPECT_FALSE(printed.contains("31.12.2018"));
    EXPECT_EQ(control<QLabel>(page, u"vatRateLabel")->text(), "НДС " + rate + " % на " + todayText);

    // Choosing today leaves the date marked as not chosen, while any other day marks it as chosen.
    ASSERT_TRUE(chooseEstimateTerms(page, today));
    EXPECT_FALSE(program->estimateTerms.dateChosen);
    ASSERT_TRUE(chooseEstimateTerms(page, QDate(2026, 1, 5)));
    EXPECT_TRUE(program->estimateTerms.dateChosen);
    EXPECT_TRUE(previewText(page).contains("05.01.2026"));
    EXPECT_EQ(takeMessages(), QStringList());
}

TEST_F(EstimateTermsTest, AFixedRateSurvivesARestartTheDateDoesNot)
{
    BoilerCostPage &page = program->boilerCostPage();
    activate(&page);
    // The fixed rate of 20 replaces the legal one, and the label drops the date.
    ASSERT_TRUE(chooseEstimateTerms(page, QDate(2019, 3, 1), "20"));
    EXPECT_EQ(control<QLabel>(page, u"vatRateLabel")->text(), "НДС 20 % (установлена)");
    EXPECT_EQ(replacement(page, "#Nds&"), "20%");
    EXPECT_EQ(replacement(page, "#ЧИСЛО&"), "01.03.2019");

    program.reset();
    // A new Program reads today's date but keeps the fixed rate. createWindows must run before its
    // pages are used.
    program = std::make_unique<Program>();
    EXPECT_EQ(program->estimateTerms.date, QDate::currentDate());
    EXPECT_EQ(program->estimateTerms.fixedVatPercent, 20);
    program->createWindows();
    activate(&program->boilerCostPage());
    EXPECT_EQ(control<QLabel>(program->boilerCostPage(), u"vatRateLabel")->text(),
              "НДС 20 % (установлена)");

    // Back to the law: nothing fixed at the next start.
    ASSERT_TRUE(chooseEstimateTerms(program->boilerCostPage(), QDate(2026, 1, 5)));
    EXPECT_EQ(control<QLabel>(program->boilerCostPage(), u"vatRateLabel")->text(),
              "НДС 22 % на 05.01.2026");
    // A fresh Program reads no fixed rate, so going back to the law cleared the stored one.
    EXPECT_EQ(Program().estimateTerms.fixedVatPercent, std::nullopt);
    EXPECT_EQ(takeMessages(), QStringList());
}

TEST_F(EstimateTermsTest, ARateThatIsNoRateIsRefusedAndChangesNothing)
{
    BoilerCostPage &page = program->boilerCostPage();
    activate(&page);
    // Too large, blank, a word, negative, and with a percent sign: each is refused with the same
    // box. At the end the label and total still show the starting terms.
    for (const char *typed : {"150", " ", "двадцать", "-3", "22%"}) {
        EXPECT_FALSE(chooseEstimateTerms(page, QDate(2026, 1, 5), QString::fromUtf8(typed)))
            << typed;
        EXPECT_EQ(takeMessages(),
                  QStringList{"Параметры сметы|Ставка НДС — число процентов от 0 до 99, "
                              "например 20 или 22."});
    }
    EXPECT_EQ(control<QLabel>(page, u"vatRateLabel")->text(), "НДС 18 % на 31.12.2018");
    EXPECT_EQ(control<QLabel>(page, u"totalLabel")->text(), BoilerTotal);
}

} // namespace
} // namespace dalko::test
