#pragma once

#include "customerpage.h"

namespace dalko {

class BoilerCalculation;

// The boiler-house calculator, page 1: the customer and the financial parameters.
class BoilerCustomerPage : public CustomerPage {
    Q_OBJECT
  public:
    BoilerCustomerPage(Session &session, BoilerCalculation &calculation);
};

} // namespace dalko
