#include "boilercustomerpage.h"

#include <QCheckBox>
#include <QLineEdit>

namespace dalko {

BoilerCustomerPage::BoilerCustomerPage(Session &session)
    : CustomerPage(session, report::Calculator::Boiler)
{
    Edit1->setFocus();
}

report::BoundLines BoilerCustomerPage::reportBindings() const
{
    return CustomerPage::reportBindings() << report::BoundLine{report::LineKind::Flag, CheckBox1};
}

} // namespace dalko
