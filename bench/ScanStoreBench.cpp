/*
 * Measures how fast the scan store writes and reads 50,000 file results, with the sqlite3
 * command-line tool doing the same work as the reference. makeScan builds one scan in memory with
 * seeded names, states and sizes, and writePeerScript turns the same rows into a SQL script. Each
 * round prepares two fresh database files alike with prepareDatabase and fills one through
 * ICloudScanRepository and one through sqlite3. runResultsSearchBench then reopens the last
 * round's files, so it has to run after those rounds, and times a name search and the deepest
 * page. Each figure is a best of kRounds, printed only after the row counts check out.
 */
#include "bench/ScanStoreBench.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <random>
#include <sstream>

#include "bench/BenchSupport.h"
#include "persistence/ICloudScanRepository.h"
#include "persistence/ScanRepository.h"
#include "persistence/TallowmereDatabase.h"

namespace tallowmere::bench {
namespace {

// Rows per scan; the counts the search bench expects follow from it.
constexpr int kRows = 50'000;
constexpr int kRounds = 3;

// Everything one stored scan needs: the run row, its roots, the per-file results and the summary
// counted from them.
struct ScanData {
    ScanRun run;
    std::vector<ICloudScanRoot> roots;
    std::vector<ICloudFileScanResult> results;
    ICloudDriveScanSummary summary;
};

// A scan as a real home folder gives it: three roots, nested project folders, a
// spread of sizes, mostly local files with some in every other state.
ScanData makeScan() {
    // Fixed seed, so names, folders, states, sizes and times repeat from run to run; only the
    // Uuid::random ids differ.
    std::mt19937_64 random(42);
    ScanData data;
    // A fixed time in seconds since 1970, so the script and the repository write identical times.
    const Date now(1'765'000'000);
    data.run.id = Uuid::random();
    data.run.startedAt = now;
    data.run.completedAt = now.addingSeconds(95.5);
    data.run.overallState = SafetyState::cloudOnly;
    data.run.safetyScore = 34;
    data.run.scannedItemCount = kRows;

    const char* rootNames[] = {"iCloud Drive", "Desktop", "Documents"};
    const ICloudScanRootKind kinds[] = {ICloudScanRootKind::iCloudDrive,
                                        ICloudScanRootKind::desktop, ICloudScanRootKind::documents};
    // Result i belongs to root i % 3, so the rows are spread evenly over the roots.
    for (int i = 0; i < 3; ++i) {
        data.roots.push_back({Uuid::random(), std::string("/home/ada/Cloud/") + rootNames[i],
                              rootNames[i], kinds[i], true, true, std::nullopt, now, std::nullopt});
    }

    struct StateShare {
        ICloudFileState state;
        ConfidenceLevel confidence;
        const char* reason;
        int weight;
    };
    const StateShare shares[] = {
        {ICloudFileState::localCurrent, ConfidenceLevel::verified,
         "This file appears local and current.", 70},
        {ICloudFileState::downloaded, ConfidenceLevel::verified,
         "This file appears downloaded on this computer.", 10},
        {ICloudFileState::cloudOnly, ConfidenceLevel::likely, "This file may only exist in iCloud.",
         8},
        {ICloudFileState::waitingToUpload, ConfidenceLevel::likely,
         "This item may be waiting to upload.", 3},
        {ICloudFileState::waitingToDownload, ConfidenceLevel::likely,
         "This item may be waiting to download.", 2},
        {ICloudFileState::possibleSyncIssue, ConfidenceLevel::likely,
         "This item reports an iCloud conflict or sync error.", 1},
        {ICloudFileState::excluded, ConfidenceLevel::verified,
         "This item is hidden, a package, or a symbolic link.", 4},
        {ICloudFileState::unknown, ConfidenceLevel::unknown,
         "Tallowmere could not verify this item's iCloud download state.", 2},
    };
    std::vector<int> weights;
    for (const auto& share : shares) weights.push_back(share.weight);
    // The weights sum to 100, so each is a percentage: about 70% of rows come out localCurrent and
    // 1% possibleSyncIssue.
    std::discrete_distribution<int> pickState(weights.begin(), weights.end());
    // Log-normal sizes: the median is e^10 ≈ 22,026 bytes, with a long tail of large files.
    std::lognormal_distribution<double> size(10.0, 2.5);
    const char* extensions[] = {".pdf", ".jpg", ".docx", ".txt", ".png", ".key", ".mov", ".csv"};

    data.results.reserve(kRows);
    for (int i = 0; i < kRows; ++i) {
        const auto& root = data.roots[i % 3];
        const auto& share = shares[pickState(random)];
        char name[64];
        // Zero-padded to five digits: i = 4999 gives "Document 04999", so "document 4999" matches
        // only i = 49,990 to 49,999, ten rows.
        std::snprintf(name, sizeof name, "Document %05d%s", i, extensions[random() % 8]);
        char folder[96];
        std::snprintf(folder, sizeof folder, "/Projects/Project %03d/Drafts %02d/",
                      int(random() % 400), int(random() % 20));
        ICloudFileScanResult result;
        result.id = Uuid::random();
        result.scanRunID = data.run.id;
        result.rootID = root.id;
        result.path = root.path + folder + name;
        result.displayName = name;
        result.isDirectory = false;
        result.fileSize = static_cast<std::int64_t>(size(random));
        // The .125 gives every modification time a fraction; 0.125 is exact in binary and reads
        // back unchanged.
        result.modifiedAt = Date(1'500'000'000 + double(random() % 265'000'000) + 0.125);
        result.state = share.state;
        result.confidence = share.confidence;
        result.reason = share.reason;
        // Scan times step by 1 ms per row, so each row has its own time.
        result.scannedAt = now.addingSeconds(i * 0.001);
        data.results.push_back(std::move(result));
    }
    // The summary is counted from the results themselves, so its counts agree with the rows
    // written.
    data.summary = ICloudDriveScanSummary::make(data.run.id, data.run.completedAt,
                                                ScanRunStatus::completed, false, data.results);
    return data;
}

// A fresh file with the store's schema, the scan run and the roots, as the
// application has them when it stores a scan's results.
std::shared_ptr<TallowmereDatabase> prepareDatabase(const std::filesystem::path& file,
                                                    const ScanData& data) {
    // The run row and the roots go in untimed, before either contender writes, because the summary
    // and the results refer to them.
    auto database = TallowmereDatabase::open(file.string());
    ScanRepository(database->queue()).insert(data.run, {});
    ICloudScanRepository(database->queue()).upsertDetectedRoots(data.roots);
    return database;
}

// SQL string literal with each single quote doubled: it's becomes 'it''s'.
std::string quoted(const std::string& text) {
    std::string out = "'";
    for (const char c : text) {
        out += c;
        if (c == '\'')
            out += '\'';
    }
    return out + "'";
}

std::string real(double value) {
    char text[40];
    // %.17g prints enough significant digits for any double to read back as the same value, so
    // sqlite3 stores the same times as the repository.
    std::snprintf(text, sizeof text, "%.17g", value);
    return text;
}

// The same writes as ICloudScanRepository::insert, as one SQL script for the sqlite3
// tool: foreign keys on, one transaction.
void writePeerScript(const std::filesystem::path& file, const ScanData& data) {
    std::ofstream out(file);
    const auto runID = quoted(data.run.id.toString());
    const auto& s = data.summary;
    // foreign_keys is off by default in the sqlite3 tool; it is switched on so the tool checks the
    // references too.
    out << "PRAGMA foreign_keys = ON;\nBEGIN;\n";
    // INSERT OR REPLACE overwrites any summary already stored for this run id.
    out << "INSERT OR REPLACE INTO icloud_scan_summaries (scan_run_id, completed_at, status, "
           "scanned_item_count, "
           "local_current_count, downloaded_count, cloud_only_count, waiting_to_upload_count, "
           "waiting_to_download_count, possible_sync_issue_count, excluded_count, unknown_count, "
           "limit_reached, "
           "did_modify_files) VALUES ("
        << runID << ", " << real(s.completedAt->secondsSince1970()) << ", 'completed', "
        << s.scannedItemCount << ", " << s.localCurrentCount << ", " << s.downloadedCount << ", "
        << s.cloudOnlyCount << ", " << s.waitingToUploadCount << ", " << s.waitingToDownloadCount
        << ", " << s.possibleSyncIssueCount << ", " << s.excludedCount << ", " << s.unknownCount
        << ", 0, 0);\n";
    // The run's earlier results are removed first, so the script replaces the run's rows as a
    // whole.
    out << "DELETE FROM icloud_file_results WHERE scan_run_id = " << runID << ";\n";
    for (const auto& r : data.results) {
        out << "INSERT INTO icloud_file_results (id, scan_run_id, root_id, path, display_name, "
               "is_directory, "
               "file_size, modified_at, state, confidence, reason, scanned_at) VALUES ("
            << quoted(r.id.toString()) << ", " << runID << ", " << quoted(r.rootID.toString())
            << ", " << quoted(r.path) << ", " << quoted(r.displayName) << ", "
            << (r.isDirectory ? 1 : 0) << ", " << *r.fileSize << ", "
            << real(r.modifiedAt->secondsSince1970()) << ", "
            << quoted(std::string(rawValue(r.state))) << ", "
            << quoted(std::string(rawValue(r.confidence))) << ", " << quoted(r.reason) << ", "
            << real(r.scannedAt.secondsSince1970()) << ");\n";
    }
    // Each root gets the summary's completion time as its last scan time.
    for (const auto& root : data.roots) {
        out << "UPDATE icloud_scan_roots SET last_scanned_at = "
            << real(s.completedAt->secondsSince1970())
            << " WHERE id = " << quoted(root.id.toString()) << ";\n";
    }
    out << "COMMIT;\n";
    // flush returns the stream, which tests false if any earlier write failed.
    if (!out.flush())
        throw std::runtime_error("cannot write the sqlite3 script");
}

std::int64_t rowCount(TallowmereDatabase& database) {
    // Reads through the database's queue; callers compare the count with kRows.
    return database.queue()->read([](SQLite::Database& db) {
        return db.execAndGet("SELECT count(*) FROM icloud_file_results").getInt64();
    });
}

// A search of the results list over the stored rows: the page the screen shows and the
// counts above it, against the sqlite3 tool answering the same two questions from the
// same file (its start-up included). Then the last page of all rows, the deepest read.
void runResultsSearchBench(const std::filesystem::path& folder) {
    // kRounds - 1 picks the files that the last round of runScanStoreBench wrote: with kRounds =
    // 3, ours-2.sqlite and peer-2.sqlite.
    const auto oursFile = folder / ("ours-" + std::to_string(kRounds - 1) + ".sqlite");
    const auto peerFile = folder / ("peer-" + std::to_string(kRounds - 1) + ".sqlite");
    const auto database = TallowmereDatabase::open(oursFile.string());
    const ICloudScanRepository repository(database->queue());
    // Against makeScan's rows this matches the ten names Document 49990 to Document 49999; the
    // script's LIKE is case-insensitive for ASCII, so its lower-case pattern finds the same ten.
    const ICloudFileResultsQuery search{.nameContains = "document 4999"};
    const auto peerScript = folder / "search.sql";
    {
        std::ofstream out(peerScript);
        // The ORDER BY puts possible sync issues first, then waiting to upload, waiting to
        // download, cloud-only and unknown, then every other state, with ties broken by name, path
        // and id.
        out << "SELECT COUNT(*) FROM icloud_file_results WHERE display_name LIKE "
               "'%document 4999%';\n"
               "SELECT * FROM icloud_file_results WHERE display_name LIKE '%document 4999%' "
               "ORDER BY CASE state WHEN 'possibleSyncIssue' THEN 0 WHEN 'waitingToUpload' THEN 1 "
               "WHEN 'waitingToDownload' THEN 2 WHEN 'cloudOnly' THEN 3 WHEN 'unknown' THEN 4 "
               "ELSE 5 END, display_name, path, id LIMIT 100;\n";
    }
    double ours = 1e9;
    double peer = 1e9;
    double lastPage = 1e9;
    for (int round = 0; round < kRounds; ++round) {
        ICloudFileResultsPage page;
        ours = std::min(ours,
                        secondsOf([&] { page = repository.fetchLatestFileResultsPage(search); }));
        // totalCount must be all 50,000 stored rows, and matchingCount and the page must both be
        // the ten matching names.
        if (page.totalCount != kRows || page.matchingCount != 10 || page.results.size() != 10)
            throw std::runtime_error("the results search found the wrong rows");
        peer = std::min(peer, secondsOf([&] {
                            runProgram({"sqlite3", peerFile.string()}, peerScript);
                        }));
        // Multiplied by 1000 so the figure is in milliseconds.
        lastPage = std::min(
            lastPage, 1000 * secondsOf([&] {
                          // offset kRows - 100 = 49,900 asks for the final 100 rows, the page
                          // farthest from the start.
                          page = repository.fetchLatestFileResultsPage({.offset = kRows - 100});
                      }));
        if (page.results.size() != 100)
            throw std::runtime_error("the last page of results is short");
    }
    std::printf("bench results-search-50k: ours %.4f s, sqlite3 %.4f s, ratio %.2f\n", ours, peer,
                ours / peer);
    std::printf("bench results-last-page-50k: %.2f ms\n", lastPage);
}

}  // namespace

void runScanStoreBench() {
    const ScratchFolder scratch("tallowmere-bench-scan");
    // Built once and reused: every round writes the same rows, and the script is written only
    // once.
    const ScanData data = makeScan();
    const auto script = scratch.path() / "peer.sql";
    writePeerScript(script, data);

    // Best of a few rounds, each into a fresh file, so that a busy moment of the
    // machine does not decide the figure.
    double ours = 1e9;
    double peer = 1e9;
    double readMilliseconds = 1e9;
    for (int round = 0; round < kRounds; ++round) {
        // Each round's files are named by round and kept, so the search bench can reopen those of
        // round kRounds - 1.
        const auto oursFile = scratch.path() / ("ours-" + std::to_string(round) + ".sqlite");
        auto database = prepareDatabase(oursFile, data);
        const ICloudScanRepository repository(database->queue());
        // Only insert is timed; opening and preparing the file happen before it.
        ours = std::min(ours, secondsOf([&] { repository.insert(data.summary, data.results); }));
        std::vector<ICloudFileScanResult> recent;
        // Time in milliseconds to read back 100 of the results just written.
        readMilliseconds =
            std::min(readMilliseconds,
                     1000 * secondsOf([&] { recent = repository.fetchRecentFileResults(100); }));
        if (rowCount(*database) != kRows || recent.size() != 100)
            throw std::runtime_error("our store lost rows");

        const auto peerFile = scratch.path() / ("peer-" + std::to_string(round) + ".sqlite");
        // The returned handle is dropped; only the schema, run and roots it writes into the file
        // are needed.
        prepareDatabase(peerFile, data);
        // Includes the sqlite3 tool's start-up and its parsing of the script's 50,000 inserts.
        peer = std::min(peer, secondsOf([&] {
                            runProgram({"sqlite3", peerFile.string()}, script);
                        }));
        // Reopens the file through TallowmereDatabase, so the count is read the same way as for
        // our file.
        if (rowCount(*TallowmereDatabase::open(peerFile.string())) != kRows) {
            throw std::runtime_error("the sqlite3 tool did not store every row");
        }
    }

    std::printf("bench scan-insert-50k: ours %.3f s, sqlite3 %.3f s, ratio %.2f\n", ours, peer,
                ours / peer);
    std::printf("bench scan-read-recent-100: %.2f ms\n", readMilliseconds);
    runResultsSearchBench(scratch.path());
}

}  // namespace tallowmere::bench
