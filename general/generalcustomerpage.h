#pragma once

#include "customerpage.h"

namespace dalko {

class GeneralCalculation;

// The general calculator, page 1: the customer and the financial parameters.
class GeneralCustomerPage : public CustomerPage {
    Q_OBJECT
  public:
    GeneralCustomerPage(Session &session, GeneralCalculation &calculation);
};

} // namespace dalko
