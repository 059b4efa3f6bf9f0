#pragma once

#include "core/platform/Date.h"

// When a completed copy counts as stale: the rule behind the "backup stale after" setting.
namespace tallowmere::StaleCopyRule {

inline constexpr double kSecondsPerDay = 86'400;

// True when more than `staleAfterDays` whole days have passed between `completedAt` and
// `now`. A window below one day counts as one day.
constexpr bool isOlderThanStaleWindow(Date completedAt, int staleAfterDays, Date now) {
    const int days = staleAfterDays < 1 ? 1 : staleAfterDays;
    return now.secondsSince(completedAt) > days * kSecondsPerDay;
}

// Whole days between `earlier` and `now`, never below 0.
constexpr long long wholeDaysBetween(Date earlier, Date now) {
    const double seconds = now.secondsSince(earlier);
    return seconds <= 0 ? 0 : static_cast<long long>(seconds / kSecondsPerDay);
}

}  // namespace tallowmere::StaleCopyRule
