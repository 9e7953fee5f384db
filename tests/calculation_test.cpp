// The calculation model alone: what it takes from a file, when it tells its pages, and what a
// failed step leaves behind.

#include "calculation/boilercalculation.h"
#include "calculation/generalcalculation.h"

#include "report_samples.h"
#include "worked_examples.h"

#include <gtest/gtest.h>

#include <memory>

namespace dalko::test {
namespace {

class CalculationTest : public ::testing::Test {
  protected:
    NumberFormat format = NumberFormat::fromLocale(QLocale(QLocale::Russian, QLocale::Russia));
    EstimateTerms terms = termsOfIssue(QDate(2018, 12, 31), 0.18);
    GeneralCalculation general{format, terms};
    BoilerCalculation boiler{format, terms};

    // How many times the calculation told its pages of a change.
    static std::shared_ptr<int> countChanges(Calculation &calculation)
    {
        auto count = std::make_shared<int>(0);
        QObject::connect(&calculation, &Calculation::changed, [count] { ++*count; });
        return count;
    }
};

// A file the loader refuses leaves every input and quantity as it was, and nobody is told of
// a change.
TEST_F(CalculationTest, ARefusedFileChangesNothing)
{
    general.setConsumption(0, ExampleGas);
    const QStringList before = general.reportLines();
    const std::shared_ptr<int> changes = countChanges(general);
    for (const QStringList &refused : {BoilerDefaults, [] {
                                           QStringList lines = GeneralDefaults;
                                           lines[16] = "abc"; // a list index that is no integer
                                           return lines;
                                       }()}) {
        EXPECT_THROW(general.load(refused), Error);
        EXPECT_EQ(general.reportLines(), before);
        EXPECT_EQ(general.fuel().ReferenceFuelTotal, ExampleFuelTotal);
    }
    EXPECT_EQ(*changes, 0);
}

TEST_F(CalculationTest, ALoadedFileIsSavedBackAsItWasAndComputedFromItsOwnLines)
{
    QStringList lines = GeneralDefaults;
    lines[0] = "ООО «Свет»";
    lines[7] = ExampleGas;
    lines[16] = "60"; // no such branch
    const std::shared_ptr<int> changes = countChanges(general);
    EXPECT_EQ(general.load(lines).size(), 1); // the note on the branch
    EXPECT_EQ(*changes, 1);
    EXPECT_EQ(general.fuel().BaseNorm, ExampleBaseNorm);
    lines[16] = "-1";
    EXPECT_EQ(general.reportLines(), lines);

    // A step that fails is remembered and told, the quantities before it kept.
    EXPECT_THROW(general.recompute(), Error);
    EXPECT_EQ(*changes, 2);
    ASSERT_TRUE(general.incomplete());
    EXPECT_EQ(*general.incomplete(), "Выберите отраслевую принадлежность объекта из списка");
    general.select(GeneralCalculation::List::Branch, 0);
    general.recompute();
    EXPECT_FALSE(general.incomplete());
    EXPECT_EQ(general.display().total, GeneralTotal + " руб");
}

// "Заказчик не задан" ticked by the user makes the three texts "не задано"; read from a file,
// it only locks them, so that the file saves back as it was.
TEST_F(CalculationTest, TheCustomerNotGivenFlag)
{
    boiler.setCustomerNotGiven(false);
    boiler.setCustomerText(CustomerField::Customer, "ООО «Котельная»");
    boiler.setCustomerNotGiven(true);
    EXPECT_EQ(boiler.customer().customer, "не задано");

    QStringList lines = BoilerDefaults;
    lines[0] = "ООО «Котельная»";
    boiler.load(lines);
    EXPECT_TRUE(boiler.customerNotGiven());
    EXPECT_EQ(boiler.customer().customer, "ООО «Котельная»");
    EXPECT_EQ(boiler.reportLines(), lines);
}

// Factors read from a file stay until the user picks an item of their list, the same item
// included; the fuel and firing modes show the items of the loaded factors.
TEST_F(CalculationTest, BoilerFactorsFromTheFileUntilAPick)
{
    QStringList lines = BoilerDefaults;
    lines[13] = "505"; // BoilerNorm of another row than the list's item
    lines[16] = "1";   // FuelCoef of liquid fuel
    boiler.load(lines);
    EXPECT_EQ(boiler.quantities().BoilerNorm, 505);
    EXPECT_EQ(boiler.selected(BoilerCalculation::List::Fuel), 0);
    EXPECT_EQ(boiler.selected(BoilerCalculation::List::FiringModes), 0);
    boiler.select(BoilerCalculation::List::BoilerCount, 0);
    EXPECT_EQ(boiler.quantities().BoilerNorm, 90);
    boiler.select(BoilerCalculation::List::BoilerCount, -1); // a text typed over the list
    EXPECT_EQ(boiler.quantities().BoilerNorm, 90);
}

} // namespace
} // namespace dalko::test
