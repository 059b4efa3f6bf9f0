/*
 * Reloads the model's published state from the repositories, then recomputes the derived
 * dashboard, report cards and next-best actions. refreshFromStore first stores the detected iCloud
 * roots, then publishes each stored value. When nothing is stored, it falls back to placeholder
 * snapshots and default settings. The derived values are built last because they read members
 * published just before them. showFileResults and perform both defer work: the first to a
 * background fetch guarded by a generation counter, the second to a queued call on the event loop.
 */
#include "app/AppModel.h"
#include "app/SettingsKeys.h"
#include "app/StaleReminderDays.h"
#include "core/dashboard/NextBestActionEngine.h"
#include "core/icloud/ICloudScanRootDetector.h"

namespace tallowmere {

void AppModel::refreshFromStore() {
    // Any exception stops the remaining loads. Values already published stay, and only a status
    // message reports the failure.
    try {
        // Without a sync-folder service the detector gets an empty list.
        const std::vector<SyncFolder> syncFolders = m_environment.syncFolders
                                                        ? m_environment.syncFolders->syncFolders()
                                                        : std::vector<SyncFolder>();
        // Detected default roots are merged into the store before fetching, so the roots fetch
        // that follows includes them.
        m_iCloudScanRepository->upsertDetectedRoots(ICloudScanRootDetector::detectDefaultRoots(
            *m_environment.fileSystem, *m_environment.clock, syncFolders));
        publish(m_iCloudScanRoots, m_iCloudScanRepository->fetchRoots(false),
                &AppModel::iCloudScanRootsChanged);
        publish(m_iCloudSummary, m_iCloudScanRepository->fetchLatestSummary(),
                &AppModel::iCloudSummaryChanged);
        // Lists are capped: 100 file results, 100 manifest items, 100 failure results, 10 reports
        // and 12 activity events.
        publish(m_iCloudFileResults, m_iCloudScanRepository->fetchRecentFileResults(100),
                &AppModel::iCloudFileResultsChanged);
        publish(m_photosSummary, m_photosScanRepository->fetchLatestSummary(),
                &AppModel::photosSummaryChanged);
        publish(m_selectedPhotosLibraryPath,
                m_settingsRepository->string(SettingsKeys::kSelectedPhotosLibraryPath),
                &AppModel::selectedPhotosLibraryPathChanged);
        publish(m_backupDestination, m_backupRepository->fetchSelectedDestination(),
                &AppModel::backupDestinationChanged);
        // When no job is stored, a placeholder job with an explanatory message stands in, so the
        // backup snapshot is filled in either case.
        auto job = m_backupRepository->fetchLatestJobSnapshot();
        publish(m_backupSnapshot,
                job ? std::move(*job) : placeholderBackupJob("No backup has been prepared yet."),
                &AppModel::backupSnapshotChanged);
        publish(m_backupManifestItems, m_backupRepository->fetchLatestManifestItems(100),
                &AppModel::backupManifestItemsChanged);
        // Quick and full runs share one slot as the latest verification; restore tests are fetched
        // separately.
        auto verification = m_verificationRepository->fetchLatestRun(
            std::set{VerificationMode::quick, VerificationMode::full});
        publish(m_verificationSnapshot,
                verification ? std::move(*verification)
                             : placeholderVerification(VerificationMode::quick,
                                                       "No verification has been run yet."),
                &AppModel::verificationSnapshotChanged);
        auto restoreTest =
            m_verificationRepository->fetchLatestRun(std::set{VerificationMode::restoreTest});
        publish(m_restoreTestSnapshot,
                restoreTest ? std::move(*restoreTest)
                            : placeholderVerification(VerificationMode::restoreTest,
                                                      "No restore test has been run yet."),
                &AppModel::restoreTestSnapshotChanged);
        publish(m_verificationResults, m_verificationRepository->fetchLatestFailureResults(100),
                &AppModel::verificationResultsChanged);
        publish(m_hasCompletedOnboarding,
                m_settingsRepository->boolean(SettingsKeys::kHasCompletedOnboarding, false),
                &AppModel::hasCompletedOnboardingChanged);
        // Both reminder settings default to on, while onboarding and the local test destination
        // default to off.
        publish(m_localReminderBackupCompleted,
                m_settingsRepository->boolean(SettingsKeys::kLocalReminderBackupCompleted, true),
                &AppModel::localReminderBackupCompletedChanged);
        publish(m_localReminderDriveMissing,
                m_settingsRepository->boolean(SettingsKeys::kLocalReminderDriveMissing, true),
                &AppModel::localReminderDriveMissingChanged);
        // A missing stale-reminder setting is read as the text "7" and parsed like any stored
        // text.
        publish(
            m_backupStaleReminderDays,
            StaleReminderDays::fromStoredText(
                m_settingsRepository->string(SettingsKeys::kBackupStaleReminderDays).value_or("7")),
            &AppModel::backupStaleReminderDaysChanged);
        publish(
            m_allowLocalBackupTestDestination,
            m_settingsRepository->boolean(SettingsKeys::kAllowLocalBackupTestDestination, false),
            &AppModel::allowLocalBackupTestDestinationChanged);
        publish(m_reports, m_reportRepository->fetchRecentReports(10), &AppModel::reportsChanged);
        publish(m_activityEvents, m_activityRepository->fetchRecent(12),
                &AppModel::activityEventsChanged);

        // Without a stored scan run, the findings list is empty.
        const auto latestRun = m_scanRepository->fetchLatestScanRun();
        const auto findings = latestRun ? m_scanRepository->fetchFindings(latestRun->id)
                                        : std::vector<SafetyFinding>{};
        // The evidence reads the backup, destination and verification members published above, so
        // it must come after them.
        const auto evidence = secondCopyEvidence(m_backupRepository->fetchLastCompletedCopyTime());
        const Date now = m_environment.clock->now();
        const Formatting& formatting = *m_environment.formatting;
        // The dashboard uses the just-published iCloud and Photos summaries. Report cards then
        // read the new dashboard, so this order matters.
        publish(m_dashboardSnapshot,
                DashboardSnapshot::assemble(latestRun, findings, m_iCloudSummary, m_photosSummary,
                                            evidence, now, formatting),
                &AppModel::dashboardSnapshotChanged);
        publish(m_reportCards,
                makeReportCards(m_reports, m_dashboardSnapshot, m_iCloudSummary, m_photosSummary,
                                m_backupDestination, m_backupSnapshot, m_verificationSnapshot,
                                m_restoreTestSnapshot, now, formatting),
                &AppModel::reportCardsChanged);
        publish(m_nextBestActions,
                NextBestActionEngine::makeActions(m_iCloudSummary, m_photosSummary,
                                                  m_backupDestination, m_backupSnapshot,
                                                  m_verificationSnapshot, m_restoreTestSnapshot,
                                                  m_allowLocalBackupTestDestination, formatting),
                &AppModel::nextBestActionsChanged);
    } catch (const std::exception&) {
        // Only the message reports the failure; the file-results reload below still runs.
        setStatusMessage("Tallowmere could not load local history.");
    }
    // A new scan, or rows given up by the store, change what the page holds.
    showFileResults(m_fileResultsPage.query);
}

// Builds second-copy evidence from the model's in-memory snapshots plus the given completion time.
// Staleness uses the current reminder-day setting and the running flag.
SecondCopyFinding::Evidence AppModel::secondCopyEvidence(
    std::optional<Date> lastCompletedCopyAt) const {
    return SecondCopyFinding::Evidence{
        .latestJob = m_backupSnapshot,
        .lastCompletedCopyAt = lastCompletedCopyAt,
        .destination = m_backupDestination,
        .latestVerification = m_verificationSnapshot,
        .copyInProgress = m_isBackupRunning,
        .staleAfterDays = m_backupStaleReminderDays,
    };
}

QFuture<void> AppModel::showFileResults(ICloudFileResultsQuery query) {
    // Each call bumps the generation, and a page that returns after a newer call started is
    // dropped. Example: calls 5 and 6 are in flight; page 5 arrives with the counter at 6, so 5 !=
    // 6 and it is ignored.
    const std::uint64_t generation = ++m_fileResultsGeneration;
    // The worker captures the repository handle and a copy of the query, not this, so it reads no
    // model members off the main thread.
    auto work = [repository = m_iCloudScanRepository, query] {
        return repository->fetchLatestFileResultsPage(query);
    };
    return inBackground(
        std::move(work), [this, generation](std::optional<ICloudFileResultsPage> page) {
            if (generation != m_fileResultsGeneration)
                return;
            // An empty result is treated as a failed fetch, and the previous page stays published.
            if (!page) {
                setStatusMessage("Tallowmere could not load the file results.");
                return;
            }
            publish(m_fileResultsPage, std::move(*page), &AppModel::fileResultsPageChanged);
        });
}

void AppModel::perform(const NextBestAction& action) {
    // Workflows start on a later turn of the event loop, never inside the caller's turn.
    const auto later = [this](auto workflow) {
        // The workflow's returned future is discarded; the queued call only starts it.
        QMetaObject::invokeMethod(
            this, [this, workflow] { (this->*workflow)(); }, Qt::QueuedConnection);
    };
    switch (action.kind) {
        case NextBestActionKind::runICloudScan:
            // runScan takes an argument, so it gets its own queued lambda with a manual trigger.
            QMetaObject::invokeMethod(
                this, [this] { runScan(ScanTrigger::manual); }, Qt::QueuedConnection);
            return;
        case NextBestActionKind::scanPhotos:
            later(&AppModel::runPhotosScan);
            return;
        case NextBestActionKind::quickVerify:
            later(&AppModel::runQuickVerification);
            return;
        case NextBestActionKind::restoreTest:
            later(&AppModel::runRestoreTest);
            return;
        case NextBestActionKind::downloadCloudOnlyFiles:
            // Only a message is set; no download is started.
            setStatusMessage(
                "Open iCloud Drive Safety to review cloud-only files. Tallowmere will not force "
                "downloads.");
            return;
        // These three actions only direct the user to the Backup Destination section, naming the
        // action's title.
        case NextBestActionKind::chooseExternalDrive:
        case NextBestActionKind::prepareBackup:
        case NextBestActionKind::startCopy:
            setStatusMessage("Open Backup Destination to continue: " + action.title);
            return;
    }
}

}  // namespace tallowmere
