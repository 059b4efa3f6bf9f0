/*
 * Starts a private dbus-daemon for tests and hands out named connections to it. The constructor
 * finds the executable, writes a session-type configuration into the object's temporary folder,
 * starts the daemon with it and reads the bus address from its first output line. Any step that
 * fails records a reason in m_failure and stops there. connect records each connection name so the
 * destructor can disconnect them before killing the daemon.
 */
#include "tests/app/PrivateSessionBus.h"

#include <QFile>
#include <QStandardPaths>

namespace tallowmere::testing {

PrivateSessionBus::PrivateSessionBus() {
    // A missing executable is flagged on its own, being the one failure callers may skip on.
    const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
    if (daemon.isEmpty()) {
        m_daemonMissing = true;
        m_failure = QStringLiteral("dbus-daemon is not installed (Debian package dbus-daemon)");
        return;
    }
    const QString folder = QString::fromStdString(m_folder.path().string());
    // The session bus's rules, without the machine's service files: nothing but the test's
    // own services is ever on this bus.
    const QString configPath = folder + QStringLiteral("/session.conf");
    QFile config(configPath);
    if (!config.open(QIODevice::WriteOnly)) {
        m_failure = QStringLiteral("cannot write ") + configPath;
        return;
    }
    // The socket is placed in the temporary folder, and the policy lets any client own any name
    // and send anywhere.
    config.write(QStringLiteral(
                     "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration "
                     "1.0//EN\" \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                     "<busconfig>\n"
                     "  <type>session</type>\n"
                     "  <listen>unix:dir=%1</listen>\n"
                     "  <auth>EXTERNAL</auth>\n"
                     "  <policy context=\"default\">\n"
                     "    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
                     "    <allow eavesdrop=\"true\"/>\n"
                     "    <allow own=\"*\"/>\n"
                     "  </policy>\n"
                     "</busconfig>\n")
                     .arg(folder)
                     .toUtf8());
    config.close();

    // --print-address writes the address to standard output; --nofork keeps the daemon as this
    // child process, so kill reaches it.
    m_daemon.start(
        daemon, {QStringLiteral("--config-file=") + configPath, QStringLiteral("--print-address"),
                 QStringLiteral("--nofork"), QStringLiteral("--nopidfile")});
    if (!m_daemon.waitForStarted(10'000)) {
        m_failure = QStringLiteral("dbus-daemon did not start: ") + m_daemon.errorString();
        return;
    }
    // Waits until a whole line can be read, or until ten seconds pass with no new output.
    while (!m_daemon.canReadLine() && m_daemon.waitForReadyRead(10'000)) {
    }
    // If no line came, the address stays empty and the daemon's standard error is reported
    // instead.
    m_address = QString::fromUtf8(m_daemon.readLine()).trimmed();
    if (m_address.isEmpty())
        m_failure = QStringLiteral("dbus-daemon gave no address: ") +
                    QString::fromLocal8Bit(m_daemon.readAllStandardError());
}

PrivateSessionBus::~PrivateSessionBus() {
    // Connections are dropped first, while the daemon still runs.
    for (const QString& name : m_connections) QDBusConnection::disconnectFromBus(name);
    if (m_daemon.state() != QProcess::NotRunning) {
        m_daemon.kill();
        m_daemon.waitForFinished(10'000);
    }
}

QDBusConnection PrivateSessionBus::connect(const QString& name) const {
    // The name is recorded even if connecting fails, so the destructor disconnects it as well.
    m_connections << name;
    return QDBusConnection::connectToBus(m_address, name);
}

}  // namespace tallowmere::testing
