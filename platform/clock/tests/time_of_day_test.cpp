/*
 * Checks reading a time of day from text and writing it back. Fixed cases cover the accepted form
 * and its limits, and random times show that writing and then reading loses nothing.
 */
#include "platform/clock/time_of_day.hpp"
#include "testing/case_name.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <random>
#include <string_view>

namespace quatro {
namespace {

// An empty `seconds` means that the text must be refused.
struct TimeCase {
    std::string_view text;
    std::optional<double> seconds;
};

class TimeOfDay : public ::testing::TestWithParam<TimeCase> {};

TEST_P(TimeOfDay, ReadsHoursMinutesSecondsAndAFraction) {
    EXPECT_EQ(parseTimeOfDay(GetParam().text), GetParam().seconds) << GetParam().text;
}

// The refused texts mark the limits: hours stop at 23, minutes and seconds at 59, each field has
// two digits, and a point must be followed by one to nine digits. Nothing may come after the time.
INSTANTIATE_TEST_SUITE_P(Cases, TimeOfDay,
                         ::testing::Values(TimeCase{"00:00:00", 0.0}, TimeCase{"12:00:00", 43200.0},
                                           TimeCase{"23:59:59", 86399.0}, TimeCase{"10:00:00.5", 36000.5},
                                           TimeCase{"10:00:00.123456789", 36000 + 0.123456789},
                                           TimeCase{"24:00:00", std::nullopt}, TimeCase{"12:60:00", std::nullopt},
                                           TimeCase{"12:00:60", std::nullopt}, TimeCase{"1:00:00", std::nullopt},
                                           TimeCase{"12-00-00", std::nullopt}, TimeCase{"12:00:00.", std::nullopt},
                                           TimeCase{"12:00:00.1234567890", std::nullopt},
                                           TimeCase{"12:00:00x", std::nullopt}, TimeCase{"12:00:0a", std::nullopt},
                                           TimeCase{"", std::nullopt}),
                         test_support::NameBy<&TimeCase::text>{});

TEST(FormatTimeOfDay, WritesTheNanosecondsOfTheTime) {
    struct Case {
        std::int64_t nanoseconds;
        std::string_view text;
    };
    // Counts are nanoseconds since midnight, from the first of the day to the last. All nine
    // decimals are written even when they are zero.
    for (const Case c :
         {Case{0, "00:00:00.000000000"}, Case{1, "00:00:00.000000001"}, Case{36000'500'000'000, "10:00:00.500000000"},
          Case{86399'999'999'999, "23:59:59.999999999"}, Case{51'123'456'789, "00:00:51.123456789"}}) {
        EXPECT_EQ(formatTimeOfDay(timeOfDaySeconds(c.nanoseconds)), c.text) << c.nanoseconds;
    }
}

// A time kept to the nanosecond, written and read back, is the same number
// to the last bit: a recording starts its replay at the very same time.
TEST(FormatTimeOfDay, ReadsBackAsTheSameNumber) {
    // The fixed seed repeats the same times on each run with the same standard library, so a
    // failure can be reproduced.
    std::mt19937_64 random(2026);
    // Both bounds are inclusive. The - 1 keeps out a full day, which would be 24:00:00, a text the
    // parser refuses.
    std::uniform_int_distribution<std::int64_t> day(0, 86400LL * 1'000'000'000 - 1);
    for (int i = 0; i < 100000; ++i) {
        // Doubles below 86400 lie less than 0.00000000002 apart, far closer than a nanosecond, so
        // nine decimals are enough to tell neighbouring times apart.
        const double seconds = timeOfDaySeconds(day(random));
        const std::optional<double> read = parseTimeOfDay(formatTimeOfDay(seconds));
        // Ends the test when nothing was read, before the empty value is used below.
        ASSERT_TRUE(read.has_value()) << formatTimeOfDay(seconds);
        ASSERT_EQ(*read, seconds) << formatTimeOfDay(seconds);
    }
}

}  // namespace
}  // namespace quatro
