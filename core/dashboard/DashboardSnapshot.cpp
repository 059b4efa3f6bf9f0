/*
 * Assembles the dashboard snapshot from the newest scan run, its stored findings and the
 * second-copy evidence, and serializes it to JSON. The copy, verification and destination fields
 * are filled whether or not a scan exists. Only with a scan run are the findings rebuilt through
 * CurrentFindings and the state, score, health, scan time and iCloud summary set. The state, score
 * and health are derived in that order from the rebuilt findings.
 */
#include "core/dashboard/DashboardSnapshot.h"

#include "core/dashboard/CurrentFindings.h"
#include "core/photos/PhotosSafetySummaryMapper.h"
#include "core/safety/SafetyStatusMapper.h"

namespace tallowmere {

DashboardSnapshot DashboardSnapshot::empty() {
    return DashboardSnapshot{};
}

DashboardSnapshot DashboardSnapshot::assemble(
    const std::optional<ScanRun>& latestScanRun, const std::vector<SafetyFinding>& storedFindings,
    const std::optional<ICloudDriveScanSummary>& iCloudSummary,
    const std::optional<PhotosScanSummary>& photosSummary,
    const SecondCopyFinding::Evidence& secondCopy, Date now, const Formatting& formatting) {
    // Starting from empty() is what gives the no-scan path its score 0, unknown state and paused
    // health.
    DashboardSnapshot snapshot = empty();
    snapshot.lastBackupAt = secondCopy.lastCompletedCopyAt;
    // A failed or unfinished verification leaves lastVerificationAt unset, even when it has a
    // completion time.
    if (secondCopy.latestVerification.status == VerificationStatus::verified)
        snapshot.lastVerificationAt = secondCopy.latestVerification.completedAt;
    if (secondCopy.destination)
        snapshot.connectedDestinationName = secondCopy.destination->displayName;

    if (!latestScanRun) {
        // This path adds no second-copy finding, and the finding gets a fresh random id on every
        // call.
        snapshot.findings.push_back(
            PhotosSafetySummaryMapper::finding(photosSummary, Uuid::random(), now, formatting));
        return snapshot;
    }

    const ScanRun& run = *latestScanRun;
    snapshot.findings =
        CurrentFindings::of(run, storedFindings, photosSummary, secondCopy, now, formatting);
    snapshot.overallState = CurrentFindings::protectionState(snapshot.findings);
    snapshot.safetyScore = SafetyStatusMapper::score(snapshot.overallState);
    snapshot.menuBarHealth = SafetyStatusMapper::menuBarHealth(snapshot.overallState);
    snapshot.lastScanAt = run.completedAt.value_or(run.startedAt);
    // Set only on this path, so a summary passed without a scan run is not shown.
    snapshot.iCloudSummary = iCloudSummary;
    return snapshot;
}

void to_json(Json& json, const DashboardSnapshot& snapshot) {
    json = Json{{"safetyScore", snapshot.safetyScore},
                {"overallState", snapshot.overallState},
                {"menuBarHealth", snapshot.menuBarHealth},
                {"findings", snapshot.findings}};
    // Absent optionals are left out of the JSON; from_json reads them back with getOptional, while
    // the four required keys go through at().
    putOptional(json, "lastScanAt", snapshot.lastScanAt);
    putOptional(json, "lastBackupAt", snapshot.lastBackupAt);
    putOptional(json, "lastVerificationAt", snapshot.lastVerificationAt);
    putOptional(json, "connectedDestinationName", snapshot.connectedDestinationName);
    putOptional(json, "iCloudSummary", snapshot.iCloudSummary);
}

void from_json(const Json& json, DashboardSnapshot& snapshot) {
    json.at("safetyScore").get_to(snapshot.safetyScore);
    json.at("overallState").get_to(snapshot.overallState);
    json.at("menuBarHealth").get_to(snapshot.menuBarHealth);
    snapshot.lastScanAt = getOptional<Date>(json, "lastScanAt");
    snapshot.lastBackupAt = getOptional<Date>(json, "lastBackupAt");
    snapshot.lastVerificationAt = getOptional<Date>(json, "lastVerificationAt");
    snapshot.connectedDestinationName = getOptional<std::string>(json, "connectedDestinationName");
    json.at("findings").get_to(snapshot.findings);
    snapshot.iCloudSummary = getOptional<ICloudDriveScanSummary>(json, "iCloudSummary");
}

}  // namespace tallowmere
