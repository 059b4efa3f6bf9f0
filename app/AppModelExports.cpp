/*
 * Writes two user-chosen JSON exports: one local report card, and a support diagnostics record
 * built from the model's current snapshots. Both paths ask the prompts service for a save
 * location, encode the value as JSON and hand its bytes to the file system's atomic write. A
 * thrown exception is turned into an I/O error code, so any failure ends in one status message. On
 * success each path sets a status message and records an activity event whose detail is that
 * message.
 */
#include <span>

#include "app/AppModel.h"
#include "app/ExportFileNames.h"
#include "app/SupportDiagnostics.h"

namespace tallowmere {
namespace {

// Reads one bundle key as text. A missing value, or one that is not a string, yields "0", so the
// version and build fields are filled even when the key is absent.
std::string bundleText(const BundleInformation& bundle, const char* key) {
    const QVariant value = bundle.value(key);
    if (!value.isValid() || value.typeId() != QMetaType::QString)
        return "0";
    return value.toString().toStdString();
}

// Views the string's characters as bytes without copying. The span is valid only while the string
// lives, which at each call here is the full expression of the write.
std::span<const std::uint8_t> bytesOf(const std::string& text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

}  // namespace

void AppModel::exportReportCard(const LocalReportCard& cardToExport) {
    // Works on its own copy, so the card stays as it was passed even if the caller's referenced
    // value changes during the modal prompt.
    const LocalReportCard card = cardToExport;
    // Without a prompts service there is no way to pick a location, so the export does nothing and
    // sets no status.
    if (!m_environment.prompts)
        return;
    const auto destination = m_environment.prompts->chooseSaveLocation({
        .title = "Export Tallowmere Report",
        .prompt = "Export",
        .proposedFileName = ExportFileNames::reportCard(std::string(rawValue(card.kind)),
                                                        m_environment.clock->now()),
        .canCreateDirectories = true,
    });
    // A dismissed save dialog returns quietly, with no status and no event.
    if (!destination)
        return;

    std::error_code error;
    // An error code from the write and an exception from encoding or writing both end in the same
    // failure message.
    try {
        error = m_environment.fileSystem->writeFileAtomically(*destination,
                                                              bytesOf(encodeJson(Json(card))));
    } catch (const std::exception&) {
        error = std::make_error_code(std::errc::io_error);
    }
    if (error) {
        setStatusMessage("Tallowmere could not export that report.");
        return;
    }
    setStatusMessage("Report exported without file paths, manifests, checksums, files, or photos.");
    // The event takes the card's own status as its severity.
    recordEvent(ActivityEventKind::report, std::string(label(card.kind)) + " exported",
                m_statusMessage, card.status, AppSection::reports);
}

void AppModel::exportSupportDiagnostics() {
    // If prompts is absent, confirmed is false and the export reports cancellation. This also
    // means the later chooseSaveLocation call runs only when prompts exists.
    const bool confirmed =
        m_environment.prompts &&
        m_environment.prompts->confirm({
            .message = "Export privacy-safe support diagnostics?",
            .informativeText =
                "Tallowmere will export app version, build, the system version, last scan dates, "
                "backup status, verification status, generation time, and the redaction list.\n\n"
                "The export omits file paths, Photos metadata, scan results, backup manifests, "
                "checksums, local reports, files, and photos. Review the JSON before attaching it "
                "to a support request.",
            .confirmButton = "Export",
            .cancelButton = "Cancel",
        });
    if (!confirmed) {
        setStatusMessage("Support diagnostics export cancelled.");
        return;
    }
    const auto destination = m_environment.prompts->chooseSaveLocation({
        .title = "Export Tallowmere Support Diagnostics",
        .prompt = "Export",
        .proposedFileName = ExportFileNames::diagnostics(m_environment.clock->now()),
        .canCreateDirectories = true,
    });
    if (!destination)
        return;

    // Only versions, scan dates, statuses and the generation time are filled. No paths, results or
    // manifests are copied in.
    SupportDiagnosticsExport diagnostics;
    diagnostics.appVersion = bundleText(m_environment.bundle, BundleKeys::kShortVersion);
    diagnostics.build = bundleText(m_environment.bundle, BundleKeys::kBuild);
    diagnostics.macOSVersion = m_environment.operatingSystemVersion;
    diagnostics.lastScanAt = m_dashboardSnapshot.lastScanAt;
    // The Photos scan date stays empty when no Photos summary is loaded.
    diagnostics.lastPhotosScanAt = m_photosSummary ? m_photosSummary->completedAt : std::nullopt;
    diagnostics.backupStatus = std::string(rawValue(m_backupSnapshot.status));
    diagnostics.verificationStatus = std::string(rawValue(m_verificationSnapshot.status));
    diagnostics.generatedAt = m_environment.clock->now();

    std::error_code error;
    try {
        error = m_environment.fileSystem->writeFileAtomically(
            *destination, bytesOf(encodeJson(Json(diagnostics))));
    } catch (const std::exception&) {
        error = std::make_error_code(std::errc::io_error);
    }
    if (error) {
        setStatusMessage("Tallowmere could not export support diagnostics.");
        return;
    }
    setStatusMessage("Support diagnostics exported without file paths or local media data.");
    // Logged as protected under Settings, whatever the backup or verification status is.
    recordEvent(ActivityEventKind::diagnostics, "Support diagnostics exported", m_statusMessage,
                SafetyState::protected_, AppSection::settings);
}

}  // namespace tallowmere
