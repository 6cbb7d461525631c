#include "platform/clock/time_of_day.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string_view>

namespace quatro {
namespace {

struct TimeCase {
    std::string_view text;
    std::optional<double> seconds;
};

class TimeOfDay : public ::testing::TestWithParam<TimeCase> {};

TEST_P(TimeOfDay, ReadsHoursMinutesSecondsAndAFraction) {
    EXPECT_EQ(parseTimeOfDay(GetParam().text), GetParam().seconds) << GetParam().text;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TimeOfDay,
    ::testing::Values(TimeCase{"00:00:00", 0.0}, TimeCase{"12:00:00", 43200.0}, TimeCase{"23:59:59", 86399.0},
                      TimeCase{"10:00:00.5", 36000.5}, TimeCase{"10:00:00.123456789", 36000 + 0.123456789},
                      TimeCase{"24:00:00", std::nullopt}, TimeCase{"12:60:00", std::nullopt},
                      TimeCase{"12:00:60", std::nullopt}, TimeCase{"1:00:00", std::nullopt},
                      TimeCase{"12-00-00", std::nullopt}, TimeCase{"12:00:00.", std::nullopt},
                      TimeCase{"12:00:00.1234567890", std::nullopt}, TimeCase{"12:00:00x", std::nullopt},
                      TimeCase{"12:00:0a", std::nullopt}, TimeCase{"", std::nullopt}));

}  // namespace
}  // namespace quatro
