#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/icloud/ICloudFileScanResult.h"
#include "core/icloud/ICloudFileState.h"

namespace tallowmere {

// Which of the latest scan's file results to show: a filter by state, a search by name
// and one page of the rows that match, those needing attention first.
struct ICloudFileResultsQuery {
    static constexpr std::int64_t kPageSize = 100;

    // None shows every state.
    std::optional<ICloudFileState> state = std::nullopt;
    // Part of the display name; empty matches every name. ASCII letters match in either
    // case, other characters exactly.
    std::string nameContains{};
    // Rows skipped before the page.
    std::int64_t offset = 0;
    std::int64_t limit = kPageSize;

    bool isFiltered() const { return state.has_value() || !nameContains.empty(); }

    bool operator==(const ICloudFileResultsQuery&) const = default;
};

// One page of the latest scan's file results.
struct ICloudFileResultsPage {
    // The query answered; its offset is moved back onto the last page when it lay past it.
    ICloudFileResultsQuery query{};
    // The latest run; none when no run with a summary is stored.
    std::optional<Uuid> scanRunID = std::nullopt;
    // Rows of the run, and those of them that match the query.
    std::int64_t totalCount = 0;
    std::int64_t matchingCount = 0;
    std::vector<ICloudFileScanResult> results{};

    bool operator==(const ICloudFileResultsPage&) const = default;
};

}  // namespace tallowmere
