/*
 * Runs the read-only Photos scan. runScan publishes a first snapshot, standardizes the chosen
 * path, settles access through authorizationState and builds a candidate through
 * detectLibraryCandidate, which sizes the folder with packageSize. Without metadata access the
 * summary keeps only the candidate's facts and a message. With access, the fetched assets are
 * enumerated once: each is tallied into the summary, and progress is published at a throttled
 * rate. Every snapshot goes through publish, which copies the handler under m_mutex and calls it
 * after the lock is released.
 */
#include "app/PhotosLibraryScanner.h"

#include "core/platform/PathStandardizing.h"

#include <utility>
#include <vector>

namespace tallowmere {
namespace {

constexpr const char* kAuthorizationStage = "Authorization";
constexpr const char* kMetadataStage = "Metadata";
constexpr const char* kAssetsStage = "Assets";
constexpr const char* kCheckingAccessMessage = "Checking Photos access...";
constexpr const char* kReadingMetadataMessage = "Reading Photos metadata only...";
constexpr const char* kCountingAssetsMessage = "Counting Photos assets...";
constexpr const char* kMetadataReadMessage =
    "Tallowmere read Photos metadata only. Some iCloud Photos/local-original details cannot be "
    "fully verified from your computer yet.";
constexpr const char* kAccessNeededMessage =
    "Photos access is needed before Tallowmere can read Photos metadata.";
constexpr const char* kDefaultDisplayName = "Photos Library";
// Progress is published for the first asset and then for every this many.
constexpr std::int64_t kProgressInterval = 500;

// Counts one asset into the summary's tallies.
void tally(PhotosScanSummary& summary, const PhotoAssetMetadata& asset) {
    // Assets of any other media type count as neither photos nor videos, but they still feed the
    // flag counts, the date range and the resource total.
    if (asset.mediaType == PhotoMediaType::video) {
        ++summary.videoCount;
        summary.videoDurationSeconds += asset.duration;
    } else if (asset.mediaType == PhotoMediaType::image) {
        ++summary.photoCount;
    }
    if (asset.isLivePhoto)
        ++summary.livePhotoCount;
    if (asset.isScreenshot)
        ++summary.screenshotCount;
    if (asset.isFavorite)
        ++summary.favoriteCount;
    if (asset.isHidden)
        ++summary.hiddenCount;
    // An asset without a creation date leaves the oldest and newest dates untouched; the strict
    // comparisons keep the date first seen when two are equal.
    if (const auto& date = asset.creationDate) {
        if (!summary.oldestCreationDate || *date < *summary.oldestCreationDate)
            summary.oldestCreationDate = date;
        if (!summary.newestCreationDate || *summary.newestCreationDate < *date)
            summary.newestCreationDate = date;
    }
    // The approximate resource count is only the sum of every asset's resourceCount.
    summary.approximateResourceCount += asset.resourceCount;
}

// An in-progress snapshot. The leading true is what the closing snapshots in runScan set to false,
// and those closing snapshots also carry no stage.
PhotosScanProgressSnapshot running(std::int64_t scanned, std::int64_t total, const char* stage,
                                   const char* message) {
    return {true, scanned, total, std::string(stage), message};
}

// Returns the text after the last '/', or the whole path when it has none. For example,
// "/home/a/Pictures" gives "Pictures", while a path ending in '/' gives "", which
// detectLibraryCandidate replaces with the default name.
std::string lastComponent(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

PhotosLibraryScanner::PhotosLibraryScanner(const FileSystem& fileSystem, PhotoLibrary& photoLibrary,
                                           std::shared_ptr<const Clock> clock)
    : m_fileSystem(fileSystem),
      m_photoLibrary(photoLibrary),
      m_clock(clock ? std::move(clock) : std::make_shared<SystemClock>()) {}

void PhotosLibraryScanner::setProgressHandler(ProgressHandler handler) {
    std::lock_guard lock(m_mutex);
    m_progressHandler = std::move(handler);
}

// The handler is copied under the lock and called after the lock is released. A handler that calls
// setProgressHandler therefore does not block on the non-recursive m_mutex, and a concurrent
// replacement cannot destroy the handler while it runs.
void PhotosLibraryScanner::publish(const PhotosScanProgressSnapshot& snapshot) const {
    ProgressHandler handler;
    {
        std::lock_guard lock(m_mutex);
        handler = m_progressHandler;
    }
    if (handler)
        handler(snapshot);
}

PhotosAuthorizationState PhotosLibraryScanner::authorizationState(
    const std::optional<std::string>& libraryPath) {
    const PhotosAuthorizationState status = m_photoLibrary.authorizationStatus(libraryPath);
    // Asked once, and only when never decided: a user who refused is not asked again.
    if (status == PhotosAuthorizationState::notDetermined)
        return m_photoLibrary.requestAuthorization(libraryPath);
    return status;
}

PhotosScanSummary PhotosLibraryScanner::runScan(
    const std::optional<std::string>& userSelectedLibraryPath) {
    // Taken before authorization, so the scan's duration includes any wait for the user's answer
    // to the access request.
    const Date startedAt = m_clock->now();
    publish(running(0, 0, kAuthorizationStage, kCheckingAccessMessage));

    // An empty string counts as no selection, so both it and nullopt lead detectLibraryCandidate
    // to the pictures folder.
    std::optional<std::string> selected;
    if (userSelectedLibraryPath && !userSelectedLibraryPath->empty())
        selected = PathStandardizing::standardizedPath(*userSelectedLibraryPath);
    const PhotosAuthorizationState authorization = authorizationState(selected);
    const PhotosLibraryCandidate candidate = detectLibraryCandidate(selected);

    PhotosScanSummary summary;
    summary.id = Uuid::random();
    summary.startedAt = startedAt;
    summary.authorizationStatus = authorization;
    summary.scanStatus = ScanRunStatus::completed;
    summary.libraryPath = candidate.path;
    summary.libraryDisplayName = candidate.displayName;
    summary.libraryExists = candidate.exists;
    summary.localLibrarySizeBytes = candidate.estimatedSizeBytes;
    // What cannot be known on this machine, with or without access.
    summary.localOriginalsUnknown = !m_photoLibrary.holdsLocalOriginals(selected);
    summary.iCloudPhotosStatusUnknown = true;
    summary.needsUserReview = true;
    summary.didModifyPhotos = false;

    // Without metadata access no assets are fetched, and the asset counts keep whatever the
    // summary's defaults are.
    if (!canReadMetadata(authorization)) {
        summary.completedAt = m_clock->now();
        summary.canReadMetadata = false;
        summary.message = kAccessNeededMessage;
        publish({false, 0, 0, std::nullopt, summary.message});
        return summary;
    }

    publish(running(0, 0, kMetadataStage, kReadingMetadataMessage));
    const auto fetch = m_photoLibrary.fetchAssets(selected);
    // The count is taken before enumeration; the check after the loop corrects it when fewer or
    // more assets are read.
    const std::int64_t total = fetch->count();
    summary.totalAssetCount = total;
    publish(running(0, total, kAssetsStage, kCountingAssetsMessage));
    std::int64_t index = 0;
    fetch->enumerate([&](const PhotoAssetMetadata& asset) {
        tally(summary, asset);
        // With a total of 1200, this publishes at scanned = 1, 501 and 1001 (indices 0, 500 and
        // 1000) and at 1200 for the last asset.
        if (index % kProgressInterval == 0 || index + 1 == total)
            publish(running(index + 1, total, kAssetsStage, kCountingAssetsMessage));
        ++index;
    });
    // A library that changed between counting and reading: the kinds were tallied over the
    // assets actually read, so the total must be theirs too.
    if (index != total)
        summary.totalAssetCount = index;

    summary.completedAt = m_clock->now();
    summary.canReadMetadata = true;
    summary.message = kMetadataReadMessage;
    // The closing snapshot carries the corrected total, i.e. the number of assets actually read.
    publish({false, 0, summary.totalAssetCount, std::nullopt, summary.message});
    return summary;
}

PhotosLibraryCandidate PhotosLibraryScanner::detectLibraryCandidate(
    const std::optional<std::string>& userSelectedLibraryPath) const {
    std::string path;
    if (userSelectedLibraryPath && !userSelectedLibraryPath->empty()) {
        path = PathStandardizing::standardizedPath(*userSelectedLibraryPath);
    } else {
        // Fallback chain: the file system's pictures folder, else home + "/Pictures", else
        // "/Pictures" alone.
        std::string pictures;
        if (auto folder = m_fileSystem.picturesDirectory()) {
            pictures = std::move(*folder);
        } else if (auto home = m_fileSystem.homeDirectory()) {
            pictures = *home + "/Pictures";
        } else {
            pictures = "/Pictures";
        }
        path = PathStandardizing::standardizedPath(pictures);
    }

    PhotosLibraryCandidate candidate;
    candidate.id = Uuid::random();
    candidate.path = path;
    candidate.displayName = lastComponent(path);
    if (candidate.displayName.empty())
        candidate.displayName = kDefaultDisplayName;
    // Size is measured only for a directory; for any other path estimatedSizeBytes stays unset.
    candidate.exists = m_fileSystem.isDirectory(path);
    if (candidate.exists)
        candidate.estimatedSizeBytes = packageSize(path);
    candidate.detectedAt = m_clock->now();
    return candidate;
}

std::optional<std::int64_t> PhotosLibraryScanner::packageSize(const std::string& path) const {
    std::int64_t total = 0;
    const std::error_code error = m_fileSystem.enumerate(
        path,
        [&](const DirectoryEntry& entry) {
            // An entry whose values cannot be read, or a hidden one, is skipped together with
            // everything beneath it.
            if (!entry.values.ok() || entry.values->isHidden)
                return WalkAction::skipDescendants;
            // A regular file without a known allocated size adds 0.
            if (entry.values->isRegularFile)
                total += entry.values->allocatedSize.value_or(0);
            return WalkAction::descend;
        },
        // Folders that cannot be listed add nothing; the walk goes on.
        [](const std::string&, std::error_code) {});
    // Only an error returned for the walk as a whole gives none; failures on inner folders go to
    // the ignoring callback above.
    if (error)
        return std::nullopt;
    return total;
}

}  // namespace tallowmere
