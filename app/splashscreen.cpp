#include "splashscreen.h"

#include "controls.h"
#include "program.h"
#include "version.h"
#include "window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QIcon>
#include <QLabel>
#include <QTimer>

namespace dalko {

namespace {
constexpr QSize SplashSize{560, 341};
constexpr Place VersionPlace{508, 325};
constexpr int SplashMilliseconds = 4000;
} // namespace

SplashScreen::SplashScreen(Program &program)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint), m_program(program)
{
    setWindowTitle(QStringLiteral("Logo_F"));
    setWindowIcon(QIcon(Session::installDir() + QStringLiteral("/estimate.png")));
    setFixedSize(SplashSize);
    QLabel *splashPicture =
        addLabel(this, "splashPicture", {0, 0, SplashSize.width(), SplashSize.height()}, QString());
    splashPicture->setPixmap(Session::picture(QStringLiteral("splash.jpg")));
    addLabel(this, "versionLabel", VersionPlace, QStringLiteral("v." DALKO_VERSION));
    showTimer = new QTimer(this);
    showTimer->setObjectName(QStringLiteral("showTimer"));
    showTimer->setSingleShot(true);
    showTimer->setInterval(SplashMilliseconds);
    connect(showTimer, &QTimer::timeout, this, &SplashScreen::giveWayToTheChoice);
    showTimer->start();
}

void SplashScreen::giveWayToTheChoice()
{
    showTimer->stop();
    // A report file given at start is loaded while the splash is up, so that an error box
    // about it stands over the splash and the choice screen follows the box.
    QWidget *next = m_program.screenAfterSplash();
    hide();
    present(next);
}

void SplashScreen::closeEvent(QCloseEvent *event)
{
    event->accept();
    QCoreApplication::quit();
}

} // namespace dalko
