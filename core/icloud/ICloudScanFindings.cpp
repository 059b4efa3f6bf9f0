/*
 * Builds the three findings saved with each iCloud Drive scan: fixed ones for Photos and for the
 * second copy, and one chosen from the scan summary. iCloudDriveFinding checks its cases in order
 * and returns the first that matches, so a cancelled run or a reached limit hides every count
 * below it. The final number in each finding text is its severity.
 */
#include "core/icloud/ICloudScanFindings.h"

#include <string>

#include "core/safety/FindingText.h"

namespace tallowmere::ICloudScanFindings {
namespace {

// Counts are written as plain digits, with no singular form.
std::string counted(std::int64_t count, const char* rest) {
    // For example counted(1, " items could not be verified.") gives "1 items could not be
    // verified."
    return std::to_string(count) + rest;
}

// " Scanned only in part: Desktop. Not scanned: Documents, Pictures."
std::string unscannedText(const UnscannedRoots& unscanned) {
    // Each part starts with a space so the text can be appended right after a sentence ending in a
    // period; with nothing unscanned it is empty.
    std::string text;
    if (unscanned.partlyScanned)
        text += " Scanned only in part: " + *unscanned.partlyScanned + ".";
    if (!unscanned.notScanned.empty()) {
        text += " Not scanned: ";
        // Names keep the order of the selected roots, joined by commas.
        for (std::size_t i = 0; i < unscanned.notScanned.size(); ++i)
            text += (i > 0 ? ", " : "") + unscanned.notScanned[i];
        text += ".";
    }
    return text;
}

// The counts compared below never include excluded rows, so a scan whose rows are all excluded
// ends with the appear-local finding.
FindingText iCloudDriveFinding(bool hasSelectedRoots, const ICloudDriveScanSummary& summary,
                               const UnscannedRoots& unscanned) {
    using S = SafetyState;
    using C = ConfidenceLevel;
    if (!hasSelectedRoots) {
        return {S::unknown,
                C::unknown,
                "Choose iCloud scan folders",
                "No iCloud Drive scan roots are selected.",
                "Choose iCloud Drive, Desktop, Documents, or another folder to scan.",
                70};
    }
    // Cancellation is checked before the limit, so a run that was cancelled reports only as
    // incomplete.
    if (summary.status == ScanRunStatus::cancelled) {
        return {S::needsAttention,
                C::unknown,
                "Scan incomplete",
                "The iCloud Drive scan was cancelled. Tallowmere did not modify your files.",
                "Run the scan again when you are ready.",
                72};
    }
    if (summary.limitReached) {
        return {S::needsAttention,
                C::likely,
                "Scan limit reached",
                "Tallowmere reached its read-only safety limit before scanning every item." +
                    unscannedText(unscanned),
                "Scan a smaller folder or raise the limit in a later advanced setting.",
                76};
    }
    // With 3 waiting uploads and 5 cloud-only files, this case fails and the next one returns the
    // waiting-uploads finding with severity 88; the cloud-only count is not mentioned.
    if (summary.possibleSyncIssueCount >= 1) {
        return {S::stuckSyncing,
                C::likely,
                "Review possible sync issues",
                counted(summary.possibleSyncIssueCount, " items may have iCloud sync issues."),
                "Review the file list for items marked possible sync issue.",
                92};
    }
    if (summary.waitingToUploadCount >= 1) {
        return {
            S::stuckSyncing,
            C::likely,
            "Review waiting uploads",
            counted(summary.waitingToUploadCount, " items may be waiting to upload."),
            "Open iCloud Drive status in your file manager and confirm those items finish syncing.",
            88};
    }
    if (summary.waitingToDownloadCount >= 1) {
        return {S::needsAttention,
                C::likely,
                "Review waiting downloads",
                counted(summary.waitingToDownloadCount, " items may be waiting to download."),
                "Let iCloud finish downloading local copies before relying on local backup.",
                82};
    }
    if (summary.cloudOnlyCount >= 1) {
        return {S::cloudOnly,
                C::likely,
                "Review cloud-only files",
                counted(summary.cloudOnlyCount, " files may only exist in iCloud."),
                "Download local copies before relying on a local backup.",
                86};
    }
    if (summary.unknownCount >= 1) {
        return {S::needsAttention,
                C::unknown,
                "Review unknown files",
                counted(summary.unknownCount, " items could not be verified."),
                "Review unknown items before assuming they are protected.",
                58};
    }
    // Reached only when every count above is zero, including a scan that found no items at all.
    return {S::protected_,
            C::verified,
            "iCloud Drive files appear local",
            "These files appear local. Tallowmere did not modify your files.",
            "Prepare a second copy when backup is available.",
            10};
}

}  // namespace

std::vector<SafetyFinding> makeFindings(const Uuid& scanRunID, Date createdAt,
                                        bool hasSelectedRoots,
                                        const ICloudDriveScanSummary& summary,
                                        const UnscannedRoots& unscanned) {
    std::vector<SafetyFinding> findings;
    // The Photos and second-copy findings do not depend on the summary; every scan returns them
    // with the same text.
    findings.push_back(
        makeFinding(scanRunID, createdAt, SafetyDomain::photos,
                    {SafetyState::unknown, ConfidenceLevel::unknown, "Review Photos safety",
                     "Photos safety has not been scanned yet.",
                     "Run a Photos safety scan when you are ready to grant Photos "
                     "access.",
                     35}));
    findings.push_back(
        makeFinding(scanRunID, createdAt, SafetyDomain::secondCopy,
                    {SafetyState::backupStale, ConfidenceLevel::likely, "Create first second copy",
                     "Your first copied second copy has not been created yet.",
                     "Choose a backup destination and prepare a first backup.", 80}));
    // The iCloud finding is always the third entry in the vector.
    findings.push_back(makeFinding(scanRunID, createdAt, SafetyDomain::iCloudDrive,
                                   iCloudDriveFinding(hasSelectedRoots, summary, unscanned)));
    return findings;
}

}  // namespace tallowmere::ICloudScanFindings
