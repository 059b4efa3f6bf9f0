/*
 * Walks the selected scan roots, turns each examined entry into a classified file row or an
 * excluded problem row, and folds the rows into a summary, findings and a scan run record. runScan
 * clears the cancellation flag and hands off to a per-call Scan. Its run method visits the roots
 * in order, and scanRoot resolves each root's bookmark, then drives FileSystem::enumerate with
 * visit as the per-entry callback. Rows go into m_rows and into a running tally; the tally only
 * feeds progress snapshots, while finish rebuilds the summary from the rows. The mutex guards the
 * progress handler and the cancellation flag, the state cancelScan and setProgressHandler share
 * with the scanning thread.
 */
#include "core/icloud/ICloudDriveScanner.h"

#include <utility>

#include "core/icloud/ICloudDriveScanSummary.h"
#include "core/icloud/ICloudFileClassifier.h"
#include "core/icloud/ICloudFileMetadata.h"
#include "core/icloud/ICloudScanFindings.h"
#include "core/platform/PathStandardizing.h"
#include "core/safety/SafetyStatusMapper.h"

namespace tallowmere {
namespace {

constexpr const char* kUnreadableReason = "Tallowmere could not read metadata for this item.";
constexpr const char* kTooDeepReason =
    "This item was skipped because the scan depth safety limit was reached.";
constexpr const char* kUnavailableRootReason = "This scan root was not available.";
constexpr const char* kUnenumerableRootReason = "Tallowmere could not enumerate this folder.";
constexpr const char* kScanningMessage = "Scanning iCloud Drive metadata...";
// Checked in visit after each entry against the tally's scanned-item count, so a snapshot goes out
// when that count is a multiple of this, for example at 50 and 100 rows.
constexpr std::int64_t kProgressEveryRows = 50;
// Row ids are drawn from the generator this many at a time: one call per id would cost a
// fifth of the whole scan.
constexpr std::size_t kIdBatch = 256;

// The counters of a snapshot, from a tally of the rows so far.
ScanProgressSnapshot countsSnapshot(const ICloudDriveScanSummary& tally) {
    // Both the running tally and the final summary pass through here, so live and final counts
    // come from the same fields; the waiting count merges uploads and downloads.
    ScanProgressSnapshot snapshot;
    snapshot.scannedItemCount = tally.scannedItemCount;
    snapshot.localAvailableCount = tally.localAvailableCount();
    snapshot.cloudOnlyCount = tally.cloudOnlyCount;
    snapshot.waitingCount = tally.waitingToUploadCount + tally.waitingToDownloadCount;
    snapshot.possibleIssueCount = tally.possibleSyncIssueCount;
    snapshot.unknownCount = tally.unknownCount;
    snapshot.excludedCount = tally.excludedCount;
    return snapshot;
}

// Completed has no message of its own in the switch and falls through to the shared finished
// message below.
const char* finalMessage(ScanRunStatus status) {
    switch (status) {
        case ScanRunStatus::completed:
            break;
        case ScanRunStatus::cancelled:
            return "Scan cancelled. Tallowmere did not modify your files.";
        case ScanRunStatus::failed:
            return "Scan failed. Tallowmere did not modify your files.";
        case ScanRunStatus::limitReached:
            return "Scan limit reached. Tallowmere did not modify your files.";
    }
    return "Scan finished. Tallowmere did not modify your files.";
}

// Whether an examined entry gets a row, and whether the walk goes into it.
struct RecordingDecision {
    bool recorded = false;
    bool descend = false;
};

// Directories either get one row and are not entered (packages, hidden, links, excluded) or are
// entered with no row of their own; for example, an ordinary folder gives {false, true}, a hidden
// folder {true, false} and a regular file {true, false}.
RecordingDecision decide(const ICloudFileMetadata& m) {
    const bool special = m.isHidden || m.isSymbolicLink || m.isExcludedFromSync;
    if (m.isDirectory) {
        const bool closed = m.isPackage || special;
        return {closed, !closed};
    }
    // Anything else that is neither a regular file nor a link (a socket, a device node) is
    // recorded only when hidden or excluded.
    return {m.isRegularFile || special, false};
}

}  // namespace

// The state of one runScan call. Lives on the scanning thread only.
class ICloudDriveScanner::Scan {
public:
    // Set at most once per scan: visit sets it when it returns stop, run when a cancel lands
    // between roots, and either way the root loop then breaks.
    enum class Stop { none, cancelled, limitReached };

