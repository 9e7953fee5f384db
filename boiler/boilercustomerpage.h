#pragma once

#include "customerpage.h"

namespace dalko {

// The boiler-house calculator, page 1: the customer and the financial parameters.
class BoilerCustomerPage : public CustomerPage {
    Q_OBJECT
  public:
    explicit BoilerCustomerPage(Session &session);

    report::BoundLines reportBindings() const override;
};

} // namespace dalko
