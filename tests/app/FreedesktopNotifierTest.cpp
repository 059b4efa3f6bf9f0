/*
 * Tests `FreedesktopNotifier` against a fake notification server on a private session bus. The
 * first test checks what the notifier sends over D-Bus, and which `ActionInvoked` signals it
 * passes on as `actionInvoked`. The second test checks that, when there is no server or no bus at
 * all, the notification goes to the fallback `RecordingNotifier` and that fallback's clicks are
 * passed on. Every test is skipped when no bus daemon can be started.
 */
#include "app/FreedesktopNotifier.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>

#include "tests/app/AppTestSupport.h"
#include "tests/app/FakeNotificationService.h"
#include "tests/app/PrivateSessionBus.h"

namespace tallowmere {
namespace {

using testing::FakeNotificationService;
using testing::waitUntil;

// Keeps what it is given, as the tray's balloon would show it.
class RecordingNotifier final : public Notifier {
public:
    void notify(const Notification& notification) override { received.push_back(notification); }
    std::vector<Notification> received;
};

// A single action, a key and its label; the first test expects it to be sent with an extra
// `default` pair that carries the same label.
const Notification kStale{
    .summary = QStringLiteral("Backup stale"),
    .body = QStringLiteral("The last completed copy is 9 days old."),
    .actions = {{QStringLiteral("open-backup-destination"),
                 QStringLiteral("Open Backup Destination")}},
};

class FreedesktopNotifierTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A missing daemon skips the test; any other bus failure fails it.
        if (bus.daemonMissing())
            GTEST_SKIP() << bus.failure().toStdString();
        ASSERT_TRUE(bus.failure().isEmpty()) << bus.failure().toStdString();
    }

    bool startService() { return service.registerOn(bus.connect(QStringLiteral("service"))); }
    QDBusConnection client() const { return bus.connect(QStringLiteral("client")); }

    testing::PrivateSessionBus bus;
    FakeNotificationService service;
    RecordingNotifier balloons;
};

TEST_F(FreedesktopNotifierTest, ShowsTheNotificationWithItsActionsAndPassesOnTheUsersChoice) {
    ASSERT_TRUE(startService());
    FreedesktopNotifier notifier(client(), &balloons);
    QSignalSpy chosen(&notifier, &Notifier::actionInvoked);

    notifier.notify(kStale);
    // `Notify` arrives over the bus asynchronously, so the test polls for it rather than checking
    // at once.
    ASSERT_TRUE(waitUntil([&] { return service.shown().size() == 1; }));
    const auto& shown = service.shown().front();
    EXPECT_EQ(shown.appName, "Tallowmere");
    EXPECT_EQ(shown.appIcon, "tallowmere");
    EXPECT_EQ(shown.summary, "Backup stale");
    EXPECT_EQ(shown.body, "The last completed copy is 9 days old.");
    // Clicking the notification itself does what its first button does.
    EXPECT_EQ(shown.actions, QStringList({"default", "Open Backup Destination",
                                          "open-backup-destination", "Open Backup Destination"}));
    EXPECT_EQ(shown.hints.value("desktop-entry").toString(), "tallowmere");
    // While a server is present, the fallback receives nothing.
    EXPECT_TRUE(balloons.received.empty());

    // Another client's notification with the same action name is not ours; then the user
    // clicks the button of ours, and the notification itself.
    service.invokeAction(shown.id + 100, QStringLiteral("open-backup-destination"));
    // Of these four signals, only this one and the `default` click should count, and both should
    // be reported as `open-backup-destination`. The signal for another id and the unknown key are
    // ignored.
    service.invokeAction(shown.id, QStringLiteral("open-backup-destination"));
    service.invokeAction(shown.id, QStringLiteral("default"));
    service.invokeAction(shown.id, QStringLiteral("no-such-action"));
    ASSERT_TRUE(waitUntil([&] { return chosen.count() >= 2; }));
    // `waitUntil` returns as soon as there are two; the extra wait gives any wrongly forwarded
    // signal time to arrive before the exact count is checked.
    QTest::qWait(100);
    ASSERT_EQ(chosen.count(), 2);
    EXPECT_EQ(chosen.at(0).at(0).toString(), "open-backup-destination");
    EXPECT_EQ(chosen.at(1).at(0).toString(), "open-backup-destination");

    // Once the service has closed it, its actions are gone.
    service.CloseNotification(shown.id);
    // Lets the notifier handle `NotificationClosed` before the action for the closed id is sent.
    QTest::qWait(100);
    service.invokeAction(shown.id, QStringLiteral("open-backup-destination"));
    QTest::qWait(200);
    EXPECT_EQ(chosen.count(), 2);
}

TEST_F(FreedesktopNotifierTest, WithoutAServiceTheTrayBalloonShowsItAndItsClickCounts) {
    struct Case {
        const char* name;
        bool connected;
    };
    // One case is a bus on which `startService` was never called; the other is a connection to a
    // socket path that does not exist.
    for (const Case& c : {Case{"a bus without the service", true}, Case{"no bus at all", false}}) {
        SCOPED_TRACE(c.name);
        balloons.received.clear();
        FreedesktopNotifier notifier(
            c.connected ? client()
                        : QDBusConnection::connectToBus(QStringLiteral("unix:path=/nonexistent"),
                                                        QStringLiteral("nowhere")),
            &balloons);
        QSignalSpy chosen(&notifier, &Notifier::actionInvoked);
        notifier.notify(kStale);
        ASSERT_TRUE(waitUntil([&] { return balloons.received.size() == 1; }));
        EXPECT_EQ(balloons.received.front(), kStale);

        // The count is checked right after the emit with no wait, so the notifier must forward the
        // fallback's click synchronously.
        Q_EMIT balloons.actionInvoked(QStringLiteral("open-backup-destination"));
        ASSERT_EQ(chosen.count(), 1);
        EXPECT_EQ(chosen.at(0).at(0).toString(), "open-backup-destination");
    }
    // Removes the named `nowhere` connection that the second case opened.
    QDBusConnection::disconnectFromBus(QStringLiteral("nowhere"));
}

}  // namespace
}  // namespace tallowmere