    // The run id is drawn once here, so every row, the summary, the findings and the ScanRun of
    // this call share it.
    Scan(const ICloudDriveScanner& scanner, std::stop_token stopToken)
        : m_scanner(scanner), m_stopToken(std::move(stopToken)), m_scanRunID(Uuid::random()) {}

    // Only roots with isSelected are walked, in the order given. The starting snapshot is
    // published even with none selected; finish then gets false and the iCloud finding asks the
    // user to choose folders.
    SafetyScanResult run(ScanTrigger trigger, const std::vector<ICloudScanRoot>& roots) {
        const Date startedAt = m_scanner.m_clock->now();
        std::vector<const ICloudScanRoot*> selected;
        for (const ICloudScanRoot& root : roots) {
            if (root.isSelected)
                selected.push_back(&root);
        }

        ScanProgressSnapshot starting;
        starting.isRunning = true;
        starting.message =
            selected.empty() ? "No scan roots selected." : "Starting iCloud Drive scan...";
        m_scanner.publish(starting);

        for (std::size_t i = 0; i < selected.size(); ++i) {
            // Checked before each root, so a cancel that arrives between roots stops the scan
            // without opening the next one.
            if (shouldCancel()) {
                m_stop = Stop::cancelled;
                break;
            }
            scanRoot(*selected[i]);
            // With selected roots A, B and C and the limit hit inside B, B becomes partly scanned
            // and C not scanned; the limit finding's text names them.
            if (m_stop == Stop::limitReached) {
                m_unscanned.partlyScanned = selected[i]->displayName;
                for (std::size_t later = i + 1; later < selected.size(); ++later)
                    m_unscanned.notScanned.push_back(selected[later]->displayName);
            }
            if (m_stop != Stop::none)
                break;
        }
        return finish(trigger, startedAt, !selected.empty());
    }

private:
    // Stops the root's scoped access when the root is done, on every way out of it.
    class AccessGuard {
    public:
        // The access object is held by reference; it is the scanner's own m_rootAccess, which
        // outlives every guard.
        AccessGuard(const ScanRootAccess& access, std::string path, bool started)
            : m_access(access), m_path(std::move(path)), m_started(started) {}
        ~AccessGuard() {
            if (m_started && m_access.stopAccessing)
                m_access.stopAccessing(m_path);
        }
        // Not copyable, so stopAccessing cannot run twice for one start.
        AccessGuard(const AccessGuard&) = delete;
        AccessGuard& operator=(const AccessGuard&) = delete;

    private:
        const ScanRootAccess& m_access;
        std::string m_path;
        bool m_started;
    };

    bool shouldCancel() const {
        // Two separate ways to cancel: the flag set by cancelScan from any thread, and the stop
        // token the caller passed to runScan.
        return m_scanner.cancellationRequested() || m_stopToken.stop_requested();
    }

