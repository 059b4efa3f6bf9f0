/*
 * Lets a later launch hand a request to the Tallowmere already running for this user over a local
 * socket, or become that process itself. forwardToRunningInstance tries to connect and write one
 * text line naming the request; if nothing takes it in time, it calls listen and the caller keeps
 * running. The listening side reads lines from each connection, turns them back into requests with
 * requestOf and emits requested for each. lineOf and requestOf must stay matched: any line they do
 * not share, reopen included, means showWindow.
 */
#include "ui/shell/InstanceGate.h"

#include <unistd.h>
#include <QLocalServer>
#include <QLocalSocket>

namespace tallowmere {
namespace {

// One line per request; "reopen" is also what earlier versions sent.
QByteArray lineOf(InstanceGate::Request request) {
    switch (request) {
        case InstanceGate::Request::runScan:
            return "scan\n";
        case InstanceGate::Request::nothing:
            return "background\n";
        case InstanceGate::Request::showWindow:
            break;
    }
    return "reopen\n";
}

InstanceGate::Request requestOf(const QByteArray& line) {
    if (line == "scan")
        return InstanceGate::Request::runScan;
    if (line == "background")
        return InstanceGate::Request::nothing;
    return InstanceGate::Request::showWindow;
}

}  // namespace

QString InstanceGate::defaultName() {
    // getuid makes the name per user: user id 1000 gives tallowmere-1000.
    return QStringLiteral("tallowmere-%1").arg(static_cast<qulonglong>(::getuid()));
}

InstanceGate::InstanceGate(QString name, QObject* parent)
    : QObject(parent), m_name(std::move(name)) {}

InstanceGate::~InstanceGate() = default;

bool InstanceGate::forwardToRunningInstance(Request request, int timeoutMilliseconds) {
    QLocalSocket socket;
    socket.connectToServer(m_name, QIODevice::WriteOnly);
    if (socket.waitForConnected(timeoutMilliseconds)) {
        socket.write(lineOf(request));
        // The bytes must also be written within the timeout; a server that accepted but stalled
        // falls through to listen as if nobody answered.
        const bool sent = socket.waitForBytesWritten(timeoutMilliseconds);
        socket.disconnectFromServer();
        if (sent)
            return true;
    }
    listen();
    return false;
}

bool InstanceGate::isListening() const {
    return m_server && m_server->isListening();
}

void InstanceGate::listen() {
    // A second call keeps the server made by the first.
    if (m_server)
        return;
    m_server = new QLocalServer(this);
    // UserAccessOption limits the socket to the user who created it.
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    // Nobody answered, so a socket file left by a process that crashed is stale.
    if (!m_server->listen(m_name)) {
        // removeServer deletes the leftover socket under this name, then listen is tried once
        // more; its result is not checked here, and isListening reports how it went.
        QLocalServer::removeServer(m_name);
        m_server->listen(m_name);
    }
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* socket = m_server->nextPendingConnection()) {
            // Each connection deletes itself once the sending process disconnects.
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
                // readLine keeps the newline, which trimmed strips before matching; a partial line
                // stays buffered until a later readyRead completes it.
                while (socket->canReadLine())
                    Q_EMIT requested(requestOf(socket->readLine().trimmed()));
            });
        }
    });
}

}  // namespace tallowmere
