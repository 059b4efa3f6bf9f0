#pragma once

#include <QObject>
#include <QString>
#include <vector>

namespace tallowmere {

// A button of a notification; `key` comes back through Notifier::actionInvoked.
struct NotificationAction {
    QString key;
    QString label;

    bool operator==(const NotificationAction&) const = default;
};

// One message for the desktop's notification area. The first action, if any, is also what
// clicking the notification itself does.
struct Notification {
    QString summary;
    QString body;
    std::vector<NotificationAction> actions;

    bool operator==(const Notification&) const = default;
};

// Shows notifications to the user, outside the application's windows. Main thread only.
class Notifier : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Shows the notification; returns at once and never fails towards the caller (a
    // notification that cannot be shown anywhere is dropped).
    virtual void notify(const Notification& notification) = 0;

Q_SIGNALS:
    // The user chose the action `key` of a notification this notifier showed.
    void actionInvoked(const QString& key);
};

}  // namespace tallowmere
