/*
 * Exercises the three pages of the general calculator one control at a time: typing into edits,
 * picking from lists and activating pages, then reading labels and the values the calculation
 * holds. Text goes in either through type, which sends key events and so passes the keystroke
 * filter, or through setText, which bypasses the filter; the consumption labels follow both. The
 * cost page recomputes when it is activated or when the user picks from a list. Selecting from
 * code, and edits made on other pages, wait for the next activation. The fixture's watcher records
 * each message box as title, '|', text.
 */
#include "guifixture.h"
#include "worked_examples.h"

#include "consumptionpage.h"
#include "editablelist.h"
#include "generalcostpage.h"
#include "generalcustomerpage.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace dalko::test {
namespace {

// f1 to f3 give the pages in the order the user meets them.
class GeneralPages : public GuiTest {
  protected:
    GeneralCustomerPage &f1() { return program->generalCustomerPage(); }
    ConsumptionPage &f2() { return program->consumptionPage(); }
    GeneralCostPage &f3() { return program->generalCostPage(); }

    // A total of exactly 100 т.у.т., whose norm is 200.
    void consumeHundredTonnes()
    {
        control<QLineEdit>(f2(), u"consumptionEdit", 0)->setText(ExampleGas);
    }
};

TEST_F(GeneralPages, CustomerNotGivenLocksTheThreeFields)
{
    // The three fields move together: the checkbox enables or disables all of them at once.
    QLineEdit *customer[] = {control<QLineEdit>(f1(), u"customerEdit"),
                             control<QLineEdit>(f1(), u"placeEdit"),
                             control<QLineEdit>(f1(), u"objectsEdit")};
    for (QLineEdit *edit : customer) {
        EXPECT_FALSE(edit->isEnabled());
        EXPECT_EQ(edit->text(), "не задано");
    }
    EXPECT_TRUE(control<QCheckBox>(f1(), u"customerNotGivenCheck")->isChecked());
    EXPECT_EQ(control<QLineEdit>(f1(), u"salaryEdit")->text(), "30000");

    activate(&f1());
    // Unchecking enables the fields but leaves the placeholder text, which the user must clear.
    click(control<QCheckBox>(f1(), u"customerNotGivenCheck"));
    for (QLineEdit *edit : customer) {
        EXPECT_TRUE(edit->isEnabled());
        EXPECT_EQ(edit->text(), "не задано");
    }
    control<QLineEdit>(f1(), u"customerEdit")->clear();
    type(control<QLineEdit>(f1(), u"customerEdit"), QStringLiteral("ООО «Тепло»"));
    EXPECT_EQ(control<QLineEdit>(f1(), u"customerEdit")->text(), "ООО «Тепло»");
    // Checking again discards the typed name and puts the placeholder back.
    click(control<QCheckBox>(f1(), u"customerNotGivenCheck"));
    EXPECT_EQ(control<QLineEdit>(f1(), u"customerEdit")->text(), "не задано");
    EXPECT_FALSE(control<QLineEdit>(f1(), u"customerEdit")->isEnabled());
}

TEST_F(GeneralPages, KeystrokeFilterAllowsOneSeparatorPerBox)
{
    activate(&f1());
    QLineEdit *salary = control<QLineEdit>(f1(), u"salaryEdit");
    salary->clear();
    // The dot is turned into the decimal comma of the Russian locale set in the test main.
    type(salary, QStringLiteral("12.5"));
    EXPECT_EQ(salary->text(), "12,5");
    // Of ",.-+ eЯ7" only the 7 is accepted. Both separators are refused because the text already
    // has one, and signs, the space and the letters never pass.
    type(salary, QStringLiteral(",.-+ eЯ7"));
    EXPECT_EQ(salary->text(), "12,57");
    // The check looks at the box's own text, also when all of it is selected.
    salary->selectAll();
    // A comma would replace the selection that holds the old one, yet the filter sees a comma in
    // the current text and refuses it.
    type(salary, QStringLiteral(","));
    EXPECT_EQ(salary->text(), "12,57");
    control<QLineEdit>(f1(), u"overheadsEdit")->clear();
    type(control<QLineEdit>(f1(), u"overheadsEdit"), QStringLiteral(".5"));
    EXPECT_EQ(control<QLineEdit>(f1(), u"overheadsEdit")->text(), ",5");
    // Backspace passes as a command key and leaves the lone comma.
    QTest::keyClick(control<QLineEdit>(f1(), u"overheadsEdit"), Qt::Key_Backspace);
    EXPECT_EQ(control<QLineEdit>(f1(), u"overheadsEdit")->text(), ",");
    // Delete and Tab are commands, not characters.
    control<QLineEdit>(f1(), u"overheadsEdit")->setText(QStringLiteral("12"));
    control<QLineEdit>(f1(), u"overheadsEdit")->setFocus();
    control<QLineEdit>(f1(), u"overheadsEdit")->setCursorPosition(0);
    // With the cursor at 0, Delete removes the 1 of "12".
    QTest::keyClick(control<QLineEdit>(f1(), u"overheadsEdit"), Qt::Key_Delete);
    EXPECT_EQ(control<QLineEdit>(f1(), u"overheadsEdit")->text(), "2");
    // Tab moves focus to the next edit in the tab order.
    QTest::keyClick(control<QLineEdit>(f1(), u"overheadsEdit"), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), control<QLineEdit>(f1(), u"profitEdit"));
    // Customer fields take anything; pasted text stays in a numeric box.
    control<QLineEdit>(f1(), u"profitEdit")->setText(QStringLiteral("abc"));
    EXPECT_EQ(control<QLineEdit>(f1(), u"profitEdit")->text(), "abc");
}

