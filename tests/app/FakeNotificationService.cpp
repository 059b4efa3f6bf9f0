/*
 * A fake notification server for tests. `registerOn` exports this object's slots at the standard
 * path and claims the standard name on the given connection. `Notify` records each request under
 * an id counting up from 1. `invokeAction` and `CloseNotification` emit the server's signals on
 * that same stored connection, so `registerOn` has to run before either of them. The `&&` means
 * the service name is only claimed once the object has been exported.
 */
#include "tests/app/FakeNotificationService.h"

#include <QDBusMessage>

namespace tallowmere::testing {
namespace {

const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");

}  // namespace

bool FakeNotificationService::registerOn(QDBusConnection connection) {
    m_connection = connection;
    return m_connection.registerObject(kPath, this, QDBusConnection::ExportAllSlots) &&
           m_connection.registerService(kService);
}

QStringList FakeNotificationService::summaries() const {
    QStringList summaries;
    for (const Shown& shown : m_shown) summaries << shown.summary;
    return summaries;
}

void FakeNotificationService::invokeAction(uint id, const QString& key) {
    QDBusMessage signal =
        QDBusMessage::createSignal(kPath, kService, QStringLiteral("ActionInvoked"));
    signal << id << key;
    m_connection.send(signal);
}

uint FakeNotificationService::Notify(const QString& appName, uint, const QString& appIcon,
                                     const QString& summary, const QString& body,
                                     const QStringList& actions, const QVariantMap& hints, int) {
    m_shown.push_back({m_nextId, appName, appIcon, summary, body, actions, hints});
    // `replacesId` is ignored, so every call adds a new entry with a new id, even one that asks to
    // replace an earlier notification.
    return m_nextId++;
}

QStringList FakeNotificationService::GetCapabilities() {
    return {QStringLiteral("actions"), QStringLiteral("body")};
}

void FakeNotificationService::CloseNotification(uint id) {
    QDBusMessage signal =
        QDBusMessage::createSignal(kPath, kService, QStringLiteral("NotificationClosed"));
    // Reason 3 in the Desktop Notifications spec means the notification was closed by a call to
    // `CloseNotification`.
    signal << id << uint(3);
    m_connection.send(signal);
}

}  // namespace tallowmere::testing
