#pragma once

#include "customerpage.h"

namespace dalko {

// The general calculator, page 1: the customer and the financial parameters.
class GeneralCustomerPage : public CustomerPage {
    Q_OBJECT
  public:
    explicit GeneralCustomerPage(Session &session);
};

} // namespace dalko