TEST_F(GeneralPages, EveryKeystrokeRecomputesConsumption)
{
    activate(&f2());
    QLineEdit *electricity = control<QLineEdit>(f2(), u"consumptionEdit", 0);
    electricity->clear();
    // A cleared row 0 reads 0 т.у.т., and each typed digit then recomputes at once.
    EXPECT_EQ(control<QLabel>(f2(), u"referenceFuelLabel", 0)->text(), "0 т.у.т.");
    type(electricity, QStringLiteral("1"));
    // 1 × 0,3445 = 0,3445, shown as 0,34.
    EXPECT_EQ(control<QLabel>(f2(), u"referenceFuelLabel", 0)->text(), "0,34 т.у.т.");
    type(electricity, QStringLiteral("0"));
    EXPECT_EQ(control<QLabel>(f2(), u"referenceFuelLabel", 0)->text(),
              "3,44 т.у.т."); // 3.445 goes to the even hundredth
    type(electricity, QStringLiteral("00"));
    // 1000 × 0,3445 = 344,5, shown without a trailing zero.
    EXPECT_EQ(control<QLabel>(f2(), u"referenceFuelLabel", 0)->text(), "344,5 т.у.т.");
    control<QLineEdit>(f2(), u"consumptionEdit", 1)->setText(QStringLiteral("100"));
    // Row 1 carries 0,1486 per unit: 100 gives 14,86, and the total is 344,5 + 14,86 = 359,36.
    EXPECT_EQ(control<QLabel>(f2(), u"referenceFuelLabel", 1)->text(), "14,86 т.у.т.");
    EXPECT_EQ(control<QLabel>(f2(), u"totalLabel")->text(), "359,36 т.у.т.");
    EXPECT_EQ(program->generalCalculation().fuel().ReferenceFuelTotal, 359.36);
    // For this total the calculation reports the norm bracket 48 to 49 and a base norm of 286,808.
    EXPECT_DOUBLE_EQ(program->generalCalculation().fuel().BaseNorm, 286.808);
    EXPECT_EQ(program->generalCalculation().normBracket().lower, 48);
    EXPECT_EQ(program->generalCalculation().normBracket().upper, 49);

    // Unconvertible text counts as 0. The total falls back to row 0's 344,5, which still lies
    // within the norm table, so no warning shows.
    control<QLineEdit>(f2(), u"consumptionEdit", 1)->setText(QStringLiteral("сто"));
    EXPECT_EQ(control<QLabel>(f2(), u"referenceFuelLabel", 1)->text(), "0 т.у.т.");
    EXPECT_EQ(control<QLabel>(f2(), u"totalLabel")->text(), "344,5 т.у.т.");
    EXPECT_FALSE(control<QLabel>(f2(), u"normWarning")->isVisible());
    // Setting the year from code leaves the total as it was.
    control<EditableList>(f2(), u"yearList")->setCurrentIndex(0);
    EXPECT_EQ(control<QLabel>(f2(), u"totalLabel")->text(), "344,5 т.у.т.");
}

