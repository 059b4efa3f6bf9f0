#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/icloud/ICloudDriveScanSummary.h"
#include "core/safety/SafetyFinding.h"

// The findings every iCloud Drive scan returns. Pure.
namespace tallowmere::ICloudScanFindings {

// The roots a scan stopped at its entry limit did not finish, by display name.
struct UnscannedRoots {
    // The root being walked when the limit was reached.
    std::optional<std::string> partlyScanned;
    // The selected roots after it, never visited.
    std::vector<std::string> notScanned;

    bool operator==(const UnscannedRoots&) const = default;
};

// Exactly three findings, all new, for the scan and created at `createdAt`:
//   1. Photos not scanned yet (unknown, severity 35);
//   2. no second copy yet (backupStale, severity 80);
//   3. the iCloud Drive finding, from the first that holds: no selected roots, cancelled,
//      limit reached, sync issues, waiting uploads, waiting downloads, cloud-only files,
//      unknown items, otherwise "appear local". Excluded rows never select one. The
//      limit-reached message names the roots in `unscanned`.
std::vector<SafetyFinding> makeFindings(const Uuid& scanRunID, Date createdAt,
                                        bool hasSelectedRoots,
                                        const ICloudDriveScanSummary& summary,
                                        const UnscannedRoots& unscanned = {});

}  // namespace tallowmere::ICloudScanFindings
