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
    m_logo = std::make_unique<dalko::SplashScreen>(*this);
    m_customer = std::make_unique<dalko::GeneralCustomerPage>(*this, m_generalCalculation);
    m_consumption = std::make_unique<dalko::ConsumptionPage>(*this, m_generalCalculation);
    m_cost = std::make_unique<dalko::GeneralCostPage>(*this, m_generalCalculation);
    m_choice = std::make_unique<dalko::StartWindow>(*this);
    m_boilerCustomer = std::make_unique<dalko::BoilerCustomerPage>(*this, m_boilerCalculation);
    m_boilerCost = std::make_unique<dalko::BoilerCostPage>(*this, m_boilerCalculation);
    m_customer->setNeighbours(nullptr, m_consumption.get());
    m_consumption->setNeighbours(m_customer.get(), m_cost.get());
    m_cost->setNeighbours(m_consumption.get(), nullptr);
    m_boilerCustomer->setNeighbours(nullptr, m_boilerCost.get());
    m_boilerCost->setNeighbours(m_boilerCustomer.get(), nullptr);
}

void Program::start(const QString &reportFile)
{
    m_reportAtStart = reportFile;
    present(m_logo.get());
}

QWidget *Program::screenAfterSplash()
{
    QWidget *screen = m_choice.get();
    if (m_reportAtStart.isEmpty())
        return screen;
    errors.run([&] {
        const QStringList lines = report::readFile(m_reportAtStart);
        const report::Calculator calculator = report::calculatorOf(lines);
        report::showLoadNotes(nullptr, this->calculation(calculator).load(lines));
        screen = calculator == report::Calculator::General
                     ? static_cast<QWidget *>(m_customer.get())
                     : m_boilerCustomer.get();
    });
    return screen;
}

void Program::endProgram()
{
    if (m_logo)
        m_logo->close();
}

void Program::openJournal(QWidget *parent) { dalko::openJournal(*this, parent); }

Calculation &Program::calculation(report::Calculator calculator)
{
    if (calculator == report::Calculator::General)
        return m_generalCalculation;
    return m_boilerCalculation;
}

} // namespace dalko
