#include "app/DesktopNotices.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>
#include <filesystem>
#include <fstream>

#include "app/AppModel.h"
#include "app/FreedesktopNotifier.h"
#include "app/MountTableWatcher.h"
#include "persistence/BackupRepository.h"
#include "tests/app/AppTestSupport.h"
#include "tests/app/FakeNotificationService.h"
#include "tests/app/PrivateSessionBus.h"
#include "tests/support/MadeUpDrive.h"
#include "tests/support/TemporaryDirectory.h"

namespace tallowmere {
namespace {

namespace fs = std::filesystem;
using testing::waitUntil;

constexpr double kDay = 86'400;
constexpr double kHour = 3'600;

void writeFile(const fs::path& path, const std::string& contents) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << contents;
}

// Every reminder goes through the real notifier to a fake notification service on a bus
// of the test's own; the model runs on real folders with a clock the test moves.
class DesktopNoticesTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (bus.daemonMissing())
            GTEST_SKIP() << bus.failure().toStdString();
        ASSERT_TRUE(bus.failure().isEmpty()) << bus.failure().toStdString();
        ASSERT_TRUE(service.registerOn(bus.connect(QStringLiteral("service"))));
        notifier = std::make_unique<FreedesktopNotifier>(bus.connect(QStringLiteral("client")));
        test.fileSystem =
            testing::linuxFileSystemWith((temp / "home").string(), (temp / "data").string());
    }

    // A model and its notices, as the program starts them; the start-up check is through.
    void start() {
        notices.reset();
        model.reset();
        model = std::make_unique<AppModel>(test.make());
        notices = std::make_unique<DesktopNotices>(*model, *notifier);
        finish(model->startupDestinationCheck());
    }

    // Waits for the workflow, then moves the clock on a second, so that the next one is
    // later (the store orders scans and jobs by time).
    void finish(QFuture<void> future) {
        ASSERT_TRUE(waitUntil([&] { return future.isFinished(); }));
        // Continuations of the future run on the next turns of the event loop.
        QTest::qWait(50);
        test.clock->advance(1);
    }

    // Everything sent so far has reached the service (each call is asynchronous).
    QStringList summaries() {
        QTest::qWait(200);
        return service.summaries();
    }

    void storeCompletedCopy(Date completedAt, BackupJobStatus status = BackupJobStatus::completed) {
        BackupRepository backups(test.database->queue(), test.clock);
        BackupJobSnapshot job;
        job.id = Uuid::random();
        job.status = status;
        job.startedAt = completedAt.addingSeconds(-60);
        job.completedAt = completedAt;
        job.totalFiles = job.completedFiles = 3;
        job.message = "Backup complete.";
        backups.saveJob(job);
    }

    const testing::TemporaryDirectory temp;
    testing::PrivateSessionBus bus;
    testing::FakeNotificationService service;
    std::unique_ptr<FreedesktopNotifier> notifier;
    testing::TestEnvironment test;
    std::unique_ptr<AppModel> model;
    std::unique_ptr<DesktopNotices> notices;
};

TEST_F(DesktopNoticesTest, AStaleCopyIsRemindedAtMostOnceADayAcrossRestarts) {
    storeCompletedCopy(test.clock->now().addingSeconds(-10 * kDay));
    start();
    ASSERT_EQ(summaries(), QStringList{"Backup stale"});
    const auto& stale = service.shown().front();
    EXPECT_EQ(stale.body,
              "The last completed copy is 10 days old. Open Backup Destination to bring your "
              "second copy up to date.");
    EXPECT_TRUE(stale.actions.contains("open-backup-destination"));

    struct Step {
        const char* what;
        std::function<void()> act;
        int reminders;  // in all, after the step
    };
    const Step steps[] = {
        {"checked again at once", [] {}, 1},
        {"23 hours later", [&] { test.clock->advance(23 * kHour); }, 1},
        {"a restart the same day", [&] { start(); }, 1},
        {"a day after the first", [&] { test.clock->advance(2 * kHour); }, 2},
        {"a larger window: 11 days old is not stale under 14",
         [&] {
             test.clock->advance(kDay);
             model->setBackupStaleReminderDays(14);
         },
         2},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.act();
        notices->checkReminders();
        EXPECT_EQ(summaries().count("Backup stale"), step.reminders);
    }

    // Its action opens the Backup Destination screen.
    QSignalSpy sections(notices.get(), &DesktopNotices::sectionRequested);
    service.invokeAction(service.shown().back().id, QStringLiteral("open-backup-destination"));
    ASSERT_TRUE(sections.wait(5000));
    EXPECT_EQ(sections.at(0).at(0).value<AppSection>(), AppSection::backupDestination);
}

