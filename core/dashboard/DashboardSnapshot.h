#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/dashboard/SecondCopyFinding.h"
#include "core/icloud/ICloudDriveScanSummary.h"
#include "core/photos/PhotosScanSummary.h"
#include "core/platform/Formatting.h"
#include "core/platform/Json.h"
#include "core/safety/SafetyFinding.h"
#include "core/safety/SafetyVocabulary.h"
#include "core/safety/ScanRun.h"

namespace tallowmere {

// What the dashboard, the status item and its popover show: the score and state of the
// findings shown, when things last happened, and the ranked findings.
struct DashboardSnapshot {
    // 0 to 100: the score of the state.
    std::int64_t safetyScore = 0;
    SafetyState overallState = SafetyState::unknown;
    MenuBarHealth menuBarHealth = MenuBarHealth::paused;
    std::optional<Date> lastScanAt;
    std::optional<Date> lastBackupAt;
    std::optional<Date> lastVerificationAt;
    std::optional<std::string> connectedDestinationName;
    // In ranked order.
    std::vector<SafetyFinding> findings;
    std::optional<ICloudDriveScanSummary> iCloudSummary;

    bool operator==(const DashboardSnapshot&) const = default;

    // Score 0, state unknown, health paused, nothing else: the value before any refresh.
    static DashboardSnapshot empty();

    // The snapshot of the stored state. `latestScanRun` is the newest stored scan run
    // (absent before the first scan) and `storedFindings` its findings; the other
    // values are the latest ones the application has loaded.
    //
    // With a scan run, the findings are the run's current ones (CurrentFindings): its
    // iCloud Drive finding, a second-copy finding made from `secondCopy` and a Photos
    // finding made from `photosSummary`; the state, score and health follow them, the
    // Photos finding left out. Without one, score 0, state unknown and health paused stay
    // those of empty() and the one finding is the Photos finding, dated `now`.
    //
    // "Last backup" is the last copy that completed; "last verification" the latest quick
    // or full verification when it passed.
    static DashboardSnapshot assemble(const std::optional<ScanRun>& latestScanRun,
                                      const std::vector<SafetyFinding>& storedFindings,
                                      const std::optional<ICloudDriveScanSummary>& iCloudSummary,
                                      const std::optional<PhotosScanSummary>& photosSummary,
                                      const SecondCopyFinding::Evidence& secondCopy, Date now,
                                      const Formatting& formatting);
};

void to_json(Json& json, const DashboardSnapshot& snapshot);
void from_json(const Json& json, DashboardSnapshot& snapshot);

}  // namespace tallowmere
