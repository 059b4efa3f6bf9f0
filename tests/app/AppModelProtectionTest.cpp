/*
 * Drives AppModel end to end over real files in a temporary home folder, with a file system
 * wrapper that reports one folder as a removable drive. The tests run scans, backups,
 * verifications and destination refreshes through the model's asynchronous workflows. After each
 * one they check the dashboard's overall state, score, menu bar health and single second-copy
 * finding, plus stored runs, reports and events. Also covered are a scan cut short by entry
 * limits, and file-result queries where only the newest query's page is published.
 */
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <filesystem>
#include <fstream>

#include "app/AppModel.h"
#include "persistence/ScanRepository.h"
#include "tests/app/AppTestSupport.h"
#include "tests/support/RemovableDriveFileSystem.h"
#include "tests/support/TemporaryDirectory.h"

namespace tallowmere {
namespace {

namespace fs = std::filesystem;
using testing::waitUntil;

// Seconds in one day, used to move the test clock past the backup stale window.
constexpr double kDay = 86'400;

// Creates any missing parent folders first, so callers can write nested paths directly.
void writeFile(const fs::path& path, const std::string& contents) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << contents;
}

// A user's home with a folder of ordinary local files and an external drive folder.
class AppModelProtectionTest : public ::testing::Test {
protected:
    // Declaration order matters: members initialize top to bottom, so temp must exist before the
    // paths built from it.
    testing::TemporaryDirectory temp;
    const fs::path home = temp / "home";
    const fs::path letters = home / "Letters";
    const fs::path drive = temp / "BackupDrive";
    testing::TestEnvironment test;

    // Six letters of 0, 100, ... 500 bytes, so letter-0 is empty. The wrapped file system reports
    // the drive folder as removable, while everything else stays on the ordinary local file
    // system.
    void SetUp() override {
        for (int i = 0; i < 6; ++i)
            writeFile(letters / ("letter-" + std::to_string(i) + ".txt"),
                      std::string(100 * i, 'x'));
        fs::create_directories(drive);
        test.fileSystem = std::make_shared<testing::RemovableDriveFileSystem>(
            testing::linuxFileSystemWith(home.string(), (temp / "data").string()), drive.string());
    }

    // Waits for a workflow, then moves the clock one second, so each later workflow is stamped
    // after the one before.
    void finish(QFuture<void> future) {
        ASSERT_TRUE(waitUntil([&] { return future.isFinished(); }));
        test.clock->advance(1);
    }

    // Returns a static default finding and records a failure when the domain is absent, so callers
    // can still read its fields without crashing.
    static const SafetyFinding& findingOf(const AppModel& model, SafetyDomain domain) {
        for (const auto& finding : model.dashboardSnapshot().findings) {
            if (finding.domain == domain)
                return finding;
        }
        // Function-local static so the returned reference stays valid after this function returns.
        static const SafetyFinding none{};
        ADD_FAILURE() << "no finding of " << rawValue(domain);
        return none;
    }