TEST_F(GeneralPages, TotalOutsideTheNormTableIsNeverPriced)
{
    activate(&f2());
    consumeHundredTonnes();
    // A total of 100 т.у.т. has a norm of 200.
    EXPECT_EQ(program->generalCalculation().fuel().BaseNorm, 200);
    control<QLineEdit>(f2(), u"consumptionEdit", 2)
        ->setText(QStringLiteral("500000")); // natural gas: 577000 т.у.т.
    // 500000 of gas at 1,154 each is 577000, plus the 100 already entered.
    EXPECT_EQ(control<QLabel>(f2(), u"totalLabel")->text(), "577100 т.у.т.");
    // Beyond the norm table the base norm is 0 and the warning label shows.
    EXPECT_EQ(program->generalCalculation().fuel().BaseNorm, 0);
    EXPECT_TRUE(control<QLabel>(f2(), u"normWarning")->isVisible());

    // Moving on with an unpriced total raises one box naming the total. The cost page stays at "0
    // руб.", with no labour cost.
    click(control<QPushButton>(f2(), u"nextButton"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !watcher->messages.isEmpty(); }));
    const QStringList seen = takeMessages();
    ASSERT_EQ(seen.size(), 1);
    EXPECT_TRUE(
        seen[0].startsWith("НП ДАЛКО - Vivazuzudud|Суммарное потребление ТЭР 577100 т.у.т."))
        << seen[0].toStdString();
    EXPECT_EQ(control<QLabel>(f3(), u"totalLabel")->text(), "0 руб.");
    EXPECT_EQ(program->generalCalculation().cost().LabourCost, 0);
}

TEST_F(GeneralPages, WorkedExampleOnTheCostPage)
{
    consumeHundredTonnes();
    // The area is set before the page is activated, so the activation computes the price per
    // metre: 105990,55 / 1000 = 105,99.
    control<QLineEdit>(f3(), u"areaEdit")->setText(QStringLiteral("1000"));
    activate(&f3());
    const general::CostQuantities &q = program->generalCalculation().cost();
    // The default salary of 30000 gives an hourly wage of 178,57. The amounts are compared as
    // exact doubles.
    EXPECT_EQ(q.HourlyWage, 178.57);
    EXPECT_EQ(q.LabourCost, 42856.8);
    EXPECT_EQ(q.CostWithVat, 105990.55);
    EXPECT_EQ(q.ExpertiseSum, 8479.24);
    EXPECT_EQ(control<QLabel>(f3(), u"costPerSquareMetreLabel")->text(), "105,99 руб/кв.м");
    // Once a price is computed, GeneralTotal is shown without a full stop.
    EXPECT_EQ(control<QLabel>(f3(), u"totalLabel")->text(), GeneralTotal + " руб");
    EXPECT_EQ(QApplication::focusWidget(), control<QPushButton>(f3(), u"printButton"));
}

