// The whole journey on the real screens, off screen: scan a folder of local files, copy it
// to an external drive, verify it; the dashboard, the popover and the tray icon then say
// "Protected", and say otherwise once the copy is older than the stale window.
#include <gtest/gtest.h>

#include <QTest>
#include <filesystem>
#include <fstream>

#include "tests/support/RemovableDriveFileSystem.h"
#include "tests/support/TemporaryDirectory.h"
#include "tests/ui/UiTestSupport.h"
#include "ui/components/TMBadge.h"
#include "ui/screens/dashboard/DashboardPanels.h"
#include "ui/screens/dashboard/DashboardView.h"
#include "ui/shell/MenuBarPopoverView.h"
#include "ui/shell/TrayController.h"

namespace tallowmere {
namespace {

namespace fs = std::filesystem;
using namespace testing;

class ProtectionJourneyTest : public ::testing::Test {
protected:
    // The model's file system is a real tree under the temporary home and data folders, wrapped so
    // that the drive folder is treated as a removable drive. Members are initialised in
    // declaration order, so temp, home, letters and drive are all set before fixture is built.
    ProtectionJourneyTest()
        : fixture(std::make_shared<RemovableDriveFileSystem>(
              linuxFileSystemWith(home.string(), (temp / "data").string()), drive.string())) {}

    // Four short text files go into Letters; after the first pass create_directories does nothing.
    // The drive folder is made here so it exists when the test selects it as the destination.
    void SetUp() override {
        for (int i = 0; i < 4; ++i) {
            fs::create_directories(letters);
            std::ofstream(letters / ("letter-" + std::to_string(i) + ".txt")) << "dear " << i;
        }
        fs::create_directories(drive);
    }

    // Waits up to 20 seconds for a workflow future, then advances the fake clock by one second so
    // the next step's timestamps fall after this one's.
    void finish(QFuture<void> future) {
        // An ASSERT here only returns from finish; after a timeout the test body carries on.
        ASSERT_TRUE(QTest::qWaitFor([&] { return future.isFinished(); }, 20000));
        fixture.clock().advance(1);
    }

    QString badge(const QWidget& view) const {
        return textOf(*view.findChild<TMBadge*>("healthBadge"), "badgeText");
    }

    TemporaryDirectory temp;
    const fs::path home = temp / "home";
    const fs::path letters = home / "Letters";
    const fs::path drive = temp / "Backup Drive";
    ModelFixture fixture;
};

TEST_F(ProtectionJourneyTest, AVerifiedCopyReadsProtectedEverywhereUntilItIsStale) {
    AppModel& model = fixture.model();
    DashboardView dashboard(model, [](AppSection) {});
    showAt(dashboard, {1000, 900});
    MenuBarPopoverView popover(model, {340, 430}, {});
    popover.show();
    TrayController tray(model);

    model.addScanRoot(letters.string());
    finish(model.runScan(ScanTrigger::manual));
    finish(model.selectBackupDestination(drive.string()));
    finish(model.prepareBackup());
    finish(model.startBackup());
    ASSERT_EQ(model.backupSnapshot().status, BackupJobStatus::completed);
    settleRedraws(dashboard);
    // After the copy but before any verification, the badge asks for attention and the score stops
    // at 83%.
    EXPECT_EQ(badge(dashboard), "Needs attention");
    EXPECT_EQ(shownText(dashboard, "scorePercent"), "83%");

    finish(model.runQuickVerification());
    ASSERT_EQ(model.verificationSnapshot().status, VerificationStatus::verified);
    settleRedraws(dashboard);
    settleRedraws(popover);
    EXPECT_EQ(badge(dashboard), "Protected");
    EXPECT_EQ(shownText(dashboard, "healthHeadline"), "Your checked areas look protected.");
    EXPECT_EQ(shownText(dashboard, "scorePercent"), "100%");
    EXPECT_EQ(dashboard.findChild<ScoreRing*>("scoreRing")->fraction(), 1.0);
    const auto* secondCopy = dashboard.findChild<QWidget*>("moduleSecondCopy");
    EXPECT_EQ(shownText(*secondCopy, "moduleValue"), "Protected");
    EXPECT_EQ(shownText(*secondCopy, "moduleDetail"),
              "The second copy completed and passed verification. Tallowmere did not modify "
              "your files.");
    EXPECT_EQ(textOf(popover, "popoverState"), "Protected");
    EXPECT_EQ(popover.findChild<PopoverRow*>("rowSafetyScore")->value(), "100%");
    // The tray's health is polled rather than read once, because it need not have changed by this
    // point.
    QTRY_COMPARE(tray.health(), MenuBarHealth::protected_);
    EXPECT_EQ(tray.toolTip(), "Tallowmere: Protected");
    saveFullScreenshot(dashboard, "dashboard-protected.png");
    saveScreenshot(popover, "popover-protected.png");

    // Eight days later, with the window at seven.
    fixture.clock().advance(8 * 86'400);
    // refreshFromStore recomputes the snapshot at the advanced clock. Eight days is past the
    // seven-day window, so the copy counts as stale and the score falls to 58%.
    model.refreshFromStore();
    settleRedraws(dashboard);
    EXPECT_EQ(badge(dashboard), "Backup stale");
    EXPECT_EQ(shownText(dashboard, "scorePercent"), "58%");
    EXPECT_EQ(shownText(*secondCopy, "moduleValue"), "Backup stale");
    EXPECT_EQ(shownText(*secondCopy, "moduleDetail"),
              "The last completed second copy is more than 7 days old.");
    // The tray is polled again until the stale copy turns its health to unsafe.
    QTRY_COMPARE(tray.health(), MenuBarHealth::unsafe);
    saveFullScreenshot(dashboard, "dashboard-copy-stale.png");
}

}  // namespace
}  // namespace tallowmere