    void scanRoot(const ICloudScanRoot& root) {
        // Set first because addProblemRow reads m_root's id and publishCounts its display name;
        // the first snapshot tells listeners the current root changed.
        m_root = &root;
        publishCounts();

        // A bookmark that no longer resolves is not an error: the stored path is read
        // instead, without scoped access.
        const ScanRootAccess& access = m_scanner.m_rootAccess;
        std::string rootPath;
        bool accessStarted = false;
        std::optional<std::string> resolved;
        if (root.bookmarkData && access.resolveBookmark)
            resolved = access.resolveBookmark(*root.bookmarkData);
        if (resolved) {
            // accessStarted stays false when the callback is missing or reports failure, and then
            // the guard stops nothing.
            accessStarted = access.startAccessing && access.startAccessing(*resolved);
            rootPath = PathStandardizing::standardizedPath(*resolved);
        } else {
            rootPath = PathStandardizing::standardizedPath(root.path);
        }
        // Declared before the existence check, so the early return for a missing root still ends
        // the access. With no resolved bookmark the path is empty and accessStarted false.
        const AccessGuard guard(access, resolved.value_or(std::string()), accessStarted);

        const FileSystem& fileSystem = m_scanner.m_fileSystem;
        // A missing root yields one excluded row under its standardized path and no walk at all.
        if (!fileSystem.exists(rootPath)) {
            addProblemRow(rootPath, kUnavailableRootReason);
            return;
        }
        // visit decides per entry whether to descend; the second callback gets each folder that
        // failed to open, while the returned error covers the root itself and adds one more
        // problem row.
        const std::error_code error = fileSystem.enumerate(
            rootPath, [this](const DirectoryEntry& entry) { return visit(entry); },
            [this](const std::string& path, std::error_code) {
                // Reported folders are not entries: the entry counter stays.
                addProblemRow(path, kUnreadableReason);
            });
        if (error)
            addProblemRow(rootPath, kUnenumerableRootReason);
    }

    // The order matters: cancel, then the entry limit, then depth, then metadata, so a cancelled
    // or over-limit scan records nothing for the entry that triggered the stop. Returning stop
    // ends this root's walk, and run then leaves the root loop.
    WalkAction visit(const DirectoryEntry& entry) {
        if (shouldCancel()) {
            m_stop = Stop::cancelled;
            return WalkAction::stop;
        }
        // Every entry counts, including plain folders that get no row and too-deep items. With
        // maxEntries 1000, entry 1001 stops the scan and gets no row.
        if (++m_entryCount > m_scanner.m_limits.maxEntries) {
            m_stop = Stop::limitReached;
            return WalkAction::stop;
        }
        // The entry's path is the root's joined with one name per level, so its depth is
        // the difference of their component counts.
        if (entry.depth > m_scanner.m_limits.maxDepth) {
            addProblemRow(entry.path, kTooDeepReason);
            return WalkAction::skipDescendants;
        }

        // Starting from skip means unreadable entries and everything that is not an enterable
        // folder are never walked into.
        WalkAction action = WalkAction::skipDescendants;
        if (!entry.values.ok()) {
            addProblemRow(entry.path, kUnreadableReason);
        } else {
            const ResourceValues& values = *entry.values;
            const ICloudFileMetadata metadata = ICloudFileMetadata::fromResourceValues(values);
            const RecordingDecision decision = decide(metadata);
            if (decision.descend)
                action = WalkAction::descend;
            if (decision.recorded)
                addClassifiedRow(entry.path, values, metadata);
        }
        if (m_tally.scannedItemCount % kProgressEveryRows == 0)
            publishCounts();
        return action;
    }

    void addClassifiedRow(const std::string& path, const ResourceValues& values,
                          const ICloudFileMetadata& metadata) {
        // The classifier's state, confidence and reason go straight onto the row.
        ICloudClassification classification = ICloudFileClassifier::classify(metadata);
        // When the resource values carry no name, the last component of the path is shown instead.
        addRow(ICloudFileScanResult{
            .id = nextRowID(),
            .scanRunID = m_scanRunID,
            .rootID = m_root->id,
            .path = path,
            .displayName =
                values.name.empty() ? PathStandardizing::lastPathComponent(path) : values.name,
            .isDirectory = values.isDirectory,
            .fileSize = values.fileSize,
            .modifiedAt = values.contentModificationDate,
            .state = classification.state,
            .confidence = classification.confidence,
            .reason = std::move(classification.reason),
            .scannedAt = m_scanner.m_clock->now(),
        });
    }

