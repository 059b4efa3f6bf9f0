#pragma once

#include <optional>

#include "core/platform/Date.h"
#include "core/platform/Formatting.h"
#include "core/safety/SafetyFinding.h"
#include "core/secondcopy/BackupDestination.h"
#include "core/secondcopy/BackupJobSnapshot.h"
#include "core/verification/VerificationRun.h"

// The second-copy finding: what the latest backup job, the last completed copy, the
// latest quick or full verification and the selected destination say about the second
// copy now. Built when a scan is stored and again at every refresh, so that it follows
// the copy instead of the scan. Pure functions.
namespace tallowmere::SecondCopyFinding {

// What the finding is made from, as the application loads it from the store.
struct Evidence {
    // The job saved most recently; status notStarted stands for "no job stored".
    BackupJobSnapshot latestJob{};
    // When the newest job that completed its copy (with or without skipped items)
    // completed; none when no copy ever completed.
    std::optional<Date> lastCompletedCopyAt = std::nullopt;
    // The selected destination.
    std::optional<BackupDestination> destination = std::nullopt;
    // The newest quick or full verification; status notRun stands for "none stored".
    VerificationRun latestVerification{};
    // A copy or prepare of this application is running now; a job stored as running
    // without one was interrupted.
    bool copyInProgress = false;
    // The "backup stale after" setting.
    int staleAfterDays = 7;

    bool operator==(const Evidence&) const = default;
};

// True when more than `staleAfterDays` whole days (a day being 86,400 seconds) have passed
// between `completedAt` and `now`. A window below one day counts as one day.
bool isOlderThanStaleWindow(Date completedAt, int staleAfterDays, Date now);

// The finding, domain secondCopy, with a new random id. First that holds:
//   - no job stored: the placeholder "Create first second copy" (backupStale);
//   - the latest job completed its copy:
//       older than the stale window: backupStale;
//       its destination is not the selected one, is not available, or is not
//         removable: needsAttention;
//       files failed or met conflicts: needsAttention;
//       no verification of this job passed since it completed: needsAttention, with the
//         failed verification's message when one failed;
//       otherwise protected;
//   - an earlier completed copy is older than the stale window: backupStale;
//   - the latest job failed, was cancelled, was interrupted, is paused, prepared or
//     running: needsAttention, saying which (a failed job gives its own message).
SafetyFinding make(const Evidence& evidence, const Uuid& scanRunID, Date createdAt, Date now,
                   const Formatting& formatting);

}  // namespace tallowmere::SecondCopyFinding
