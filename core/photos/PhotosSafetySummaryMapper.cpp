/*
 * Turns an optional Photos scan summary into a coarse safety state and into a Photos-domain safety
 * finding. Both functions run the same checks in the same order: whether a summary exists, then
 * metadata access, then whether the library exists, then what is known about where originals are
 * kept. The finding also carries its title, text and a severity number for each of those outcomes.
 */
#include "core/photos/PhotosSafetySummaryMapper.h"

namespace tallowmere::PhotosSafetySummaryMapper {

PhotosSafetyState safetyState(const std::optional<PhotosScanSummary>& summary) {
    if (!summary)
        return PhotosSafetyState::unknown;
    if (!canReadMetadata(summary->authorizationStatus))
        return PhotosSafetyState::accessNeeded;
    if (!summary->libraryExists)
        return PhotosSafetyState::libraryNotFound;
    // A known local package size wins over the unknown-locality flags tested next, even when those
    // flags are set.
    if (summary->localLibrarySizeBytes)
        return PhotosSafetyState::localPackageSizeAvailable;
    if (summary->localOriginalsUnknown || summary->iCloudPhotosStatusUnknown)
        return PhotosSafetyState::localityUnknown;
    return PhotosSafetyState::metadataScanned;
}

SafetyFinding finding(const std::optional<PhotosScanSummary>& summary, const Uuid& scanRunID,
                      Date createdAt, const Formatting& formatting) {
    SafetyFinding result;
    // A fresh random id on every call, so mapping the same summary twice gives two distinct
    // findings.
    result.id = Uuid::random();
    result.scanRunID = scanRunID;
    result.domain = SafetyDomain::photos;
    result.createdAt = createdAt;

    if (!summary) {
        result.state = SafetyState::unknown;
        result.confidence = ConfidenceLevel::unknown;
        result.title = "Scan Photos safety";
        result.message = "Photos safety has not been scanned yet.";
        result.recommendedAction =
            "Run a Photos safety scan when you are ready to grant Photos access.";
        // Severities across this function: 45 when unscanned, 70 without access, 60 for a missing
        // library, and 55 or 35 after a metadata scan.
        result.severity = 45;
        return result;
    }

    // Every outcome from here on is needsAttention, including a complete metadata scan.
    result.state = SafetyState::needsAttention;
    if (!canReadMetadata(summary->authorizationStatus)) {
        // Only the missing-access outcome gets verified confidence; the later outcomes are marked
        // likely.
        result.confidence = ConfidenceLevel::verified;
        result.title = "Photos access needed";
        result.message = "Tallowmere needs Photos access before it can read Photos metadata.";
        result.recommendedAction = "Run Photos scan and grant access when the system asks.";
        result.severity = 70;
        return result;
    }

    result.confidence = ConfidenceLevel::likely;
    if (!summary->libraryExists) {
        result.title = "Photos library not found";
        result.message =
            "Tallowmere could read Photos metadata, but a local Photos library package was not "
            "found in the usual location.";
        result.recommendedAction =
            "Choose a Photos library package or review your Photos library location.";
        result.severity = 60;
        return result;
    }

    result.title = "Photos metadata scanned";
    result.message = "Tallowmere counted " + formatting.count(summary->totalAssetCount) +
                     " Photos items. Some iCloud Photos/local-original details cannot be fully "
                     "verified yet.";
    result.recommendedAction =
        "Keep Photos access enabled and create a verified second copy when Photos backup is "
        "available.";
    // Example: localOriginalsUnknown true gives 55; with both unknown flags false the severity is
    // 35.
    result.severity =
        summary->localOriginalsUnknown || summary->iCloudPhotosStatusUnknown ? 55 : 35;
    return result;
}

}  // namespace tallowmere::PhotosSafetySummaryMapper
