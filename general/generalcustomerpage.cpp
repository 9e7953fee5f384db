/*
 * Page 1 of the general calculator: the shared CustomerPage, constructed on the general
 * calculation.
 */
#include "generalcustomerpage.h"

#include "calculation/generalcalculation.h"

namespace dalko {

GeneralCustomerPage::GeneralCustomerPage(Session &session, GeneralCalculation &calculation)
    : CustomerPage(session, calculation)
{}

} // namespace dalko
