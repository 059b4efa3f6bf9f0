#pragma once

#include <optional>
#include <vector>

#include "core/dashboard/SecondCopyFinding.h"
#include "core/photos/PhotosScanSummary.h"
#include "core/platform/Formatting.h"
#include "core/safety/SafetyFinding.h"
#include "core/safety/ScanRun.h"

// The findings of a scan run as they stand now, and the state, score and health they
// give. A scan speaks for the iCloud Drive files it read; what it stored about Photos and
// the second copy is out of date as soon as either changes, so both are made afresh from
// the latest Photos scan and the latest copy whenever the findings are shown or stored.
// Pure functions.
namespace tallowmere::CurrentFindings {

// The stored findings of every domain but Photos and the second copy, then a fresh
// second-copy finding and a fresh Photos finding, all of the run, in ranked order. The
// Photos finding is dated by the Photos scan, else by the run; the second-copy finding by
// the run.
std::vector<SafetyFinding> of(const ScanRun& run, const std::vector<SafetyFinding>& stored,
                              const std::optional<PhotosScanSummary>& photosSummary,
                              const SecondCopyFinding::Evidence& secondCopy, Date now,
                              const Formatting& formatting);

// The most alarming state among the findings, Photos findings left out: nothing the
// Photos scan can read proves where originals are kept, so it never moves the score.
// Unknown when no other finding is left.
SafetyState protectionState(const std::vector<SafetyFinding>& findings);

// The run with its overall state and score set from `findings`.
ScanRun rescored(ScanRun run, const std::vector<SafetyFinding>& findings);

}  // namespace tallowmere::CurrentFindings