TEST_F(GeneralPages, UserPickRecomputesAndReturnsFocusToPrint)
{
    consumeHundredTonnes();
    activate(&f3());
    control<EditableList>(f3(), u"vatList")->setFocus();
    // Key_Down is a user pick, so it recomputes and gives focus back to print.
    QTest::keyClick(control<EditableList>(f3(), u"vatList"), Qt::Key_Down); // "без НДС"
    EXPECT_EQ(control<EditableList>(f3(), u"vatList")->currentIndex(), 1);
    EXPECT_EQ(program->generalCalculation().cost().VatSum, 0);
    // Without VAT the total is 97008,3 = 89822,5 × 1,08, while 89822,5 × 1,18 gives the 105990,55
    // seen in the worked example.
    EXPECT_EQ(control<QLabel>(f3(), u"totalLabel")->text(), "97008,3 руб");
    EXPECT_EQ(QApplication::focusWidget(), control<QPushButton>(f3(), u"printButton"));

    control<EditableList>(f3(), u"expertiseList")->setFocus();
    QTest::keyClick(control<EditableList>(f3(), u"expertiseList"),
                    Qt::Key_Down); // "без учета стоимости экспертизы"
    EXPECT_EQ(program->generalCalculation().cost().ExpertiseSum, 0);
    // With expertise also left out, the total is the base 89822,5.
    EXPECT_EQ(control<QLabel>(f3(), u"totalLabel")->text(), "89822,5 руб");

    // Selecting from code runs nothing.
    control<EditableList>(f3(), u"meteringList")->setCurrentIndex(1);
    // The coefficients keep their earlier values because no computation ran.
    EXPECT_EQ(program->generalCalculation().cost().MeteringCoef, 1.0);
    control<EditableList>(f3(), u"branchList")->setCurrentIndex(29);
    EXPECT_EQ(program->generalCalculation().cost().IndustryCoef, 1.2);
}

TEST_F(GeneralPages, TypingTheAreaChangesOnlyTheCostPerMetre)
{
    consumeHundredTonnes();
    activate(&f3());
    EXPECT_EQ(control<QLabel>(f3(), u"costPerSquareMetreLabel")->text(), "0 руб/кв.м");
    control<QLineEdit>(f3(), u"areaEdit")->clear();
    type(control<QLineEdit>(f3(), u"areaEdit"), QStringLiteral("1000"));
    EXPECT_EQ(control<QLabel>(f3(), u"costPerSquareMetreLabel")->text(), "105,99 руб/кв.м");
    control<QLineEdit>(f1(), u"salaryEdit")->setText(QStringLiteral("60000"));
    type(control<QLineEdit>(f3(), u"areaEdit"), QStringLiteral("0"));
    // The new salary is not applied. Typing the area only divides the kept 105990,55 by 10000,
    // giving 10,6, and the total stays GeneralTotal.
    EXPECT_EQ(control<QLabel>(f3(), u"costPerSquareMetreLabel")->text(), "10,6 руб/кв.м");
    EXPECT_EQ(control<QLabel>(f3(), u"totalLabel")->text(), GeneralTotal + " руб");
    // An unconvertible area gives a price per metre of 0.
    control<QLineEdit>(f3(), u"areaEdit")->setText(QStringLiteral("abc"));
    EXPECT_EQ(control<QLabel>(f3(), u"costPerSquareMetreLabel")->text(), "0 руб/кв.м");
}

TEST_F(GeneralPages, TypedListTextAsksForABranch)
{
    consumeHundredTonnes();
    activate(&f3());
    control<EditableList>(f3(), u"branchList")->lineEdit()->selectAll();
    // Text that matches no item leaves the index at -1 and raises a box asking for a branch from
    // the list, while the total keeps its previous value.
    type(control<EditableList>(f3(), u"branchList")->lineEdit(), QStringLiteral("Прочее"));
    EXPECT_EQ(control<EditableList>(f3(), u"branchList")->currentIndex(), -1);
    EXPECT_EQ(control<EditableList>(f3(), u"branchList")->currentText(), "Прочее");
    const QStringList seen = takeMessages();
    ASSERT_FALSE(seen.isEmpty());
    EXPECT_EQ(seen.back(),
              "НП ДАЛКО - Vivazuzudud|Выберите отраслевую принадлежность объекта из списка.");
    EXPECT_EQ(control<QLabel>(f3(), u"totalLabel")->text(), GeneralTotal + " руб");
}

