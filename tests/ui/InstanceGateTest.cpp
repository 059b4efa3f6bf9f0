/*
 * Tests a name-keyed single-instance gate: the first gate finds nobody to forward to and is then
 * expected to listen, while each later gate with the same name hands its request over and the
 * first emits it through `requested`. A second test expects a gate to listen even when a file
 * already occupies the socket path.
 */
#include "ui/shell/InstanceGate.h"

#include <gtest/gtest.h>

#include <QLocalServer>
#include <QSignalSpy>
#include <QUuid>

namespace tallowmere {
namespace {

// A fresh UUID per test keeps runs from meeting each other's sockets.
QString uniqueName() {
    return QStringLiteral("tallowmere-test-") + QUuid::createUuid().toString(QUuid::Id128);
}

TEST(InstanceGateTest, ALaterLaunchHandsItsRequestToTheFirst) {
    const QString name = uniqueName();
    InstanceGate first(name);
    ASSERT_FALSE(first.forwardToRunningInstance(InstanceGate::Request::showWindow, 200));
    ASSERT_TRUE(first.isListening());
    QSignalSpy requests(&first, &InstanceGate::requested);

    for (const auto request : {InstanceGate::Request::showWindow, InstanceGate::Request::runScan,
                               InstanceGate::Request::nothing}) {
        SCOPED_TRACE(static_cast<int>(request));
        requests.clear();
        InstanceGate later(name);
        EXPECT_TRUE(later.forwardToRunningInstance(request, 2000));
        EXPECT_FALSE(later.isListening());
        // The request arrives through the event loop, so the spy must wait.
        ASSERT_TRUE(requests.wait(2000));
        ASSERT_EQ(requests.count(), 1);
        EXPECT_EQ(requests.at(0).at(0).value<InstanceGate::Request>(), request);
    }
}

TEST(InstanceGateTest, ASocketLeftByACrashedProcessDoesNotBlockTheNextLaunch) {
    const QString name = uniqueName();
    QString staleSocket;
    {
        // A server that goes away without removing its socket file, as a crash leaves it.
        QLocalServer crashed;
        crashed.setSocketOptions(QLocalServer::UserAccessOption);
        ASSERT_TRUE(crashed.listen(name));
        staleSocket = crashed.fullServerName();
        crashed.close();
    }
    // Creating a file at the old path keeps it occupied.
    QFile leftover(staleSocket);
    ASSERT_TRUE(leftover.open(QIODevice::WriteOnly));  // the stale path is taken
    leftover.close();

    InstanceGate gate(name);
    EXPECT_FALSE(gate.forwardToRunningInstance(InstanceGate::Request::showWindow, 200));
    EXPECT_TRUE(gate.isListening());
}

}  // namespace
}  // namespace tallowmere
