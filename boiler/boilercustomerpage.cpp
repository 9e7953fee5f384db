#include "boilercustomerpage.h"

#include <QCheckBox>
#include <QLineEdit>

namespace dalko {

BoilerCustomerPage::BoilerCustomerPage(Session &session)
    : CustomerPage(session, report::Calculator::Boiler)
{
    customerEdit->setFocus();
}

report::BoundLines BoilerCustomerPage::reportBindings() const
{
    return CustomerPage::reportBindings()
           << report::BoundLine{report::LineKind::Flag, customerNotGivenCheck};
}

} // namespace dalko
