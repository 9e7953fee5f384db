/*
 * Boiler calculator's customer page: the shared CustomerPage over a boiler calculation, with focus
 * starting in the customer field.
 */
#include "boilercustomerpage.h"

#include "calculation/boilercalculation.h"

#include <QLineEdit>

namespace dalko {

BoilerCustomerPage::BoilerCustomerPage(Session &session, BoilerCalculation &calculation)
    : CustomerPage(session, calculation)
{
    customerEdit->setFocus();
}

} // namespace dalko
