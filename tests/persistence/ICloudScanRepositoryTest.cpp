/*
 * Exercises ICloudScanRepository against a fresh in-memory TallowmereDatabase in each test,
 * covering scan roots (detection, user-added folders, selection, path standardizing, ordering) and
 * stored scans (summaries, per-file results, choice of the latest run, ranked and paged reads,
 * fallbacks for unreadable rows, and rollback). The repository under test and a ScanRepository
 * share one database queue, so runs stored through ScanRepository are visible to it. A run must be
 * stored there before its summary can be inserted. A FixedClock pins the time the repository
 * stamps on newly added roots. Raw SQL helpers write columns the API does not expose and count
 * rows, so the tests can check what actually reached the tables.
 */
#include "persistence/ICloudScanRepository.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include <SQLiteCpp/Statement.h>

#include "persistence/ScanRepository.h"
#include "persistence/TallowmereDatabase.h"
#include "tests/support/FixedClock.h"

namespace tallowmere {
namespace {

// Each test gets its own fixture instance, so every test starts from an empty in-memory database
// with no roots, runs or results.
class ICloudScanRepositoryTest : public ::testing::Test {
protected:
    // Declared before the repositories because members are initialized in declaration order, and
    // both repositories read database->queue() while being constructed.
    std::shared_ptr<TallowmereDatabase> database = TallowmereDatabase::inMemory();
    // The fractional second checks that createdAt values taken from this clock keep their
    // sub-second part, as the test for adding a user root expects Date(1'765'000'000.5).
    std::shared_ptr<testing::FixedClock> clock =
        std::make_shared<testing::FixedClock>(Date(1'765'000'000.5));
    // The clock is passed in so that addUserRoot stamps createdAt from it rather than from the
    // wall clock.
    ICloudScanRepository repository{database->queue(), clock};
    // Used only to store scan runs and to read the latest run regardless of summaries, which the
    // repository under test cannot do.
    ScanRepository scans{database->queue()};

    // Runs raw SQL through the queue's write path to set columns such as last_scanned_at or
    // bookmark_data directly, or to plant rows the repository would never write.
    void exec(const std::string& statements) {
        database->queue()->write([&](SQLite::Database& db) { db.exec(statements); });
    }
    // Returns the first column of the first result row as a 64-bit integer, so it suits
    // single-value queries such as count(*).
    std::int64_t count(const std::string& query) {
        return database->queue()->read(
            [&](SQLite::Database& db) { return db.execAndGet(query).getInt64(); });
    }

    // A stored scan run, as the scan workflow stores it before its summary.
    Uuid storedRun(double startedAt, std::optional<double> completedAt) {
        // Builds and stores a run with a fresh random id, with or without a completion time, and
        // returns that id. A summary insert for a run that was never stored throws DatabaseError,
        // so tests call this before repository.insert.
        ScanRun run;
        run.id = Uuid::random();
        run.startedAt = Date(startedAt);
        if (completedAt)
            run.completedAt = Date(*completedAt);
        scans.insert(run, {});
        return run.id;
    }

    // Every call draws a new random id, which lets tests simulate a later detection of the same
    // path arriving with a different id. The fixed createdAt lets tests check whether an upsert
    // keeps the stored creation time.
    static ICloudScanRoot detectedRoot(const std::string& path, const std::string& name,
                                       ICloudScanRootKind kind) {
        return ICloudScanRoot{.id = Uuid::random(),
                              .path = path,
                              .displayName = name,
                              .kind = kind,
                              .isDetected = true,
                              .isSelected = true,
                              .bookmarkData = std::nullopt,
                              .createdAt = Date(1'700'000'000),
                              .lastScannedAt = std::nullopt};
    }

    // The path is "/data/" plus the name, so distinct names give distinct paths, and reads ordered
    // by path come back ordered by name. The fractional timestamps check that sub-second precision
    // survives storage.
    static ICloudFileScanResult fileResult(const Uuid& scanRunID, const Uuid& rootID,
                                           const std::string& name,
                                           ICloudFileState state = ICloudFileState::localCurrent) {
        return ICloudFileScanResult{.id = Uuid::random(),
                                    .scanRunID = scanRunID,
                                    .rootID = rootID,
                                    .path = "/data/" + name,
                                    .displayName = name,
                                    .isDirectory = false,
                                    .fileSize = 1234,
                                    .modifiedAt = Date(1'600'000'000.125),
                                    .state = state,
                                    .confidence = ConfidenceLevel::verified,
                                    .reason = "This file appears local and current.",
                                    .scannedAt = Date(1'765'000'001.75)};
    }

    // Status is always completed here; tests that need another status or flag change the returned
    // summary before inserting it. A missing completedAt is passed on as no date, which models a
    // run that has not finished.
    static ICloudDriveScanSummary summaryOf(const Uuid& scanRunID,
                                            std::optional<double> completedAt,
                                            const std::vector<ICloudFileScanResult>& results) {
        return ICloudDriveScanSummary::make(
            scanRunID, completedAt ? std::optional<Date>(Date(*completedAt)) : std::nullopt,
            ScanRunStatus::completed, false, results);
    }

    // Reduces results to display names in their returned order, so ordering checks compare plain
    // strings.
    static std::vector<std::string> names(const std::vector<ICloudFileScanResult>& results) {
        std::vector<std::string> out;
        for (const auto& r : results) out.push_back(r.displayName);
        return out;
    }
};

// Passing true to fetchRoots includes unselected roots, so the unselected `full` root is returned.
// `bare` comes first because it is still detected while `full` is not.
TEST_F(ICloudScanRepositoryTest, RootsRoundTripWithEveryFieldAndWithAbsentValuesAsNull) {
    ICloudScanRoot full =
        detectedRoot("/home/ada/Trips", "Trips", ICloudScanRootKind::userSelected);
    full.isDetected = false;
    full.isSelected = false;
    // The bytes include zero and 0xFF values, so the round trip checks that the blob is stored
    // byte for byte rather than as text.
    full.bookmarkData = Bytes{0x00, 0x01, 0xFF, 0x00};
    full.createdAt = Date(1'700'000'000.5);
    full.lastScannedAt = Date(1'765'000'000.25);
    const ICloudScanRoot bare =
        detectedRoot("/home/ada/Desktop", "Desktop", ICloudScanRootKind::desktop);
    repository.upsertDetectedRoots({full, bare});

    EXPECT_EQ(repository.fetchRoots(true), (std::vector<ICloudScanRoot>{bare, full}));
    // Checks at the SQL level that absent optionals become NULL rather than empty blobs or zeros,
    // and that the kind is stored as its raw text.
    EXPECT_EQ(count("SELECT count(*) FROM icloud_scan_roots WHERE bookmark_data IS NULL AND "
                    "last_scanned_at IS NULL "
                    "AND kind = 'desktop'"),
              1);
}

// Re-detection matches stored rows by path, not by id.
TEST_F(ICloudScanRepositoryTest, DetectingAgainNeverDuplicatesOrReselectsAndKeepsStoredValues) {
    const auto drive =
        detectedRoot("/home/ada/Cloud", "iCloud Drive", ICloudScanRootKind::iCloudDrive);
    const auto desktop =
        detectedRoot("/home/ada/Cloud/Desktop", "Desktop", ICloudScanRootKind::desktop);
    const auto documents =
        detectedRoot("/home/ada/Cloud/Documents", "Documents", ICloudScanRootKind::documents);
    repository.upsertDetectedRoots({drive, desktop, documents});
    // The user's deselection must survive the later upsert.
    repository.deselectRoot(desktop.id);
    // Sets values that only the stored row has, so the test can tell whether the upsert overwrote
    // them.
    exec(
        "UPDATE icloud_scan_roots SET last_scanned_at = 5, bookmark_data = x'AB' WHERE path = "
        "'/home/ada/Cloud'");

    // The next launch detects the same folders with fresh ids; one now has another name and kind.
    auto renamed = detectedRoot("/home/ada/Cloud", "Cloud Drive", ICloudScanRootKind::documents);
    // All three roots come with new ids; the first also has a new name and kind.
    repository.upsertDetectedRoots(
        {renamed, detectedRoot(desktop.path, "Desktop", ICloudScanRootKind::desktop),
         detectedRoot(documents.path, "Documents", ICloudScanRootKind::documents)});

    const auto all = repository.fetchRoots(true);
    // Three rows, not six: each path maps to one row.
    ASSERT_EQ(all.size(), 3u);
    std::map<std::string, ICloudScanRoot> byPath;
    for (const auto& root : all) byPath[root.path] = root;
    const auto& updated = byPath.at("/home/ada/Cloud");
    // The stored id wins over the fresh one, along with createdAt, lastScannedAt and the bookmark,
    // while name and kind take the newly detected values.
    EXPECT_EQ(updated.id, drive.id);
    EXPECT_EQ(updated.displayName, "Cloud Drive");
    EXPECT_EQ(updated.kind, ICloudScanRootKind::documents);
    EXPECT_EQ(updated.lastScannedAt, Date(5));
    EXPECT_EQ(updated.bookmarkData, Bytes{0xAB});
    EXPECT_EQ(updated.createdAt, drive.createdAt);
    EXPECT_EQ(byPath.at(desktop.path).id, desktop.id);
    EXPECT_FALSE(byPath.at(desktop.path).isSelected);

    // With false only selected roots come back, so the deselected desktop is missing and two roots
    // remain.
    const auto selected = repository.fetchRoots(false);
    EXPECT_EQ(selected.size(), 2u);
    EXPECT_TRUE(std::none_of(selected.begin(), selected.end(),
                             [&](const auto& r) { return r.id == desktop.id; }));
}

// A path first added by the user and later detected keeps its one row and its original id, and
// becomes detected with the detected kind.
TEST_F(ICloudScanRepositoryTest, UpsertMarksAStoredUserFolderAsDetected) {
    const auto added = repository.addUserRoot("/home/ada/Documents", "Documents", std::nullopt);
    repository.upsertDetectedRoots(
        {detectedRoot("/home/ada/Documents", "Documents", ICloudScanRootKind::documents)});
    const auto roots = repository.fetchRoots(true);
    ASSERT_EQ(roots.size(), 1u);
    EXPECT_EQ(roots[0].id, added.id);
    EXPECT_TRUE(roots[0].isDetected);
    EXPECT_EQ(roots[0].kind, ICloudScanRootKind::documents);
}

// The value returned by addUserRoot describes a brand-new root, but when the path already exists
// the stored row merges into the existing one. The returned object and what fetchRoots later reads
// therefore differ.
TEST_F(ICloudScanRepositoryTest, AddingADetectedFolderMakesItASelectedUserRootWithANewReturnedId) {
    const auto desktop = detectedRoot("/home/ada/Desktop", "Desktop", ICloudScanRootKind::desktop);
    repository.upsertDetectedRoots({desktop});
    repository.deselectRoot(desktop.id);
    // Gives the stored row a scan time that the returned value cannot know about.
    exec("UPDATE icloud_scan_roots SET last_scanned_at = 9");

    const Bytes bookmark{1, 2, 3};
    // The trailing slash is trimmed before the path is matched against the detected row.
    const auto returned = repository.addUserRoot("/home/ada/Desktop/", "My Desktop", bookmark);
    EXPECT_NE(returned.id, desktop.id);
    EXPECT_EQ(returned.path, "/home/ada/Desktop");
    EXPECT_EQ(returned.kind, ICloudScanRootKind::userSelected);
    EXPECT_FALSE(returned.isDetected);
    EXPECT_TRUE(returned.isSelected);
    // createdAt in the returned value comes from the fixture's clock, not from the existing row.
    EXPECT_EQ(returned.createdAt, Date(1'765'000'000.5));
    EXPECT_FALSE(returned.lastScannedAt);

    const auto roots = repository.fetchRoots(false);
    ASSERT_EQ(roots.size(), 1u);
    // The stored row keeps its id, createdAt, lastScannedAt and detected flag, takes the new name,
    // the bookmark and the userSelected kind, and is selected again after the earlier deselect.
    const ICloudScanRoot expected{.id = desktop.id,
                                  .path = "/home/ada/Desktop",
                                  .displayName = "My Desktop",
                                  .kind = ICloudScanRootKind::userSelected,
                                  .isDetected = true,
                                  .isSelected = true,
                                  .bookmarkData = bookmark,
                                  .createdAt = desktop.createdAt,
                                  .lastScannedAt = Date(9)};
    EXPECT_EQ(roots[0], expected);

    // Adding it again without a bookmark replaces the stored bookmark with none.
    repository.addUserRoot("/home/ada/Desktop", "My Desktop", std::nullopt);
    // The bookmark is written as given on every add, so an absent one clears the stored value.
    EXPECT_FALSE(repository.fetchRoots(false).at(0).bookmarkData);
}

// Standardizing drops trailing and doubled slashes, resolves "." and "..", and leaves the root
// path "/" unchanged.
TEST_F(ICloudScanRepositoryTest, AddedPathsAreStandardizedSoSpellingsOfOneFolderShareARow) {
    struct Case {
        std::string given;
        std::string stored;
    };
    const std::vector<Case> cases = {
        {"/home/ada/Trips", "/home/ada/Trips"},    {"/home/ada/Trips/", "/home/ada/Trips"},
        {"/home/ada/./Trips", "/home/ada/Trips"},  {"/home/ada/x/../Trips", "/home/ada/Trips"},
        {"/home//ada/Trips//", "/home/ada/Trips"}, {"/", "/"},
    };
    // Every call reuses the stored row when the standardized path already exists, so the first
    // five cases share one row.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.given);
        EXPECT_EQ(repository.addUserRoot(c.given, "Trips", std::nullopt).path, c.stored);
    }
    // Two rows: one for "/home/ada/Trips" and one for "/".
    EXPECT_EQ(count("SELECT count(*) FROM icloud_scan_roots"), 2);
}

// The expected list shows three sort keys: detected roots before user roots, then the stored kind
// text (desktop, then documents, then iCloudDrive), then display name.
TEST_F(ICloudScanRepositoryTest, RootsComeDetectedFirstThenByRawKindThenByName) {
    repository.addUserRoot("/b", "Beta", std::nullopt);
    repository.addUserRoot("/a", "Alpha", std::nullopt);
    repository.upsertDetectedRoots({
        detectedRoot("/cloud", "iCloud Drive", ICloudScanRootKind::iCloudDrive),
        detectedRoot("/docs2", "Documents", ICloudScanRootKind::documents),
        detectedRoot("/desk", "Desktop", ICloudScanRootKind::desktop),
        detectedRoot("/docs1", "Aardvark", ICloudScanRootKind::documents),
    });
    std::vector<std::string> paths;
    for (const auto& root : repository.fetchRoots(false)) paths.push_back(root.path);
    // Within documents, "Aardvark" at /docs1 sorts before "Documents" at /docs2 by name. The two
    // user roots share the userSelected kind, so "Alpha" at /a precedes "Beta" at /b.
    EXPECT_EQ(paths, (std::vector<std::string>{"/desk", "/docs1", "/docs2", "/cloud", "/a", "/b"}));
}

TEST_F(ICloudScanRepositoryTest, ScanRoundTripsWithEveryFieldAndWithAbsentValuesAsNull) {
    const Uuid runID = storedRun(100, 200);
    const Uuid rootID = Uuid::random();
    auto full = fileResult(runID, rootID, "full.txt", ICloudFileState::waitingToDownload);
    full.confidence = ConfidenceLevel::likely;
    // Nine billion exceeds the 32-bit range (about 4.29 billion), so this checks that file sizes
    // are stored and read as 64-bit values.
    full.fileSize = 9'000'000'000;
    auto bare = fileResult(runID, rootID, "bare", ICloudFileState::excluded);
    bare.isDirectory = true;
    bare.fileSize.reset();
    bare.modifiedAt.reset();

    ICloudDriveScanSummary summary = summaryOf(runID, 200.5, {full, bare});
    summary.status = ScanRunStatus::limitReached;
    summary.limitReached = true;
    // Results are passed separately from the summary, and these two are read back exactly.
    repository.insert(summary, {full, bare});

    EXPECT_EQ(repository.fetchLatestSummary(), summary);
    EXPECT_EQ(repository.fetchLatestScanRunID(), runID);
    // fetchFileResults orders by path: "/data/bare" sorts before "/data/full.txt", so the order is
    // reversed from insertion.
    EXPECT_EQ(repository.fetchFileResults(runID, std::nullopt),
              (std::vector<ICloudFileScanResult>{bare, full}));
    EXPECT_EQ(count("SELECT count(*) FROM icloud_file_results WHERE file_size IS NULL AND "
                    "modified_at IS NULL AND "
                    "is_directory = 1 AND state = 'excluded'"),
              1);

    // A run without completion ranks by its start time, 300, which beats the completed run's 200,
    // so its summary becomes the latest.
    const Uuid interimRun = storedRun(300, std::nullopt);
    const auto interim = summaryOf(interimRun, std::nullopt, {});
    repository.insert(interim, {});
    EXPECT_EQ(repository.fetchLatestSummary(), interim);
    // The interim summary stores its missing completion time as NULL.
    EXPECT_EQ(count("SELECT count(*) FROM icloud_scan_summaries WHERE completed_at IS NULL"), 1);
}

// insert returns without throwing and writes neither the summary nor the results when the summary
// lacks a run id.
TEST_F(ICloudScanRepositoryTest, ASummaryWithoutScanRunIdStoresNothing) {
    const Uuid runID = storedRun(100, 200);
    const auto result = fileResult(runID, Uuid::random(), "a");
    auto summary = summaryOf(runID, 200, {result});
    summary.scanRunID.reset();
    repository.insert(summary, {result});
    EXPECT_EQ(count("SELECT count(*) FROM icloud_scan_summaries"), 0);
    EXPECT_EQ(count("SELECT count(*) FROM icloud_file_results"), 0);
    EXPECT_FALSE(repository.fetchLatestSummary());
}

// A second insert for the same run replaces both the summary and the whole result set, so "a" and
// "b" are gone and only "c" remains.
TEST_F(ICloudScanRepositoryTest, StoringARunTwiceLeavesOneSummaryAndOneSetOfResults) {
    const Uuid runID = storedRun(100, 200);
    const Uuid rootID = Uuid::random();
    const std::vector<ICloudFileScanResult> first = {fileResult(runID, rootID, "a"),
                                                     fileResult(runID, rootID, "b")};
    repository.insert(summaryOf(runID, 200, first), first);
    const std::vector<ICloudFileScanResult> second = {fileResult(runID, rootID, "c")};
    repository.insert(summaryOf(runID, 210, second), second);

    EXPECT_EQ(count("SELECT count(*) FROM icloud_scan_summaries"), 1);
    EXPECT_EQ(repository.fetchLatestSummary()->completedAt, Date(210));
    EXPECT_EQ(repository.fetchFileResults(runID, std::nullopt), second);
}

// Roots are stamped only when their id appears in at least one result. The stamp is the summary's
// completedAt, 200.25, not the run's 200.
TEST_F(ICloudScanRepositoryTest, OnlyRootsThatProducedResultsAreStampedAndOnlyWithACompletionTime) {
    const auto scanned = repository.addUserRoot("/scanned", "Scanned", std::nullopt);
    const auto alsoScanned = repository.addUserRoot("/also", "Also", std::nullopt);
    repository.addUserRoot("/quiet", "Quiet", std::nullopt);
    // /quiet has no results in the run, so its earlier value 50 must stay.
    exec("UPDATE icloud_scan_roots SET last_scanned_at = 50 WHERE path = '/quiet'");

    const Uuid runID = storedRun(100, 200);
    const std::vector<ICloudFileScanResult> results = {fileResult(runID, scanned.id, "a"),
                                                       fileResult(runID, alsoScanned.id, "b"),
                                                       fileResult(runID, scanned.id, "c")};
    repository.insert(summaryOf(runID, 200.25, results), results);

    std::map<std::string, std::optional<Date>> stamps;
    for (const auto& root : repository.fetchRoots(true)) stamps[root.path] = root.lastScannedAt;
    EXPECT_EQ(stamps.at("/scanned"), Date(200.25));
    EXPECT_EQ(stamps.at("/also"), Date(200.25));
    EXPECT_EQ(stamps.at("/quiet"), Date(50));

    // This run's summary has no completion time, so inserting it stamps nothing and /scanned keeps
    // 200.25.
    const Uuid unfinished = storedRun(300, std::nullopt);
    const std::vector<ICloudFileScanResult> more = {fileResult(unfinished, scanned.id, "d")};
    repository.insert(summaryOf(unfinished, std::nullopt, more), more);
    for (const auto& root : repository.fetchRoots(true)) stamps[root.path] = root.lastScannedAt;
    EXPECT_EQ(stamps.at("/scanned"), Date(200.25));
}

// The run stored later, with start 500 and end 600, is the latest for ScanRepository. It has no
// summary, so the repository under test still treats the earlier run as latest and reads that
// run's results.
TEST_F(ICloudScanRepositoryTest, ARunWithoutSummaryDoesNotChangeTheLatestSummaryOrResults) {
    const Uuid runID = storedRun(100, 200);
    const std::vector<ICloudFileScanResult> results = {fileResult(runID, Uuid::random(), "a")};
    repository.insert(summaryOf(runID, 200, results), results);

    const Uuid failedRun = storedRun(500, 600);
    EXPECT_EQ(scans.fetchLatestScanRun()->id, failedRun);
    EXPECT_EQ(repository.fetchLatestScanRunID(), runID);
    EXPECT_EQ(repository.fetchLatestSummary()->scanRunID, runID);
    EXPECT_EQ(repository.fetchRecentFileResults(100), results);
    EXPECT_EQ(repository.fetchLatestFileResults(std::nullopt), results);
}

// With empty tables the optionals come back empty and the lists come back empty rather than
// throwing.
TEST_F(ICloudScanRepositoryTest, NothingStoredGivesNothingBack) {
    EXPECT_FALSE(repository.fetchLatestScanRunID());
    EXPECT_FALSE(repository.fetchLatestSummary());
    EXPECT_TRUE(repository.fetchRecentFileResults(100).empty());
    EXPECT_TRUE(repository.fetchLatestFileResults(10).empty());
    EXPECT_TRUE(repository.fetchRoots(true).empty());
}

// The ranking uses the run's own times from scan_runs: the summaries here carry no completion
// time, yet finishedLast ranks by its stored end 900.
TEST_F(ICloudScanRepositoryTest, LatestIsTheGreatestCompletionOrElseStartTimeOfARunWithSummary) {
    const Uuid finishedLast = storedRun(100, 900);
    const Uuid startedLater = storedRun(500, std::nullopt);
    const Uuid startedLatest = storedRun(950, std::nullopt);
    // Both runs get summaries. finishedLast ranks at 900 (its completion) and startedLater at 500
    // (its start, as it never completed), so 900 wins.
    for (const Uuid& id : {finishedLast, startedLater}) {
        const std::vector<ICloudFileScanResult> results = {fileResult(id, Uuid::random(), "x")};
        repository.insert(summaryOf(id, std::nullopt, results), results);
    }
    EXPECT_EQ(repository.fetchLatestScanRunID(), finishedLast);
    // startedLatest ranks at 950, its start, which beats 900. Only runs with a summary compete, so
    // storing it in scan_runs alone was not enough.
    repository.insert(summaryOf(startedLatest, std::nullopt, {}), {});
    EXPECT_EQ(repository.fetchLatestScanRunID(), startedLatest);
    // The latest run has no results, and older runs' results are not used as a fallback.
    EXPECT_TRUE(repository.fetchRecentFileResults(100).empty());
}

TEST_F(ICloudScanRepositoryTest, RecentResultsPutAttentionFirstThenNameAndStopAtTheLimit) {
    using S = ICloudFileState;
    // The older run's sync issue "0 old" would sort first if older runs were read, so its absence
    // shows that only the latest run counts.
    const Uuid olderRun = storedRun(10, 20);
    const std::vector<ICloudFileScanResult> old = {
        fileResult(olderRun, Uuid::random(), "0 old", S::possibleSyncIssue)};
    repository.insert(summaryOf(olderRun, 20, old), old);

    const Uuid runID = storedRun(100, 200);
    const Uuid rootID = Uuid::random();
    std::vector<ICloudFileScanResult> results;
    // 150 rows: 3 sync issues, 2 uploads, 2 downloads, 2 cloud-only, 2 unknown, and the rest
    // local, downloaded or excluded, stored in an order that is neither rank nor name.
    const std::vector<std::pair<std::string, S>> attention = {
        {"z issue", S::possibleSyncIssue},
        {"b issue", S::possibleSyncIssue},
        {"m issue", S::possibleSyncIssue},
        {"y upload", S::waitingToUpload},
        {"a upload", S::waitingToUpload},
        {"x download", S::waitingToDownload},
        {"c download", S::waitingToDownload},
        {"w cloud", S::cloudOnly},
        {"d cloud", S::cloudOnly},
        {"v unknown", S::unknown},
        {"e unknown", S::unknown},
    };
    // Indices 149 down to 11 give 139 rows in descending order, and the 11 attention rows bring
    // the total to 150. "%03d" zero-pads, so name order matches number order, for example "file
    // 011" before "file 099" before "file 100".
    for (int i = 149; i >= 11; --i) {
        // The three remaining states cycle with the index, yet the expected order below runs "file
        // 011" to "file 099" without gaps. These states therefore share one rank and sort by name
        // alone.
        const S state = i % 3 == 0 ? S::localCurrent : i % 3 == 1 ? S::downloaded : S::excluded;
        char name[16];
        std::snprintf(name, sizeof name, "file %03d", i);
        results.push_back(fileResult(runID, rootID, name, state));
    }
    for (const auto& [name, state] : attention)
        results.push_back(fileResult(runID, rootID, name, state));
    ASSERT_EQ(results.size(), 150u);
    repository.insert(summaryOf(runID, 200, results), results);

    const auto recent = repository.fetchRecentFileResults(100);
    // The limit cuts 150 rows to 100: 11 attention rows, then 89 others from "file 011" through
    // "file 099".
    ASSERT_EQ(recent.size(), 100u);
    // The rank order is sync issue, upload, download, cloud-only, unknown, each group sorted by
    // name, so "b issue" precedes "m issue" and "z issue".
    std::vector<std::string> expected = {"b issue",  "m issue",    "z issue",    "a upload",
                                         "y upload", "c download", "x download", "d cloud",
                                         "w cloud",  "e unknown",  "v unknown"};
    for (int i = 11; i < 100; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "file %03d", i);
        expected.push_back(name);
    }
    EXPECT_EQ(names(recent), expected);
    EXPECT_TRUE(std::all_of(recent.begin(), recent.end(),
                            [&](const auto& r) { return r.scanRunID == runID; }));

    EXPECT_EQ(repository.fetchRecentFileResults(2).size(), 2u);
    // A limit of zero gives an empty list rather than all rows.
    EXPECT_TRUE(repository.fetchRecentFileResults(0).empty());
}

TEST_F(ICloudScanRepositoryTest, PagesFilterByStateAndSearchNamesOfTheLatestRunOnly) {
    using S = ICloudFileState;
    // The older run's cloud-only "Report old" would appear in state and name matches if older runs
    // were read, so the counts below exclude it.
    const Uuid olderRun = storedRun(10, 20);
    const std::vector<ICloudFileScanResult> old = {
        fileResult(olderRun, Uuid::random(), "Report old", S::cloudOnly)};
    repository.insert(summaryOf(olderRun, 20, old), old);

    // 250 rows: every fifth cloud-only, the rest local; some names carry LIKE's own
    // wildcards, and two share a name in different folders.
    const Uuid runID = storedRun(100, 200);
    // Indices 0 to 244 give 245 rows: odd indices are "Report", even ones "photo", and multiples
    // of 5 (0, 5, ..., 240) are cloud-only, which is 49 rows. Five more rows make 250.
    const Uuid rootID = Uuid::random();
    std::vector<ICloudFileScanResult> results;
    for (int i = 0; i < 245; ++i) {
        char name[24];
        std::snprintf(name, sizeof name, "%s %03d.txt", i % 2 ? "Report" : "photo", i);
        results.push_back(fileResult(runID, rootID, name, i % 5 ? S::localCurrent : S::cloudOnly));
    }
    for (const char* name : {"100% done.txt", "1000 done.txt", "a_b.txt", "axb.txt"})
        results.push_back(fileResult(runID, rootID, name));
    results.push_back(fileResult(runID, rootID, "a_b.txt"));
    // The duplicate name gets its own path, so both "a_b.txt" rows are stored and both must match.
    results.back().path = "/data/other/a_b.txt";
    repository.insert(summaryOf(runID, 200, results), results);

    struct Case {
        const char* name;
        ICloudFileResultsQuery query;
        std::int64_t matching;
        std::vector<std::string> first;
        std::size_t pageSize;
        std::int64_t offset;
    };
    // The default page size is 100. An offset past the end moves back to the start of the last
    // page: with 250 rows and pages of 100 that is 200, leaving 50 rows. Cloud-only rows rank
    // first, and "Report" sorts before "photo" because uppercase comes first in this order.
    const std::vector<Case> cases{
        {"first page: attention first", {}, 250, {"Report 005.txt", "Report 015.txt"}, 100, 0},
        {"last page", {.offset = 200}, 250, {}, 50, 200},
        {"past the end: back to the last page", {.offset = 900}, 250, {}, 50, 200},
        {"by state", {.state = S::cloudOnly}, 49, {"Report 005.txt"}, 49, 0},
        {"a state no row has", {.state = S::waitingToUpload}, 0, {}, 0, 0},
        {"by name, either case", {.nameContains = "rEpOrT"}, 122, {"Report 005.txt"}, 100, 0},
        {"state and name",
         {.state = S::cloudOnly, .nameContains = "photo 0"},
         10,
         {"photo 000.txt", "photo 010.txt"},
         10,
         0},
        {"percent sign taken literally", {.nameContains = "100%"}, 1, {"100% done.txt"}, 1, 0},
        {"underscore taken literally", {.nameContains = "a_b"}, 2, {"a_b.txt", "a_b.txt"}, 2, 0},
        {"nothing matches", {.nameContains = "zebra"}, 0, {}, 0, 0},
        {"a small page", {.nameContains = "done", .limit = 1}, 2, {"100% done.txt"}, 1, 0},
    };
    // totalCount always counts every row of the latest run, 250, while matchingCount counts only
    // rows passing the filters. Names match regardless of case: "rEpOrT" finds the 122 odd-indexed
    // Report rows. "photo 0" with cloud-only keeps multiples of 10 below 100, giving 10 rows. If
    // "%" or "_" acted as wildcards, "100%" would also match "photo 100.txt" and "1000 done.txt",
    // and "a_b" would match "axb.txt".
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ICloudFileResultsPage page = repository.fetchLatestFileResultsPage(c.query);
        EXPECT_EQ(page.scanRunID, runID);
        EXPECT_EQ(page.totalCount, 250);
        EXPECT_EQ(page.matchingCount, c.matching);
        EXPECT_EQ(page.results.size(), c.pageSize);
        EXPECT_EQ(page.query.offset, c.offset);
        const auto shown = names(page.results);
        ASSERT_GE(shown.size(), c.first.size());
        EXPECT_EQ(std::vector<std::string>(shown.begin(), shown.begin() + c.first.size()), c.first);
    }

    // Walking the pages of a filter meets every matching row once, in the recent order.
    std::vector<Uuid> walked;
    // Every name ends in ".txt", so this filter matches all 250 rows. Pages of 7 have offsets 0,
    // 7, ..., 245, and the last page holds 5 rows.
    ICloudFileResultsQuery query{.nameContains = ".txt", .limit = 7};
    for (;; query.offset += query.limit) {
        const auto page = repository.fetchLatestFileResultsPage(query);
        // At offset 252 the repository moves back to the last page start, 245, so the returned
        // offset differs and the loop stops. Without that adjustment this loop would never end.
        if (page.query.offset != query.offset)
            break;
        for (const auto& r : page.results) walked.push_back(r.id);
    }
    std::vector<Uuid> expected;
    for (const auto& r : repository.fetchRecentFileResults(1000)) expected.push_back(r.id);
    // The paged walk and a single unpaged recent read return the same rows in the same order, so
    // paging neither skips nor repeats rows.
    EXPECT_EQ(walked, expected);

    // A separate empty database uses the constructor without a clock. With no runs stored, the
    // page has no run id and zero counts.
    const auto none = ICloudScanRepository(TallowmereDatabase::inMemory()->queue())
                          .fetchLatestFileResultsPage({});
    EXPECT_FALSE(none.scanRunID);
    EXPECT_EQ(none.totalCount, 0);
    EXPECT_TRUE(none.results.empty());
}

// The later-completed run, 200 versus 20, is the latest, so fetchLatestFileResults(1) reads "a"
// from it rather than "0" from the other run.
TEST_F(ICloudScanRepositoryTest, FileResultsComeByPathWithAnOptionalLimit) {
    const Uuid runID = storedRun(100, 200);
    const Uuid otherRun = storedRun(10, 20);
    const Uuid rootID = Uuid::random();
    const std::vector<ICloudFileScanResult> results = {fileResult(runID, rootID, "c"),
                                                       fileResult(runID, rootID, "a"),
                                                       fileResult(runID, rootID, "b")};
    repository.insert(summaryOf(runID, 200, results), results);
    const std::vector<ICloudFileScanResult> other = {fileResult(otherRun, rootID, "0")};
    repository.insert(summaryOf(otherRun, 20, other), other);

    // Results come back ordered by path, whatever order they were inserted in.
    EXPECT_EQ(names(repository.fetchFileResults(runID, std::nullopt)),
              (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(names(repository.fetchFileResults(runID, 2)), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(names(repository.fetchLatestFileResults(1)), (std::vector<std::string>{"a"}));
    EXPECT_EQ(names(repository.fetchFileResults(otherRun, std::nullopt)),
              (std::vector<std::string>{"0"}));
}

TEST_F(ICloudScanRepositoryTest, UnparsableStoredTextReadsAsTheFallbacks) {
    const Uuid runID = storedRun(100, 200);
    repository.insert(summaryOf(runID, 200, {}), {});
    // The VALUES list has no column names, so it relies on the table's column order. It plants an
    // id, a root id, a state and a confidence that cannot be parsed.
    exec("INSERT INTO icloud_file_results VALUES ('bad', '" + runID.toString() +
         "', 'also bad', '/p', 'p', 0, NULL, NULL, 'floating', 'certain', 'r', 1)");
    exec(
        "INSERT INTO icloud_scan_roots VALUES ('nope', '/r', 'r', 'network', 1, 1, NULL, 1, NULL)");

    const auto results = repository.fetchRecentFileResults(10);
    ASSERT_EQ(results.size(), 1u);
    // An unparsable id reads as some non-nil UUID rather than the nil value; the run id, which is
    // valid, reads as stored.
    EXPECT_NE(results[0].id, Uuid());
    EXPECT_EQ(results[0].scanRunID, runID);
    EXPECT_NE(results[0].rootID, Uuid());
    EXPECT_EQ(results[0].state, ICloudFileState::unknown);
    EXPECT_EQ(results[0].confidence, ConfidenceLevel::unknown);

    const auto roots = repository.fetchRoots(true);
    ASSERT_EQ(roots.size(), 1u);
    EXPECT_NE(roots[0].id, Uuid());
    // An unknown kind text falls back to userSelected, while unknown state and confidence texts
    // fall back to unknown.
    EXPECT_EQ(roots[0].kind, ICloudScanRootKind::userSelected);

    // A run whose stored id is not a UUID: its summary reads with no run id, and no
    // latest run id (so no recent results) can be named.
    exec(
        "INSERT INTO scan_runs (id, trigger, started_at, completed_at, overall_state, "
        "safety_score) "
        "VALUES ('garbage', 'manual', 1, 900, 'unknown', 0)");
    // The planted run completed at 900, later than the valid run's 200, so it becomes the latest
    // and hides the valid run.
    exec(
        "INSERT INTO icloud_scan_summaries VALUES ('garbage', 900, 'exploded', 1, 0, 0, 0, 0, 0, "
        "0, 0, 1, 0, 0)");
    const auto summary = repository.fetchLatestSummary();
    ASSERT_TRUE(summary);
    EXPECT_FALSE(summary->scanRunID);
    // An unparsable status reads as completed.
    EXPECT_EQ(summary->status, ScanRunStatus::completed);
    EXPECT_EQ(summary->unknownCount, 1);
    EXPECT_FALSE(repository.fetchLatestScanRunID());
    EXPECT_TRUE(repository.fetchRecentFileResults(10).empty());
}

// The duplicate id fails on the fourth insert, after three results were written, so these checks
// show that the summary, those results and the root stamp are all undone.
TEST_F(ICloudScanRepositoryTest, AFailingResultInsertRollsBackTheWholeScan) {
    const auto root = repository.addUserRoot("/root", "Root", std::nullopt);
    const Uuid runID = storedRun(100, 200);
    std::vector<ICloudFileScanResult> results;
    for (const char* name : {"a", "b", "c", "d"})
        results.push_back(fileResult(runID, root.id, name));
    results[3].id = results[1].id;  // the fourth insert breaks the primary key

    EXPECT_THROW(repository.insert(summaryOf(runID, 200, results), results), DatabaseError);
    EXPECT_EQ(count("SELECT count(*) FROM icloud_scan_summaries"), 0);
    EXPECT_EQ(count("SELECT count(*) FROM icloud_file_results"), 0);
    EXPECT_FALSE(repository.fetchRoots(true).at(0).lastScannedAt);

    // Storing the run again fails the same way and leaves the earlier stored version whole.
    const std::vector<ICloudFileScanResult> good = {fileResult(runID, root.id, "kept")};
    // A successful store at 150 stamps the root and becomes the version the next failed store must
    // leave untouched.
    repository.insert(summaryOf(runID, 150, good), good);
    // Removing the earlier results and summary happens inside the same failing transaction, so it
    // is undone as well.
    EXPECT_THROW(repository.insert(summaryOf(runID, 200, results), results), DatabaseError);
    EXPECT_EQ(repository.fetchLatestSummary()->completedAt, Date(150));
    EXPECT_EQ(repository.fetchFileResults(runID, std::nullopt), good);
    EXPECT_EQ(repository.fetchRoots(true).at(0).lastScannedAt, Date(150));
}

// The run id was never stored in scan_runs, so the summary insert throws and no results remain.
TEST_F(ICloudScanRepositoryTest, ASummaryOfARunThatIsNotStoredFails) {
    const Uuid unknownRun = Uuid::random();
    const std::vector<ICloudFileScanResult> results = {fileResult(unknownRun, Uuid::random(), "a")};
    EXPECT_THROW(repository.insert(summaryOf(unknownRun, 200, results), results), DatabaseError);
    EXPECT_EQ(count("SELECT count(*) FROM icloud_file_results"), 0);
}

}  // namespace
}  // namespace tallowmere
