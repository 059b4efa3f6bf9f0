/*
 * Chooses the text of the second-copy finding from the evidence, then wraps it as a secondCopy
 * SafetyFinding. textOf() splits the three cases: no job, a completed copy, and an unfinished job.
 * completedCopyText() checks age, destination, reachability, removability, failed files and
 * verification in that order, and returns at the first that applies. unfinishedCopyText() names
 * the job's state. The stale-window test is also exported for use elsewhere.
 */
#include "core/dashboard/SecondCopyFinding.h"

#include <algorithm>
#include <string>

#include "core/platform/EnumSentence.h"
#include "core/safety/FindingText.h"

namespace tallowmere::SecondCopyFinding {
namespace {

// Being a double, it makes days times seconds compute in floating point, so a large setting cannot
// overflow int.
constexpr double kSecondsPerDay = 86'400;

using S = SafetyState;
using C = ConfidenceLevel;

bool hasCompletedCopy(BackupJobStatus status) {
    // A copy that skipped items still counts as completed.
    return status == BackupJobStatus::completed || status == BackupJobStatus::completedWithSkipped;
}

FindingText outOfDate(int staleAfterDays) {
    // A window below one day is clamped: 0 gives "more than 1 day old.", and 7 gives "more than 7
    // days old."
    const int days = std::max(staleAfterDays, 1);
    return {S::backupStale,
            C::likely,
            "Second copy is out of date",
            "The last completed second copy is more than " + std::to_string(days) +
                (days == 1 ? " day old." : " days old."),
            "Connect your backup drive and copy again.",
            80};
}

// The verification of `job` that ran after its copy completed, if the latest one did.
std::optional<VerificationStatus> verificationOf(const BackupJobSnapshot& job,
                                                 const VerificationRun& run) {
    // A verification of a different job says nothing about this copy.
    if (run.backupJobID != job.id)
        return std::nullopt;
    // Running or never-run verifications count as no result.
    if (run.status != VerificationStatus::verified && run.status != VerificationStatus::failed)
        return std::nullopt;
    // A run that began before the copy last completed checked fewer files than it holds.
    if (job.completedAt && run.startedAt < *job.completedAt)
        return std::nullopt;
    return run.status;
}

FindingText completedCopyText(const Evidence& evidence, Date now, const Formatting& formatting) {
    const BackupJobSnapshot& job = evidence.latestJob;
    // A job with neither time is dated now, so it is never found stale.
    const Date completedAt = job.completedAt.value_or(job.startedAt.value_or(now));
    if (isOlderThanStaleWindow(completedAt, evidence.staleAfterDays, now))
        return outOfDate(evidence.staleAfterDays);

    const auto& destination = evidence.destination;
    // A job without a destination id passes this check whenever some destination is selected.
    if (!destination || (job.destinationID && *job.destinationID != destination->id)) {
        return {S::needsAttention,
                C::likely,
                "Second copy is on another destination",
                "The selected backup destination does not hold the last completed second copy.",
                "Prepare and copy a backup to the selected destination.",
                68};
    }
    // Low storage still counts as reachable, because the copy is there even if space is short.
    if (destination->status != BackupDestinationStatus::connected &&
        destination->status != BackupDestinationStatus::lowStorage) {
        return {S::needsAttention,
                C::likely,
                "Backup drive not available",
                "Tallowmere cannot reach the second copy: the destination is " +
                    lowercaseDisplayName(destination->status) + ".",
                "Reconnect the backup drive, then refresh the destination.",
                66};
    }
    if (!destination->isRemovable) {
        return {S::needsAttention,
                C::likely,
                "Second copy is on the internal disk",
                "The second copy is on the same computer as your files, so it is not a separate "
                "copy.",
                "Copy to an external drive for a real second copy.",
                62};
    }
    // Skipped files are not counted here, only failed and conflicting ones; for example, 2 failed
    // and 1 conflict gives "3 files could not be copied…".
    if (const std::int64_t notCopied = job.failedFiles + job.conflictFiles; notCopied > 0) {
        return {S::needsAttention,
                C::likely,
                "Some files were not copied",
                formatting.count(notCopied) +
                    " files could not be copied or met a different file at the backup path.",
                "Review the manifest items on the Backup Destination screen.",
                64};
    }
    // An empty optional compares unequal to both statuses below, so no matching verification falls
    // through to the "Verify" text.
    const auto verification = verificationOf(job, evidence.latestVerification);
    if (verification == VerificationStatus::failed) {
        return {S::needsAttention,
                C::verified,
                "Second copy failed verification",
                evidence.latestVerification.message,
                "Run full verification, then copy again to replace missing or changed files.",
                84};
    }
    if (verification != VerificationStatus::verified) {
        return {S::needsAttention,
                C::likely,
                "Verify the second copy",
                "The second copy finished copying but has not passed verification yet.",
                "Run a quick or full verification.",
                60};
    }
    return {S::protected_,
            C::verified,
            "Second copy verified",
            "The second copy completed and passed verification. Tallowmere did not modify your "
            "files.",
            "Copy again after major file changes.",
            10};
}

// Reached only for a job that is neither notStarted nor completed.
FindingText unfinishedCopyText(const Evidence& evidence) {
    const BackupJobSnapshot& job = evidence.latestJob;
    switch (job.status) {
        case BackupJobStatus::failed:
            return {S::needsAttention,
                    C::verified,
                    "Second copy failed",
                    job.message,
                    "Check the backup destination, then prepare the backup again.",
                    78};
        case BackupJobStatus::cancelled:
            return {S::needsAttention,
                    C::likely,
                    "Second copy cancelled",
                    "The copy was cancelled before every file was copied. Files already copied "
                    "remain in the Tallowmere backup folder.",
                    "Start the copy again when you are ready.",
                    70};
        case BackupJobStatus::paused:
            return {S::needsAttention,
                    C::likely,
                    "Second copy paused",
                    "The copy was paused before every file was copied.",
                    "Resume the copy to finish the second copy.",
                    66};
        case BackupJobStatus::prepared:
            return {S::needsAttention,
                    C::likely,
                    "Start the second copy",
                    "A backup is prepared, but its files have not been copied yet.",
                    "Start the copy on the Backup Destination screen.",
                    64};
        default:
            break;
    }
    // The remaining statuses are taken as running; without a live copy or prepare, such a job was
    // interrupted.
    if (!evidence.copyInProgress) {
        return {S::needsAttention,
                C::likely,
                "Second copy interrupted",
                "The copy stopped before it finished. Files already copied remain in the "
                "Tallowmere backup folder.",
                "Start the copy again to continue from the remaining files.",
                74};
    }
    return {S::needsAttention,
            C::likely,
            "Second copy in progress",
            "Tallowmere is copying eligible local files to the backup destination.",
            "Let the copy finish, then run verification.",
            40};
}

// The order matters: no job first, then a completed latest job, then an old earlier copy, and only
// then the unfinished job's own state.
FindingText textOf(const Evidence& evidence, Date now, const Formatting& formatting) {
    const BackupJobStatus status = evidence.latestJob.status;
    if (status == BackupJobStatus::notStarted) {
        return {S::backupStale,
                C::likely,
                "Create first second copy",
                "Your first copied second copy has not been created yet.",
                "Choose a backup destination and prepare a first backup.",
                80};
    }
    if (hasCompletedCopy(status))
        return completedCopyText(evidence, now, formatting);
    // A new attempt does not make an old copy any younger.
    if (evidence.lastCompletedCopyAt &&
        isOlderThanStaleWindow(*evidence.lastCompletedCopyAt, evidence.staleAfterDays, now)) {
        return outOfDate(evidence.staleAfterDays);
    }
    return unfinishedCopyText(evidence);
}

}  // namespace

bool isOlderThanStaleWindow(Date completedAt, int staleAfterDays, Date now) {
    const int days = std::max(staleAfterDays, 1);
    // The comparison is strict: with 7 days, exactly 604,800 seconds is not stale, while 8 days
    // (691,200 seconds) is.
    return now.secondsSince(completedAt) > days * kSecondsPerDay;
}

SafetyFinding make(const Evidence& evidence, const Uuid& scanRunID, Date createdAt, Date now,
                   const Formatting& formatting) {
    // `now` only drives the age checks; the finding itself is dated `createdAt`.
    return makeFinding(scanRunID, createdAt, SafetyDomain::secondCopy,
                       textOf(evidence, now, formatting));
}

}  // namespace tallowmere::SecondCopyFinding
