/*
 * Tests for the shell that owns the dashboard window, the tray, the popover, the settings window
 * and the window menu, driven through a real model from ModelFixture. Each test builds a shell
 * with a window factory, calls start or startInBackground, then acts on it as a user or the
 * desktop would: closing windows, emitting the tray's activated signal, clicking popover buttons,
 * triggering menu actions or emitting applicationStateChanged. The factory counts its calls, so
 * tests can check that the shell makes one window and shows that same one again. The process-wide
 * quitOnLastWindowClosed flag, which the shell sets, is put back after every test.
 */
#include "ui/shell/ApplicationShell.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QSignalSpy>
#include <QTest>

#include "tests/ui/UiTestSupport.h"
#include "ui/MainWindow.h"
#include "ui/RootView.h"
#include "ui/screens/SettingsView.h"
#include "ui/shell/MenuBarPopoverView.h"
#include "ui/shell/TrayController.h"

namespace tallowmere {
namespace {

using namespace testing;

class ApplicationShellTest : public ::testing::Test {
protected:
    // Onboarding is completed in the model before any shell is built, so each shell starts from a
    // model that has finished onboarding.
    void SetUp() override { fixture.model().completeOnboarding(); }
    // The shell sets this process-wide flag to false when it has a tray; restoring it keeps one
    // test's value from reaching the next test.
    void TearDown() override { QApplication::setQuitOnLastWindowClosed(true); }

    // Started, and through the activation that showing the window brings.
    std::unique_ptr<ApplicationShell> startedShell(bool systemTray) {
        // The processEvents call delivers the events queued by showing the window, such as its
        // activation, before the test looks at the shell.
        auto shell = makeShell(systemTray);
        shell->start();
        QApplication::processEvents();
        return shell;
    }

    std::unique_ptr<ApplicationShell> makeShell(bool systemTray) {
        ApplicationShell::Options options;
        options.systemTray = systemTray;
        return makeShell(options);
    }

    std::unique_ptr<ApplicationShell> makeShell(ApplicationShell::Options options) {
        // The factory hands the shell a fresh QMainWindow each time it is called and counts the
        // calls in windowsMade; the named central widget lets a test find the content and mark it.
        return std::make_unique<ApplicationShell>(
            fixture.model(),
            [this] {
                ++windowsMade;
                auto* window = new QMainWindow;
                auto* content = new QWidget;
                content->setObjectName(QStringLiteral("windowContent"));
                window->setCentralWidget(content);
                return window;
            },
            options);
    }

    ModelFixture fixture;
    int windowsMade = 0;
};

TEST_F(ApplicationShellTest, StartShowsOneDashboardWindowAndKeepsRunningWhenItCloses) {
    auto shell = startedShell(true);
    QApplication::processEvents();

    QWidget* window = shell->mainWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(windowsMade, 1);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->windowTitle(), "Tallowmere");
    EXPECT_EQ(window->size(), QSize(1120, 740));
    EXPECT_EQ(window->minimumSize(), QSize(940, 620));
    EXPECT_FALSE(QApplication::quitOnLastWindowClosed());
    ASSERT_NE(shell->tray(), nullptr);
    EXPECT_EQ(shell->windowMenu(), nullptr);  // the tray's popover has the actions

    // Closing hides the window; the next show brings back the same one.
    QPointer<QWidget> guard = window;
    // The marked property shows later that reopening kept the same content widget and did not
    // build new content.
    window->findChild<QWidget*>("windowContent")->setProperty("state", 42);
    window->close();
    QApplication::processEvents();
    // QPointer becomes null if the widget is deleted, so this proves that closing hid the window
    // rather than destroying it.
    ASSERT_FALSE(guard.isNull());
    EXPECT_FALSE(window->isVisible());
    shell->showDashboard();
    EXPECT_EQ(shell->mainWindow(), window);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->findChild<QWidget*>("windowContent")->property("state").toInt(), 42);
    EXPECT_EQ(windowsMade, 1);
}

TEST_F(ApplicationShellTest, TrayClickTogglesThePopoverWhoseOpenDashboardBringsTheWindowBack) {
    auto shell = startedShell(true);
    shell->mainWindow()->close();
    QApplication::processEvents();
    ASSERT_FALSE(shell->mainWindow()->isVisible());

    // Each activated emission stands for one click on the tray icon; the first one opens the
    // popover.
    Q_EMIT shell->tray()->activated();
    PopoverWindow* popover = shell->popover();
    ASSERT_TRUE(popover->isVisible());
    EXPECT_EQ(popover->size(), QSize(340, 430));
    // This second click hides the popover, and it also starts the reopen guard that the next click
    // runs into.
    Q_EMIT shell->tray()->activated();
    EXPECT_FALSE(popover->isVisible());
    // The click that closed it (elsewhere) does not reopen it straight away.
    Q_EMIT shell->tray()->activated();
    EXPECT_FALSE(popover->isVisible());
    // Waiting 50 ms beyond the guard makes sure that the next click falls outside it.
    QTest::qWait(ApplicationShell::kReopenGuardMilliseconds + 50);
    Q_EMIT shell->tray()->activated();
    ASSERT_TRUE(popover->isVisible());

    QTest::mouseClick(popover->findChild<QPushButton*>("popoverOpenDashboard"), Qt::LeftButton);
    EXPECT_FALSE(popover->isVisible());
    EXPECT_TRUE(shell->mainWindow()->isVisible());
    EXPECT_EQ(windowsMade, 1);
}

