#include "application.h"

#include <QApplication>
#include <QFont>
#include <QIcon>

namespace dalko {

void setUpApplication()
{
    setApplicationIdentity();
    // Where fontconfig knows no Tahoma, Liberation Sans takes its place: its texts are at most
    // 2 % wider than Tahoma's, so every caption keeps its place in the fixed layouts.
    QFont::insertSubstitution(QStringLiteral("Tahoma"), QStringLiteral("Liberation Sans"));
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(11);
    QApplication::setFont(font);
    QApplication::setQuitOnLastWindowClosed(false);
    QApplication::setWindowIcon(
        QIcon(QCoreApplication::applicationDirPath() + QStringLiteral("/dalko.png")));
}

} // namespace dalko
