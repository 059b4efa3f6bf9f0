// The Backup Destination screen driving the real second-copy workflows on folders of this
// machine: choose, prepare, copy with a pause, resume.
#include <gtest/gtest.h>

#include <QProgressBar>
#include <QScopeGuard>
#include <QTest>
#include <filesystem>
#include <fstream>

#include "persistence/ICloudScanRepository.h"
#include "persistence/ScanRepository.h"
#include "tests/support/TemporaryDirectory.h"
#include "tests/ui/UiTestSupport.h"
#include "ui/components/CountView.h"
#include "ui/components/ElidedLabel.h"
#include "ui/components/SymbolLabel.h"
#include "ui/components/TMButton.h"
#include "ui/screens/BackupDestinationView.h"

namespace tallowmere {
namespace {

namespace fs = std::filesystem;
using namespace testing;

// The parent folders are created first because ofstream does not create them. Each file written by
// SetUp holds "note N", six bytes, so the five files add up to the 30-byte total the copy test
// checks.
void writeFile(const fs::path& path, const std::string& contents) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << contents;
}

// A test fixture backed by real folders inside a temporary directory: a home with a Documents
// folder of five notes, and a folder standing in for the drive. The model reaches the disk through
// two GatedCopyFileSystem layers over the Linux file system. The outer layer, files, is the one
// the model uses; the inner one, resumeFiles, holds the later file. Opening one gate lets its copy
// go on, while the other gate still holds its file. Members are initialised in declaration order,
// so temp, home and documents have to be declared before the file systems and the fixture that use
// them.
class BackupDestinationWorkflowTest : public ::testing::Test {
protected:
    // The first run is held at the fourth file, a resumed one at the fifth.
    BackupDestinationWorkflowTest()
        : resumeFiles(std::make_shared<GatedCopyFileSystem>(
              linuxFileSystemWith(home.string(), (temp / "data").string()), "notes-4.txt")),
          files(std::make_shared<GatedCopyFileSystem>(resumeFiles, "notes-3.txt")),
          fixture(files) {}

    // The five files are written and the scan is stored before refresh, so the model's first load
    // already sees the scan results and the local-destination setting.
    void SetUp() override {
        for (int i = 0; i < 5; ++i)
            writeFile(documents / ("notes-" + std::to_string(i) + ".txt"),
                      "note " + std::to_string(i));
        fs::create_directories(drive);
        storeScan();
        // The drive folder is on this machine's disk and is not removable, so choosing it is
        // accepted only with this setting on; this is also why the amber policy notice is expected
        // later.
        fixture.setSetting("allowLocalBackupTestDestination", "true");
        fixture.refresh();
    }