    // A row for something that could not be examined: a folder, excluded, with the reason.
    void addProblemRow(const std::string& path, const char* reason) {
        // Nothing was read for these, so size and date stay empty; each one counts in the tally as
        // an excluded item.
        addRow(ICloudFileScanResult{
            .id = nextRowID(),
            .scanRunID = m_scanRunID,
            .rootID = m_root->id,
            .path = path,
            .displayName = PathStandardizing::lastPathComponent(path),
            .isDirectory = true,
            .fileSize = std::nullopt,
            .modifiedAt = std::nullopt,
            .state = ICloudFileState::excluded,
            .confidence = ConfidenceLevel::verified,
            .reason = reason,
            .scannedAt = m_scanner.m_clock->now(),
        });
    }

    Uuid nextRowID() {
        // m_ids starts empty with m_nextID at 0, so the first call fills a batch; the 257th id
        // used triggers the next refill.
        if (m_nextID == m_ids.size()) {
            m_ids.resize(kIdBatch);
            Uuid::fillRandom(m_ids);
            m_nextID = 0;
        }
        return m_ids[m_nextID++];
    }

    void addRow(ICloudFileScanResult row) {
        // The state is counted before the row is moved, while it is still intact.
        m_tally.count(row.state);
        m_rows.push_back(std::move(row));
    }

    // The counts so far, kept as rows are added; the numbers are those of
    // ICloudDriveScanSummary::make over the rows.
    void publishCounts() const {
        // The handler is copied under the mutex and called without it, so a concurrent
        // setProgressHandler or cancelScan cannot block on a slow handler. With no handler, no
        // snapshot is built.
        const ProgressHandler handler = m_scanner.currentHandler();
        if (!handler)
            return;
        ScanProgressSnapshot snapshot = countsSnapshot(m_tally);
        snapshot.isRunning = true;
        snapshot.currentRoot = m_root->displayName;
        snapshot.message = kScanningMessage;
        handler(snapshot);
    }

    // The summary is rebuilt from all rows rather than taken from the tally; the findings get a
    // second clock reading, not completedAt.
    SafetyScanResult finish(ScanTrigger trigger, Date startedAt, bool hasSelectedRoots) {
        const Clock& clock = *m_scanner.m_clock;
        const Date completedAt = clock.now();
        // Only the three stop states map here, so this function never yields a failed status.
        const ScanRunStatus status = m_stop == Stop::cancelled      ? ScanRunStatus::cancelled
                                     : m_stop == Stop::limitReached ? ScanRunStatus::limitReached
                                                                    : ScanRunStatus::completed;
        const bool limitReached = m_stop == Stop::limitReached;
        ICloudDriveScanSummary summary =
            ICloudDriveScanSummary::make(m_scanRunID, completedAt, status, limitReached, m_rows);
        std::vector<SafetyFinding> findings = ICloudScanFindings::makeFindings(
            m_scanRunID, clock.now(), hasSelectedRoots, summary, m_unscanned);
        const SafetyState overallState = SafetyStatusMapper::overallState(findings);

        ScanRun run{
            .id = m_scanRunID,
            .trigger = trigger,
            .startedAt = startedAt,
            .completedAt = completedAt,
            .overallState = overallState,
            .safetyScore = SafetyStatusMapper::score(overallState),
            .status = status,
            .scannedItemCount = summary.scannedItemCount,
            .errorMessage = status == ScanRunStatus::cancelled
                                ? std::optional<std::string>("Scan cancelled by user.")
                                : std::nullopt,
            .limitReached = limitReached,
        };

        // The final snapshot has counts and the limit flag but no current root and no running flag
        // set.
        ScanProgressSnapshot done = countsSnapshot(summary);
        done.limitReached = summary.limitReached;
        done.message = finalMessage(summary.status);
        m_scanner.publish(done);

        // m_rows is moved out, so a Scan gives one result and is not run again.
        return SafetyScanResult{
            .scanRun = std::move(run),
            .findings = std::move(findings),
            .iCloudSummary = std::move(summary),
            .iCloudFileResults = std::move(m_rows),
        };
    }