TEST_F(ApplicationShellTest, PopoverSettingsOpensOneSettingsWindow) {
    auto shell = startedShell(true);
    shell->togglePopover();
    // The popover is opened by togglePopover, so no tray signal is needed to reach its Settings
    // button.
    QTest::mouseClick(shell->popover()->findChild<QPushButton*>("popoverSettings"), Qt::LeftButton);

    QWidget* settings = shell->settingsWindow();
    ASSERT_NE(settings, nullptr);
    EXPECT_TRUE(settings->isVisible());
    EXPECT_EQ(settings->size(), QSize(560, 440));
    EXPECT_NE(settings->findChild<SettingsView*>(), nullptr);
    settings->close();
    // Calling showSettings a second time must bring back the closed window object, not create a
    // new one.
    shell->showSettings();
    EXPECT_EQ(shell->settingsWindow(), settings);
    EXPECT_TRUE(settings->isVisible());
}

TEST_F(ApplicationShellTest, WithoutATrayClosingQuitsAndTheWindowMenuHasThePopoversActions) {
    auto shell = startedShell(false);

    // With no tray there is nothing left to reach the application after the window closes, so the
    // test expects closing the last window to quit.
    EXPECT_TRUE(QApplication::quitOnLastWindowClosed());
    EXPECT_EQ(shell->tray(), nullptr);
    QMenu* menu = shell->windowMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->title(), "Tallowmere");
    auto* window = qobject_cast<QMainWindow*>(shell->mainWindow());
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->menuBar()->actions().contains(menu->menuAction()));
    QStringList texts;
    // Separators are skipped so that only the visible entries and their order are compared.
    for (QAction* action : menu->actions()) {
        if (!action->isSeparator())
            texts << action->text();
    }
    EXPECT_EQ(texts, (QStringList{"Run scan", "Start backup", "Verify backup", "Status", "Settings",
                                  "Quit"}));

    // "Status" shows the popover's facts without a tray icon.
    menu->findChild<QAction*>("menuStatus")->trigger();
    EXPECT_TRUE(shell->popover()->isVisible());
    menu->findChild<QAction*>("menuSettings")->trigger();
    ASSERT_NE(shell->settingsWindow(), nullptr);
    EXPECT_TRUE(shell->settingsWindow()->isVisible());
}

TEST_F(ApplicationShellTest, WindowContentThatIsNoWindowGetsOneWithAMenuBar) {
    // The factory returns a bare widget rather than a window; the test expects the shell to put it
    // inside a QMainWindow as the central widget, with the window menu.
    ApplicationShell shell(fixture.model(),
                           [] {
                               auto* content = new QWidget;
                               content->setObjectName(QStringLiteral("rootContent"));
                               return content;
                           },
                           {.systemTray = false});
    shell.start();

    auto* window = qobject_cast<QMainWindow*>(shell.mainWindow());
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->centralWidget()->objectName(), "rootContent");
    EXPECT_NE(shell.windowMenu(), nullptr);
}

TEST_F(ApplicationShellTest, ComingBackToTheFrontWithNothingVisibleShowsTheDashboard) {
    auto shell = startedShell(true);
    shell->mainWindow()->close();
    QApplication::processEvents();

    // The signal is emitted by hand on qApp to stand in for the desktop bringing the application
    // to the front.
    QGuiApplication* application = qApp;
    Q_EMIT application->applicationStateChanged(Qt::ApplicationActive);
    EXPECT_TRUE(shell->mainWindow()->isVisible());

    // With the settings window on screen, becoming active leaves the dashboard closed.
    shell->mainWindow()->close();
    shell->showSettings();
    Q_EMIT application->applicationStateChanged(Qt::ApplicationActive);
    EXPECT_FALSE(shell->mainWindow()->isVisible());
    // The settings window is closed and the pending events are processed so that it is hidden
    // before the tray click below.
    shell->settingsWindow()->close();

    // Opening the popover from the tray activates the application: no dashboard behind it.
    QApplication::processEvents();
    Q_EMIT shell->tray()->activated();
    ASSERT_TRUE(shell->popover()->isVisible());
    Q_EMIT application->applicationStateChanged(Qt::ApplicationActive);
    EXPECT_FALSE(shell->mainWindow()->isVisible());
    // The popover is hidden so that it does not stay visible after the test ends.
    shell->popover()->hide();
}

