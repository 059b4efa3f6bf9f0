#pragma once

#include <QObject>
#include <QString>

class QLocalServer;

namespace tallowmere {

// Keeps one running Tallowmere per user. Launching the application again from the desktop
// is how a Linux user brings back a window that was closed to the tray: the second process
// hands its request to the first, which carries it out, and then ends.
// Main thread only.
class InstanceGate : public QObject {
    Q_OBJECT
public:
    // What a later launch asks of the running Tallowmere.
    enum class Request {
        showWindow,  // a plain launch, or the desktop entry's "Open Dashboard"
        runScan,     // the desktop entry's "Run Scan"
        nothing      // a start at login: it only has to be running
    };
    Q_ENUM(Request)

    // One name per user; tests pass their own.
    static QString defaultName();

    explicit InstanceGate(QString name, QObject* parent = nullptr);
    ~InstanceGate() override;

    // True when another process already runs under this name and took `request` (this
    // process should end). False when this process is now the one that listens; a
    // listening failure is not fatal, the application then just runs alone.
    bool forwardToRunningInstance(Request request = Request::showWindow,
                                  int timeoutMilliseconds = 1000);

    bool isListening() const;

Q_SIGNALS:
    // Another launch asked this of this process.
    void requested(InstanceGate::Request request);

private:
    void listen();

    QString m_name;
    QLocalServer* m_server = nullptr;
};

}  // namespace tallowmere