    const ICloudDriveScanner& m_scanner;
    const std::stop_token m_stopToken;
    const Uuid m_scanRunID;
    const ICloudScanRoot* m_root = nullptr;
    ICloudScanFindings::UnscannedRoots m_unscanned;
    // One counter for the whole scan, not reset per root.
    std::int64_t m_entryCount = 0;
    Stop m_stop = Stop::none;
    std::vector<ICloudFileScanResult> m_rows;
    // A summary object used as a running counter; only count is called on it during the walk.
    ICloudDriveScanSummary m_tally;
    std::vector<Uuid> m_ids;
    // Index of the next unused id in m_ids; equal to its size when the batch is spent.
    std::size_t m_nextID = 0;
};

// A null clock is replaced by the system clock, so m_clock is never null afterwards.
ICloudDriveScanner::ICloudDriveScanner(const FileSystem& fileSystem, ICloudScanLimits limits,
                                       std::shared_ptr<const Clock> clock,
                                       ScanRootAccess rootAccess)
    : m_fileSystem(fileSystem),
      m_limits(limits),
      m_clock(clock ? std::move(clock) : std::make_shared<const SystemClock>()),
      m_rootAccess(std::move(rootAccess)) {}

void ICloudDriveScanner::setProgressHandler(ProgressHandler handler) {
    std::lock_guard lock(m_mutex);
    m_progressHandler = std::move(handler);
}

// Flag and handler are read under one lock; the handler is called outside it. The scan thread only
// notices the flag at its next entry or root, so this snapshot only reports that cancelling has
// begun.
void ICloudDriveScanner::cancelScan() {
    ProgressHandler handler;
    {
        std::lock_guard lock(m_mutex);
        m_cancellationRequested = true;
        handler = m_progressHandler;
    }
    if (!handler)
        return;
    ScanProgressSnapshot snapshot;
    snapshot.isRunning = true;
    snapshot.isCancelling = true;
    snapshot.message = "Cancelling scan...";
    handler(snapshot);
}

SafetyScanResult ICloudDriveScanner::runScan(ScanTrigger trigger,
                                             const std::vector<ICloudScanRoot>& roots,
                                             std::stop_token stopToken) {
    {
        // A request made before this scan started is not meant for it.
        std::lock_guard lock(m_mutex);
        // Each call also builds a fresh Scan, so no rows, counters or ids carry over between runs.
        m_cancellationRequested = false;
    }
    Scan scan(*this, std::move(stopToken));
    return scan.run(trigger, roots);
}

SafetyScanResult ICloudDriveScanner::runScan(ScanTrigger trigger,
                                             const std::vector<ICloudScanRoot>& roots) {
    // A default-constructed stop token has no stop state and never reports a stop, so only
    // cancelScan can end this scan early.
    return runScan(trigger, roots, std::stop_token());
}

bool ICloudDriveScanner::cancellationRequested() const {
    std::lock_guard lock(m_mutex);
    return m_cancellationRequested;
}

ICloudDriveScanner::ProgressHandler ICloudDriveScanner::currentHandler() const {
    std::lock_guard lock(m_mutex);
    return m_progressHandler;
}

void ICloudDriveScanner::publish(const ScanProgressSnapshot& snapshot) const {
    // The handler is fetched again on every publish, so a handler set mid-scan gets the snapshots
    // that follow.
    if (const ProgressHandler handler = currentHandler())
        handler(snapshot);
}

}  // namespace tallowmere
