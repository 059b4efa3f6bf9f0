/*
 * Runs the desktop shell around the AppModel. It keeps a main window made on first use that
 * closing only hides, a settings window, and an optional tray icon whose activation toggles a
 * frameless popover. When there is no tray, a window menu stands in for it. start() or
 * startInBackground() settles whether a tray exists, and startInBackground polls for one before
 * falling back to start(). An event filter on the main window reports closes that hid it while a
 * tray is present. The popover's hide timestamp keeps togglePopover from reopening it on the same
 * click.
 */
#include "ui/shell/ApplicationShell.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QHideEvent>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

#include "app/AppModel.h"
#include "ui/RootView.h"
#include "ui/accessibility/Accessibility.h"
#include "ui/screens/SettingsView.h"
#include "ui/shell/MenuBarPopoverView.h"
#include "ui/shell/QuickActions.h"
#include "ui/shell/TrayController.h"

namespace tallowmere {
namespace {

// When no screen contains the point, the primary screen is used. A fixed 1280x800 rectangle is the
// fallback when there is no screen at all.
QRect availableGeometryAt(const QPoint& point) {
    QScreen* screen = QGuiApplication::screenAt(point);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect(0, 0, 1280, 800);
}

// The popover's top-left corner: centred on the anchor, below it when the anchor is in the
// upper half of its screen and above it otherwise, and kept on the screen.
QPoint popoverPosition(const QRect& anchor, const QSize& size) {
    const QRect screen = availableGeometryAt(anchor.center());
    int x = anchor.center().x() - size.width() / 2;
    // Leaves a 6-pixel gap between the anchor and the popover.
    int y = anchor.center().y() < screen.center().y() ? anchor.bottom() + 6
                                                      : anchor.top() - 6 - size.height();
    // The upper bound is raised to at least the left edge, so a popover wider than the screen pins
    // to the left rather than giving std::clamp a high value below its low one. On a screen from 0
    // to 1279, a 340-wide popover keeps x within [0, 940].
    x = std::clamp(x, screen.left(), std::max(screen.left(), screen.right() - size.width() + 1));
    y = std::clamp(y, screen.top(), std::max(screen.top(), screen.bottom() - size.height() + 1));
    return {x, y};
}

}  // namespace

// Qt::Popup makes the window close when the user clicks outside it. Its size is fixed to the
// content's size.
PopoverWindow::PopoverWindow(MenuBarPopoverView* content, QWidget* parent)
    : QWidget(parent, Qt::Popup | Qt::FramelessWindowHint), m_content(content) {
    setObjectName(QStringLiteral("popoverWindow"));
    setWindowTitle(QStringLiteral("Tallowmere Status"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(content);
    setFixedSize(content->size());
}

// A popover that has never been hidden reports the largest value, so the reopen guard never blocks
// the first opening.
qint64 PopoverWindow::msSinceHidden() const {
    return m_hidden.isValid() ? m_hidden.elapsed() : std::numeric_limits<qint64>::max();
}

// Records every hide, including the automatic close that a click on the tray icon causes.
// togglePopover compares against this time.
void PopoverWindow::hideEvent(QHideEvent* event) {
    m_hidden.start();
    QWidget::hideEvent(event);
}

// The popover actions hide the popover before opening a window. They capture `this` and only run
// after m_popover is set below.
ApplicationShell::ApplicationShell(AppModel& model, WindowFactory makeMainWindow, Options options,
                                   QObject* parent)
    : QObject(parent),
      m_model(model),
      m_makeMainWindow(std::move(makeMainWindow)),
      m_options(options) {
    setObjectName(QStringLiteral("applicationShell"));
    MenuBarPopoverView::Actions actions;
    actions.openDashboard = [this] {
        m_popover->hide();
        showDashboard();
    };
    actions.showSettings = [this] {
        m_popover->hide();
        showSettings();
    };
    actions.quit = [this] {
        quit();
    };
    m_popover = std::make_unique<PopoverWindow>(
        new MenuBarPopoverView(m_model, kPopoverSize, std::move(actions)));
}

ApplicationShell::~ApplicationShell() = default;

void ApplicationShell::start() {
    setUpTray();
    showDashboard();
}

// With a tray, only the icon appears and no window opens. Without one, a timer waits for a tray to
// appear.
void ApplicationShell::startInBackground() {
    if (m_options.systemTray) {
        setUpTray();
        return;
    }
    // Nothing on screen yet and no window to close: the application must not end on its own.
    QApplication::setQuitOnLastWindowClosed(false);
    m_trayWait = new QTimer(this);
    // The interval is the smaller of the poll period and the whole wait, so a short wait is not
    // overshot. The elapsed timer is shared so the lambda's copy keeps it alive.
    m_trayWait->setInterval(std::min(kTrayPollMilliseconds, m_options.trayWaitMilliseconds));
    auto waited = std::make_shared<QElapsedTimer>();
    waited->start();
    connect(m_trayWait, &QTimer::timeout, this, [this, waited] {
        const bool trayCame = m_options.trayAvailable();
        // Polling continues until a tray appears or the wait runs out. The default 30,000 ms at
        // 500 ms allows about 60 polls. It then stops and either sets up the tray or shows the
        // window through start().
        if (!trayCame && waited->elapsed() < m_options.trayWaitMilliseconds)
            return;
        m_trayWait->stop();
        m_options.systemTray = trayCame;
        if (trayCame)
            setUpTray();
        else
            start();
    });
    m_trayWait->start();
}

void ApplicationShell::setUpTray() {
    // With a tray icon the application outlives its windows; without one, closing the
    // window is the only way the user has to end it.
    QApplication::setQuitOnLastWindowClosed(!m_options.systemTray);
    // The m_tray check stops a second TrayController from being made.
    if (m_options.systemTray && !m_tray) {
        m_tray = std::make_unique<TrayController>(m_model);
        connect(m_tray.get(), &TrayController::activated, this, &ApplicationShell::togglePopover);
        m_tray->show();
    }
    // Brought back to the front by the desktop with nothing on screen: show the dashboard.
    connect(qApp, &QGuiApplication::applicationStateChanged, this,
            [this](Qt::ApplicationState state) {
                if (state == Qt::ApplicationActive && !anyWindowVisible())
                    showDashboard();
            });
}

void ApplicationShell::showDashboard() {
    if (!m_mainWindow)
        createMainWindow();
    QWidget* window = m_mainWindow.get();
    // A minimized window is restored with showNormal(). raise() and activateWindow() then bring it
    // to the front.
    if (window->isMinimized())
        window->showNormal();
    else
        window->show();
    window->raise();
    window->activateWindow();
}

void ApplicationShell::showSection(AppSection section) {
    showDashboard();
    // The section is only selected when the main window contains a RootView. Otherwise the
    // dashboard is simply shown.
    if (auto* root = m_mainWindow->findChild<RootView*>())
        root->setSelection(section);
}

bool ApplicationShell::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_mainWindow.get() && event->type() == QEvent::Close && m_tray) {
        // Told after the close went through: a close that something refused hid nothing.
        QTimer::singleShot(0, this, [this] {
            if (m_mainWindow && !m_mainWindow->isVisible())
                Q_EMIT windowClosedToTray();
        });
    }
    return QObject::eventFilter(watched, event);
}

void ApplicationShell::createMainWindow() {
    // The factory may return a QMainWindow or bare content. Either way, the resulting QMainWindow
    // is owned by m_mainWindow.
    QWidget* made = m_makeMainWindow();
    auto* mainWindow = qobject_cast<QMainWindow*>(made);
    if (!mainWindow) {
        // A window's content: give it a window, so that it has a menu bar.
        mainWindow = new QMainWindow;
        mainWindow->setCentralWidget(made);
    }
    m_mainWindow.reset(mainWindow);
    // Closing must not delete the window, because m_mainWindow owns it and its state is kept for
    // the next showDashboard().
    mainWindow->setAttribute(Qt::WA_DeleteOnClose, false);
    mainWindow->setWindowTitle(QStringLiteral("Tallowmere"));
    mainWindow->setMinimumSize(kMinimumWindowSize);
    mainWindow->resize(kWindowSize);
    // The window is centred on the screen under the cursor. On a 1280x800 screen, the 1120x740
    // frame gets its top-left corner at (80, 30).
    const QRect screen = availableGeometryAt(QCursor::pos());
    QRect frame(QPoint(), kWindowSize);
    frame.moveCenter(screen.center());
    mainWindow->move(frame.topLeft());
    mainWindow->installEventFilter(this);
    if (!m_options.systemTray)
        installWindowMenu();
}

void ApplicationShell::installWindowMenu() {
    // The static_cast holds because createMainWindow always stores a QMainWindow.
    auto* mainWindow = static_cast<QMainWindow*>(m_mainWindow.get());
    m_windowMenu = mainWindow->menuBar()->addMenu(QStringLiteral("Tallowmere"));
    m_windowMenu->setObjectName(QStringLiteral("tallowmereMenu"));
    QAction* scan = m_windowMenu->addAction(QStringLiteral("Run scan"));
    scan->setObjectName(QStringLiteral("menuScan"));
    connect(scan, &QAction::triggered, this, [this] { QuickActions::runOrCancelScan(m_model); });
    // The action's label follows the model's scanning state, and it is called once so the label is
    // right before the first change.
    const auto showScanState = [this, scan] {
        scan->setText(m_model.isScanning() ? QStringLiteral("Cancel scan")
                                           : QStringLiteral("Run scan"));
    };
    connect(&m_model, &AppModel::isScanningChanged, scan, showScanState);
    showScanState();
    QAction* backup = m_windowMenu->addAction(QStringLiteral("Start backup"));
    backup->setObjectName(QStringLiteral("menuStartBackup"));
    connect(backup, &QAction::triggered, this, [this] { QuickActions::startBackup(m_model); });
    QAction* verify = m_windowMenu->addAction(QStringLiteral("Verify backup"));
    verify->setObjectName(QStringLiteral("menuVerify"));
    connect(verify, &QAction::triggered, this, [this] { QuickActions::verifyBackup(m_model); });
    m_windowMenu->addSeparator();
    QAction* status = m_windowMenu->addAction(QStringLiteral("Status"));
    status->setObjectName(QStringLiteral("menuStatus"));
    connect(status, &QAction::triggered, this, &ApplicationShell::togglePopover);
    QAction* settings = m_windowMenu->addAction(QStringLiteral("Settings"));
    settings->setObjectName(QStringLiteral("menuSettings"));
    settings->setShortcut(QKeySequence::Preferences);
    connect(settings, &QAction::triggered, this, &ApplicationShell::showSettings);
    m_windowMenu->addSeparator();
    QAction* quitAction = m_windowMenu->addAction(QStringLiteral("Quit"));
    quitAction->setObjectName(QStringLiteral("menuQuit"));
    quitAction->setShortcut(QKeySequence::Quit);
    connect(quitAction, &QAction::triggered, this, &ApplicationShell::quit);
}

// The settings window is built once and kept, so later calls only show it and bring it forward.
void ApplicationShell::showSettings() {
    if (!m_settingsWindow) {
        m_settingsWindow = std::make_unique<QWidget>();
        m_settingsWindow->setObjectName(QStringLiteral("settingsWindow"));
        m_settingsWindow->setWindowTitle(QStringLiteral("Tallowmere Settings"));
        m_settingsWindow->setFixedSize(kSettingsSize);
        auto* layout = new QVBoxLayout(m_settingsWindow.get());
        layout->setContentsMargins(0, 0, 0, 0);
        auto* view = new SettingsView(m_model);
        Accessibility::describe(view, QAccessible::Pane, QStringLiteral("Settings"));
        layout->addWidget(view);
    }
    m_settingsWindow->show();
    m_settingsWindow->raise();
    m_settingsWindow->activateWindow();
}

void ApplicationShell::togglePopover() {
    if (m_popover->isVisible()) {
        m_popover->hide();
        return;
    }
    // The click on the tray icon that closed the popover would otherwise open it again at once.
    // Within 300 ms of a hide, the toggle is ignored.
    if (m_popover->msSinceHidden() < kReopenGuardMilliseconds)
        return;
    placePopover();
    m_popover->show();
    m_popover->raise();
    m_popover->activateWindow();
}

void ApplicationShell::placePopover() {
    // The popover is anchored to the tray icon when its geometry is known. Without a tray, it goes
    // near the visible main window's top-right corner, shifted half a popover width to the left.
    // Otherwise it opens at the cursor.
    QRect anchor;
    if (m_tray && !m_tray->geometry().isEmpty())
        anchor = m_tray->geometry();
    else if (!m_tray && m_mainWindow && m_mainWindow->isVisible())
        anchor = QRect(m_mainWindow->geometry().topRight() - QPoint(kPopoverSize.width() / 2, 0),
                       QSize(1, 1));
    else
        anchor = QRect(QCursor::pos(), QSize(1, 1));
    m_popover->move(popoverPosition(anchor, m_popover->size()));
}

void ApplicationShell::quit() {
    // The popover is hidden before the event loop is told to end.
    m_popover->hide();
    QCoreApplication::quit();
}

bool ApplicationShell::anyWindowVisible() const {
    // The popover counts: opening it from the tray activates the application, and that
    // must not bring the dashboard up behind it.
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->isVisible() && window->isWindow())
            return true;
    }
    return false;
}

}  // namespace tallowmere
