/*
 * Builds a SafetyFinding from a rule's FindingText, the caller's scan run, time and domain, and a
 * new random id.
 */
#include "core/safety/FindingText.h"

namespace tallowmere {

SafetyFinding makeFinding(const Uuid& scanRunID, Date createdAt, SafetyDomain domain,
                          FindingText text) {
    // text is taken by value, so its strings are moved into the finding without touching the
    // caller's object.
    return SafetyFinding{
        .id = Uuid::random(),
        .scanRunID = scanRunID,
        .domain = domain,
        .state = text.state,
        .confidence = text.confidence,
        .title = std::move(text.title),
        .message = std::move(text.message),
        .recommendedAction = std::move(text.recommendedAction),
        .severity = text.severity,
        .createdAt = createdAt,
    };
}

}  // namespace tallowmere
