/*
 * Owns the two calculations and the seven windows and ties them together. createWindows builds the
 * windows and links the pages into two chains. start keeps the report file and shows the splash,
 * which later asks screenAfterSplash for the window that follows it.
 */
#include "program.h"

#include "boilercostpage.h"
#include "boilercustomerpage.h"
#include "consumptionpage.h"
#include "generalcostpage.h"
#include "generalcustomerpage.h"
#include "journalwindow.h"
#include "reportfiledialogs.h"
#include "splashscreen.h"
#include "startwindow.h"

namespace dalko {

Program::Program() = default;

Program::~Program() = default;

void Program::createWindows()
{
    m_splash = std::make_unique<dalko::SplashScreen>(*this);
    m_generalCustomer = std::make_unique<dalko::GeneralCustomerPage>(*this, m_generalCalculation);
    m_consumptionPage = std::make_unique<dalko::ConsumptionPage>(*this, m_generalCalculation);
    m_generalCost = std::make_unique<dalko::GeneralCostPage>(*this, m_generalCalculation);
    m_start = std::make_unique<dalko::StartWindow>(*this);
    m_boilerCustomer = std::make_unique<dalko::BoilerCustomerPage>(*this, m_boilerCalculation);
    m_boilerCost = std::make_unique<dalko::BoilerCostPage>(*this, m_boilerCalculation);
    // The first argument is the page before and the second the page after, with nullptr at each
    // end. The chains run general customer, consumption, general cost, and boiler customer, boiler
    // cost.
    m_generalCustomer->setNeighbours(nullptr, m_consumptionPage.get());
    m_consumptionPage->setNeighbours(m_generalCustomer.get(), m_generalCost.get());
    m_generalCost->setNeighbours(m_consumptionPage.get(), nullptr);
    m_boilerCustomer->setNeighbours(nullptr, m_boilerCost.get());
    m_boilerCost->setNeighbours(m_boilerCustomer.get(), nullptr);
}

void Program::start(const QString &reportFile)
{
    m_reportAtStart = reportFile;
    present(m_splash.get());
}

QWidget *Program::screenAfterSplash()
{
    QWidget *screen = m_start.get();
    if (m_reportAtStart.isEmpty())
        return screen;
    // The screen is set last, so when reading or loading the file throws, errors.run reports it
    // and the start window follows the splash.
    errors.run([&] {
        const QStringList lines = report::readFile(m_reportAtStart);
        const report::Calculator calculator = report::calculatorOf(lines);
        report::showLoadNotes(nullptr, this->calculation(calculator).load(lines));
        screen = calculator == report::Calculator::General
                     ? static_cast<QWidget *>(m_generalCustomer.get())
                     : m_boilerCustomer.get();
    });
    return screen;
}

void Program::endProgram()
{
    // SplashScreen::closeEvent quits the application, so closing the splash ends the program.
    // Before createWindows has run, there is no splash to close.
    if (m_splash)
        m_splash->close();
}

void Program::openJournal(QWidget *parent) { dalko::openJournal(*this, parent); }

Calculation &Program::calculation(report::Calculator calculator)
{
    if (calculator == report::Calculator::General)
        return m_generalCalculation;
    return m_boilerCalculation;
}

} // namespace dalko
