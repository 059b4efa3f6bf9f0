/*
 * Keeps iCloud Drive scan data in SQLite through a shared DatabaseQueue: scan roots, one summary
 * per scan run, and the per-item file results of each run. Each public method runs one lambda
 * through m_queue->write or m_queue->read, and the row helpers in the anonymous namespace turn the
 * current row of a stepped statement into a value by column name. "The latest run" is found by
 * joining summaries to scan_runs and taking the one with the greatest completion or start time.
 * latestScanRunIDText keeps that run's id as stored text, so later queries in the same read
 * compare against exactly the text the file results carry.
 */
#include "persistence/ICloudScanRepository.h"

#include <algorithm>
#include <set>

#include "core/platform/PathStandardizing.h"
#include "persistence/SqlValues.h"

namespace tallowmere {
namespace {

// The run with a summary that finished (or started) last, joined to its scan run.
constexpr const char* kLatestRunOrder =
    " FROM icloud_scan_summaries s JOIN scan_runs r ON r.id = s.scan_run_id "
    "ORDER BY COALESCE(r.completed_at, r.started_at) DESC LIMIT 1";

// Reads columns by name, so the statement must select every listed column, as fetchRoots' SELECT *
// does; call only after executeStep returned true.
ICloudScanRoot rootFromRow(SQLite::Statement& query) {
    return ICloudScanRoot{
        .id = sql::uuidOrRandom(query.getColumn("id")),
        .path = sql::text(query.getColumn("path")),
        .displayName = sql::text(query.getColumn("display_name")),
        .kind = sql::enumOr(query.getColumn("kind"), ICloudScanRootKind::userSelected),
        .isDetected = sql::flag(query.getColumn("is_detected")),
        .isSelected = sql::flag(query.getColumn("is_selected")),
        .bookmarkData = sql::optionalBytes(query.getColumn("bookmark_data")),
        .createdAt = sql::date(query.getColumn("created_at")),
        .lastScannedAt = sql::optionalDate(query.getColumn("last_scanned_at")),
    };
}

// Used with "SELECT s.*", so completed_at here is the summary's own column, not the scan run's,
// even though the run's times decide which row is latest.
ICloudDriveScanSummary summaryFromRow(SQLite::Statement& query) {
    return ICloudDriveScanSummary{
        .scanRunID = sql::optionalUuid(query.getColumn("scan_run_id")),
        .completedAt = sql::optionalDate(query.getColumn("completed_at")),
        .status = sql::enumOr(query.getColumn("status"), ScanRunStatus::completed),
        .scannedItemCount = sql::integer(query.getColumn("scanned_item_count")),
        .localCurrentCount = sql::integer(query.getColumn("local_current_count")),
        .downloadedCount = sql::integer(query.getColumn("downloaded_count")),
        .cloudOnlyCount = sql::integer(query.getColumn("cloud_only_count")),
        .waitingToUploadCount = sql::integer(query.getColumn("waiting_to_upload_count")),
        .waitingToDownloadCount = sql::integer(query.getColumn("waiting_to_download_count")),
        .possibleSyncIssueCount = sql::integer(query.getColumn("possible_sync_issue_count")),
        .excludedCount = sql::integer(query.getColumn("excluded_count")),
        .unknownCount = sql::integer(query.getColumn("unknown_count")),
        .limitReached = sql::flag(query.getColumn("limit_reached")),
        .didModifyFiles = sql::flag(query.getColumn("did_modify_files")),
    };
}

// An unparsable scan_run_id or root_id becomes a fresh random UUID, so such a result read back
// matches no stored run or root.
ICloudFileScanResult fileResultFromRow(SQLite::Statement& query) {
    return ICloudFileScanResult{
        .id = sql::uuidOrRandom(query.getColumn("id")),
        .scanRunID = sql::uuidOrRandom(query.getColumn("scan_run_id")),
        .rootID = sql::uuidOrRandom(query.getColumn("root_id")),
        .path = sql::text(query.getColumn("path")),
        .displayName = sql::text(query.getColumn("display_name")),
        .isDirectory = sql::flag(query.getColumn("is_directory")),
        .fileSize = sql::optionalInteger(query.getColumn("file_size")),
        .modifiedAt = sql::optionalDate(query.getColumn("modified_at")),
        .state = sql::enumOr(query.getColumn("state"), ICloudFileState::unknown),
        .confidence = sql::enumOr(query.getColumn("confidence"), ConfidenceLevel::unknown),
        .reason = sql::text(query.getColumn("reason")),
        .scannedAt = sql::date(query.getColumn("scanned_at")),
    };
}

// Steps until the statement is exhausted; a query with no matching row yields an empty vector,
// never an error.
std::vector<ICloudFileScanResult> fileResultsFromRows(SQLite::Statement& query) {
    std::vector<ICloudFileScanResult> results;
    while (query.executeStep()) results.push_back(fileResultFromRow(query));
    return results;
}

// Rows needing attention first (sync issues, waiting uploads, waiting downloads,
// cloud-only, unknown, the rest), each group by display name, then by path and id so that
// pages never overlap.
constexpr const char* kAttentionFirst =
    " ORDER BY CASE state WHEN 'possibleSyncIssue' THEN 0 WHEN 'waitingToUpload' THEN 1 "
    "WHEN 'waitingToDownload' THEN 2 WHEN 'cloudOnly' THEN 3 WHEN 'unknown' THEN 4 "
    "ELSE 5 END, display_name ASC, path ASC, id ASC";

// LIKE text for "contains `part`", with its own wildcards taken literally.
std::string containsPattern(const std::string& part) {
    // Example: "50%_a" becomes "%50\%\_a%": '5' and '0' pass through, '%' and '_' get a backslash,
    // and the outer '%' pair makes it a substring match; the backslash is the ESCAPE character the
    // page filter declares.
    std::string pattern = "%";
    for (const char c : part) {
        if (c == '%' || c == '_' || c == '\\')
            pattern += '\\';
        pattern += c;
    }
    return pattern + "%";
}

// The stored text of the latest run's id, when it is a UUID. The text itself (not
// its canonical form) is what the run's file results were stored with.
std::optional<std::string> latestScanRunIDText(SQLite::Database& db) {
    // The inner join skips summaries whose scan run row is absent, and LIMIT 1 leaves at most one
    // row.
    SQLite::Statement query(db, std::string("SELECT s.scan_run_id") + kLatestRunOrder);
    if (!query.executeStep())
        return std::nullopt;
    std::string text = query.getColumn(0).getString();
    // Text that is not a UUID makes every latest-run read behave as if no run exists, rather than
    // comparing against an unusable id.
    if (!Uuid::fromString(text))
        return std::nullopt;
    return text;
}

}  // namespace

// A null clock falls back to SystemClock, so m_clock is never null after construction and
// addUserRoot can call it unchecked.
ICloudScanRepository::ICloudScanRepository(std::shared_ptr<DatabaseQueue> queue,
                                           std::shared_ptr<const Clock> clock)
    : m_queue(std::move(queue)),
      m_clock(clock ? std::move(clock) : std::make_shared<const SystemClock>()) {}

void ICloudScanRepository::upsertDetectedRoots(const std::vector<ICloudScanRoot>& roots) const {
    m_queue->write([&](SQLite::Database& db) {
        // Prepared once for all roots; reset and clearBindings before each bind keep one root's
        // values from carrying into the next execution.
        SQLite::Statement upsert(
            db,
            "INSERT INTO icloud_scan_roots (id, path, display_name, kind, is_detected, "
            "is_selected, bookmark_data, created_at, last_scanned_at) "
            "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?) "
            "ON CONFLICT(path) DO UPDATE SET display_name = excluded.display_name, "
            "kind = excluded.kind, is_detected = 1");
        for (const ICloudScanRoot& root : roots) {
            upsert.reset();
            upsert.clearBindings();
            // root.isDetected only reaches newly inserted rows; on a path conflict the stored flag
            // is set to 1 whatever value was passed.
            sql::bindAll(upsert, root.id, root.path, root.displayName, root.kind, root.isDetected,
                         root.isSelected, root.bookmarkData, root.createdAt, root.lastScannedAt);
            upsert.exec();
        }
    });
}

ICloudScanRoot ICloudScanRepository::addUserRoot(const std::string& path,
                                                 const std::string& displayName,
                                                 const std::optional<Bytes>& bookmarkData) const {
    // Standardizing first lets the same folder written in different forms hit ON CONFLICT(path)
    // instead of creating a second row.
    const ICloudScanRoot root{
        .id = Uuid::random(),
        .path = PathStandardizing::standardizedPath(path),
        .displayName = displayName,
        .kind = ICloudScanRootKind::userSelected,
        .isDetected = false,
        .isSelected = true,
        .bookmarkData = bookmarkData,
        .createdAt = m_clock->now(),
        .lastScannedAt = std::nullopt,
    };
    m_queue->write([&](SQLite::Database& db) {
        // On conflict is_selected is forced to 1, so adding a path that was deselected selects it
        // again, and the bookmark is replaced even when bookmarkData is absent, storing NULL.
        SQLite::Statement upsert(
            db,
            "INSERT INTO icloud_scan_roots (id, path, display_name, kind, is_detected, "
            "is_selected, bookmark_data, created_at, last_scanned_at) "
            "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?) "
            "ON CONFLICT(path) DO UPDATE SET display_name = excluded.display_name, "
            "kind = excluded.kind, is_selected = 1, bookmark_data = excluded.bookmark_data");
        sql::bindAll(upsert, root.id, root.path, root.displayName, root.kind, root.isDetected,
                     root.isSelected, root.bookmarkData, root.createdAt, root.lastScannedAt);
        upsert.exec();
    });
    return root;
}

void ICloudScanRepository::deselectRoot(const Uuid& id) const {
    m_queue->write([&](SQLite::Database& db) {
        // An id with no row updates nothing and raises no error.
        SQLite::Statement update(db, "UPDATE icloud_scan_roots SET is_selected = 0 WHERE id = ?");
        sql::bindAll(update, id);
        update.exec();
    });
}

std::vector<ICloudScanRoot> ICloudScanRepository::fetchRoots(bool includeDeselected) const {
    return m_queue->read([&](SQLite::Database& db) {
        // kind ASC sorts by the stored text of the kind, not by the enum's declaration order.
        SQLite::Statement query(db, std::string("SELECT * FROM icloud_scan_roots") +
                                        (includeDeselected ? "" : " WHERE is_selected = 1") +
                                        " ORDER BY is_detected DESC, kind ASC, display_name ASC");
        std::vector<ICloudScanRoot> roots;
        while (query.executeStep()) roots.push_back(rootFromRow(query));
        return roots;
    });
}

void ICloudScanRepository::insert(const ICloudDriveScanSummary& summary,
                                  const std::vector<ICloudFileScanResult>& fileResults) const {
    // Returns before any transaction is opened, so nothing is written, not even the file results.
    if (!summary.scanRunID)
        return;
    const Uuid& scanRunID = *summary.scanRunID;
    m_queue->write([&](SQLite::Database& db) {
        // When the table's key conflicts with a stored summary, INSERT OR REPLACE swaps the whole
        // row, so a second insert for the same run leaves one summary with the new counts.
        SQLite::Statement storeSummary(
            db,
            "INSERT OR REPLACE INTO icloud_scan_summaries (scan_run_id, completed_at, status, "
            "scanned_item_count, "
            "local_current_count, downloaded_count, cloud_only_count, waiting_to_upload_count, "
            "waiting_to_download_count, possible_sync_issue_count, excluded_count, unknown_count, "
            "limit_reached, "
            "did_modify_files) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
        sql::bindAll(storeSummary, scanRunID, summary.completedAt, summary.status,
                     summary.scannedItemCount, summary.localCurrentCount, summary.downloadedCount,
                     summary.cloudOnlyCount, summary.waitingToUploadCount,
                     summary.waitingToDownloadCount, summary.possibleSyncIssueCount,
                     summary.excludedCount, summary.unknownCount, summary.limitReached,
                     summary.didModifyFiles);
        storeSummary.exec();

        // Storing a run twice must not duplicate its items.
        SQLite::Statement clear(db, "DELETE FROM icloud_file_results WHERE scan_run_id = ?");
        sql::bindAll(clear, scanRunID);
        // Must run before the inserts below, otherwise the fresh rows would be removed along with
        // the old ones.
        clear.exec();

        // One prepared statement for every row: a scan can hold 50,000 of them.
        SQLite::Statement insertResult(
            db,
            "INSERT INTO icloud_file_results (id, scan_run_id, root_id, path, "
            "display_name, is_directory, file_size, modified_at, state, confidence, "
            "reason, scanned_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
        // The set keeps each root once, so stamping costs one update per root: 50,000 results from
        // 2 roots mean 2 updates.
        std::set<Uuid> rootIDs;
        for (const ICloudFileScanResult& result : fileResults) {
            insertResult.reset();
            insertResult.clearBindings();
            // Each row is stored under its own result.scanRunID as given; the DELETE above matched
            // only the summary's id.
            sql::bindAll(insertResult, result.id, result.scanRunID, result.rootID, result.path,
                         result.displayName, result.isDirectory, result.fileSize, result.modifiedAt,
                         result.state, result.confidence, result.reason, result.scannedAt);
            insertResult.exec();
            rootIDs.insert(result.rootID);
        }

        // Without a completion time no root's last_scanned_at changes, even for roots that
        // produced results.
        if (summary.completedAt) {
            SQLite::Statement stamp(
                db, "UPDATE icloud_scan_roots SET last_scanned_at = ? WHERE id = ?");
            // A root id with no stored row updates nothing.
            for (const Uuid& rootID : rootIDs) {
                stamp.reset();
                stamp.clearBindings();
                sql::bindAll(stamp, *summary.completedAt, rootID);
                stamp.exec();
            }
        }
    });
}

std::optional<Uuid> ICloudScanRepository::fetchLatestScanRunID() const {
    return m_queue->read([&](SQLite::Database& db) -> std::optional<Uuid> {
        const auto text = latestScanRunIDText(db);
        if (!text)
            return std::nullopt;
        // The text has already passed Uuid::fromString in latestScanRunIDText, so this parse does
        // not fail.
        return Uuid::fromString(*text);
    });
}

std::optional<ICloudDriveScanSummary> ICloudScanRepository::fetchLatestSummary() const {
    return m_queue->read([&](SQLite::Database& db) -> std::optional<ICloudDriveScanSummary> {
        // Selects only the summary's columns; the joined run supplies nothing but the ordering.
        SQLite::Statement query(db, std::string("SELECT s.*") + kLatestRunOrder);
        if (!query.executeStep())
            return std::nullopt;
        return summaryFromRow(query);
    });
}

std::vector<ICloudFileScanResult> ICloudScanRepository::fetchRecentFileResults(
    std::int64_t limit) const {
    return m_queue->read([&](SQLite::Database& db) {
        // The raw stored text is bound instead of a parsed Uuid, so the comparison matches the
        // text the file results were stored with.
        const auto scanRunID = latestScanRunIDText(db);
        if (!scanRunID)
            return std::vector<ICloudFileScanResult>{};
        SQLite::Statement query(db, std::string("SELECT * FROM icloud_file_results WHERE "
                                                "scan_run_id = ?") +
                                        kAttentionFirst + " LIMIT ?");
        // In SQLite a negative LIMIT means no upper bound, so a negative limit returns every row
        // of the run.
        sql::bindAll(query, *scanRunID, limit);
        return fileResultsFromRows(query);
    });
}

std::vector<ICloudFileScanResult> ICloudScanRepository::fetchFileResults(
    const Uuid& scanRunID, std::optional<std::int64_t> limit) const {
    return m_queue->read([&](SQLite::Database& db) {
        std::string text =
            "SELECT * FROM icloud_file_results WHERE scan_run_id = ? ORDER BY path ASC";
        // The LIMIT placeholder is added only when a limit is given, and bound as the second
        // parameter after the run id.
        if (limit)
            text += " LIMIT ?";
        SQLite::Statement query(db, text);
        sql::bindAll(query, scanRunID);
        if (limit)
            sql::bind(query, 2, *limit);
        return fileResultsFromRows(query);
    });
}

std::vector<ICloudFileScanResult> ICloudScanRepository::fetchLatestFileResults(
    std::optional<std::int64_t> limit) const {
    // The id comes from its own read; if a newer run is stored before fetchFileResults reads, the
    // results still belong to the run seen here.
    const auto scanRunID = fetchLatestScanRunID();
    if (!scanRunID)
        return {};
    return fetchFileResults(*scanRunID, limit);
}

ICloudFileResultsPage ICloudScanRepository::fetchLatestFileResultsPage(
    const ICloudFileResultsQuery& query) const {
    return m_queue->read([&](SQLite::Database& db) {
        ICloudFileResultsPage page;
        page.query = query;
        // Clamps the echoed query: limit 0 becomes 1, offset -5 becomes 0; the caller sees the
        // values actually used.
        page.query.limit = std::max<std::int64_t>(query.limit, 1);
        page.query.offset = std::max<std::int64_t>(query.offset, 0);
        const auto scanRunID = latestScanRunIDText(db);
        if (!scanRunID)
            return page;
        // Parses the text validated by latestScanRunIDText, so scanRunID is set whenever a run is
        // found.
        page.scanRunID = Uuid::fromString(*scanRunID);

        SQLite::Statement total(db,
                                "SELECT COUNT(*) FROM icloud_file_results WHERE scan_run_id = ?");
        sql::bindAll(total, *scanRunID);
        // COUNT(*) always yields exactly one row, so the step result needs no check.
        total.executeStep();
        page.totalCount = total.getColumn(0).getInt64();

        // The same filter for the count and the rows: an absent state and an empty name
        // match everything.
        const std::string filter =
            " FROM icloud_file_results WHERE scan_run_id = ?1 AND (?2 IS NULL OR state = ?2) "
            "AND (?3 = '' OR display_name LIKE ?3 ESCAPE '\\')";
        const std::string pattern =
            query.nameContains.empty() ? std::string() : containsPattern(query.nameContains);
        // Numbered parameters ?1 to ?3 let one lambda bind both the count and the row query
        // identically; ?4 and ?5 are bound only on the row query.
        const auto bindFilter = [&](SQLite::Statement& statement) {
            sql::bind(statement, 1, *scanRunID);
            sql::bind(statement, 2, query.state);
            sql::bind(statement, 3, pattern);
        };
        // An unfiltered query matches every row of the run, so the total count is reused instead
        // of counting twice.
        if (query.isFiltered()) {
            SQLite::Statement matching(db, "SELECT COUNT(*)" + filter);
            bindFilter(matching);
            matching.executeStep();
            page.matchingCount = matching.getColumn(0).getInt64();
        } else {
            page.matchingCount = page.totalCount;
        }
        // Example: 25 matches, limit 10, offset 40 gives (25 - 1) / 10 * 10 = 20, the start of the
        // last page holding rows 21 to 25. With no matches the offset stays and the page is empty.
        if (page.matchingCount > 0 && page.query.offset >= page.matchingCount) {
            page.query.offset = (page.matchingCount - 1) / page.query.limit * page.query.limit;
        }

        // The ordering ends with id, so rows never tie and consecutive offsets produce pages that
        // neither overlap nor skip rows.
        SQLite::Statement rows(db, "SELECT *" + filter + kAttentionFirst + " LIMIT ?4 OFFSET ?5");
        bindFilter(rows);
        // Binds the clamped limit and the possibly moved offset, not the caller's original values.
        sql::bind(rows, 4, page.query.limit);
        sql::bind(rows, 5, page.query.offset);
        page.results = fileResultsFromRows(rows);
        return page;
    });
}

}  // namespace tallowmere
