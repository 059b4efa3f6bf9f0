/*
 * Tests AppModel's iCloud Drive scan flow. Roots are added with addScanRoot, and runScan starts a
 * background scan and returns a QFuture. Once the scan finishes, the model stores the run and its
 * per-file rows, refreshes its summary, reports, dashboard and timeline, and announces status and
 * progress through Qt signals. The fixture writes 120 text files and one hidden file into a real
 * temporary home folder. Other tests swap in an in-memory file system whose hook can hold the scan
 * midway, or fake bookmarks that find a folder at a new mount point.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "app/AppModel.h"
#include "persistence/ICloudScanRepository.h"
#include "persistence/ScanRepository.h"
#include "tests/app/AppTestSupport.h"
#include "tests/support/FakeBookmarks.h"
#include "tests/support/InMemoryFileSystem.h"
#include "tests/support/JsonPrinting.h"
#include "tests/support/TemporaryDirectory.h"

namespace tallowmere {
namespace {

namespace fs = std::filesystem;
using testing::waitUntil;

// Final status line and progress message of a scan that ran to its end.
constexpr const char* kFinished = "Scan finished. Tallowmere did not modify your files.";
constexpr const char* kCancelled = "Scan cancelled. Tallowmere did not modify your files.";
constexpr const char* kFailed = "Tallowmere could not finish the safety scan.";

// Creates the parent folders first so files can be written at any depth of the tree.
void writeFile(const fs::path& path, const std::string& contents) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << contents;
}

// A home folder on this machine's disk with a folder of documents added to the scan.
class AppModelICloudScanTest : public ::testing::Test {
protected:
    testing::TemporaryDirectory temp;
    const fs::path home = temp / "home";
    const fs::path projects = home / "Projects";
    testing::TestEnvironment test;

    void SetUp() override {
        // 120 visible files plus one hidden file: the hidden one is the single excluded item in
        // the counts below, which makes 121 items scanned.
        for (int i = 0; i < 120; ++i)
            writeFile(projects / ("draft-" + std::to_string(i) + ".txt"), "text");
        writeFile(projects / ".hidden", "x");
        // The file system is built over the temporary home and a data folder beside it, so the
        // scan reads real files from this machine's disk.
        test.fileSystem = testing::linuxFileSystemWith(home.string(), (temp / "data").string());
    }

    // Waits for the background work and fails the test if it never ends, then moves the fake clock
    // on by one before the next step.
    void finish(QFuture<void> future) {
        ASSERT_TRUE(waitUntil([&] { return future.isFinished(); }));
        test.clock->advance(1);
    }
};

TEST_F(AppModelICloudScanTest, AScanIsStoredReportedAndPublished) {
    AppModel model(test.make());
    model.addScanRoot(projects.string());
    std::vector<std::string> statuses;
    // Records the status line at every signal so the full sequence can be compared later,
    // including messages that were replaced at once.
    QObject::connect(&model, &AppModel::statusMessageChanged,
                     [&] { statuses.push_back(model.statusMessage()); });
    std::vector<std::int64_t> counts;
    QObject::connect(&model, &AppModel::scanProgressChanged,
                     [&] { counts.push_back(model.scanProgress().scannedItemCount); });

    // runScan returns while the scan continues in the background, so the state it sets up front
    // can be checked while the scan runs.
    auto scan = model.runScan(ScanTrigger::manual);
    EXPECT_TRUE(model.isScanning());
    EXPECT_EQ(model.statusMessage(), "Starting iCloud Drive scan...");
    EXPECT_TRUE(model.scanProgress().isRunning);
    EXPECT_EQ(model.scanProgress().message, "Starting iCloud Drive scan...");
    // A second scan does not start while one runs, and says so.
    EXPECT_TRUE(model.runScan(ScanTrigger::manual).isFinished());
    EXPECT_EQ(model.statusMessage(), "An iCloud Drive scan is already running.");
    finish(scan);

    EXPECT_FALSE(model.isScanning());
    EXPECT_EQ(model.statusMessage(), kFinished);
    EXPECT_EQ(testing::rowCount(*test.database, "scan_runs"), 1);
    // Every file gets a stored row, the hidden one included.
    EXPECT_EQ(testing::rowCount(*test.database, "icloud_file_results"), 121);
    ASSERT_TRUE(model.iCloudSummary());
    EXPECT_EQ(model.iCloudSummary()->scannedItemCount, 121);
    EXPECT_EQ(model.iCloudSummary()->localCurrentCount, 120);
    EXPECT_EQ(model.iCloudSummary()->excludedCount, 1);
    // The model holds 100 file results although 121 rows are stored.
    EXPECT_EQ(model.iCloudFileResults().size(), 100u);
    ASSERT_EQ(model.reports().size(), 1u);
    EXPECT_EQ(model.reports()[0].protectedFilesCount, 120);
    EXPECT_FALSE(model.scanProgress().isRunning);
    EXPECT_EQ(model.scanProgress().scannedItemCount, 121);
    EXPECT_EQ(model.scanProgress().message, kFinished);
    // Finishing a scan sets the root's last-scanned time.
    EXPECT_TRUE(model.iCloudScanRoots().at(0).lastScannedAt);

    // Every change of the status line was announced, the final sentence last, and each
    // progress snapshot reached the published progress in order.
    EXPECT_EQ(statuses, (std::vector<std::string>{"Starting iCloud Drive scan...",
                                                  "An iCloud Drive scan is already running.",
                                                  "Starting iCloud Drive scan...",
                                                  "Scanning iCloud Drive metadata...", kFinished}));
    // The progress counts only grow, pass through 50 and 100, and end at the total, so snapshots
    // arrive in steps and reach the published progress in order.
    EXPECT_TRUE(std::is_sorted(counts.begin(), counts.end()));
    EXPECT_NE(std::find(counts.begin(), counts.end(), 50), counts.end());
    EXPECT_NE(std::find(counts.begin(), counts.end(), 100), counts.end());
    EXPECT_EQ(counts.back(), 121);

    const auto& dashboard = model.dashboardSnapshot();
    // Files have been scanned but there is no backup yet; the test pins the resulting state and
    // score.
    EXPECT_EQ(dashboard.overallState, SafetyState::backupStale);
    EXPECT_EQ(dashboard.safetyScore, 58);
    EXPECT_TRUE(dashboard.lastScanAt);
    EXPECT_FALSE(model.reportCards().empty());

    // Two events: the scan's own event first, then the older one from adding the root.
    ASSERT_EQ(model.activityEvents().size(), 2u);
    const auto& event = model.activityEvents()[0];
    EXPECT_EQ(event.kind, ActivityEventKind::iCloudScan);
    EXPECT_EQ(event.title, "iCloud scan finished");
    EXPECT_EQ(event.message, kFinished);
    EXPECT_EQ(event.severity, SafetyState::backupStale);
    EXPECT_EQ(event.localActionTarget, "iCloudDriveSafety");
}

// Makes writes to the reports table fail after a destination check. The scan then fails as a
// whole, although its run and file rows were stored before the report.
TEST_F(AppModelICloudScanTest, AReportThatCannotBeStoredFailsTheScanButKeepsTheRun) {
    AppModel model(test.make());
    finish(model.startupDestinationCheck());
    model.addScanRoot(projects.string());
    testing::failWritesTo(*test.database, "reports");
    finish(model.runScan(ScanTrigger::manual));

    EXPECT_EQ(model.statusMessage(), kFailed);
    EXPECT_FALSE(model.isScanning());
    EXPECT_FALSE(model.scanProgress().isRunning);
    EXPECT_EQ(model.scanProgress().message, kFailed);
    // A failed scan resets the progress count to zero instead of keeping the partial count.
    EXPECT_EQ(model.scanProgress().scannedItemCount, 0);
    const auto& event = model.activityEvents().at(0);
    EXPECT_EQ(event.title, "iCloud scan failed");
    EXPECT_EQ(event.message, kFailed);
    EXPECT_EQ(event.severity, SafetyState::needsAttention);

    // The run and its rows stay stored; no refresh happened, the next one shows them.
    EXPECT_EQ(testing::rowCount(*test.database, "scan_runs"), 1);
    EXPECT_EQ(testing::rowCount(*test.database, "icloud_file_results"), 121);
    EXPECT_EQ(testing::rowCount(*test.database, "reports"), 0);
    // The in-memory summary is not refreshed on failure; refreshFromStore reads the stored run and
    // then shows it.
    EXPECT_FALSE(model.iCloudSummary());
    model.refreshFromStore();
    ASSERT_TRUE(model.iCloudSummary());
    EXPECT_EQ(model.iCloudSummary()->scannedItemCount, 121);
}

// A root added and then removed leaves nothing to scan. The scan still finishes normally with zero
// items, and the dashboard's first finding asks for a first second copy.
TEST_F(AppModelICloudScanTest, RemovedRootsAreNotScanned) {
    AppModel model(test.make());
    model.addScanRoot(projects.string());
    model.removeScanRoot(model.iCloudScanRoots().at(0));
    finish(model.runScan(ScanTrigger::manual));
    EXPECT_EQ(model.iCloudSummary()->scannedItemCount, 0);
    EXPECT_EQ(model.statusMessage(), kFinished);
    EXPECT_EQ(model.dashboardSnapshot().findings.at(0).title, "Create first second copy");
}

// Scans an in-memory tree of ten files. The enumeration hook passes a gate at the sixth file, so
// cancelScan is called while the scan is held at a known point.
TEST(AppModelICloudScanCancelTest, ACancelledScanIsStoredAsCancelled) {
    testing::TestEnvironment test;
    auto fileSystem = std::make_shared<testing::InMemoryFileSystem>();
    for (int i = 0; i < 10; ++i) fileSystem->addFile("/home/tester/Work/file-" + std::to_string(i));
    testing::Gate gate;
    // The hook is called for each enumerated path; at file-5 it passes the gate, and the scan
    // waits there until the test opens it.
    fileSystem->setEnumerationHook([&](const std::string& path) {
        if (path == "/home/tester/Work/file-5")
            gate.pass();
    });
    test.fileSystem = fileSystem;
    AppModel model(test.make());
    // cancelScan with no scan running leaves the status at "Ready".
    model.cancelScan();  // nothing runs: nothing happens
    EXPECT_EQ(model.statusMessage(), "Ready");
    model.addScanRoot("/home/tester/Work");

    auto scan = model.runScan(ScanTrigger::manual);
    ASSERT_TRUE(waitUntil([&] { return gate.reached(); }));
    // Cancelling only sets a "Cancelling" status at first; the scan ends once it runs on past the
    // gate and sees the request.
    model.cancelScan();
    EXPECT_EQ(model.statusMessage(), "Cancelling scan...");
    gate.open();
    ASSERT_TRUE(waitUntil([&] { return scan.isFinished(); }));

    EXPECT_EQ(model.statusMessage(), kCancelled);
    ASSERT_TRUE(model.iCloudSummary());
    EXPECT_EQ(model.iCloudSummary()->status, ScanRunStatus::cancelled);
    // Cancelled midway, the run is stored as cancelled with fewer than ten items, and it still
    // gets a report.
    EXPECT_LT(model.iCloudSummary()->scannedItemCount, 10);
    EXPECT_EQ(model.reports().size(), 1u);
    const auto& event = model.activityEvents().at(0);
    EXPECT_EQ(event.title, "iCloud scan cancelled");
    EXPECT_EQ(event.message, kCancelled);
    EXPECT_EQ(event.severity, SafetyState::backupStale);
    // Nothing was changed on the way.
    EXPECT_TRUE(fileSystem->changes().empty());
}

// Adding a folder stores a bookmark for its path. When the scan runs, that bookmark resolves to
// the folder's current mount point, and the files found there are counted.
TEST(AppModelICloudScanBookmarkTest, AnAddedFolderIsFoundAgainThroughItsBookmark) {
    testing::TestEnvironment test;
    auto fileSystem = std::make_shared<testing::InMemoryFileSystem>();
    fileSystem->addFile("/media/usb/Photos/one.jpg");
    fileSystem->addFile("/media/usb/Photos/two.jpg");
    auto bookmarks = std::make_shared<testing::FakeBookmarks>();
    // The drive was mounted somewhere else when the folder was added.
    bookmarks->setResolution(testing::FakeBookmarks::bookmarkOf("/media/old/Photos"),
                             ResolvedBookmark{"/media/usb/Photos", true});
    test.fileSystem = fileSystem;
    test.bookmarks = bookmarks;
    AppModel model(test.make());
    model.addScanRoot("/media/old/Photos");
    EXPECT_EQ(model.iCloudScanRoots().at(0).bookmarkData,
              testing::FakeBookmarks::bookmarkOf("/media/old/Photos"));

    auto scan = model.runScan(ScanTrigger::manual);
    ASSERT_TRUE(waitUntil([&] { return scan.isFinished(); }));
    // Both files at the resolved path count as local and current.
    EXPECT_EQ(model.iCloudSummary()->localCurrentCount, 2);
}

}  // namespace
}  // namespace tallowmere
