/*
 * Places and shows the windows and builds what every window and page share. present lets a page
 * shrink to the screen's available area, then centres the window with its top left kept on the
 * screen. Window routes each activation through DialogReturn and runs onActivated under the
 * session's error reporter. Page lays its fixed-size surface in a scroll area and puts the logo,
 * title and basis on its panel.
 */
#include "window.h"

#include "controls.h"
#include "errorbox.h"
#include "session.h"

#include <QCloseEvent>
#include <QDialog>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QVBoxLayout>

namespace dalko {

namespace {

const QString Title =
    QStringLiteral("Определение стоимости работ в области энергетического обследования");
const QString Basis = QStringLiteral("Расчет выполнен на основании Рекомендаций «Сметорий», "
                                     "утвержденных СРО НП «Далко», Зарбинск.- 2011 г. ");
constexpr Place PanelPlace{5, 5, 1074, 662};
constexpr Place LogoPlace{8, 8, 234, 60};
constexpr int TitleY = 22;
constexpr Place BasisPlace{461, 71, 566, 84};
constexpr FontSpec TitleFont{Face::Times, 24};
constexpr FontSpec BasisFont{Face::Times, 19, false, true};
constexpr QSize PageSize{1084, 672};

} // namespace

// For a 1100×700 frame in a 0,0 1024×768 area, centring gives a top left of (−38, 34), which is
// clamped to (0, 34).
QPoint placeWithin(const QRect &frame, const QRect &available)
{
    QRect placed = frame;
    placed.moveCenter(available.center());
    return {qMax(placed.left(), available.left()), qMax(placed.top(), available.top())};
}

void present(QWidget *window)
{
    // With no primary screen, the window is shown wherever it stands.
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect available = screen->availableGeometry();
        if (auto *page = qobject_cast<Page *>(window))
            page->fitInto(available.size() - (window->frameGeometry().size() - window->size()));
        // The frame is measured again after fitInto may have shrunk the page.
        window->move(placeWithin(window->frameGeometry(), available));
    }
    window->show();
    window->activateWindow();
}

void switchWindow(QWidget *from, QWidget *to)
{
    from->hide();
    present(to);
}

Window::Window(Session &session, const QString &caption, QSize clientSize)
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      m_session(session)
{
    setWindowTitle(caption);
    resize(clientSize);
}

bool Window::event(QEvent *event)
{
    // consume returns true only once, for the activation that returns from a dialog; the refresh
    // and onActivated are skipped for it.
    if (event->type() == QEvent::WindowActivate && !m_session.dialogReturn.consume(this)) {
        // The regional settings may have changed while the program was in the background.
        m_session.refreshRegional();
        // An error in onActivated goes to the error box and does not escape the event.
        runGuarded([this] { onActivated(); });
    }
    return QWidget::event(event);
}

void Window::runGuarded(const std::function<void()> &handler) { m_session.errors.run(handler); }

void Window::showEvent(QShowEvent *event)
{
    // A newly shown window drops the remembered dialog window, so its own first activation is not
    // skipped.
    m_session.dialogReturn.clear();
    QWidget::showEvent(event);
}

void Window::closeEvent(QCloseEvent *event)
{
    // Any window's close ends the whole program, with no question asked.
    event->accept();
    m_session.endProgram();
}

Page::Page(Session &session, const QString &caption, int titleX)
    : Window(session, caption, PageSize)
{
    // The page stays fixed at 1084×672 until fitInto bounds it.
    setFixedSize(PageSize);
    // The page's controls lie on a surface of the page's own size, which scrolls when the
    // screen is smaller than the page.
    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("pageScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    auto *surface = new QWidget;
    surface->setFixedSize(PageSize);
    scroll->setWidget(surface);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scroll);
    panel = new QFrame(surface);
    panel->setObjectName(QStringLiteral("panel"));
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    panel->setGeometry(PanelPlace.x, PanelPlace.y, PanelPlace.width, PanelPlace.height);
    QLabel *logoLabel = addLabel(panel, "logoLabel", LogoPlace, QString());
    logoLabel->setPixmap(Session::picture(QStringLiteral("logo.jpg")));
    addLabel(panel, "titleLabel", {titleX, TitleY, 738, 27}, Title, TitleFont);
    QLabel *basisLabel = addLabel(panel, "basisLabel", BasisPlace, Basis, BasisFont);
    basisLabel->setWordWrap(true);
    basisLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

// For a room of 1024×700, the page becomes 1024×672 and the last 60 px of the surface are reached
// by scrolling.
void Page::fitInto(QSize room) { setFixedSize(PageSize.boundedTo(room)); }

void Page::setNeighbours(QWidget *previous, QWidget *next)
{
    m_previous = previous;
    m_next = next;
}

QPushButton *Page::addNavigationButton(const char *name, Place place, const QString &caption)
{
    return addButton(panel, name, place, caption);
}

QPushButton *Page::addLargeButton(const char *name, Place place, const QString &caption,
                                  const FontSpec &font)
{
    return addButton(panel, name, place, caption, font);
}

} // namespace dalko
