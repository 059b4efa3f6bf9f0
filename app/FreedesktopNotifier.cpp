/*
 * Shows notifications through the freedesktop Notifications service over D-Bus. It falls back to
 * another Notifier when there is no connection or the call fails. notify sends Notify
 * asynchronously, and sent stores the returned ID with the notification's actions. onActionInvoked
 * maps the service's ActionInvoked signal back to an action key, for IDs stored here only.
 * onNotificationClosed forgets the ID.
 */
#include "app/FreedesktopNotifier.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QStringList>
#include <QVariantMap>

namespace tallowmere {
namespace {

// The action the service sends when the notification itself is clicked.
const QString kDefaultAction = QStringLiteral("default");

}  // namespace

FreedesktopNotifier::FreedesktopNotifier(QDBusConnection connection, Notifier* fallback,
                                         QObject* parent)
    : Notifier(parent), m_connection(std::move(connection)), m_fallback(fallback) {
    // Actions clicked on the fallback's notifications come out of this object's own signal.
    if (m_fallback)
        connect(m_fallback, &Notifier::actionInvoked, this, &Notifier::actionInvoked);
    if (!m_connection.isConnected())
        return;
    const QString service = QLatin1String(kService);
    const QString path = QLatin1String(kPath);
    const QString interface = QLatin1String(kInterface);
    m_connection.connect(service, path, interface, QStringLiteral("ActionInvoked"), this,
                         SLOT(onActionInvoked(uint, QString)));
    m_connection.connect(service, path, interface, QStringLiteral("NotificationClosed"), this,
                         SLOT(onNotificationClosed(uint, uint)));
}

void FreedesktopNotifier::notify(const Notification& notification) {
    if (!m_connection.isConnected()) {
        if (m_fallback)
            m_fallback->notify(notification);
        return;
    }
    QStringList actions;
    // Actions are sent as flat key-label pairs. The extra "default" pair, labelled like the first
    // action, makes clicking the notification body trigger the first action.
    if (!notification.actions.empty())
        actions << kDefaultAction << notification.actions.front().label;
    for (const NotificationAction& action : notification.actions)
        actions << action.key << action.label;
    const QVariantMap hints{
        {QStringLiteral("desktop-entry"), QStringLiteral("tallowmere")},
        {QStringLiteral("urgency"), QVariant::fromValue(uchar(1))},
    };
    QDBusMessage call =
        QDBusMessage::createMethodCall(QLatin1String(kService), QLatin1String(kPath),
                                       QLatin1String(kInterface), QStringLiteral("Notify"));
    // Per the notification spec, a replaces ID of 0 asks for a new notification, urgency 1 is
    // normal, and a timeout of -1 leaves the expiry to the server.
    call << QStringLiteral("Tallowmere") << uint(0) << QStringLiteral("tallowmere")
         << notification.summary << notification.body << actions << hints << int(-1);
    auto* watcher = new QDBusPendingCallWatcher(m_connection.asyncCall(call), this);
    // The notification is captured by copy, so the fallback can still show it if the call fails.
    connect(
        watcher, &QDBusPendingCallWatcher::finished, this,
        [this, notification](QDBusPendingCallWatcher* finished) { sent(finished, notification); });
}

void FreedesktopNotifier::sent(QDBusPendingCallWatcher* call, const Notification& notification) {
    call->deleteLater();
    const QDBusPendingReply<uint> reply = *call;
    if (reply.isError()) {
        // No service, or one that failed: the notification still has to reach the user.
        if (m_fallback)
            m_fallback->notify(notification);
        return;
    }
    // Notifications without actions are not tracked, since no action can come back for them.
    if (!notification.actions.empty())
        m_shown[reply.value()] = notification.actions;
}

void FreedesktopNotifier::onActionInvoked(uint id, const QString& key) {
    // The service tells every client of every notification; only ours count.
    const auto shown = m_shown.find(id);
    if (shown == m_shown.end())
        return;
    const std::vector<NotificationAction>& actions = shown->second;
    if (key == kDefaultAction) {
        // front is valid here because only non-empty action lists are stored.
        Q_EMIT actionInvoked(actions.front().key);
        return;
    }
    for (const NotificationAction& action : actions) {
        if (action.key == key) {
            Q_EMIT actionInvoked(key);
            return;
        }
    }
}

void FreedesktopNotifier::onNotificationClosed(uint id, uint) {
    m_shown.erase(id);
}

}  // namespace tallowmere
