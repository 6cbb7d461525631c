#include "platform/speaker/speaker_filter.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace quatro {
namespace {

// The filter's gain for a steady sine, in dB, once its start has died away.
double gainAt(double hertz, int rate, bool on) {
    SpeakerFilter filter(rate, on);
    double in = 0;
    double out = 0;
    for (int i = 0; i < rate / 2; ++i) {
        const double x = std::sin(2 * std::numbers::pi * hertz * i / rate);
        const double y = filter.apply(x);
        if (i >= rate / 4) {
            in += x * x;
            out += y * y;
        }
    }
    return 10 * std::log10(out / in);
}

struct GainCase {
    double hertz;
    double low;  // dB
    double high;
};

TEST(SpeakerFilter, PassesTheMiddleAndCutsTheBassAndTheTop) {
    // Second-order slopes, 12 dB an octave, from 400 Hz down and 5 kHz up;
    // the digital low-pass falls faster towards half the sample rate.
    const GainCase cases[] = {{50, -40, -30}, {100, -26, -20}, {400, -4, -2},     {1000, -1, 1.5},
                              {2000, -1, 1},  {5000, -4, -2},  {10000, -16, -11}, {16000, -34, -18}};
    for (const int rate : {44100, 48000}) {
        for (const GainCase& c : cases) {
            const double gain = gainAt(c.hertz, rate, true);
            EXPECT_GE(gain, c.low) << c.hertz << " Hz at " << rate;
            EXPECT_LE(gain, c.high) << c.hertz << " Hz at " << rate;
            EXPECT_NEAR(gainAt(c.hertz, rate, false), 0, 1e-9) << "off: untouched";
        }
    }
}

TEST(SpeakerFilter, StartsFromRestAfterAReset) {
    SpeakerFilter filter(44100, true);
    const double first = filter.apply(1);
    for (int i = 0; i < 100; ++i) filter.apply(1);
    filter.reset();
    EXPECT_EQ(filter.apply(1), first);
}

}  // namespace
}  // namespace quatro
