#include "generalcustomerpage.h"

namespace dalko {

GeneralCustomerPage::GeneralCustomerPage(Session &session)
    : CustomerPage(session, report::Calculator::General)
{}

} // namespace dalko
