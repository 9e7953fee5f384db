#pragma once

#include <QWidget>

class QTimer;

namespace dalko {

struct Program;

// The splash, and the main window of the program for its whole run: closing it, even while
// it is hidden, ends the program.
class SplashScreen : public QWidget {
    Q_OBJECT
  public:
    explicit SplashScreen(Program &program);

  protected:
    void closeEvent(QCloseEvent *event) override;

  private:
    QTimer *showTimer;

    void giveWayToTheChoice();

    Program &m_program;
};

} // namespace dalko
