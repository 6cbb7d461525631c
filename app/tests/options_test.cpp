#include "app/options.hpp"

#include <gtest/gtest.h>

#include "platform/clock/time_of_day.hpp"

namespace quatro {
namespace {

// The window starts its clock here and a recording writes it: the time
// written must read back as the very same number.
TEST(LocalTimeOfDay, IsATimeARecordingWritesExactly) {
    for (int i = 0; i < 1000; ++i) {
        const double now = localTimeOfDay();
        ASSERT_GE(now, 0);
        ASSERT_LT(now, 86400);
        ASSERT_EQ(parseTimeOfDay(formatTimeOfDay(now)), now) << formatTimeOfDay(now);
    }
}

}  // namespace
}  // namespace quatro
