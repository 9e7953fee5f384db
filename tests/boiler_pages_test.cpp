/*
 * Drives the boiler calculator's two pages through the GUI fixture: t1 is the customer page and t2
 * the cost page. The tests check the starting values and that each list pick changes the total at
 * once. They also check that text typed into a list without matching an item keeps the norms and
 * total of the last pick. An empty salary must report its error while still moving to the cost
 * page. pick moves a list's selection by arrow keys, as a user would.
 */
#include "guifixture.h"
#include "worked_examples.h"

#include "boilercostpage.h"
#include "boilercustomerpage.h"
#include "editablelist.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QPushButton>
#include <QTest>

namespace dalko::test {
namespace {

class BoilerPages : public GuiTest {
  protected:
    BoilerCustomerPage &t1() { return program->boilerCustomerPage(); }
    BoilerCostPage &t2() { return program->boilerCostPage(); }

    // Presses Down steps times for a positive count and Up |steps| times for a negative one, and
    // nothing for zero; the focus comes first so the keys reach the list.
    void pick(EditableList *list, int steps)
    {
        list->setFocus();
        for (int i = 0; i < std::abs(steps); ++i)
            QTest::keyClick(list, steps > 0 ? Qt::Key_Down : Qt::Key_Up);
    }
};

TEST_F(BoilerPages, StartsLikeTheGeneralFirstPage)
{
    // The three customer fields start disabled, each showing "не задано".
    for (QLineEdit *edit :
         {control<QLineEdit>(t1(), u"customerEdit"), control<QLineEdit>(t1(), u"placeEdit"),
          control<QLineEdit>(t1(), u"objectsEdit")}) {
        EXPECT_FALSE(edit->isEnabled());
        EXPECT_EQ(edit->text(), "не задано");
    }
    EXPECT_EQ(control<QLineEdit>(t1(), u"salaryEdit")->text(), "30000");
    EXPECT_EQ(control<QLineEdit>(t1(), u"regionalEdit")->text(), "15");
    EXPECT_EQ(control<QLabel>(t2(), u"totalLabel")->text(), "0 руб.");
    EXPECT_EQ(program->boilerCalculation().quantities().HourlyWage, 178.57);
    EXPECT_EQ(program->boilerCalculation().quantities().BoilerKindCoef, 0.9);
    EXPECT_EQ(control<EditableList>(t2(), u"capacityList")->currentText(), "менее 0,5 Гкал/час");
    EXPECT_EQ(control<EditableList>(t2(), u"boilersList")->itemText(10), "11 и более");
    EXPECT_EQ(control<QLabel>(t2(), u"boilersLabel")->text(),
              "Количество  работающих котлоагрегатов в котельной:");
}

TEST_F(BoilerPages, EveryPickRecalculatesAtOnce)
{
    // Activating the cost page recomputes and focuses the print button, as the checks below
    // expect.
    activate(&t2());
    EXPECT_EQ(control<QLabel>(t2(), u"totalLabel")->text(), BoilerTotal);
    EXPECT_EQ(QApplication::focusWidget(), control<QPushButton>(t2(), u"printButton"));
    pick(control<EditableList>(t2(), u"vatList"), 1); // без НДС
    EXPECT_EQ(control<QLabel>(t2(), u"totalLabel")->text(), "49090,27");
    // Each -1 undoes the step before it, so the next check starts from the worked example again.
    pick(control<EditableList>(t2(), u"vatList"), -1);
    pick(control<EditableList>(t2(), u"expertiseList"), 1); // без учета стоимости экспертизы
    EXPECT_EQ(control<QLabel>(t2(), u"totalLabel")->text(), "53635,66");
    pick(control<EditableList>(t2(), u"expertiseList"), -1);

    // The largest boiler house: "11 и более", 10 Gcal/h and more, steam, liquid fuel, 5 modes.
    pick(control<EditableList>(t2(), u"boilersList"), 10);
    pick(control<EditableList>(t2(), u"capacityList"), -2);
    pick(control<EditableList>(t2(), u"boilerKindList"), -1);
    pick(control<EditableList>(t2(), u"fuelList"), -2);
    pick(control<EditableList>(t2(), u"firingModesList"), 4);
    EXPECT_EQ(program->boilerCalculation().quantities().BoilerNorm, 505);
    EXPECT_EQ(program->boilerCalculation().quantities().DiagNorm, 230);
    EXPECT_EQ(program->boilerCalculation().quantities().ExpertiseRate, 0.07);
    EXPECT_EQ(control<QLabel>(t2(), u"totalLabel")->text(), "651634,27");
}

TEST_F(BoilerPages, FactorsChangeOnlyThroughTheirLists)
{
    activate(&t2());
    // From index 0, six steps down reach index 6, seven boilers.
    pick(control<EditableList>(t2(), u"boilersList"), 6); // the user's pick: 7 boilers
    EXPECT_EQ(program->boilerCalculation().quantities().BoilerNorm, 355);
    const QString total = control<QLabel>(t2(), u"totalLabel")->text();

    // Typing a word that matches no item leaves currentIndex at -1, while the norm, coefficient
    // and total keep the values of the last pick.
    control<EditableList>(t2(), u"boilersList")->lineEdit()->selectAll();
    type(control<EditableList>(t2(), u"boilersList")->lineEdit(), QStringLiteral("двенадцать"));
    EXPECT_EQ(control<EditableList>(t2(), u"boilersList")->currentIndex(), -1);
    EXPECT_EQ(program->boilerCalculation().quantities().BoilerNorm, 355);
    EXPECT_EQ(program->boilerCalculation().quantities().DiagBoilersCoef, 3.8);
    EXPECT_EQ(control<QLabel>(t2(), u"totalLabel")->text(), total);
    // The estimate names no count the calculation does not hold, as the saved file has none;
    // the norm it prices stays that of the last pick.
    QMap<QString, QString> estimate;
    // Collects the estimate's placeholder-to-value pairs so single placeholders can be checked.
    for (const estimate::Replacement &r : program->boilerCalculation().estimateReplacements())
        estimate.insert(r.placeholder, r.value);
    EXPECT_EQ(estimate.value("#кол&"), "");
    EXPECT_EQ(estimate.value("#Нвк&"), "355");
    EXPECT_EQ(program->boilerCalculation().reportLines()[8], "-1");
}

TEST_F(BoilerPages, EmptySalaryShowsTheErrorOnTheFirstVisit)
{
    activate(&t1());
    control<QLineEdit>(t1(), u"salaryEdit")->clear();
    // The click still leads to the cost page; the error arrives as a message the watcher collects.
    click(control<QPushButton>(t1(), u"nextButton"));
    // Waits, processing events, until the message has arrived, so the checks below see it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !watcher->messages.isEmpty(); }));
    EXPECT_TRUE(t2().isVisible());
    EXPECT_FALSE(t1().isVisible());
    EXPECT_EQ(takeMessages(),
              QStringList{"НП ДАЛКО - Vivazuzudud|'' is not a valid floating point value."});
    // No total is computed after the failure: it stays at "0 руб." and the wage stays at its
    // default.
    EXPECT_EQ(control<QLabel>(t2(), u"totalLabel")->text(), "0 руб.");
    EXPECT_EQ(program->boilerCalculation().quantities().HourlyWage,
              178.57); // the failing step assigned nothing
}

} // namespace
} // namespace dalko::test
