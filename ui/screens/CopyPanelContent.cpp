/*
 * Builds the text of the "Backup Preparation" panel from two sources. The live progress snapshot
 * is used only while the backup is running and that snapshot also says it is running. In every
 * other case the stored job is used. A step counts as preparing only when its message matches the
 * prepare sentence exactly.
 */
#include "ui/screens/CopyPanelContent.h"

namespace tallowmere::CopyPanelContent {
namespace {

// The sentence every prepare step publishes first; a copy that has to prepare again
// first publishes it too.
constexpr std::string_view kPreparingMessage = "Preparing backup manifest...";

// Preparing wins over every flag. After that, cancelling wins over pausing, so a snapshot with
// both isCancelling and isPaused set reads "Cancelling".
std::string stepStatus(const BackupProgressSnapshot& progress, bool preparing) {
    if (preparing)
        return std::string(displayName(BackupJobStatus::preparing));
    if (progress.isCancelling)
        return "Cancelling";
    if (progress.isPaused)
        return "Pausing";
    return std::string(displayName(BackupJobStatus::running));
}

}  // namespace

Content make(const BackupJobSnapshot& job, const BackupProgressSnapshot& progress,
             bool isBackupRunning, const Formatting& formatting) {
    Content content;
    const bool active = isBackupRunning && progress.isRunning;
    // Preparing is found by exact string equality, so if that sentence's wording changes, a
    // prepare step would be shown as "Running".
    const bool preparing = active && progress.message == kPreparingMessage;
    // While a pause is still winding down the copy stays active, so the button does not yet read
    // "Resume Copy".
    content.resumes = !active && job.status == BackupJobStatus::paused;
    content.status =
        active ? stepStatus(progress, preparing) : std::string(displayName(job.status));
    content.message = active ? progress.message : job.message;
    // A copy's first snapshot, before it has counted anything, would read all zeros.
    if (active && !preparing && progress.totalFiles > 0) {
        content.counts = {progress.totalFiles, progress.completedFiles, progress.skippedFiles,
                          progress.conflictFiles, progress.failedFiles};
    } else {
        content.counts = {job.totalFiles, job.completedFiles, job.skippedFiles, job.conflictFiles,
                          job.failedFiles};
    }

    content.showsProgress = active;
    if (!active)
        return content;
    // Bytes take priority: 12 MB copied of 80 MB fills the bar to 15%. Without byte totals the bar
    // falls back to file counts. While preparing, both stay 0, which gives an indeterminate bar.
    if (!preparing && progress.totalBytes > 0) {
        content.barDone = progress.copiedBytes;
        content.barTotal = progress.totalBytes;
        content.bytes = formatting.byteCount(progress.copiedBytes) + " of " +
                        formatting.byteCount(progress.totalBytes) + " copied";
    } else if (!preparing) {
        content.barDone = progress.completedFiles;
        content.barTotal = progress.totalFiles;
    }
    // Shows the file being copied if there is one, otherwise the step's message.
    content.detail = progress.currentFile.value_or(progress.message);
    return content;
}

}  // namespace tallowmere::CopyPanelContent
