/*
 * Turns dashboard data into the banner's three dates and the four status tiles' titles, symbols,
 * states and details. Each tile's state comes from the first finding of its domain in the
 * snapshot's findings, falling back to unknown when there is none, except for the Verification
 * tile, which is decided by the verification run alone. Each detail helper checks its cases in a
 * fixed order and returns the first that applies, so the earliest matching condition decides the
 * text.
 */
#include "ui/screens/dashboard/DashboardContent.h"

#include <algorithm>

#include "core/dashboard/DestinationQuality.h"
#include "core/photos/PhotosVocabulary.h"

namespace tallowmere::DashboardContent {
namespace {

std::string dateOrNever(const std::optional<Date>& date, const Formatting& formatting) {
    return date ? formatting.dateTime(*date) : std::string("Never");
}

std::string photosDetail(const std::optional<PhotosScanSummary>& summary,
                         const Formatting& formatting) {
    if (!summary)
        return "Photos metadata has not been scanned yet.";
    // With read access the message reports the scanned item count; any other authorization status
    // gets the access message, with no count.
    if (canReadMetadata(summary->authorizationStatus)) {
        return formatting.count(summary->totalAssetCount) +
               " Photos items scanned. Local-original status remains unknown.";
    }
    return "Photos access is needed before Tallowmere can read metadata.";
}

std::string iCloudDetail(const std::optional<ICloudDriveScanSummary>& summary,
                         const Formatting& formatting) {
    if (!summary)
        return "Run a read-only scan to classify local and cloud-only files.";
    // Sync issues come before cloud-only files: 2 possible sync issues and 5 cloud-only files
    // report the sync issue; with neither, 3 local-current and 4 downloaded report 7.
    if (summary->possibleSyncIssueCount > 0)
        return formatting.count(summary->possibleSyncIssueCount) + " item may have a sync issue.";
    if (summary->cloudOnlyCount > 0)
        return formatting.count(summary->cloudOnlyCount) + " files may only exist in iCloud.";
    return formatting.count(summary->localCurrentCount + summary->downloadedCount) +
           " files appear local or downloaded.";
}

// Findings are searched in the snapshot's order, and the pointer is into the snapshot, so it is
// only valid while that snapshot lives.
const SafetyFinding* firstFinding(const DashboardSnapshot& snapshot, SafetyDomain domain) {
    const auto found =
        std::find_if(snapshot.findings.begin(), snapshot.findings.end(),
                     [domain](const SafetyFinding& f) { return f.domain == domain; });
    return found == snapshot.findings.end() ? nullptr : &*found;
}

std::string secondCopyDetail(const StatusInputs& inputs) {
    const DestinationQuality quality =
        makeDestinationQuality(inputs.backupDestination, inputs.allowLocalBackupTestDestination);
    // Any destination that is not ready to use externally shows the quality's own detail, whatever
    // the backup job's state.
    if (quality != DestinationQuality::externalReady)
        return std::string(detail(quality));
    if (inputs.backupSnapshot.status == BackupJobStatus::notStarted)
        return "Destination is ready. Prepare a manifest before copying.";
    // The tile's state is the second-copy finding's; its message explains that state,
    // where the job's own message may be older ("Run verification ..." after it ran).
    if (const SafetyFinding* finding = firstFinding(inputs.snapshot, SafetyDomain::secondCopy))
        return finding->message;
    return inputs.backupSnapshot.message;
}

std::string verificationDetail(const VerificationRun& run) {
    switch (run.status) {
        case VerificationStatus::running:
            return "Verification is running.";
        case VerificationStatus::verified:
            return run.mode == VerificationMode::restoreTest
                       ? "Sample restore test passed."
                       : "Verification passed for the copied files.";
        case VerificationStatus::failed:
            // A failed run shows its own message; not run and unknown fall through to the shared
            // message after the switch, as does a value outside the enumeration.
            return run.message;
        case VerificationStatus::notRun:
        case VerificationStatus::unknown:
            break;
    }
    return "No backup verification has passed yet.";
}

StatusModule module(std::string title, std::string_view symbol, SafetyState state,
                    std::string detail) {
    // The tile's state text is always the state's display name, so the label and the state cannot
    // disagree.
    return {std::move(title), symbol, state, std::string(displayName(state)), std::move(detail)};
}

}  // namespace

std::array<BannerMetric, 3> bannerMetrics(const DashboardSnapshot& snapshot,
                                          const Formatting& formatting) {
    return {{
        {"Last scan", dateOrNever(snapshot.lastScanAt, formatting)},
        {"Last backup", dateOrNever(snapshot.lastBackupAt, formatting)},
        {"Last verified", dateOrNever(snapshot.lastVerificationAt, formatting)},
    }};
}

SafetyState firstFindingState(const DashboardSnapshot& snapshot, SafetyDomain domain) {
    const SafetyFinding* finding = firstFinding(snapshot, domain);
    return finding ? finding->state : SafetyState::unknown;
}

std::optional<SafetyFinding> scanLimitFinding(
    const DashboardSnapshot& snapshot, const std::optional<ICloudDriveScanSummary>& summary) {
    // A finding is returned only when a summary exists and its limit was reached; the iCloud
    // finding is copied out, so the result does not point into the snapshot.
    if (!summary || !summary->limitReached)
        return std::nullopt;
    const SafetyFinding* finding = firstFinding(snapshot, SafetyDomain::iCloudDrive);
    return finding ? std::optional(*finding) : std::nullopt;
}

std::array<StatusModule, 4> statusModules(const StatusInputs& inputs,
                                          const Formatting& formatting) {
    // Only a verified run counts as protected; running, failed, not run and unknown all show as
    // backup stale.
    const SafetyState verificationState =
        inputs.verificationSnapshot.status == VerificationStatus::verified
            ? SafetyState::protected_
            : SafetyState::backupStale;
    return {{
        module("Photos", "photo.on.rectangle",
               firstFindingState(inputs.snapshot, SafetyDomain::photos),
               photosDetail(inputs.photosSummary, formatting)),
        module("iCloud Drive", "icloud",
               firstFindingState(inputs.snapshot, SafetyDomain::iCloudDrive),
               iCloudDetail(inputs.iCloudSummary, formatting)),
        module("Second Copy", "externaldrive",
               firstFindingState(inputs.snapshot, SafetyDomain::secondCopy),
               secondCopyDetail(inputs)),
        module("Verification", "checkmark.seal", verificationState,
               verificationDetail(inputs.verificationSnapshot)),
    }};
}

}  // namespace tallowmere::DashboardContent
