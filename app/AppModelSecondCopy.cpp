/*
 * Drives the backup workflow from the model: choosing and refreshing a destination, preparing a
 * manifest, copying, and pausing or cancelling. Each step runs through the backup coordinator on a
 * worker via inBackground. Results come back on the main thread, where they are published, mostly
 * followed by refreshFromStore, a status message and an activity event. prepareBackup and
 * startBackup share m_isBackupRunning, which is set before the work and cleared after, so only one
 * of them runs at a time. startCopyPreparingIfNeeded chains the two, preparing a fresh manifest
 * when the last job has nothing left to copy.
 */
#include "app/AppModel.h"
#include "core/platform/PathStandardizing.h"
#include "core/secondcopy/LocalBackupDestinationPolicy.h"

namespace tallowmere {
namespace {

// A progress snapshot for the start of a step, or for a step that failed.
BackupProgressSnapshot copyProgress(bool running, std::string message) {
    // Starts from the idle snapshot, so every other field keeps its idle value.
    BackupProgressSnapshot progress = BackupProgressSnapshot::idle();
    progress.isRunning = running;
    progress.message = std::move(message);
    return progress;
}

constexpr const char* kBackupBusy = "A backup step is already running.";

// A finished copy run's event: only a copy that completed without failed or conflicting
// files is logged as protected; a pause or cancel leaves the copy unfinished.
SafetyState copyRunSeverity(const BackupJobSnapshot& job) {
    // Example: completedWithSkipped with 0 failed and 0 conflicting files is protected; completed
    // with 1 conflict needs attention.
    const bool completed = job.status == BackupJobStatus::completed ||
                           job.status == BackupJobStatus::completedWithSkipped;
    const bool troubled = job.failedFiles > 0 || job.conflictFiles > 0;
    return completed && !troubled ? SafetyState::protected_ : SafetyState::needsAttention;
}

}  // namespace

QFuture<void> AppModel::selectBackupDestination(const std::string& folderPath) {
    // Standardizes the path first, so the bookmark and the coordinator see the same form.
    const std::string path = PathStandardizing::standardizedPath(folderPath);
    // The bookmark is made on the worker too: a sleeping drive may take a while to answer.
    auto work = [coordinator = m_backupCoordinator, bookmarks = m_environment.bookmarks, path] {
        std::optional<Bytes> bookmark;
        // If no bookmark can be created, it stays empty and selection still proceeds without one.
        if (auto created = bookmarks->create(path))
            bookmark = std::move(*created);
        return coordinator->selectDestination(path, bookmark);
    };
    return inBackground(std::move(work), [this](std::optional<BackupDestination> destination) {
        if (!destination) {
            setStatusMessage("Tallowmere could not select that backup destination.");
            return;
        }
        publish(m_backupDestination, std::move(destination), &AppModel::backupDestinationChanged);
        refreshFromStore();
        // refreshFromStore has just replaced the destination with what the store holds, so the
        // message and event read that value.
        const auto& refreshed = m_backupDestination;
        // A warning on the destination becomes the status; otherwise a plain confirmation is
        // shown.
        setStatusMessage(refreshed && refreshed->warningMessage ? *refreshed->warningMessage
                                                                : "Backup destination selected.");
        // Only a removable destination is logged as protected.
        recordEvent(ActivityEventKind::destination, "Backup destination selected", m_statusMessage,
                    refreshed && refreshed->isRemovable ? SafetyState::protected_
                                                        : SafetyState::needsAttention,
                    AppSection::backupDestination);
    });
}

QFuture<void> AppModel::refreshBackupDestinationStatus() {
    auto work = [coordinator = m_backupCoordinator] {
        return coordinator->refreshDestinationStatus();
    };
    return inBackground(
        std::move(work), [this](std::optional<std::optional<BackupDestination>> destination) {
            if (!destination) {
                setStatusMessage("Tallowmere could not refresh the backup destination.");
                return;
            }
            publish(m_backupDestination, std::move(*destination),
                    &AppModel::backupDestinationChanged);
            refreshFromStore();
        });
}

QFuture<void> AppModel::prepareBackup() {
    if (m_isBackupRunning) {
        setStatusMessage(kBackupBusy);
        return QtFuture::makeReadyFuture();
    }
    // The flag is set before the worker starts, so a second call in the same turn is refused with
    // the busy message.
    publish(m_isBackupRunning, true, &AppModel::isBackupRunningChanged);
    publish(m_backupProgress, copyProgress(true, "Preparing backup manifest..."),
            &AppModel::backupProgressChanged);

    auto work = [coordinator = m_backupCoordinator] {
        return coordinator->prepareBackup();
    };
    return inBackground(std::move(work), [this](std::optional<BackupJobSnapshot> job) {
        if (job) {
            // A precondition that was not met is stored as a failed job with its reason.
            const bool failed = job->status == BackupJobStatus::failed;
            // Skipped files still log the preparation as needing attention.
            const bool skippedItems = job->skippedFiles > 0;
            publish(m_backupSnapshot, std::move(*job), &AppModel::backupSnapshotChanged);
            // The refresh runs after the job is published, so derived values see it. The status
            // then comes from the refreshed backup snapshot.
            refreshFromStore();
            setStatusMessage(m_backupSnapshot.message);
            recordEvent(
                ActivityEventKind::backup,
                failed ? "Backup preparation failed" : "Backup manifest prepared", m_statusMessage,
                failed || skippedItems ? SafetyState::needsAttention : SafetyState::protected_,
                AppSection::backupDestination);
        } else {
            setStatusMessage("Tallowmere could not prepare backup.");
            publish(m_backupProgress, copyProgress(false, m_statusMessage),
                    &AppModel::backupProgressChanged);
            recordEvent(ActivityEventKind::backup, "Backup preparation failed", m_statusMessage,
                        SafetyState::needsAttention, AppSection::backupDestination);
        }
        // Cleared on both paths, so a later step can start.
        publish(m_isBackupRunning, false, &AppModel::isBackupRunningChanged);
    });
}

QFuture<void> AppModel::startBackup() {
    if (m_isBackupRunning) {
        setStatusMessage(kBackupBusy);
        return QtFuture::makeReadyFuture();
    }
    // The policy decides from the destination and the local-test setting whether copying may
    // start; a refusal sets no running flag.
    if (!LocalBackupDestinationPolicy::canStartCopy(m_backupDestination,
                                                    m_allowLocalBackupTestDestination)) {
        // The policy's own warning is shown when it has one; otherwise a generic prompt.
        setStatusMessage(
            LocalBackupDestinationPolicy::warning(m_backupDestination,
                                                  m_allowLocalBackupTestDestination)
                .value_or("Choose an available external backup destination before copying."));
        return QtFuture::makeReadyFuture();
    }
    publish(m_isBackupRunning, true, &AppModel::isBackupRunningChanged);
    publish(m_backupProgress, copyProgress(true, "Starting backup..."),
            &AppModel::backupProgressChanged);

    auto work = [coordinator = m_backupCoordinator] {
        return coordinator->startBackup();
    };
    return inBackground(std::move(work), [this](std::optional<BackupJobSnapshot> job) {
        // Taken before the job is consumed; copyRunFinished is emitted only when the worker
        // returned a job.
        const bool ran = job.has_value();
        if (job) {
            publish(m_backupSnapshot, std::move(*job), &AppModel::backupSnapshotChanged);
            refreshFromStore();
            setStatusMessage(m_backupSnapshot.message);
            const bool failed = m_backupSnapshot.status == BackupJobStatus::failed;
            recordEvent(ActivityEventKind::backup,
                        failed ? "Backup copy failed" : "Backup copy updated", m_statusMessage,
                        copyRunSeverity(m_backupSnapshot), AppSection::backupDestination);
        } else {
            setStatusMessage("Tallowmere could not start backup.");
            publish(m_backupProgress, copyProgress(false, m_statusMessage),
                    &AppModel::backupProgressChanged);
            recordEvent(ActivityEventKind::backup, "Backup copy failed", m_statusMessage,
                        SafetyState::needsAttention, AppSection::backupDestination);
        }
        publish(m_isBackupRunning, false, &AppModel::isBackupRunningChanged);
        // Emitted last, after the running flag is cleared, so a listener sees the step as
        // finished.
        if (ran)
            Q_EMIT copyRunFinished(m_backupSnapshot);
    });
}

QFuture<void> AppModel::startCopyPreparingIfNeeded() {
    const BackupJobStatus status = m_backupSnapshot.status;
    // A completed, skipped-completed or cancelled job has no pending manifest, so a new one is
    // prepared first; any other status goes straight to startBackup.
    const bool nothingLeftToCopy = status == BackupJobStatus::completed ||
                                   status == BackupJobStatus::completedWithSkipped ||
                                   status == BackupJobStatus::cancelled;
    // While a step runs, startBackup is called only so that it reports the busy message.
    if (!nothingLeftToCopy || m_isBackupRunning)
        return startBackup();
    // The continuation runs in this object's context after preparation. The copy starts only if
    // preparation left a prepared job, and unwrap flattens the nested future.
    return prepareBackup()
        .then(this,
              [this] {
                  if (m_backupSnapshot.status != BackupJobStatus::prepared)
                      return QtFuture::makeReadyFuture();
                  return startBackup();
              })
        .unwrap();
}

QFuture<void> AppModel::pauseBackup() {
    // Pause and cancel skip the busy check, so they can be sent while a copy holds
    // m_isBackupRunning.
    auto work = [coordinator = m_backupCoordinator] {
        return coordinator->pauseBackup();
    };
    return inBackground(std::move(work), [this](std::optional<BackupJobSnapshot> job) {
        if (!job) {
            setStatusMessage("Tallowmere could not pause backup.");
            return;
        }
        // Only the snapshot and a pausing status are published; there is no store refresh and no
        // event.
        publish(m_backupSnapshot, std::move(*job), &AppModel::backupSnapshotChanged);
        setStatusMessage("Pausing backup...");
    });
}

QFuture<void> AppModel::cancelBackup() {
    auto work = [coordinator = m_backupCoordinator] {
        return coordinator->cancelBackup();
    };
    return inBackground(std::move(work), [this](std::optional<BackupJobSnapshot> job) {
        if (!job) {
            setStatusMessage("Tallowmere could not cancel backup.");
            return;
        }
        // As with pause, only the snapshot and a status change; the copy run itself reports its
        // outcome when it returns.
        publish(m_backupSnapshot, std::move(*job), &AppModel::backupSnapshotChanged);
        setStatusMessage("Cancelling backup...");
    });
}

}  // namespace tallowmere