TEST_F(GeneralPages, UnconvertibleFieldShowsTheErrorAndKeepsEarlierSteps)
{
    consumeHundredTonnes();
    // "35%" passes setText but fails conversion when the cost page is activated.
    control<QLineEdit>(f1(), u"profitEdit")->setText(QStringLiteral("35%"));
    activate(&f3());
    EXPECT_EQ(takeMessages(),
              QStringList{"НП ДАЛКО - Vivazuzudud|'35%' is not a valid floating point value."});
    EXPECT_EQ(program->generalCalculation().cost().OverheadSum, 14999.88); // step 7 done
    EXPECT_EQ(program->generalCalculation().cost().ProfitSum, 0);          // step 8 failed
    // The failed step leaves the total at the uncomputed "0 руб.", and focus stays off print.
    EXPECT_EQ(control<QLabel>(f3(), u"totalLabel")->text(), "0 руб.");
    EXPECT_NE(QApplication::focusWidget(), control<QPushButton>(f3(), u"printButton"));
}

TEST_F(GeneralPages, ReturningFromTheErrorBoxDoesNotRecomputeAgain)
{
    consumeHundredTonnes();
    control<QLineEdit>(f1(), u"profitEdit")->setText(QStringLiteral("35%"));
    activate(&f3());
    // The box from the first activation is taken here.
    EXPECT_EQ(takeMessages().size(), 1);
    // The window system gives the page back its activation when the box closes.
    QEvent activation(QEvent::WindowActivate);
    QApplication::sendEvent(&f3(), &activation);
    // That first activation after the box is ignored, so no second box appears.
    EXPECT_TRUE(takeMessages().isEmpty());
    // A later activation is the user's again.
    QApplication::sendEvent(&f3(), &activation);
    // The next activation recomputes and fails the same way, with one box.
    EXPECT_EQ(takeMessages().size(), 1);
}

TEST_F(GeneralPages, TextsOfTheLists)
{
    // 49 branches; the double space in item 31 is part of the expected text.
    EXPECT_EQ(control<EditableList>(f3(), u"branchList")->count(), 49);
    EXPECT_EQ(control<EditableList>(f3(), u"branchList")->itemText(31),
              "Производство резинотехнических  изделий");
    EXPECT_EQ(control<EditableList>(f3(), u"locationList")->count(), 8);
    EXPECT_EQ(control<EditableList>(f3(), u"meteringList")->itemText(0),
              "не менее 50% от общего потребления ");
    EXPECT_EQ(control<EditableList>(f3(), u"expertiseList")->itemText(1),
              "без учета стоимости экспертизы");
    // The year list starts on 2011, and every cost-page list starts on its first item.
    EXPECT_EQ(control<EditableList>(f2(), u"yearList")->currentText(), "2011 год");
    for (EditableList *list :
         {control<EditableList>(f3(), u"branchList"), control<EditableList>(f3(), u"locationList"),
          control<EditableList>(f3(), u"meteringList"),
          control<EditableList>(f3(), u"expertiseList"), control<EditableList>(f3(), u"vatList")})
        EXPECT_EQ(list->currentIndex(), 0);
    // Label texts are compared character for character, trailing spaces included.
    EXPECT_EQ(control<QLabel>(f1(), u"salaryLabel")->text(),
              "Средний уровень зароботной платы организации руб/мес.");
    EXPECT_EQ(control<QLabel>(f2(), u"titleLabel")->text(),
              "Определение стоимости работ в области энергетического обследования");
    EXPECT_EQ(control<QLabel>(f2(), u"basisLabel")->text(),
              "Расчет выполнен на основании Рекомендаций «Сметорий», "
              "утвержденных СРО НП «Далко», Зарбинск.- 2011 г. ");
}

} // namespace
} // namespace dalko::test