    // Checks the overall dashboard fields together and also requires exactly one second-copy
    // finding, so a stale duplicate cannot pass.
    static void expectDashboard(const AppModel& model, SafetyState state, std::int64_t score,
                                MenuBarHealth health, const std::string& secondCopyTitle) {
        const DashboardSnapshot& snapshot = model.dashboardSnapshot();
        EXPECT_EQ(snapshot.overallState, state);
        EXPECT_EQ(snapshot.safetyScore, score);
        EXPECT_EQ(snapshot.menuBarHealth, health);
        EXPECT_EQ(findingOf(model, SafetyDomain::secondCopy).title, secondCopyTitle);
        int secondCopyFindings = 0;
        for (const auto& finding : snapshot.findings)
            secondCopyFindings += finding.domain == SafetyDomain::secondCopy;
        EXPECT_EQ(secondCopyFindings, 1);
    }
};

// Walks the dashboard through every stage of a first copy. A scan alone gives backupStale at 58; a
// prepared or completed copy gives needsAttention at 83; only a verified copy reaches protected at
// 100.
TEST_F(AppModelProtectionTest,
       AVerifiedCopyTurnsTheDashboardProtectedUntilTheDriveGoesOrTheCopyAges) {
    AppModel model(test.make());
    finish(model.startupDestinationCheck());
    model.addScanRoot(letters.string());

    finish(model.runScan(ScanTrigger::manual));
    expectDashboard(model, SafetyState::backupStale, 58, MenuBarHealth::unsafe,
                    "Create first second copy");

    finish(model.selectBackupDestination(drive.string()));
    ASSERT_TRUE(model.backupDestination());
    ASSERT_TRUE(model.backupDestination()->isRemovable);
    finish(model.prepareBackup());
    expectDashboard(model, SafetyState::needsAttention, 83, MenuBarHealth::attention,
                    "Start the second copy");
    // Preparing a manifest copies nothing, so there is still no last backup time.
    EXPECT_FALSE(model.dashboardSnapshot().lastBackupAt);

    finish(model.startBackup());
    ASSERT_EQ(model.backupSnapshot().status, BackupJobStatus::completed);
    expectDashboard(model, SafetyState::needsAttention, 83, MenuBarHealth::attention,
                    "Verify the second copy");
    // The dashboard's last backup time is the completed job's completion time.
    EXPECT_EQ(model.dashboardSnapshot().lastBackupAt, model.backupSnapshot().completedAt);

    finish(model.runQuickVerification());
    ASSERT_EQ(model.verificationSnapshot().status, VerificationStatus::verified);
    expectDashboard(model, SafetyState::protected_, 100, MenuBarHealth::protected_,
                    "Second copy verified");

    // A rescan stores the run, its report and its event as protected too.
    finish(model.runScan(ScanTrigger::manual));
    expectDashboard(model, SafetyState::protected_, 100, MenuBarHealth::protected_,
                    "Second copy verified");
    // Reads the store directly, so the check covers what was persisted, not just what the model
    // holds in memory.
    const auto run = ScanRepository(test.database->queue()).fetchLatestScanRun();
    ASSERT_TRUE(run);
    EXPECT_EQ(run->overallState, SafetyState::protected_);
    EXPECT_EQ(run->safetyScore, 100);
    ASSERT_FALSE(model.reports().empty());
    EXPECT_EQ(model.reports().front().status, SafetyState::protected_);
    // Its next step is now the one area left unchecked, not the first copy.
    EXPECT_EQ(model.reports().front().recommendedNextStep,
              "Run a Photos safety scan when you are ready to grant Photos access.");
    EXPECT_EQ(model.activityEvents().front().severity, SafetyState::protected_);
    // Once a copy is verified, no suggested action asks to prepare a backup again.
    for (const auto& action : model.nextBestActions())
        EXPECT_NE(action.kind, NextBestActionKind::prepareBackup);

    // The drive is unplugged, then comes back.
    const fs::path away = temp / "unplugged";
    // Renaming the drive folder makes its path vanish, which the refresh reports as missing;
    // renaming it back restores full protection with no new backup.
    fs::rename(drive, away);
    finish(model.refreshBackupDestinationStatus());
    ASSERT_EQ(model.backupDestination()->status, BackupDestinationStatus::missing);
    expectDashboard(model, SafetyState::needsAttention, 83, MenuBarHealth::attention,
                    "Backup drive not available");
    fs::rename(away, drive);
    finish(model.refreshBackupDestinationStatus());
    expectDashboard(model, SafetyState::protected_, 100, MenuBarHealth::protected_,
                    "Second copy verified");

    // The copy ages past the stale window; a longer window makes it current again.
    test.clock->advance(8 * kDay);
    // Re-reads the store and re-evaluates the dashboard against the advanced clock; without this
    // the snapshot would keep its earlier state.
    model.refreshFromStore();
    expectDashboard(model, SafetyState::backupStale, 58, MenuBarHealth::unsafe,
                    "Second copy is out of date");
    model.setBackupStaleReminderDays(30);
    expectDashboard(model, SafetyState::protected_, 100, MenuBarHealth::protected_,
                    "Second copy verified");
}

// Checks that failed prepares become failure events with needsAttention, and that the dashboard's
// last backup time moves only when a copy completes.
TEST_F(AppModelProtectionTest, FailuresAreNotLoggedAsSuccessesAndLastBackupIsTheLastCompletedCopy) {
    AppModel model(test.make());
    finish(model.startupDestinationCheck());
    model.addScanRoot(letters.string());
    finish(model.runScan(ScanTrigger::manual));

    // Preparing without a destination ends as a failed job, and is logged as a failure.
    finish(model.prepareBackup());
    ASSERT_EQ(model.backupSnapshot().status, BackupJobStatus::failed);
    // Copied by value because later workflows push newer events to the front of the list.
    const ActivityEvent failedPrepare = model.activityEvents().front();
    EXPECT_EQ(failedPrepare.title, "Backup preparation failed");
    EXPECT_EQ(failedPrepare.message, "Choose a backup destination before preparing a backup.");
    EXPECT_EQ(failedPrepare.severity, SafetyState::needsAttention);
    EXPECT_EQ(findingOf(model, SafetyDomain::secondCopy).message,
              "Choose a backup destination before preparing a backup.");
    EXPECT_FALSE(model.dashboardSnapshot().lastBackupAt);

    finish(model.selectBackupDestination(drive.string()));
    finish(model.startBackup());
    ASSERT_EQ(model.backupSnapshot().status, BackupJobStatus::completed);
    // value() would throw if a completed job had no completion time, so this also checks that one
    // is set.
    const Date copied = model.backupSnapshot().completedAt.value();
    EXPECT_EQ(model.activityEvents().front().severity, SafetyState::protected_);

    // With the drive gone a new prepare fails; the last backup is still the copy that
    // completed, not the failure.
    const fs::path away = temp / "unplugged";
    fs::rename(drive, away);
    finish(model.refreshBackupDestinationStatus());
    finish(model.prepareBackup());
    ASSERT_EQ(model.backupSnapshot().status, BackupJobStatus::failed);
    EXPECT_EQ(model.activityEvents().front().title, "Backup preparation failed");
    EXPECT_EQ(model.activityEvents().front().severity, SafetyState::needsAttention);
    // The failed prepare leaves the last backup time at the earlier completed copy.
    EXPECT_EQ(model.dashboardSnapshot().lastBackupAt, copied);
    expectDashboard(model, SafetyState::needsAttention, 83, MenuBarHealth::attention,
                    "Second copy failed");

    // A refused start says why.
    model.startBackup();
    EXPECT_EQ(model.statusMessage(),
              "Choose an available external backup destination before copying.");
}

// With maxEntries 3, the scan stops after three of the seven files. Letters is scanned only in
// part and Notes not at all, and the finding names both folders.
TEST_F(AppModelProtectionTest, AScanStoppedAtItsLimitSaysSoAndNamesTheFoldersLeft) {
    const fs::path notes = home / "Notes";
    writeFile(notes / "a.txt", "a");
    test.scanLimits = ICloudScanLimits{.maxEntries = 3, .maxDepth = 64};
    AppModel model(test.make());
    finish(model.startupDestinationCheck());
    model.addScanRoot(letters.string());
    model.addScanRoot(notes.string());

    finish(model.runScan(ScanTrigger::manual));
    ASSERT_TRUE(model.iCloudSummary());
    EXPECT_TRUE(model.iCloudSummary()->limitReached);
    EXPECT_EQ(model.iCloudSummary()->scannedItemCount, 3);
    const SafetyFinding& limit = findingOf(model, SafetyDomain::iCloudDrive);
    EXPECT_EQ(limit.title, "Scan limit reached");
    EXPECT_EQ(limit.message,
              "Tallowmere reached its read-only safety limit before scanning every item. Scanned "
              "only in part: Letters. Not scanned: Notes.");
    // The end of the scan says so, on the status line and in the timeline.
    EXPECT_EQ(model.statusMessage(), "Scan limit reached. Tallowmere did not modify your files.");
    EXPECT_EQ(model.activityEvents().front().message, model.statusMessage());
    // A scan cut short leaves the event at backupStale, not protected.
    EXPECT_EQ(model.activityEvents().front().severity, SafetyState::backupStale);
}

// Checks file-result paging and that a query replaced before it finishes never reaches the UI.
TEST_F(AppModelProtectionTest, FileResultsAreReadAPageAtATimeAndOnlyTheNewestQueryIsShown) {
    AppModel model(test.make());
    model.addScanRoot(letters.string());
    finish(model.runScan(ScanTrigger::manual));
    // Polls because the results page loads after the scan's future finishes.
    ASSERT_TRUE(waitUntil([&] { return model.fileResultsPage().totalCount == 6; }));
    EXPECT_EQ(model.fileResultsPage().scanRunID,
              model.dashboardSnapshot().iCloudSummary->scanRunID);
    EXPECT_EQ(model.fileResultsPage().results.size(), 6u);

    // Counts page publications. Two queries are started back to back, and only the newer one
    // should be published, exactly once.
    QSignalSpy published(&model, &AppModel::fileResultsPageChanged);
    auto older = model.showFileResults({.nameContains = "letter"});
    // Matching ignores case: "LETTER-3" matches letter-3.txt. The limit of 2 is above the single
    // match.
    auto newer = model.showFileResults({.nameContains = "LETTER-3", .limit = 2});
    finish(older);
    finish(newer);
    EXPECT_EQ(published.count(), 1);
    const ICloudFileResultsPage& page = model.fileResultsPage();
    EXPECT_EQ(page.query.nameContains, "LETTER-3");
    EXPECT_EQ(page.totalCount, 6);
    EXPECT_EQ(page.matchingCount, 1);
    ASSERT_EQ(page.results.size(), 1u);
    EXPECT_EQ(page.results[0].displayName, "letter-3.txt");

    // A new scan keeps the query and shows the new run's rows.
    writeFile(letters / "letter-30.txt", "new");
    finish(model.runScan(ScanTrigger::manual));
    ASSERT_TRUE(waitUntil([&] { return model.fileResultsPage().totalCount == 7; }));
    EXPECT_EQ(model.fileResultsPage().matchingCount, 2);
}

}  // namespace
}  // namespace tallowmere