TEST_F(DesktopNoticesTest, NothingIsStaleWithoutACompletedCopyOrWithARecentOne) {
    start();
    test.clock->advance(40 * kDay);
    notices->checkReminders();
    storeCompletedCopy(test.clock->now().addingSeconds(-6 * kDay));
    start();
    notices->checkReminders();
    EXPECT_EQ(summaries(), QStringList());
}

TEST_F(DesktopNoticesTest, OnlyACompletedCopyMakesTheSecondCopyFresh) {
    storeCompletedCopy(test.clock->now().addingSeconds(-10 * kDay));
    // Newer jobs that copied nothing to the end: prepared, failed, cancelled.
    for (const auto status :
         {BackupJobStatus::prepared, BackupJobStatus::failed, BackupJobStatus::cancelled}) {
        test.clock->advance(1);
        storeCompletedCopy(test.clock->now(), status);
    }
    start();
    ASSERT_EQ(summaries(), QStringList{"Backup stale"});
    EXPECT_TRUE(service.shown().front().body.startsWith("The last completed copy is 10 days old."));
}

TEST_F(DesktopNoticesTest, AMissingDriveIsRemindedOnceForEachLongAbsenceWhileTheSettingIsOn) {
    const fs::path drive = temp / "drive" / "Backups";
    fs::create_directories(drive);
    start();
    finish(model->selectBackupDestination(drive.string()));
    ASSERT_EQ(model->backupDestination()->status, BackupDestinationStatus::connected);
    model->setLocalReminderDriveMissing(false);

    // The drive goes away (and comes back later as the same folder).
    fs::rename(temp / "drive", temp / "away");
    finish(model->refreshBackupDestinationStatus());
    ASSERT_EQ(model->backupDestination()->status, BackupDestinationStatus::missing);

    struct Step {
        const char* what;
        std::function<void()> act;
        int reminders;
    };
    const Step steps[] = {
        {"away 8 days with the setting off", [&] { test.clock->advance(8 * kDay); }, 0},
        {"the setting turned on", [&] { model->setLocalReminderDriveMissing(true); }, 1},
        {"checked again, a day later", [&] { test.clock->advance(kDay); }, 1},
        {"a restart", [&] { start(); }, 1},
        {"seen again, then away 3 days",
         [&] {
             fs::rename(temp / "away", temp / "drive");
             finish(model->refreshBackupDestinationStatus());
             ASSERT_EQ(model->backupDestination()->status, BackupDestinationStatus::connected);
             fs::rename(temp / "drive", temp / "away");
             finish(model->refreshBackupDestinationStatus());
             test.clock->advance(3 * kDay);
         },
         1},
        {"that second absence reaches 8 days", [&] { test.clock->advance(5 * kDay); }, 2},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.act();
        notices->checkReminders();
        EXPECT_EQ(summaries().count("Backup drive missing"), step.reminders);
    }
    EXPECT_EQ(service.shown().back().body,
              "Tallowmere has not seen your backup drive for 8 days. Connect it to keep your "
              "second copy up to date.");
    // No copy was ever made, so nothing is stale.
    EXPECT_EQ(summaries().count("Backup stale"), 0);
}

TEST_F(DesktopNoticesTest, ACompletedCopyRunIsAnnouncedUnlessTheSettingIsOff) {
    writeFile(temp / "home" / "Documents" / "a.txt", "alpha");
    writeFile(temp / "home" / "Documents" / "b.txt", "beta");
    const fs::path drive = temp / "drive";
    fs::create_directories(drive);
    start();
    model->setAllowLocalBackupTestDestination(true);
    model->addScanRoot((temp / "home" / "Documents").string());
    finish(model->runScan(ScanTrigger::manual));
    finish(model->selectBackupDestination(drive.string()));

    finish(model->startBackup());
    ASSERT_EQ(model->backupSnapshot().status, BackupJobStatus::completed);
    ASSERT_EQ(summaries(), QStringList{"Backup completed"});
    EXPECT_EQ(service.shown().front().body,
              QString::fromStdString(model->backupSnapshot().message));

    // With the setting off, a copy that completes says nothing.
    model->setLocalReminderBackupCompleted(false);
    writeFile(temp / "home" / "Documents" / "c.txt", "gamma");
    finish(model->runScan(ScanTrigger::manual));
    finish(model->startCopyPreparingIfNeeded());
    ASSERT_EQ(model->backupSnapshot().status, BackupJobStatus::completed)
        << model->backupSnapshot().message;
    ASSERT_EQ(model->backupSnapshot().completedFiles, 3) << model->backupSnapshot().message;
    EXPECT_EQ(summaries(), QStringList{"Backup completed"});
}

