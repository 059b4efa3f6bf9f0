#include "ui/shell/TrayBalloonNotifier.h"

#include <QSystemTrayIcon>

#include "ui/shell/ApplicationShell.h"
#include "ui/shell/TrayController.h"

namespace tallowmere {

TrayBalloonNotifier::TrayBalloonNotifier(ApplicationShell& shell, QObject* parent)
    : Notifier(parent), m_shell(shell) {}

void TrayBalloonNotifier::notify(const Notification& notification) {
    TrayController* tray = m_shell.tray();
    if (!tray || !tray->trayIcon()->isVisible() || !QSystemTrayIcon::supportsMessages())
        return;
    QSystemTrayIcon* icon = tray->trayIcon();
    // The tray exists only once the shell has started, so the click is followed from the
    // first balloon on.
    if (!m_connected) {
        connect(icon, &QSystemTrayIcon::messageClicked, this, [this] {
            if (!m_shownActions.empty())
                Q_EMIT actionInvoked(m_shownActions.front().key);
        });
        m_connected = true;
    }
    m_shownActions = notification.actions;
    icon->showMessage(notification.summary, notification.body, icon->icon(), kShownMilliseconds);
}

}  // namespace tallowmere
