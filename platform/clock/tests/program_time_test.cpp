/*
 * Holds samplesIn to a table of expected counts for both roundings: they agree when the time falls
 * exactly on a sample and differ by one when it falls between two.
 */
#include "platform/clock/program_time.hpp"

#include <gtest/gtest.h>

namespace quatro {
namespace {

// Sample n of a rate begins n / rate seconds into the run.
TEST(SamplesIn, CountsTheSamplesWhollyPastOrBegunByATime) {
    constexpr ProgramTime day = 86'400 * nanosecondsPerSecond;
    const struct {
        const char* when;
        ProgramTime t;
        std::int64_t rate;
        std::int64_t down;
        std::int64_t up;
    } cases[] = {
        {"the start", 0, 44'100, 0, 0},
        {"a nanosecond in", 1, 44'100, 0, 1},
        {"on a sample", nanosecondsPerSecond / 100, 44'100, 441, 441},
        {"just past a sample", nanosecondsPerSecond / 100 + 1, 44'100, 441, 442},
        {"a rate that does not divide a second", milliseconds(1), 48'000, 48, 48},
        {"between its samples", microseconds(1'010), 22'050, 22, 23},
        {"a day, without overflow", day + milliseconds(500), 48'000, 86'400LL * 48'000 + 24'000,
         86'400LL * 48'000 + 24'000},
    };
    for (const auto& c : cases) {
        // 1,010 microseconds at 22,050 a second is 22.27 samples: 22 are wholly past, and sample
        // 23 is the first still to begin.
        EXPECT_EQ(samplesIn(c.t, c.rate), c.down) << c.when;
        EXPECT_EQ(samplesIn(c.t, c.rate, SampleRounding::up), c.up) << c.when;
    }
}

}  // namespace
}  // namespace quatro
