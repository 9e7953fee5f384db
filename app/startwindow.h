#pragma once

#include "window.h"

namespace dalko {

struct Program;

// The choice of calculator.
class StartWindow : public Window {
    Q_OBJECT
  public:
    explicit StartWindow(Program &program);

  private:
    Program &m_program;
};

} // namespace dalko
