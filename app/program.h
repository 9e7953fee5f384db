#pragma once

// The program block: the two calculations, the seven windows, each a single instance created
// at start-up in a fixed order, and what they share. Each page is handed the calculation it
// shows as it is built; the windows are reached from outside only through the accessors below.

#include "session.h"

#include "calculation/boilercalculation.h"
#include "calculation/generalcalculation.h"

#include <memory>

namespace dalko {

class SplashScreen;
class StartWindow;
class GeneralCustomerPage;
class ConsumptionPage;
class GeneralCostPage;
class BoilerCustomerPage;
class BoilerCostPage;

struct Program : Session {
    Program();
    ~Program();

    // Creates the windows, each hidden and showing its calculation as it stands.
    void createWindows();
    // Shows the splash at the centre of the desktop. When its time is up, the choice screen
    // follows; with a report file, the first page of that file's calculator instead, the file
    // loaded as "Загрузить данные" loads it.
    void start(const QString &reportFile = QString());
    // Loads the report file given at start, if any; the window that follows the splash.
    QWidget *screenAfterSplash();
    void endProgram() override;
    void openJournal(QWidget *parent) override;

    Calculation &calculation(report::Calculator calculator);
    GeneralCalculation &generalCalculation() { return m_generalCalculation; }
    const GeneralCalculation &generalCalculation() const { return m_generalCalculation; }
    BoilerCalculation &boilerCalculation() { return m_boilerCalculation; }

    dalko::SplashScreen &splashScreen() const { return *m_splash; } // the main window
    dalko::GeneralCustomerPage &generalCustomerPage() const { return *m_generalCustomer; }
    dalko::ConsumptionPage &consumptionPage() const { return *m_consumptionPage; }
    dalko::GeneralCostPage &generalCostPage() const { return *m_generalCost; }
    dalko::StartWindow &startWindow() const { return *m_start; }
    dalko::BoilerCustomerPage &boilerCustomerPage() const { return *m_boilerCustomer; }
    dalko::BoilerCostPage &boilerCostPage() const { return *m_boilerCost; }

  private:
    GeneralCalculation m_generalCalculation{regional, estimateTerms};
    BoilerCalculation m_boilerCalculation{regional, estimateTerms};
    // Destroyed in the reverse order of their creation.
    std::unique_ptr<dalko::SplashScreen> m_splash;
    std::unique_ptr<dalko::GeneralCustomerPage> m_generalCustomer;
    std::unique_ptr<dalko::ConsumptionPage> m_consumptionPage;
    std::unique_ptr<dalko::GeneralCostPage> m_generalCost;
    std::unique_ptr<dalko::StartWindow> m_start;
    std::unique_ptr<dalko::BoilerCustomerPage> m_boilerCustomer;
    std::unique_ptr<dalko::BoilerCostPage> m_boilerCost;
    QString m_reportAtStart;
};

} // namespace dalko
