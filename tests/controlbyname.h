#pragma once

// The tests and the benchmarks reach a window's controls by their object names, never through
// its members: the widgets are the window's own.

#include <QWidget>

#include <stdexcept>

namespace dalko::test {

// A control of a window by its object name; a test that names one the window lacks fails.
template <typename Control>
Control *control(const QWidget &window, QStringView name)
{
    auto *found = window.findChild<Control *>(name.toString());
    if (!found)
        throw std::logic_error("no control named " + name.toString().toStdString() + " in " +
                               window.metaObject()->className());
    return found;
}
// A control of one row of a page, numbered from 0 as the calculation numbers it.
template <typename Control>
Control *control(const QWidget &window, QStringView name, int row)
{
    return control<Control>(window, name.toString() + QString::number(row + 1));
}

} // namespace dalko::test