TEST_F(ApplicationShellTest, StartedInTheBackgroundItWaitsInTheTrayWithoutAWindow) {
    auto shell = makeShell(true);
    shell->startInBackground();
    // The short wait lets any queued start-up work run, so a window made late would still be
    // counted.
    QTest::qWait(50);
    // No window has been made, which shows the factory is only called once the user asks for the
    // dashboard.
    EXPECT_EQ(windowsMade, 0);
    EXPECT_EQ(shell->mainWindow(), nullptr);
    ASSERT_NE(shell->tray(), nullptr);
    EXPECT_FALSE(QApplication::quitOnLastWindowClosed());

    // The tray's popover brings the window when the user asks for it.
    shell->togglePopover();
    QTest::mouseClick(shell->popover()->findChild<QPushButton*>("popoverOpenDashboard"),
                      Qt::LeftButton);
    ASSERT_NE(shell->mainWindow(), nullptr);
    EXPECT_TRUE(shell->mainWindow()->isVisible());
    EXPECT_EQ(windowsMade, 1);
}

TEST_F(ApplicationShellTest, StartedInTheBackgroundBeforeTheTrayItTakesTheTrayOrShowsTheWindow) {
    struct Case {
        const char* what;
        int trayComesAfterPolls;  // never: -1
        bool windowShown;
    };
    for (const Case& c : {Case{"the panel comes up a little later", 2, false},
                          Case{"no tray ever comes", -1, true}}) {
        SCOPED_TRACE(c.what);
        // The window count is reset because both cases share one fixture.
        windowsMade = 0;
        int polls = 0;
        ApplicationShell::Options options;
        options.trayAvailable = [&polls, c] {
            return c.trayComesAfterPolls >= 0 && ++polls > c.trayComesAfterPolls;
        };
        // The wait lasts three poll intervals, so the first case's tray arrives within it and the
        // second case runs out of time.
        options.trayWaitMilliseconds = 3 * ApplicationShell::kTrayPollMilliseconds;
        auto shell = makeShell(options);
        shell->startInBackground();
        EXPECT_EQ(shell->mainWindow(), nullptr);
        // The test waits until either outcome happens: a tray is taken, or the wait runs out and
        // the window is shown.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return shell->tray() != nullptr || shell->mainWindow() != nullptr; }, 10'000));
        QTest::qWait(50);
        EXPECT_EQ(shell->tray() != nullptr, !c.windowShown);
        EXPECT_EQ(windowsMade, c.windowShown ? 1 : 0);
        EXPECT_EQ(shell->mainWindow() && shell->mainWindow()->isVisible(), c.windowShown);
        // Without a tray, closing the window is how the user ends it.
        EXPECT_EQ(QApplication::quitOnLastWindowClosed(), c.windowShown);
    }
}

TEST_F(ApplicationShellTest, ClosingTheWindowToTheTrayIsReportedOnlyWithATray) {
    for (const bool systemTray : {true, false}) {
        SCOPED_TRACE(systemTray);
        auto shell = startedShell(systemTray);
        QSignalSpy closedToTray(shell.get(), &ApplicationShell::windowClosedToTray);
        // Closing with the tray off would end the application; the test only hides it.
        if (!systemTray)
            QApplication::setQuitOnLastWindowClosed(false);
        shell->mainWindow()->close();
        QTest::qWait(20);
        EXPECT_EQ(closedToTray.count(), systemTray ? 1 : 0);
        // Hiding it any other way (minimising, a test) is not closing it.
        shell->showDashboard();
        // Calling hide() directly must not emit windowClosedToTray; only closing the window
        // counts.
        shell->mainWindow()->hide();
        QTest::qWait(20);
        EXPECT_EQ(closedToTray.count(), systemTray ? 1 : 0);
    }
}

TEST_F(ApplicationShellTest, ShowSectionBringsTheWindowWithThatScreenSelected) {
    // The real MainWindow is used here so that the selected section can be read back from its
    // RootView.
    ApplicationShell shell(fixture.model(), [this] { return new MainWindow(fixture.model()); },
                           {.systemTray = true});
    shell.startInBackground();
    // Starting in the background leaves no window yet, so showSection has to create it and then
    // select the screen.
    shell.showSection(AppSection::backupDestination);
    ASSERT_NE(shell.mainWindow(), nullptr);
    EXPECT_TRUE(shell.mainWindow()->isVisible());
    EXPECT_EQ(static_cast<MainWindow*>(shell.mainWindow())->rootView()->selection(),
              AppSection::backupDestination);
}

}  // namespace
}  // namespace tallowmere
