/*
 * Checks two things: the function that builds what the copy panel shows from a stored backup job,
 * the latest progress snapshot and a running flag, and the style chosen for status-line messages.
 * A table of cases pairs each snapshot with the expected status word, five counts, progress bar
 * values, byte text, detail line and resume offer, always against the same paused job. The cases
 * pin down one rule. A running copy's snapshot wins over the older stored job, except where the
 * snapshot has not counted anything yet; then the job's counts remain.
 */
#include "ui/screens/CopyPanelContent.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ui/components/StatusLine.h"

namespace tallowmere {
namespace {

using Content = CopyPanelContent::Content;

// The job is paused with 10 of 40 files done and 2 skipped. These counts are what the panel shows
// whenever the snapshot is not used.
BackupJobSnapshot pausedJob() {
    BackupJobSnapshot job;
    job.status = BackupJobStatus::paused;
    job.totalFiles = 40;
    job.completedFiles = 10;
    job.skippedFiles = 2;
    job.preparedBytes = 80'000'000;
    job.message = "Backup paused. Tallowmere can continue from the remaining files.";
    return job;
}

// A copy under way: the copy's own counts run ahead of the stored job's.
BackupProgressSnapshot copying() {
    // Because the snapshot has 17 completed against the job's 10, each case shows which source the
    // panel chose. Its 12.5 MB of 80 MB gives the byte line.
    BackupProgressSnapshot progress;
    progress.isRunning = true;
    progress.currentFile = "Projects/big.mov";
    progress.totalFiles = 40;
    progress.completedFiles = 17;
    progress.skippedFiles = 2;
    progress.failedFiles = 1;
    progress.conflictFiles = 3;
    progress.copiedBytes = 12'500'000;
    progress.totalBytes = 80'000'000;
    progress.message = "Copying eligible local files.";
    return progress;
}

TEST(CopyPanelContentTest, TheRunningCopySpeaksForThePanelWhileTheStoredJobIsOlder) {
    // counts is compared as a whole, in the order total, completed, skipped, conflicts, failures;
    // copying() yields {40, 17, 2, 3, 1}.
    struct Case {
        const char* name;
        std::function<BackupProgressSnapshot()> progress;
        bool running;
        std::string status;
        std::array<std::int64_t, 5> counts;
        bool showsProgress;
        std::int64_t barDone;
        std::int64_t barTotal;
        std::string bytes;
        std::string detail;
        bool resumes;
    };
    const std::string pausedMessage = pausedJob().message;
    const std::vector<Case> cases{
        {"paused and idle: the stored job",
         [] { return BackupProgressSnapshot::idle(); },
         false,
         "Paused",
         {40, 10, 2, 0, 0},
         false,
         0,
         0,
         "",
         "",
         true},
        {"a resumed copy reads running, with its counts and bytes",
         copying,
         true,
         "Running",
         {40, 17, 2, 3, 1},
         true,
         12'500'000,
         80'000'000,
         "12.5 MB of 80.0 MB copied",
         "Projects/big.mov",
         false},
        {"the first snapshot of a start has counted nothing yet",
         [] {
             // The snapshot is running but every total is zero. The counts stay at the job's, the
             // bar reads 0 of 0 with no byte text, and the snapshot's message becomes the detail.
             BackupProgressSnapshot p;
             p.isRunning = true;
             p.message = "Starting backup...";
             return p;
         },
         true,
         "Running",
         {40, 10, 2, 0, 0},
         true,
         0,
         0,
         "",
         "Starting backup...",
         false},
        {"empty files only: the bar counts files",
         [] {
             // With no bytes to copy, the bar switches to counting files: 17 done of 40.
             BackupProgressSnapshot p = copying();
             p.totalBytes = 0;
             p.copiedBytes = 0;
             return p;
         },
         true,
         "Running",
         {40, 17, 2, 3, 1},
         true,
         17,
         40,
         "",
         "Projects/big.mov",
         false},
        {"preparing again",
         [] {
             // This running snapshot has zero counts like the starting case, but it must read
             // Preparing rather than Running.
             BackupProgressSnapshot p;
             p.isRunning = true;
             p.message = "Preparing backup manifest...";
             return p;
         },
         true,
         "Preparing",
         {40, 10, 2, 0, 0},
         true,
         0,
         0,
         "",
         "Preparing backup manifest...",
         false},
        {"a pause asked for",
         [] {
             // A pause requested during a running copy reads Pausing, not Paused, and keeps the
             // copy's counts and bytes.
             BackupProgressSnapshot p = copying();
             p.isPaused = true;
             return p;
         },
         true,
         "Pausing",
         {40, 17, 2, 3, 1},
         true,
         12'500'000,
         80'000'000,
         "12.5 MB of 80.0 MB copied",
         "Projects/big.mov",
         false},
        {"a cancel asked for",
         [] {
             // A cancel request reads Cancelling and likewise keeps the copy's figures.
             BackupProgressSnapshot p = copying();
             p.isCancelling = true;
             return p;
         },
         true,
         "Cancelling",
         {40, 17, 2, 3, 1},
         true,
         12'500'000,
         80'000'000,
         "12.5 MB of 80.0 MB copied",
         "Projects/big.mov",
         false},
        {"a finished run's last snapshot is not running",
         [] {
             // Once the snapshot stops running, the panel returns to the stored job and offers to
             // resume, even though the snapshot still holds counts of 17.
             BackupProgressSnapshot p = copying();
             p.isRunning = false;
             return p;
         },
         false,
         "Paused",
         {40, 10, 2, 0, 0},
         false,
         0,
         0,
         "",
         "",
         true},
    };
    const EnglishFormatting english;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Content content =
            CopyPanelContent::make(pausedJob(), c.progress(), c.running, english);
        EXPECT_EQ(content.status, c.status);
        EXPECT_EQ(content.counts, c.counts);
        EXPECT_EQ(content.showsProgress, c.showsProgress);
        EXPECT_EQ(content.barDone, c.barDone);
        EXPECT_EQ(content.barTotal, c.barTotal);
        EXPECT_EQ(content.bytes, c.bytes);
        EXPECT_EQ(content.detail, c.detail);
        EXPECT_EQ(content.resumes, c.resumes);
        // The message comes from the snapshot whenever progress is shown, and otherwise from the
        // stored job. That is why the table has no message column.
        EXPECT_EQ(content.message, c.showsProgress ? c.progress().message : pausedMessage);
    }
}

// Failure messages get the danger colour, a warning symbol and a longer display time. Every other
// message, the empty one included, gets the secondary colour and a shorter time that is still
// positive.
TEST(StatusLineStyleTest, FailuresStandOutAndStayLonger) {
    const auto failure = statusLineStyle("Tallowmere could not export the report card.");
    EXPECT_TRUE(failure.isError);
    EXPECT_EQ(failure.color, ThemeColor::danger);
    EXPECT_EQ(failure.systemImage, "exclamationmark.triangle");
    // A second failure wording must also count as an error.
    EXPECT_TRUE(
        statusLineStyle("Tallowmere cannot copy to this destination yet: missing.").isError);
    for (const char* message :
         {"Report exported without file paths, manifests, checksums, files, or photos.",
          "Choose an available external backup destination before copying.",
          "Scan finished. Tallowmere did not modify your files.", ""}) {
        SCOPED_TRACE(message);
        const auto plain = statusLineStyle(message);
        EXPECT_FALSE(plain.isError);
        EXPECT_EQ(plain.color, ThemeColor::secondaryLabel);
        EXPECT_LT(plain.milliseconds, failure.milliseconds);
        EXPECT_GT(plain.milliseconds, 0);
    }
}

}  // namespace
}  // namespace tallowmere
