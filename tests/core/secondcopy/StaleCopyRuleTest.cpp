#include "core/secondcopy/StaleCopyRule.h"

#include <gtest/gtest.h>

namespace tallowmere {
namespace {

TEST(StaleCopyRuleTest, ACopyIsStaleOnlyOnceMoreThanTheWholeWindowHasPassed) {
    constexpr Date kCompleted{1'765'000'000};
    constexpr double kDay = 86'400;
    struct Case {
        double age;
        int window;
        bool stale;
        long long wholeDays;
    };
    const Case cases[] = {
        {7 * kDay, 7, false, 7},     // exactly the window: not yet
        {7 * kDay + 1, 7, true, 7},  // a second more
        {30 * kDay, 7, true, 30},
        {kDay + 1, 0, true, 1},  // a window below a day counts as one day
        {kDay, -5, false, 1},
        {-3 * kDay, 1, false, 0},  // completed "in the future": the clock was set back
        {29 * kDay + 3600, 30, false, 29},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.age << " s under " << c.window << " days");
        const Date now = kCompleted.addingSeconds(c.age);
        EXPECT_EQ(StaleCopyRule::isOlderThanStaleWindow(kCompleted, c.window, now), c.stale);
        EXPECT_EQ(StaleCopyRule::wholeDaysBetween(kCompleted, now), c.wholeDays);
    }
}

}  // namespace
}  // namespace tallowmere
