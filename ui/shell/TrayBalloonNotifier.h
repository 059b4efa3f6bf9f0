#pragma once

#include <vector>

#include "app/Notifier.h"

namespace tallowmere {

class ApplicationShell;

// Notifications as the tray icon's balloon message, for desktops without a notification
// service. Clicking the balloon takes its first action. With no tray icon shown, or a tray
// that cannot show messages, a notification is dropped.
//
// Main thread only; `shell` must outlive the notifier.
class TrayBalloonNotifier final : public Notifier {
    Q_OBJECT
public:
    static constexpr int kShownMilliseconds = 10'000;

    explicit TrayBalloonNotifier(ApplicationShell& shell, QObject* parent = nullptr);

    void notify(const Notification& notification) override;

private:
    ApplicationShell& m_shell;
    // The actions of the balloon on screen now; a tray shows one balloon at a time.
    std::vector<NotificationAction> m_shownActions;
    bool m_connected = false;
};

}  // namespace tallowmere
