#pragma once

#include <QDBusConnection>
#include <QProcess>
#include <QString>

#include "tests/support/TemporaryDirectory.h"

namespace tallowmere::testing {

// A session bus of the test's own: a dbus-daemon with the session bus's rules, listening in
// a temporary folder, that starts no services of this machine. It is stopped when the
// object goes away, whichever way the test ends.
class PrivateSessionBus {
public:
    PrivateSessionBus();
    ~PrivateSessionBus();
    PrivateSessionBus(const PrivateSessionBus&) = delete;
    PrivateSessionBus& operator=(const PrivateSessionBus&) = delete;

    // Empty when the bus runs; otherwise why it does not.
    QString failure() const { return m_failure; }
    // True when the reason is that dbus-daemon is not installed (the only reason a test
    // may skip for).
    bool daemonMissing() const { return m_daemonMissing; }
    QString address() const { return m_address; }

    // A new connection to this bus under the given name (one per client of the test).
    QDBusConnection connect(const QString& name) const;

private:
    TemporaryDirectory m_folder;
    QProcess m_daemon;
    QString m_address;
    QString m_failure;
    bool m_daemonMissing = false;
    mutable QStringList m_connections;
};

}  // namespace tallowmere::testing
