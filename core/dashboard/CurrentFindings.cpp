/*
 * Rebuilds the findings of a scan run so they reflect current evidence. It keeps the run's stored
 * findings, drops their Photos and second-copy entries, appends fresh versions of both and ranks
 * the result. protectionState() scores that list with Photos left out, and rescored() writes the
 * state and its score into a copy of the run.
 */
#include "core/dashboard/CurrentFindings.h"

#include <algorithm>
#include <iterator>

#include "core/photos/PhotosSafetySummaryMapper.h"
#include "core/safety/ActionPlanRanker.h"
#include "core/safety/SafetyStatusMapper.h"

namespace tallowmere::CurrentFindings {

std::vector<SafetyFinding> of(const ScanRun& run, const std::vector<SafetyFinding>& stored,
                              const std::optional<PhotosScanSummary>& photosSummary,
                              const SecondCopyFinding::Evidence& secondCopy, Date now,
                              const Formatting& formatting) {
    std::vector<SafetyFinding> findings;
    // Two extra slots for the second-copy and Photos findings appended below.
    findings.reserve(stored.size() + 2);
    // The stale stored Photos and second-copy findings are dropped here, so each of those domains
    // appears once, from fresh evidence.
    std::copy_if(
        stored.begin(), stored.end(), std::back_inserter(findings), [](const SafetyFinding& f) {
            return f.domain != SafetyDomain::photos && f.domain != SafetyDomain::secondCopy;
        });
    // A run that has not completed is dated by its start.
    const Date runTime = run.completedAt.value_or(run.startedAt);
    findings.push_back(SecondCopyFinding::make(secondCopy, run.id, runTime, now, formatting));
    Date photosTime = runTime;
    if (photosSummary && photosSummary->completedAt)
        photosTime = *photosSummary->completedAt;
    findings.push_back(
        PhotosSafetySummaryMapper::finding(photosSummary, run.id, photosTime, formatting));
    // Ranking comes last so the two appended findings take their proper place rather than sitting
    // at the end.
    return ActionPlanRanker::rankedFindings(std::move(findings));
}

SafetyState protectionState(const std::vector<SafetyFinding>& findings) {
    std::vector<SafetyFinding> scored;
    std::copy_if(findings.begin(), findings.end(), std::back_inserter(scored),
                 [](const SafetyFinding& f) { return f.domain != SafetyDomain::photos; });
    return SafetyStatusMapper::overallState(scored);
}

ScanRun rescored(ScanRun run, const std::vector<SafetyFinding>& findings) {
    run.overallState = protectionState(findings);
    // The score is derived from the state just set, so the two never disagree.
    run.safetyScore = SafetyStatusMapper::score(run.overallState);
    return run;
}

}  // namespace tallowmere::CurrentFindings