TEST_F(DesktopNoticesTest, ClosingTheWindowToTheTrayIsExplainedOnceEver) {
    start();
    notices->windowClosedToTray();
    notices->windowClosedToTray();
    start();
    notices->windowClosedToTray();
    ASSERT_EQ(summaries(), QStringList{"Tallowmere is still running"});
    EXPECT_EQ(service.shown().front().body,
              "Closing the window leaves Tallowmere in the system tray, so that its reminders can "
              "reach you. Use its icon to open the window again or to quit.");
}

// The drive of the destination on a made-up machine around real folders (as in the
// bookmark tests): a USB drive mounted at <temp>/A while the test's mountinfo says so. The
// model watches that mountinfo.
class DesktopNoticesMountTest : public DesktopNoticesTest {
protected:
    void SetUp() override {
        DesktopNoticesTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        fs::create_directories(temp / "A" / "Backups");
        drive.mountAt(temp / "A");
        test.fileSystem = testing::linuxFileSystemWith((temp / "home").string(),
                                                       (temp / "data").string(), drive.paths());
        test.bookmarks = std::make_shared<LinuxBookmarks>(drive.paths());
        test.mountTablePath = QString::fromStdString(drive.paths().mountInfo);
    }

    void mountDrive(bool mounted) {
        drive.mountAt(mounted ? std::optional(temp / "A") : std::nullopt);
    }

    BackupDestinationStatus destinationStatus() const {
        return model->backupDestination() ? model->backupDestination()->status
                                          : BackupDestinationStatus::notSelected;
    }

    const testing::MadeUpDrive drive{temp.path()};
};

TEST_F(DesktopNoticesMountTest, TheDriveIsNoticedWhenItComesAndGoesAndItsArrivalOffersACopy) {
    writeFile(temp / "home" / "Documents" / "a.txt", "alpha");
    start();
    model->addScanRoot((temp / "home" / "Documents").string());
    finish(model->runScan(ScanTrigger::manual));
    // The made-up drive is a folder of the internal disk to the copy's own checks.
    model->setAllowLocalBackupTestDestination(true);
    finish(model->selectBackupDestination((temp / "A" / "Backups").string()));
    ASSERT_EQ(destinationStatus(), BackupDestinationStatus::connected);
    finish(model->startBackup());
    ASSERT_EQ(model->backupSnapshot().status, BackupJobStatus::completed);
    ASSERT_EQ(summaries(), QStringList{"Backup completed"});

    // Ten days on, the drive is unplugged: the watcher alone brings the news. The copy is
    // stale by now, which the day's reminder says.
    test.clock->advance(10 * kDay);
    mountDrive(false);
    ASSERT_TRUE(waitUntil([&] { return destinationStatus() == BackupDestinationStatus::missing; }));
    EXPECT_EQ(summaries(), (QStringList{"Backup completed", "Backup stale"}));

    // Plugged in again: connected at once, and told once.
    test.clock->advance(kHour);
    mountDrive(true);
    ASSERT_TRUE(
        waitUntil([&] { return destinationStatus() == BackupDestinationStatus::connected; }));
    QTest::qWait(MountTableWatcher::kSettleMilliseconds * 4);
    ASSERT_EQ(summaries(),
              (QStringList{"Backup completed", "Backup stale", "Your backup drive is connected"}));
    const auto arrival = service.shown().back();
    EXPECT_EQ(arrival.body,
              "The last completed copy is 10 days old. Start a copy to bring your second copy "
              "up to date.");
    EXPECT_TRUE(arrival.actions.contains("start-copy"));
    EXPECT_TRUE(arrival.actions.contains("Start Copy"));

    // "Start Copy" prepares a new copy (the last one completed) and makes it, and opens the
    // Backup Destination screen to show it.
    const Uuid previousJob = model->backupSnapshot().id;
    QSignalSpy sections(notices.get(), &DesktopNotices::sectionRequested);
    service.invokeAction(arrival.id, QStringLiteral("start-copy"));
    ASSERT_TRUE(waitUntil([&] { return service.summaries().size() == 4; }));
    EXPECT_EQ(service.summaries().back(), "Backup completed");
    EXPECT_NE(model->backupSnapshot().id, previousJob);
    EXPECT_EQ(model->backupSnapshot().status, BackupJobStatus::completed);
    ASSERT_EQ(sections.count(), 1);
    EXPECT_EQ(sections.at(0).at(0).value<AppSection>(), AppSection::backupDestination);
}

}  // namespace
}  // namespace tallowmere
