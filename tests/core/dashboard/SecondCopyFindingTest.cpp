/*
 * Checks what SecondCopyFinding::make reports for each kind of stored second-copy evidence, and
 * when isOlderThanStaleWindow calls a copy stale. verifiedCopy builds the one baseline that comes
 * out protected. Each case then changes one or two fields to reach one outcome, so a change in the
 * order in which make weighs the evidence shows up as a wrong state, title or severity.
 * afterEarlierCopy swaps in a new latest job but keeps an earlier completion time, which lets the
 * job's own status decide the outcome. Every case runs with the same run ID, creation time and
 * clock, and these must come back unchanged in the finding.
 */
#include "core/dashboard/SecondCopyFinding.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/support/StoredStateFixtures.h"

namespace tallowmere {
namespace {

using SecondCopyFinding::Evidence;
using testing::kNow;

// Seconds in one day. All ages here are negative offsets in seconds from the fixed test clock
// kNow.
constexpr double kDay = 86'400;

// A copy that completed a day ago on a connected external drive and passed a full
// verification afterwards: everything a protected second copy needs.
Evidence verifiedCopy() {
    // Each field below is one condition for the protected outcome, and at least one case breaks
    // each of them.
    Evidence e;
    e.destination = testing::externalDrive();
    e.latestJob = testing::jobIn(BackupJobStatus::completed);
    // The job must name the selected destination; the "another destination selected since" case
    // breaks this by changing the destination's ID instead.
    e.latestJob.destinationID = e.destination->id;
    e.latestJob.completedAt = kNow.addingSeconds(-kDay);
    // The earlier completion time matches the job's own here, so only the cases that move one of
    // them on purpose test staleness.
    e.lastCompletedCopyAt = e.latestJob.completedAt;
    e.latestVerification =
        testing::finishedRun(VerificationMode::full, VerificationStatus::verified);
    // The verification must name this job; "verified an earlier job" points it at a random ID and
    // gets the "Verify the second copy" outcome.
    e.latestVerification.backupJobID = e.latestJob.id;
    // The verification starts 60 seconds after the copy completed. A start one second before
    // completion counts as not verified.
    e.latestVerification.startedAt = kNow.addingSeconds(-kDay + 60);
    // A seven-day window; stale7 below is the message written for it.
    e.staleAfterDays = 7;
    return e;
}

// The latest job in `status`, after an earlier copy that completed `age` seconds ago.
Evidence afterEarlierCopy(BackupJobStatus status, double age) {
    // Starts from the verified baseline, so destination, verification and window stay valid and
    // only the job and the earlier completion change.
    Evidence e = verifiedCopy();
    // The earlier completion is `age` seconds old. Ages within seven days leave the new job's
    // status to decide, and 8 * kDay makes the copy stale.
    e.lastCompletedCopyAt = kNow.addingSeconds(-age);
    // The new job comes from jobIn with only its destination set afterwards, so no completion time
    // is set on it here.
    e.latestJob = testing::jobIn(status);
    e.latestJob.destinationID = e.destination->id;
    return e;
}

// Table-driven. Each case builds its evidence through a std::function, so every case gets fresh
// evidence and no edit carries over to the next case.
TEST(SecondCopyFindingTest, FollowsTheJobTheVerificationTheDriveAndTheStaleWindow) {
    struct Case {
        const char* name;
        std::function<Evidence()> evidence;
        SafetyState state;
        std::string title;
        std::string message;
        // The expected severity. Higher numbers come with the more serious outcomes in this table,
        // for example 84 for a failed verification and 10 for protected.
        std::int64_t severity;
    };
    // Shared by every case that ends stale with the seven-day window.
    const std::string stale7 = "The last completed second copy is more than 7 days old.";
    const std::string notVerified =
        "The second copy finished copying but has not passed verification yet.";
    // An empty expected message means only the title and severity are checked for that case.
    const std::vector<Case> cases{
        {"no job stored", [] { return Evidence{.latestJob = testing::placeholderJob()}; },
         SafetyState::backupStale, "Create first second copy",
         "Your first copied second copy has not been created yet.", 80},
        {"verified copy within the window", verifiedCopy, SafetyState::protected_,
         "Second copy verified",
         "The second copy completed and passed verification. Tallowmere did not modify your "
         "files.",
         10},
        {"skipped cloud-only items do not make a verified copy unsafe",
         [] {
             // Skipped files on their own, with no failed or conflicting files, still leave the
             // copy protected.
             Evidence e = verifiedCopy();
             e.latestJob.status = BackupJobStatus::completedWithSkipped;
             e.latestJob.skippedFiles = 40;
             return e;
         },
         SafetyState::protected_, "Second copy verified", "", 10},
        {"a drive low on space still holds the copy",
         [] {
             Evidence e = verifiedCopy();
             // A low-storage drive still counts as holding the copy. Only a missing drive turns
             // into "Backup drive not available".
             e.destination->status = BackupDestinationStatus::lowStorage;
             return e;
         },
         SafetyState::protected_, "Second copy verified", "", 10},
        {"a second past the window",
         [] {
             Evidence e = verifiedCopy();
             // Seven days and one second. The verification is moved to 60 seconds ago, so it still
             // passes and only the age can cause the stale result.
             e.latestJob.completedAt = kNow.addingSeconds(-7 * kDay - 1);
             e.latestVerification.startedAt = kNow.addingSeconds(-60);
             return e;
         },
         SafetyState::backupStale, "Second copy is out of date", stale7, 80},
        {"a window of zero days counts as one",
         [] {
             Evidence e = verifiedCopy();
             // A zero-day window acts like one day: a copy completed one day and one second ago is
             // stale, and the message says "1 day".
             e.staleAfterDays = 0;
             e.latestJob.completedAt = kNow.addingSeconds(-kDay - 1);
             return e;
         },
         SafetyState::backupStale, "Second copy is out of date",
         "The last completed second copy is more than 1 day old.", 80},
        {"stale outranks an unplugged drive",
         [] {
             Evidence e = verifiedCopy();
             // Thirty days old on a missing drive. The stale outcome wins over the drive outcome,
             // which would otherwise give severity 66.
             e.latestJob.completedAt = kNow.addingSeconds(-30 * kDay);
             e.destination->status = BackupDestinationStatus::missing;
             return e;
         },
         SafetyState::backupStale, "Second copy is out of date", stale7, 80},
        {"drive unplugged",
         [] {
             Evidence e = verifiedCopy();
             e.destination->status = BackupDestinationStatus::missing;
             return e;
         },
         SafetyState::needsAttention, "Backup drive not available",
         "Tallowmere cannot reach the second copy: the destination is missing.", 66},
        {"another destination selected since",
         [] {
             Evidence e = verifiedCopy();
             // The destination gets a new random ID, so the job's destinationID no longer matches
             // the selected destination.
             e.destination->id = Uuid::random();
             return e;
         },
         SafetyState::needsAttention, "Second copy is on another destination",
         "The selected backup destination does not hold the last completed second copy.", 68},
        {"a verified copy on the internal disk",
         [] {
             Evidence e = verifiedCopy();
             // A destination that is not removable counts as the internal disk, even when the copy
             // passed verification.
             e.destination->isRemovable = false;
             return e;
         },
         SafetyState::needsAttention, "Second copy is on the internal disk",
         "The second copy is on the same computer as your files, so it is not a separate copy.",
         62},
        {"files that failed or met conflicts",
         [] {
             Evidence e = verifiedCopy();
             e.latestJob.status = BackupJobStatus::completedWithSkipped;
             // 1,200 failed plus 34 conflicting files gives 1,234, which English formatting writes
             // with a thousands separator.
             e.latestJob.failedFiles = 1200;
             e.latestJob.conflictFiles = 34;
             return e;
         },
         SafetyState::needsAttention, "Some files were not copied",
         "1,234 files could not be copied or met a different file at the backup path.", 64},
        {"never verified",
         [] {
             Evidence e = verifiedCopy();
             // A placeholder quick run stands for a verification that never ran.
             e.latestVerification = testing::placeholderRun(VerificationMode::quick);
             return e;
         },
         SafetyState::needsAttention, "Verify the second copy", notVerified, 60},
        {"verified an earlier job",
         [] {
             Evidence e = verifiedCopy();
             e.latestVerification.backupJobID = Uuid::random();
             return e;
         },
         SafetyState::needsAttention, "Verify the second copy", notVerified, 60},
        {"verified before the copy last completed",
         [] {
             Evidence e = verifiedCopy();
             // One second before completion is enough to make the verification count for an
             // earlier state of the copy.
             e.latestVerification.startedAt = e.latestJob.completedAt->addingSeconds(-1);
             return e;
         },
         SafetyState::needsAttention, "Verify the second copy", notVerified, 60},
        {"verification still running",
         [] {
             Evidence e = verifiedCopy();
             // Only a finished run with a verified status counts. A run that is still going gives
             // the same "not verified" outcome.
             e.latestVerification.status = VerificationStatus::running;
             return e;
         },
         SafetyState::needsAttention, "Verify the second copy", notVerified, 60},
        {"failed verification",
         [] {
             Evidence e = verifiedCopy();
             e.latestVerification.status = VerificationStatus::failed;
             // The verification's own message is passed through word for word as the finding's
             // message.
             e.latestVerification.message = "2 copied files failed verification.";
             return e;
         },
         SafetyState::needsAttention, "Second copy failed verification",
         "2 copied files failed verification.", 84},
        {"failed job, with its reason",
         [] {
             // A failed job with no destination set. Its stored reason becomes the message
             // unchanged.
             Evidence e{.latestJob = testing::jobIn(BackupJobStatus::failed)};
             e.latestJob.message = "Tallowmere cannot copy to this destination yet: missing.";
             return e;
         },
         SafetyState::needsAttention, "Second copy failed",
         "Tallowmere cannot copy to this destination yet: missing.", 78},
        {"cancelled job", [] { return afterEarlierCopy(BackupJobStatus::cancelled, kDay); },
         SafetyState::needsAttention, "Second copy cancelled",
         "The copy was cancelled before every file was copied. Files already copied remain in "
         "the Tallowmere backup folder.",
         70},
        {"paused job", [] { return afterEarlierCopy(BackupJobStatus::paused, kDay); },
         SafetyState::needsAttention, "Second copy paused",
         "The copy was paused before every file was copied.", 66},
        {"prepared job", [] { return afterEarlierCopy(BackupJobStatus::prepared, kDay); },
         SafetyState::needsAttention, "Start the second copy",
         "A backup is prepared, but its files have not been copied yet.", 64},
        {"a job left running with no copy in progress",
         [] { return afterEarlierCopy(BackupJobStatus::running, kDay); },
         SafetyState::needsAttention, "Second copy interrupted",
         "The copy stopped before it finished. Files already copied remain in the Tallowmere "
         "backup folder.",
         74},
        {"a copy in progress",
         [] {
             // A running job counts as a copy in progress only when copyInProgress is set. Without
             // it, the same job gives "Second copy interrupted" with severity 74.
             Evidence e = afterEarlierCopy(BackupJobStatus::running, kDay);
             e.copyInProgress = true;
             return e;
         },
         SafetyState::needsAttention, "Second copy in progress",
         "Tallowmere is copying eligible local files to the backup destination.", 40},
        {"a new attempt after a copy that is already out of date",
         [] { return afterEarlierCopy(BackupJobStatus::prepared, 8 * kDay); },
         SafetyState::backupStale, "Second copy is out of date", stale7, 80},
    };
    // English formatting is passed in so the count in the "Some files were not copied" case is
    // written as 1,234.
    const EnglishFormatting english;
    const Uuid runID = Uuid::random();
    // createdAt is set five seconds before kNow, so the check on createdAt can tell it apart from
    // the clock.
    const Date createdAt = kNow.addingSeconds(-5);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const SafetyFinding finding =
            SecondCopyFinding::make(c.evidence(), runID, createdAt, kNow, english);
        EXPECT_EQ(finding.domain, SafetyDomain::secondCopy);
        EXPECT_EQ(finding.scanRunID, runID);
        EXPECT_EQ(finding.createdAt, createdAt);
        EXPECT_EQ(finding.state, c.state);
        EXPECT_EQ(finding.title, c.title);
        // An empty expected message means the message is not checked for that case.
        if (!c.message.empty()) {
            EXPECT_EQ(finding.message, c.message);
        }
        // Every outcome, protected ones included, must offer a recommended action.
        EXPECT_FALSE(finding.recommendedAction.empty());
        EXPECT_EQ(finding.severity, c.severity);
    }
}

// Checks the stale window in seconds, measured from the completion time.
TEST(SecondCopyFindingTest, StaleWindowIsWholeDaysAfterCompletion) {
    struct Case {
        double age;
        int days;
        bool stale;
    };
    // Exactly seven days is not stale, and one more second is. A window of -3 acts like one day,
    // just as 0 does. A completion time ahead of the clock is never stale.
    const std::vector<Case>
        cases{
            {0, 7, false},          {7 * kDay, 7, false}, {7 * kDay + 1, 7, true},
            {30 * kDay, 30, false}, {kDay + 1, 1, true},  {kDay + 1, -3, true},
            {-kDay, 1, false},  // a completion time ahead of the clock
        };
    for (const auto& c : cases) {
        // The trace names the age and window, so a failing row can be found in the table.
        SCOPED_TRACE(std::to_string(c.age) + " s, " + std::to_string(c.days) + " days");
        EXPECT_EQ(
            SecondCopyFinding::isOlderThanStaleWindow(kNow.addingSeconds(-c.age), c.days, kNow),
            c.stale);
    }
}

}  // namespace
}  // namespace tallowmere
