/*
 * Turns the latest iCloud Drive and Photos scan summaries into the text of the safety screens:
 * metric tiles, the file-results caption and its paging queries, scan-folder rows, the library
 * details panel, a progress bar and a video duration. Each function builds plain values from its
 * arguments and a Formatting, and no state is shared between them. A missing summary gives
 * placeholder, "Unknown" or zero text rather than an error. neighbouringPage builds the query that
 * a caption's hasPrevious or hasNext offers.
 */
#include "ui/screens/safety/SafetyScreenContent.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "core/icloud/ICloudScanRootPresenter.h"
#include "core/photos/PhotosDateRangePresentation.h"
#include "core/photos/PhotosVocabulary.h"

namespace tallowmere::SafetyScreenContent {

std::array<Metric, 4> iCloudMetrics(const std::optional<ICloudDriveScanSummary>& latest,
                                    const Formatting& formatting) {
    // With no scan yet, the tiles are built from ICloudDriveScanSummary::empty(), so the code
    // below needs no checks for a missing summary.
    const ICloudDriveScanSummary summary = latest.value_or(ICloudDriveScanSummary::empty());
    // "Local" adds currently local and downloaded files, and "Waiting" adds uploads and downloads.
    // The first tile's detail reports the scan as incomplete when it was cancelled or stopped at
    // its limit.
    return {{
        {"Scanned files", formatting.count(summary.scannedItemCount),
         summary.status == ScanRunStatus::cancelled || summary.limitReached
             ? "Last scan was incomplete."
             : "Tallowmere did not modify your files.",
         "folder"},
        {"Local files", formatting.count(summary.localCurrentCount + summary.downloadedCount),
         "These files appear local.", "checkmark.circle"},
        {"Cloud-only files", formatting.count(summary.cloudOnlyCount),
         "These files may only exist in iCloud.", "icloud"},
        {"Waiting items",
         formatting.count(summary.waitingToUploadCount + summary.waitingToDownloadCount),
         "These items may be waiting to upload or download.", "arrow.triangle.2.circlepath"},
    }};
}

FileResultsCaption fileResultsCaption(const ICloudFileResultsPage& page,
                                      const Formatting& formatting) {
    FileResultsCaption caption;
    // Without a scan run, only the empty message is set: count and page stay empty and both paging
    // flags stay false.
    if (!page.scanRunID) {
        caption.empty = "Run a scan to see file-level iCloud Drive results.";
        return caption;
    }
    const auto shown = static_cast<std::int64_t>(page.results.size());
    caption.count = formatting.count(shown) + " of " + formatting.count(page.matchingCount) +
                    (page.query.isFiltered() ? " matching" : "");
    // A limit of 0 or less is taken as 1, so the divisions below never divide by zero. With offset
    // 100, limit 100 and 49,842 matching, this gives "Page 2 of 499", since (49,842 + 99) / 100 =
    // 499.
    const std::int64_t limit = std::max<std::int64_t>(page.query.limit, 1);
    if (page.matchingCount > limit) {
        caption.page = "Page " + formatting.count(page.query.offset / limit + 1) + " of " +
                       formatting.count((page.matchingCount + limit - 1) / limit);
    }
    caption.hasPrevious = page.query.offset > 0;
    // Another page follows while the shown rows end short of the match count. With offset 0, 100
    // rows and 450 matching, 100 < 450 is true.
    caption.hasNext = page.query.offset + shown < page.matchingCount;
    if (page.results.empty()) {
        caption.empty = page.query.isFiltered() ? "No file results match this search."
                                                : "The latest scan recorded no file results.";
    }
    return caption;
}

ICloudFileResultsQuery neighbouringPage(const ICloudFileResultsPage& page, int step) {
    ICloudFileResultsQuery query = page.query;
    // The offset moves by whole pages and is clamped at 0. From offset 50 with limit 100, step -1
    // gives 0 rather than -50. The filter carries over because the page's query is copied.
    query.offset = std::max<std::int64_t>(0, query.offset + step * query.limit);
    return query;
}

std::vector<ScanRootRow> scanRootRows(const std::vector<ICloudScanRoot>& roots,
                                      const std::string& homeDirectoryPath) {
    std::vector<ScanRootRow> rows;
    // Each root is moved into its row only after displayName and detailLabel have read it.
    // User-selected roots get a folder icon, and every other kind gets the iCloud icon.
    for (ICloudScanRoot& root : ICloudScanRootPresenter::deduplicated(roots)) {
        ScanRootRow row;
        row.systemImage = root.kind == ICloudScanRootKind::userSelected ? "folder" : "icloud";
        row.name = ICloudScanRootPresenter::displayName(root, homeDirectoryPath);
        row.detail = ICloudScanRootPresenter::detailLabel(root, homeDirectoryPath);
        row.root = std::move(root);
        rows.push_back(std::move(row));
    }
    return rows;
}

std::array<Metric, 4> photosMetrics(const std::optional<PhotosScanSummary>& summary,
                                    const Formatting& formatting) {
    // Before any Photos scan, fixed placeholder tiles are shown. The Live Photos count still goes
    // through formatting, so it reads like the scanned form.
    if (!summary) {
        return {{
            {"Authorization", "Not scanned", "Run Photos scan to request access.", "lock.shield"},
            {"Library items", "Unknown", "Photos metadata only.", "photo.stack"},
            {"Photos / videos", "0 / 0", "Live Photos: " + formatting.count(0) + ".",
             "photo.on.rectangle"},
            {"Library package", "Unknown", "Default library has not been checked.", "shippingbox"},
        }};
    }
    const PhotosScanSummary& p = *summary;
    // A measured library size is preferred. Without one, the tile only says whether the library
    // package exists.
    std::string package;
    if (p.localLibrarySizeBytes)
        package = formatting.byteCount(*p.localLibrarySizeBytes);
    else
        package = p.libraryExists ? "Detected" : "Not found";
    const std::string packageDetail =
        p.libraryExists ? p.libraryDisplayName.value_or("Photos library package detected.")
                        : "A local Photos library package was not found.";
    // The photo and video counts use std::to_string rather than formatting.count, unlike the other
    // counts here.
    return {{
        {"Authorization", std::string(displayName(p.authorizationStatus)),
         canReadMetadata(p.authorizationStatus) ? "Tallowmere can read Photos metadata."
                                                : "Photos access is needed for this scan.",
         "lock.shield"},
        {"Library items", formatting.count(p.totalAssetCount), "Photos metadata only.",
         "photo.stack"},
        {"Photos / videos", std::to_string(p.photoCount) + " / " + std::to_string(p.videoCount),
         "Live Photos: " + formatting.count(p.livePhotoCount) + ".", "photo.on.rectangle"},
        {"Library package", package, packageDetail, "shippingbox"},
    }};
}

LibraryDetails libraryDetails(const std::optional<PhotosScanSummary>& summary,
                              const std::optional<std::string>& selectedLibraryPath, Date now,
                              const Formatting& formatting) {
    // Without a summary, both dates are absent. `now` is passed so the presentation can note items
    // dated in the future, and dates are printed with formatting.dateTime.
    const auto range = PhotosDateRangePresentation::make(
        summary ? summary->oldestCreationDate : std::nullopt,
        summary ? summary->newestCreationDate : std::nullopt, now,
        [&formatting](Date date) { return formatting.dateTime(date); });
    // The pointer-to-member lets one lambda read any int64 count field, giving 0 when there is no
    // summary. approximateResources below shows "Unknown" instead.
    const auto countOrZero = [&](std::int64_t PhotosScanSummary::*field) {
        return formatting.count(summary ? (*summary).*field : 0);
    };

    LibraryDetails details;
    details.selectedPackage = selectedLibraryPath.value_or("Default Photos library location");
    details.detectedPackage =
        summary && summary->libraryPath ? *summary->libraryPath : "Not detected";
    details.estimatedPackageSize = summary && summary->localLibrarySizeBytes
                                       ? formatting.byteCount(*summary->localLibrarySizeBytes)
                                       : "Unknown";
    details.dateRange = range.value;
    details.dateRangeNote = range.note;
    details.favorites = countOrZero(&PhotosScanSummary::favoriteCount);
    details.screenshots = countOrZero(&PhotosScanSummary::screenshotCount);
    details.hiddenItems = countOrZero(&PhotosScanSummary::hiddenCount);
    details.approximateResources =
        summary ? formatting.count(summary->approximateResourceCount) : "Unknown";
    // Without a summary, the duration is 0 seconds, which prints as "0m".
    details.videoDuration = videoDurationText(summary ? summary->videoDurationSeconds : 0);
    return details;
}

ProgressBarValue photosProgressBar(std::int64_t scanned, std::int64_t total) {
    // scanned is clamped into [0, maximum], so the bar never shows a negative value or runs past
    // full.
    const std::int64_t maximum = std::max<std::int64_t>(total, 1);
    const std::int64_t value = std::clamp<std::int64_t>(scanned, 0, maximum);
    constexpr std::int64_t kLargest = std::numeric_limits<int>::max();
    // Both numbers are divided by the same scale, which keeps their ratio. For a total of
    // 5,000,000,000, scale = 2 + 1 = 3 and the maximum becomes 1,666,666,666.
    const std::int64_t scale = maximum > kLargest ? maximum / kLargest + 1 : 1;
    return {static_cast<int>(value / scale), static_cast<int>(maximum / scale)};
}

std::string videoDurationText(double seconds) {
    // Converting a non-finite or out-of-range double to an integer is undefined; ten
    // thousand years of video is more than any library holds.
    constexpr double kLongest = 1e12 / 3.0;
    std::int64_t whole = 0;
    if (std::isfinite(seconds) && seconds > 0)
        whole = static_cast<std::int64_t>(std::min(seconds, kLongest));
    // minutes is the remainder within the hour. 3,725 s gives "1h 2m", and 59.9 s truncates to 0
    // and gives "0m".
    const std::int64_t minutes = (whole % 3600) / 60;
    if (whole < 3600)
        return std::to_string(minutes) + "m";
    return std::to_string(whole / 3600) + "h " + std::to_string(minutes) + "m";
}

}  // namespace tallowmere::SafetyScreenContent
