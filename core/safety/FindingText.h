#pragma once

#include <cstdint>
#include <string>

#include "core/safety/SafetyFinding.h"

namespace tallowmere {

// What a rule decides about a finding; the scan it belongs to and its time come from the
// caller.
struct FindingText {
    SafetyState state = SafetyState::unknown;
    ConfidenceLevel confidence = ConfidenceLevel::unknown;
    std::string title;
    std::string message;
    std::string recommendedAction;
    std::int64_t severity = 0;
};

// A new finding (random id) of the domain, with the text, for the scan run.
SafetyFinding makeFinding(const Uuid& scanRunID, Date createdAt, SafetyDomain domain,
                          FindingText text);

}  // namespace tallowmere