    // What a scan of the documents folder stores: one local row per file.
    void storeScan() {
        // The root is built positionally and given the Documents path, so every result below
        // belongs to it.
        ICloudScanRoot root{Uuid::random(), documents.string(),
                            "Documents",    ICloudScanRootKind::documents,
                            true,           true,
                            std::nullopt,   kNow,
                            std::nullopt};
        ICloudScanRepository scans(fixture.database().queue());
        scans.upsertDetectedRoots({root});
        ScanRun run;
        run.id = Uuid::random();
        run.startedAt = kNow;
        run.completedAt = kNow;
        run.overallState = SafetyState::protected_;
        run.safetyScore = 100;
        std::vector<ICloudFileScanResult> results;
        // Each file in Documents becomes one result marked localCurrent, with its size read from
        // disk. These five rows are what the prepared manifest lists later.
        for (const auto& entry : fs::directory_iterator(documents)) {
            results.push_back({Uuid::random(), run.id, root.id, entry.path().string(),
                               entry.path().filename().string(), false,
                               static_cast<std::int64_t>(entry.file_size()), Date(1'700'000'000),
                               ICloudFileState::localCurrent, ConfidenceLevel::verified,
                               "This file appears local.", kNow});
        }
        run.scannedItemCount = static_cast<std::int64_t>(results.size());
        // The scan run is stored with no findings; the summary and per-file results go through the
        // iCloud repository, under the same run id.
        ScanRepository(fixture.database().queue()).insert(run, {});
        scans.insert(ICloudDriveScanSummary::make(run.id, run.completedAt, ScanRunStatus::completed,
                                                  false, results),
                     results);
    }

    TemporaryDirectory temp;
    const fs::path home = temp / "home";
    const fs::path documents = home / "Documents";
    const fs::path drive = temp / "Backup Drive";
    std::shared_ptr<GatedCopyFileSystem> resumeFiles;
    std::shared_ptr<GatedCopyFileSystem> files;
    ModelFixture fixture;
    // The chooser's answer is set by the test before it clicks Choose, which takes the place of a
    // folder dialog.
    std::shared_ptr<FakeFileChooser> chooser = std::make_shared<FakeFileChooser>();
};

TEST_F(BackupDestinationWorkflowTest, ChoosePrepareCopyPauseAndResumeFromTheScreen) {
    // The guard opens every gate on any way out of the test, including a failed assertion, so that
    // a copy held on another thread can finish instead of staying blocked while the fixture is
    // torn down.
    const auto release = qScopeGuard([this] {
        files->spaceGate.open();
        files->copyGate.open();
        resumeFiles->copyGate.open();
    });
    BackupDestinationView view(fixture.model(), chooser);
    showAt(view, {900, 900});

    // Choose the folder.
    chooser->answer = drive.string();
    QTest::mouseClick(button(view, "chooseDestinationButton"), Qt::LeftButton);
    QTRY_VERIFY(fixture.model().backupDestination().has_value());
    // settleRedraws is called after each model change so that the view has drawn the new state
    // before its widgets are read.
    settleRedraws(view);
    EXPECT_EQ(fixture.model().backupDestination()->path, drive.string());
    EXPECT_EQ(textOf(*view.findChild<QWidget*>("selectedDriveTile"), "metricValue"),
              "Backup Drive");
    EXPECT_EQ(view.findChild<ElidedLabel*>("destinationPath")->text().toStdString(),
              drive.string());
    // On this machine's disk, allowed only as a local test: the notice in orange.
    EXPECT_EQ(view.findChild<SymbolLabel*>("policyWarning")->color(),
              TMTheme::color(ThemeColor::amber));
    EXPECT_TRUE(button(view, "refreshDestinationButton")->isEnabled());

    // Prepare the manifest.
    QTest::mouseClick(button(view, "prepareBackupButton"), Qt::LeftButton);
    QTRY_COMPARE(fixture.model().backupSnapshot().status, BackupJobStatus::prepared);
    settleRedraws(view);
    EXPECT_EQ(textOf(view, "jobStatus"), "Prepared");
    EXPECT_EQ(textOf(view, "jobMessage").toStdString(), fixture.model().backupSnapshot().message);
    // Ready reads 5, one for each stored scan result.
    EXPECT_EQ(countValue(view, "Ready"), "5");
    EXPECT_EQ(view.findChildren<QWidget*>("manifestRow").size(), 5);

    // Start copying: the evaluation at the start shows a bar without a total yet.
    files->armSpaceGate();
    QTest::mouseClick(button(view, "startCopyButton"), Qt::LeftButton);
    QTRY_VERIFY(files->spaceGate.reached());
    settleRedraws(view);
    EXPECT_TRUE(fixture.model().isBackupRunning());
    EXPECT_TRUE(shows(view, "copyProgress"));
    const auto* bar = view.findChild<QProgressBar*>("copyProgressBar");
    EXPECT_EQ(bar->minimum(), 0);
    EXPECT_EQ(bar->maximum(), 0);  // indeterminate
    EXPECT_EQ(view.findChild<ElidedLabel*>("copyProgressText")->text(), "Starting backup...");
    EXPECT_FALSE(button(view, "prepareBackupButton")->isEnabled());
    EXPECT_FALSE(button(view, "startCopyButton")->isEnabled());
    EXPECT_TRUE(shows(view, "pauseCopyButton"));
    EXPECT_TRUE(shows(view, "cancelCopyButton"));

    // Held while the fourth file is copied, then paused.
    files->spaceGate.open();
    QTRY_VERIFY(files->copyGate.reached());
    // The progress of the held file, handed over from the copying thread.
    QTRY_COMPARE(fixture.model().backupProgress().currentFile.value_or(""),
                 std::string("notes-3.txt"));
    settleRedraws(view);
    // The stored job still reads "Prepared"; the panel follows the running copy: its
    // status, its counts, its bytes and the file being copied.
    EXPECT_EQ(fixture.model().backupSnapshot().status, BackupJobStatus::prepared);
    EXPECT_EQ(textOf(view, "jobStatus"), "Running");
    const BackupProgressSnapshot& progress = fixture.model().backupProgress();
    EXPECT_EQ(countValue(view, "Copied"), QString::number(progress.completedFiles));
    EXPECT_EQ(bar->maximum(), progress.totalBytes);
    EXPECT_EQ(bar->maximum(), 30);  // five files of six bytes
    EXPECT_EQ(bar->value(), progress.copiedBytes);
    EXPECT_EQ(textOf(view, "copyProgressBytes").toStdString(),
              fixture.formatting().byteCount(progress.copiedBytes) + " of 30 bytes copied");
    EXPECT_EQ(view.findChild<ElidedLabel*>("copyProgressText")->text().toStdString(),
              *progress.currentFile);
    // Pause is requested while the file is still held; the gate is then opened so the file in
    // progress can finish and the copy can reach the pause.
    QTest::mouseClick(button(view, "pauseCopyButton"), Qt::LeftButton);
    QTRY_COMPARE(fixture.model().statusMessage(), std::string("Pausing backup..."));
    files->copyGate.open();
    QTRY_VERIFY(!fixture.model().isBackupRunning());
    settleRedraws(view);
    EXPECT_EQ(fixture.model().backupSnapshot().status, BackupJobStatus::paused);
    EXPECT_EQ(textOf(view, "jobStatus"), "Paused");
    EXPECT_EQ(button(view, "startCopyButton")->text(), "Resume Copy");
    EXPECT_TRUE(button(view, "startCopyButton")->isEnabled());
    EXPECT_FALSE(shows(view, "pauseCopyButton"));
    EXPECT_FALSE(shows(view, "copyProgress"));

    // Resume: held at the last file, the panel reads running again, not "Paused".
    QTest::mouseClick(button(view, "startCopyButton"), Qt::LeftButton);
    QTRY_VERIFY(resumeFiles->copyGate.reached());
    QTRY_COMPARE(fixture.model().backupProgress().currentFile.value_or(""),
                 std::string("notes-4.txt"));
    settleRedraws(view);
    // The stored status stays paused while the resumed copy runs; the panel's Running label comes
    // from the live progress, not from the stored job.
    EXPECT_EQ(fixture.model().backupSnapshot().status, BackupJobStatus::paused);
    EXPECT_EQ(textOf(view, "jobStatus"), "Running");
    EXPECT_EQ(button(view, "startCopyButton")->text(), "Start Copy");
    EXPECT_FALSE(button(view, "startCopyButton")->isEnabled());
    EXPECT_EQ(bar->value(), fixture.model().backupProgress().copiedBytes);
    // A value above zero shows that the bar picks up the bytes copied before the pause and does
    // not start over at zero.
    EXPECT_GT(bar->value(), 0);
    saveScreenshot(view, "backup-destination-copy-running.png");
    resumeFiles->copyGate.open();
    QTRY_COMPARE(fixture.model().backupSnapshot().status, BackupJobStatus::completed);
    settleRedraws(view);
    EXPECT_EQ(button(view, "startCopyButton")->text(), "Start Copy");
    // After the resumed copy completes, all five files count as copied: four before the pause and
    // the fifth after it.
    EXPECT_EQ(countValue(view, "Copied"), "5");
    EXPECT_TRUE(fs::exists(drive / "Tallowmere Backup"));
}

TEST_F(BackupDestinationWorkflowTest, CancelStopsARunningCopy) {
    // This test never arms the space gate, so only the copy gates need releasing.
    const auto release = qScopeGuard([this] {
        files->copyGate.open();
        resumeFiles->copyGate.open();
    });
    // Choosing the folder and preparing are done through the model before the view exists, so the
    // view opens already showing a prepared job.
    fixture.model().selectBackupDestination(drive.string());
    QTRY_VERIFY(fixture.model().backupDestination().has_value());
    fixture.model().prepareBackup();
    QTRY_COMPARE(fixture.model().backupSnapshot().status, BackupJobStatus::prepared);
    BackupDestinationView view(fixture.model(), chooser);
    showAt(view, {900, 900});

    QTest::mouseClick(button(view, "startCopyButton"), Qt::LeftButton);
    // With no space gate armed, the copy runs straight to the outer gate at notes-3.txt.
    QTRY_VERIFY(files->copyGate.reached());
    settleRedraws(view);
    QTest::mouseClick(button(view, "cancelCopyButton"), Qt::LeftButton);
    QTRY_COMPARE(fixture.model().statusMessage(), std::string("Cancelling backup..."));
    // The gate is opened after Cancel is clicked, so the cancel is already waiting when the held
    // file finishes.
    files->copyGate.open();
    QTRY_VERIFY(!fixture.model().isBackupRunning());
    settleRedraws(view);

    EXPECT_EQ(fixture.model().backupSnapshot().status, BackupJobStatus::cancelled);
    EXPECT_EQ(textOf(view, "jobStatus"), "Cancelled");
    EXPECT_EQ(button(view, "startCopyButton")->text(), "Start Copy");
    EXPECT_FALSE(shows(view, "cancelCopyButton"));
}

}  // namespace
}  // namespace tallowmere
