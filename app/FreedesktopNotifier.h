#pragma once

#include <QDBusConnection>
#include <QPointer>
#include <map>

#include "app/Notifier.h"

class QDBusPendingCallWatcher;

namespace tallowmere {

// Notifications through the desktop's notification service (org.freedesktop.Notifications
// on the session bus). Every call is asynchronous, so a slow or absent service never holds
// up the user interface. When there is no session bus, or the service does not answer a
// notification, that notification goes to `fallback` instead (the tray's balloon), whose
// actions are passed on as this notifier's own.
//
// Main thread only; `fallback` may be null and must outlive the notifier otherwise.
class FreedesktopNotifier final : public Notifier {
    Q_OBJECT
public:
    static constexpr const char* kService = "org.freedesktop.Notifications";
    static constexpr const char* kPath = "/org/freedesktop/Notifications";
    static constexpr const char* kInterface = "org.freedesktop.Notifications";

    explicit FreedesktopNotifier(QDBusConnection connection, Notifier* fallback = nullptr,
                                 QObject* parent = nullptr);

    void notify(const Notification& notification) override;

private Q_SLOTS:
    // Connected by name: Qt D-Bus subscribes to bus signals only through slot signatures.
    void onActionInvoked(uint id, const QString& key);
    void onNotificationClosed(uint id, uint reason);

private:
    void sent(QDBusPendingCallWatcher* call, const Notification& notification);

    QDBusConnection m_connection;
    QPointer<Notifier> m_fallback;
    // The actions of each notification the service still shows, by its id.
    std::map<uint, std::vector<NotificationAction>> m_shown;
};

}  // namespace tallowmere
