#pragma once

#include "window.h"

class QPushButton;

namespace dalko {

struct Program;

// The choice of calculator.
class StartWindow : public Window {
    Q_OBJECT
  public:
    explicit StartWindow(Program &program);

  private:
    QPushButton *generalButton; // the general calculator
    QPushButton *boilerButton;  // the boiler-house calculator
    QPushButton *journalButton; // "Журнал смет"

    Program &m_program;
};

} // namespace dalko
