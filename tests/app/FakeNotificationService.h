#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QStringList>
#include <QVariantMap>
#include <vector>

namespace tallowmere::testing {

// A desktop notification service (org.freedesktop.Notifications) on a test's bus: it
// records what it is asked to show and can act as the user clicking an action.
class FakeNotificationService : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    struct Shown {
        uint id = 0;
        QString appName;
        QString appIcon;
        QString summary;
        QString body;
        // Key, label, key, label...
        QStringList actions;
        QVariantMap hints;
    };

    // Registers the service and its object on `connection`; false when the bus refused.
    bool registerOn(QDBusConnection connection);

    const std::vector<Shown>& shown() const { return m_shown; }
    // The summaries of everything shown, in order.
    QStringList summaries() const;

    // The user chose `key` of the notification `id`.
    void invokeAction(uint id, const QString& key);

public Q_SLOTS:
    uint Notify(const QString& appName, uint replacesId, const QString& appIcon,
                const QString& summary, const QString& body, const QStringList& actions,
                const QVariantMap& hints, int expireTimeout);
    QStringList GetCapabilities();
    void CloseNotification(uint id);

private:
    QDBusConnection m_connection{QString()};
    std::vector<Shown> m_shown;
    uint m_nextId = 1;
};

}  // namespace tallowmere::testing
