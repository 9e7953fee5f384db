/*
 * Drives the whole program through its windows in an offscreen GUI. The GuiTest fixture builds a
 * Program with its windows, and each test shows, activates or clicks them, then checks which
 * windows are visible, which control holds focus and what the labels read. Flow adds two helpers
 * to the fixture: visibleWindows filters windowsOf by visibility, and programEnds runs
 * QApplication's event loop under a watchdog. Tests that need a fresh start replace the fixture's
 * program and call createWindows before touching any control, as SetUp does. Message boxes are
 * answered by the fixture's watcher and read back with takeMessages.
 */
#include "guifixture.h"
#include "worked_examples.h"

#include "boilercostpage.h"
#include "boilercustomerpage.h"
#include "consumptionpage.h"
#include "generalcostpage.h"
#include "generalcustomerpage.h"
#include "report_samples.h"
#include "splashscreen.h"
#include "startwindow.h"
#include "version.h"
#include "window.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <new>
#include <stdexcept>

namespace dalko::test {
namespace {

// Lists the seven windows in a fixed order: the splash, the three general pages, the start window,
// then the two boiler pages. ClosingAnyWindowEndsTheProgram picks them by index 0 to 6, so
// reordering this list changes which window each index closes.
QList<QWidget *> windowsOf(const Program &p)
{
    return {&p.splashScreen(), &p.generalCustomerPage(), &p.consumptionPage(), &p.generalCostPage(),
            &p.startWindow(),  &p.boilerCustomerPage(),  &p.boilerCostPage()};
}

class Flow : public GuiTest {
  protected:
    // Keeps windowsOf's order, so a test can compare the result with a one-element list exactly; a
    // second visible window makes that comparison fail.
    QList<QWidget *> visibleWindows() const
    {
        QList<QWidget *> visible;
        for (QWidget *w : windowsOf(*program))
            if (w->isVisible())
                visible << w;
        return visible;
    }
    // Runs the event loop until the program ends; false if it is still running after 3 s.
    static bool programEnds()
    {
        QTimer watchdog;
        watchdog.setSingleShot(true);
        // Any exit code other than 0 would do here. exec returns it, so the watchdog's 7 makes
        // programEnds return false, while an ending brought about by the program is expected to
        // return 0.
        QObject::connect(&watchdog, &QTimer::timeout, [] { QApplication::exit(7); });
        watchdog.start(3000);
        return QApplication::exec() == 0;
    }
};

TEST_F(Flow, WindowsAreCreatedHiddenWithTheirCaptionsAndSizes)
{
    struct Expected {
        QWidget *window;
        const char *caption;
        QSize size;
        bool fixed;
    };
    const char *general = "Определение стоимости работ в области энергетического обследования";
    const char *withStop = "Определение стоимости работ в области энергетического обследования.";
    const Expected table[] = {
        {&program->splashScreen(), "Logo_F", {560, 341}, true},
        {&program->startWindow(), general, {770, 249}, false},
        {&program->generalCustomerPage(), withStop, {1084, 672}, true},
        {&program->consumptionPage(), general, {1084, 672}, true},
        {&program->generalCostPage(), general, {1084, 672}, true},
        {&program->boilerCustomerPage(), withStop, {1084, 672}, true},
        {&program->boilerCostPage(), general, {1084, 672}, true},
    };
    // Each row is checked on its own so that a failure names its caption. "fixed" means the
    // minimum and maximum sizes are equal; in this table the start window is the only one that may
    // be resized.
    for (const Expected &e : table) {
        EXPECT_FALSE(e.window->isVisible());
        EXPECT_EQ(e.window->windowTitle(), QString::fromUtf8(e.caption));
        EXPECT_EQ(e.window->size(), e.size) << e.caption;
        EXPECT_EQ(e.window->minimumSize() == e.window->maximumSize(), e.fixed) << e.caption;
    }
    EXPECT_TRUE(program->splashScreen().windowFlags() & Qt::FramelessWindowHint);
    // The expected text joins "v." with the build's version macro by literal concatenation, so it
    // follows the version without being edited.
    EXPECT_EQ(control<QLabel>(program->splashScreen(), u"versionLabel")->text(),
              "v." DALKO_VERSION);
    EXPECT_EQ(control<QPushButton>(program->startWindow(), u"generalButton")->text(),
              "Определение стоимости работ по энергетическому обследованию ");
}

TEST_F(Flow, SplashGivesWayToTheChoiceWhenItsTimerFires)
{
    {
        // As the program starts: the splash's one-shot timer of 4 s runs from its creation.
        Program starting;
        // createWindows starts the splash's timer. The fixture's own program had that timer
        // stopped in SetUp, so a separate Program is needed to see it running.
        starting.createWindows();
        const QTimer &timer = *control<QTimer>(starting.splashScreen(), u"showTimer");
        EXPECT_TRUE(timer.isActive());
        EXPECT_TRUE(timer.isSingleShot());
        EXPECT_EQ(timer.interval(), 4000);
    }
    // The fixture stopped the timer, so the splash stays up alone until the test restarts the
    // timer.
    program->splashScreen().show();
    EXPECT_EQ(visibleWindows(), QList<QWidget *>{&program->splashScreen()});
    control<QTimer>(program->splashScreen(), u"showTimer")
        ->start(0); // fired at once rather than waited for
    // Restarting with 0 lets the timeout run on the next pass of the event loop; the wait allows
    // up to 5 s for the start window to appear.
    ASSERT_TRUE(QTest::qWaitFor([&] { return program->startWindow().isVisible(); }, 5000));
    EXPECT_EQ(visibleWindows(), QList<QWidget *>{&program->startWindow()});
    EXPECT_TRUE(QTest::qWaitForWindowActive(&program->startWindow()));
    // The timer is single-shot, so once it has fired it is no longer active.
    EXPECT_FALSE(control<QTimer>(program->splashScreen(), u"showTimer")->isActive());
}

TEST_F(Flow, GeneralCalculatorForwardAndBackKeepsValues)
{
    // activate presents the window and waits until it is active or until a message box has taken
    // the activation over.
    activate(&program->startWindow());
    click(control<QPushButton>(program->startWindow(), u"generalButton"));
    ASSERT_TRUE(QTest::qWaitForWindowActive(&program->generalCustomerPage()));
    EXPECT_EQ(visibleWindows(), QList<QWidget *>{&program->generalCustomerPage()});
    // The value entered here must survive the trip to the consumption page and back.
    control<QLineEdit>(program->generalCustomerPage(), u"salaryEdit")->setText("40000");

    click(control<QPushButton>(program->generalCustomerPage(), u"nextButton"));
    ASSERT_TRUE(QTest::qWaitForWindowActive(&program->consumptionPage()));
    // Activating the consumption page puts focus on its first consumption edit.
    EXPECT_EQ(QApplication::focusWidget(),
              control<QLineEdit>(program->consumptionPage(), u"consumptionEdit", 0));
    control<QLineEdit>(program->consumptionPage(), u"consumptionEdit", 0)->setText("1000");

    click(control<QPushButton>(program->consumptionPage(), u"backButton")); // back
    ASSERT_TRUE(QTest::qWaitForWindowActive(&program->generalCustomerPage()));
    EXPECT_EQ(control<QLineEdit>(program->generalCustomerPage(), u"salaryEdit")->text(), "40000");
    click(control<QPushButton>(program->generalCustomerPage(), u"nextButton"));
    ASSERT_TRUE(QTest::qWaitForWindowActive(&program->consumptionPage()));
    EXPECT_EQ(control<QLineEdit>(program->consumptionPage(), u"consumptionEdit", 0)->text(),
              "1000");
    // 1000 units in row 0 give 344,5 т.у.т., that is 0,3445 per unit, recomputed from the kept
    // text.
    EXPECT_EQ(control<QLabel>(program->consumptionPage(), u"referenceFuelLabel", 0)->text(),
              "344,5 т.у.т.");
    EXPECT_EQ(QApplication::focusWidget(),
              control<QLineEdit>(program->consumptionPage(), u"consumptionEdit", 0));

    click(control<QPushButton>(program->consumptionPage(), u"nextButton"));
    ASSERT_TRUE(QTest::qWaitForWindowActive(&program->generalCostPage()));
    EXPECT_EQ(visibleWindows(), QList<QWidget *>{&program->generalCostPage()});
    // Once the price is computed, focus goes to the print button.
    EXPECT_EQ(QApplication::focusWidget(),
              control<QPushButton>(program->generalCostPage(), u"printButton"));
    // The label reads "0 руб." with a full stop when no price was computed, as in the refused and
    // failed cases of the general page tests, so this check proves that pricing ran.
    EXPECT_NE(control<QLabel>(program->generalCostPage(), u"totalLabel")->text(), "0 руб.");
    click(control<QPushButton>(program->generalCostPage(), u"backButton"));
    ASSERT_TRUE(QTest::qWaitForWindowActive(&program->consumptionPage()));
}

TEST_F(Flow, BoilerCalculatorForwardAndBack)
{
    activate(&program->startWindow());
    click(control<QPushButton>(program->startWindow(), u"boilerButton"));
    ASSERT_TRUE(QTest::qWaitForWindowActive(&program->boilerCustomerPage()));
    click(control<QPushButton>(program->boilerCustomerPage(), u"nextButton"));
    ASSERT_TRUE(QTest::qWaitForWindowActive(&program->boilerCostPage()));
    EXPECT_EQ(visibleWindows(), QList<QWidget *>{&program->boilerCostPage()});
    // With the default boiler data the total must equal the worked example's BoilerTotal.
    EXPECT_EQ(control<QLabel>(program->boilerCostPage(), u"totalLabel")->text(), BoilerTotal);
    EXPECT_EQ(QApplication::focusWidget(),
              control<QPushButton>(program->boilerCostPage(), u"printButton"));
    click(control<QPushButton>(program->boilerCostPage(), u"backButton"));
    ASSERT_TRUE(QTest::qWaitForWindowActive(&program->boilerCustomerPage()));
    EXPECT_EQ(visibleWindows(), QList<QWidget *>{&program->boilerCustomerPage()});
}

TEST_F(Flow, ComingBackFromAnotherProgramRunsFormActivate)
{
    // other is a second top-level window. Activating it and then the page again gives the page a
    // fresh activation, and that activation is what recomputes.
    QWidget other;
    other.resize(200, 100);
    activate(&program->generalCostPage());
    // A computed zero reads "0 руб", without the full stop of the uncomputed text.
    EXPECT_EQ(control<QLabel>(program->generalCostPage(), u"totalLabel")->text(),
              "0 руб"); // no consumption: every amount 0
    activate(&other);
    control<QLineEdit>(program->consumptionPage(), u"consumptionEdit", 0)
        ->setText("1000"); // changes the norm behind the page's back
    // Only this activation recomputes: 1000 units (344,5 т.у.т.) give 161287,92 руб, and focus
    // returns to print.
    activate(&program->generalCostPage());
    EXPECT_EQ(control<QLabel>(program->generalCostPage(), u"totalLabel")->text(), "161287,92 руб");
    EXPECT_EQ(QApplication::focusWidget(),
              control<QPushButton>(program->generalCostPage(), u"printButton"));

    activate(&program->boilerCostPage());
    activate(&other);
    // A salary of 60000, double the default 30000, doubles the hourly wage from 178,57 to 357,14.
    // The comparison is exact, so the stored wage must come out as the same double as the literal.
    control<QLineEdit>(program->boilerCustomerPage(), u"salaryEdit")->setText("60000");
    activate(&program->boilerCostPage());
    EXPECT_EQ(program->boilerCalculation().quantities().HourlyWage, 357.14);
    EXPECT_NE(control<QLabel>(program->boilerCostPage(), u"totalLabel")->text(), BoilerTotal);
}

TEST_F(Flow, SplashIsCentred)
{
    // start with no path shows only the splash, centred on the available area to within one pixel.
    program->start();
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_LE(
        (program->splashScreen().frameGeometry().center() - screen.center()).manhattanLength(), 1);
    EXPECT_EQ(visibleWindows(), QList<QWidget *>{&program->splashScreen()});
}

// On a firm's screen a page stands whole at the centre, as it always has.
TEST_F(Flow, APageOnAnOrdinaryScreenStandsWholeAtTheCentre)
{
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // The test main configures the offscreen platform with a single 1280 × 1024 screen; the rest
    // of this test assumes that size.
    ASSERT_EQ(screen.size(), QSize(1280, 1024));
    present(&program->generalCustomerPage());
    EXPECT_EQ(program->generalCustomerPage().size(), QSize(1084, 672));
    // Placed before its first showing, when the window's frame is not known yet.
    EXPECT_LE(
        (program->generalCustomerPage().geometry().center() - screen.center()).manhattanLength(),
        4);
    const auto *scroll = program->generalCustomerPage().findChild<QScrollArea *>("pageScroll");
    ASSERT_NE(scroll, nullptr);
    // Both scroll bars having a maximum of 0 means the page's contents fit without scrolling.
    EXPECT_EQ(scroll->horizontalScrollBar()->maximum(), 0);
    EXPECT_EQ(scroll->verticalScrollBar()->maximum(), 0);
    // The button's place in the page equals its place in the panel shifted by (5, 5). So the panel
    // sits at that offset, and nothing is scrolled or rearranged.
    EXPECT_EQ(control<QPushButton>(program->generalCustomerPage(), u"nextButton")
                  ->mapTo(&program->generalCustomerPage(), QPoint()),
              control<QPushButton>(program->generalCustomerPage(), u"nextButton")
                      ->mapTo(control<QFrame>(program->generalCustomerPage(), u"panel"), QPoint()) +
                  QPoint(5, 5))
        << "the controls keep their places";
}

// A window larger than the screen (a page at 150 % on 1280 × 1024) keeps its caption and its
// left part on the screen; one that fits is centred.
TEST(WindowPlace, AWindowNeverStartsAboveOrLeftOfTheScreen)
{
    const QRect screen(0, 0, 1280, 1024);
    // 1626 is wider than 1280, so x stays 0 instead of going negative. 1008 fits in 1024, so y is
    // (1024 − 1008) / 2 = 8.
    EXPECT_EQ(placeWithin(QRect(0, 0, 1626, 1008), screen), QPoint(0, 8));
    // Centred: (1280 − 1084) / 2 = 98 and (1024 − 672) / 2 = 176.
    EXPECT_EQ(placeWithin(QRect(0, 0, 1084, 672), screen), QPoint(98, 176));
    // On a second screen at (1280, 30) of 800 × 570, the window is larger both ways, so it starts
    // at that screen's top-left corner rather than at (0, 0).
    EXPECT_EQ(placeWithin(QRect(0, 0, 900, 700), QRect(1280, 30, 800, 570)), QPoint(1280, 30));
}

// On a screen smaller than a page, the page fits it and scrolls to every control.
TEST_F(Flow, APageLargerThanTheScreenScrolls)
{
    auto &page = program->generalCustomerPage();
    // fitInto limits the page to the given size before it is shown.
    page.fitInto({800, 560});
    page.show();
    EXPECT_EQ(page.size(), QSize(800, 560));
    auto *scroll = page.findChild<QScrollArea *>("pageScroll");
    ASSERT_NE(scroll, nullptr);
    scroll->ensureWidgetVisible(
        control<QPushButton>(page, u"nextButton")); // "Далее", at the bottom right
    // shown is the viewport's own rectangle. The button, mapped into viewport coordinates, must
    // lie wholly inside it.
    const QRect shown(QPoint(), scroll->viewport()->size());
    EXPECT_TRUE(shown.contains(
        QRect(control<QPushButton>(page, u"nextButton")->mapTo(scroll->viewport(), QPoint()),
              control<QPushButton>(page, u"nextButton")->size())));
    // Non-zero scroll values prove that the area had to move in both directions to reach the
    // button.
    EXPECT_GT(scroll->horizontalScrollBar()->value(), 0);
    EXPECT_GT(scroll->verticalScrollBar()->value(), 0);
}

// `dalko FILE.rvj`: the splash as usual, then the first page of the file's calculator, loaded.
TEST_F(Flow, ReportFileGivenAtStartOpensItsCalculatorAfterTheSplash)
{
    // Lines are changed by index from the defaults, so only the named fields differ. The written
    // file must then come back unchanged from reportLines.
    QStringList general = GeneralDefaults;
    general[0] = "ООО «Заказчик»";
    general[7] = "1000"; // the first consumption
    general[16] = "5";   // the branch
    QStringList boiler = BoilerDefaults;
    boiler[0] = "Котельная №1";
    boiler[7] = "false";
    boiler[8] = "3"; // the boiler count
    const struct {
        QStringList lines;
        report::Calculator calculator;
        QWidget *(*firstPage)(const Program &);
    } cases[] = {
        {general, report::Calculator::General,
         [](const Program &p) -> QWidget * { return &p.generalCustomerPage(); }},
        {boiler, report::Calculator::Boiler,
         [](const Program &p) -> QWidget * { return &p.boilerCustomerPage(); }},
    };
    QTemporaryDir dir;
    for (const auto &c : cases) {
        const QString path = dir.filePath(QStringLiteral("отчет.rvj"));
        report::writeFile(path, c.lines);
        // Each case builds its own Program. Replacing the pointer destroys the previous one with
        // its windows, so the earlier case's windows cannot count as visible.
        program = std::make_unique<Program>();
        program->createWindows();
        // createWindows started the 4 s timer. Restarting it at 300 ms keeps the splash phase
        // short, while start still shows the splash first.
        control<QTimer>(program->splashScreen(), u"showTimer")->start(300);
        program->start(path);
        // Right after start only the splash is up; the file's page waits for the timer.
        EXPECT_EQ(visibleWindows(), QList<QWidget *>{&program->splashScreen()});
        QWidget *page = c.firstPage(*program);
        ASSERT_TRUE(QTest::qWaitFor([&] { return page->isVisible(); }, 2000));
        EXPECT_EQ(visibleWindows(), QList<QWidget *>{page});
        EXPECT_TRUE(QTest::qWaitForWindowActive(page));
        EXPECT_EQ(program->calculation(c.calculator).reportLines(), c.lines);
    }
    // After the loop, program holds the boiler case: its customer field shows the loaded name and
    // is enabled.
    EXPECT_EQ(control<QLineEdit>(program->boilerCustomerPage(), u"customerEdit")->text(),
              "Котельная №1");
    EXPECT_TRUE(control<QLineEdit>(program->boilerCustomerPage(), u"customerEdit")->isEnabled());
}

TEST_F(Flow, RefusedReportFileAtStartLeavesTheChoiceAfterTheBox)
{
    QTemporaryDir dir;
    QStringList badIndex = GeneralDefaults;
    // The branch line must be an integer, so "abc" makes loading fail with a conversion message.
    badIndex[16] = "abc";
    report::writeFile(dir.filePath("bad.rvj"), badIndex);
    const struct {
        QString path;
        const char *message;
    } cases[] = {
        {dir.filePath("нет.rvj"), "Cannot open file"},
        {dir.filePath("bad.rvj"), "''abc'' is not a valid integer value."},
    };
    for (const auto &c : cases) {
        program = std::make_unique<Program>();
        program->createWindows();
        // After 100 ms the splash gives way; the refusal box and then the start window follow.
        control<QTimer>(program->splashScreen(), u"showTimer")->start(100);
        program->start(c.path);
        ASSERT_TRUE(QTest::qWaitFor([&] { return program->startWindow().isVisible(); }, 2000));
        const QStringList messages = takeMessages();
        ASSERT_EQ(messages.size(), 1);
        EXPECT_TRUE(messages[0].contains(QString::fromUtf8(c.message)))
            << messages[0].toStdString();
        EXPECT_EQ(visibleWindows(), QList<QWidget *>{&program->startWindow()});
        // A refused file leaves the general calculation at its defaults.
        EXPECT_EQ(program->calculation(report::Calculator::General).reportLines(), GeneralDefaults);
    }
}

// Any exception ends its handler and reaches the box, and the reporter stays ready for the
// next error: none is parked for ever behind one it did not know.
TEST(ErrorReporter, EveryExceptionIsShownAndTheNextErrorToo)
{
    ErrorReporter errors;
    QStringList shown;
    // The sink receives each message that would otherwise go to a box.
    errors.setSink([&](const QString &text) { shown << text; });
    // Standard exceptions get their what() after the generic text, bad_alloc gets its own memory
    // text, and a value that is not an exception gets the generic text alone. Error's text is
    // shown with a full stop added.
    errors.run([] { throw std::runtime_error("broken"); });
    errors.run([] { throw std::bad_alloc(); });
    errors.run([] { throw 42; });
    errors.run([] { throw Error("Floating point overflow"); });
    // A nested handler's failure ends the outer one at its next rethrowPending.
    bool outerWentOn = false;
    // The inner run catches and shows the length_error. rethrowPending then rethrows it in the
    // outer handler, so outerWentOn stays false and the message appears only once.
    errors.run([&] {
        errors.run([] { throw std::length_error("too long"); });
        errors.rethrowPending();
        outerWentOn = true;
    });
    EXPECT_FALSE(outerWentOn);
    EXPECT_EQ(shown, (QStringList{"Внутренняя ошибка программы: broken.",
                                  "Недостаточно памяти: действие прервано.",
                                  "Внутренняя ошибка программы.", "Floating point overflow.",
                                  "Внутренняя ошибка программы: too long."}));
}

TEST_F(Flow, ClosingAnyWindowEndsTheProgram)
{
    // Each window gets a fresh Program, because closing one ends the event loop and leaves that
    // program finished.
    for (int index = 0; index < 7; ++index) {
        program = std::make_unique<Program>();
        program->createWindows();
        QWidget *window = windowsOf(*program)[index];
        present(window);
        // The close is queued, so it happens inside the event loop that programEnds starts.
        QTimer::singleShot(50, window, [window] { window->close(); });
        EXPECT_TRUE(programEnds()) << window->windowTitle().toStdString();
        EXPECT_FALSE(window->isVisible());
    }
}

TEST_F(Flow, ExitButtonsEndTheProgram)
{
    // exec can run again after exit, so both buttons are tried on the fixture's one program.
    for (QPushButton *exit : {control<QPushButton>(program->generalCostPage(), u"exitButton"),
                              control<QPushButton>(program->boilerCostPage(), u"exitButton")}) {
        present(exit->window());
        // The click is queued for the same reason as the close above: it must land inside the
        // running loop.
        QTimer::singleShot(50, exit, [exit] { exit->click(); });
        EXPECT_TRUE(programEnds());
    }
}

} // namespace
} // namespace dalko::test
