#include "ui/shell/ApplicationMain.h"

#include <QApplication>
#include <QDBusConnection>
#include <QSystemTrayIcon>
#include <cstdio>
#include <exception>

#include "app/AppModel.h"
#include "app/DesktopNotices.h"
#include "app/FreedesktopNotifier.h"
#include "ui/accessibility/Accessibility.h"
#include "ui/dialogs/DialogPrompts.h"
#include "ui/shell/ApplicationShell.h"
#include "ui/shell/CommandLine.h"
#include "ui/shell/InstanceGate.h"
#include "ui/shell/QuitOnSignals.h"
#include "ui/shell/TrayBalloonNotifier.h"
#include "ui/symbols/Symbols.h"
#include "ui/theme/TMTheme.h"

namespace tallowmere {
namespace {

QStringList argumentsOf(int argc, char** argv) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i) arguments.append(QString::fromLocal8Bit(argv[i]));
    return arguments;
}

}  // namespace

int runApplication(int argc, char** argv, const MainWindowFactory& makeMainWindow) {
    // --help and --version are answered before the window system is reached, so that they
    // work without a display and never open the store.
    if (const CommandLineRequest request = readCommandLine(argumentsOf(argc, argv));
        request.action == CommandLineRequest::Action::print) {
        std::fputs(request.text.toLocal8Bit().constData(), stdout);
        return 0;
    }
    QApplication application(argc, argv);
    // The window system's own options are gone now; anything left is a mistake.
    const CommandLineRequest request = readCommandLine(QApplication::arguments());
    if (request.action == CommandLineRequest::Action::refuse) {
        std::fputs(request.text.toLocal8Bit().constData(), stderr);
        return kExitCodeForBadUsage;
    }
    QApplication::setApplicationName(QStringLiteral("Tallowmere"));
    QApplication::setOrganizationName(QStringLiteral("Tallowmere"));
    QApplication::setDesktopFileName(QStringLiteral("tallowmere"));
    Accessibility::install();
    QApplication::setWindowIcon(
        Symbols::icon("checkmark.shield.fill", TMTheme::color(ThemeColor::trust)));

    InstanceGate gate(InstanceGate::defaultName());
    const InstanceGate::Request forwarded = request.runScan ? InstanceGate::Request::runScan
                                            : request.background
                                                ? InstanceGate::Request::nothing
                                                : InstanceGate::Request::showWindow;
    if (gate.forwardToRunningInstance(forwarded))
        return 0;
    QuitOnSignals quitOnSignals;

    auto dialogs = std::make_shared<DialogPrompts>();
    AppModel::provideUserInterfaceServices(dialogs, nullptr);
    AppModel* shared = nullptr;
    try {
        shared = &AppModel::shared();
    } catch (const std::exception&) {
        // Not even temporary storage could be made: there is nothing to show.
        std::fputs("Tallowmere could not create its local storage.\n", stderr);
        return 1;
    }
    AppModel& model = *shared;

    ApplicationShell::Options options;
    options.systemTray = QSystemTrayIcon::isSystemTrayAvailable();
    options.trayAvailable = [] {
        return QSystemTrayIcon::isSystemTrayAvailable();
    };
    ApplicationShell shell(
        model, [&] { return makeMainWindow(model); }, options);

    // Reminders go to the desktop's notification service, else to the tray's balloon.
    TrayBalloonNotifier balloons(shell);
    FreedesktopNotifier notifier(QDBusConnection::sessionBus(), &balloons);
    DesktopNotices notices(model, notifier);
    QObject::connect(&notices, &DesktopNotices::sectionRequested, &shell,
                     &ApplicationShell::showSection);
    QObject::connect(&shell, &ApplicationShell::windowClosedToTray, &notices,
                     &DesktopNotices::windowClosedToTray);

    // A scan already running is left to finish; runScan() does nothing then.
    const auto runScan = [&] {
        model.runScan(ScanTrigger::manual);
    };
    QObject::connect(&gate, &InstanceGate::requested, &shell, [&](InstanceGate::Request later) {
        if (later == InstanceGate::Request::nothing)
            return;
        shell.showDashboard();
        if (later == InstanceGate::Request::runScan)
            runScan();
    });
    if (request.background)
        shell.startInBackground();
    else
        shell.start();
    if (request.runScan)
        runScan();
    // Started in the background there is no window yet; the dialogs then use the active one.
    dialogs->setParentWindow(shell.mainWindow());
    return QApplication::exec();
}

}  // namespace tallowmere
