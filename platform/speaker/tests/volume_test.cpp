/*
 * Applies a Volume to a few samples, built with its setting or changed later through set, and
 * compares the results exactly.
 */
#include "platform/speaker/volume.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace quatro {
namespace {

TEST(Volume, ScalesTheSamplesAndMutes) {
    struct Case {
        int percent;
        bool muted;
        std::vector<std::int16_t> samples;
    };
    // At 50 percent 9830 becomes 4915, and -9830 mirrors it.
    const std::vector<std::int16_t> full{9830, -9830, 100, 0};
    for (const Case& c : {Case{100, false, full}, Case{50, false, {4915, -4915, 50, 0}}, Case{0, false, {0, 0, 0, 0}},
                          Case{100, true, {0, 0, 0, 0}}, Case{50, true, {0, 0, 0, 0}}}) {
        Volume volume(c.percent, c.muted);
        std::vector<std::int16_t> samples = full;
        volume.apply(samples);
        EXPECT_EQ(samples, c.samples) << c.percent << " " << c.muted;
    }
    Volume volume(100, true);
    // One call replaces both the percentage and the mute, so the samples come out at half and not
    // silent.
    volume.set(50, false);
    std::vector<std::int16_t> samples = full;
    volume.apply(samples);
    EXPECT_EQ(samples, (std::vector<std::int16_t>{4915, -4915, 50, 0}));
}

}  // namespace
}  // namespace quatro
