/*
 * Renders a Speaker's schedule to 16-bit samples with SquareWave and judges the result by
 * measurement: sign changes for pitch, the median and the mean power for volume, and steps between
 * neighbouring samples for clicks. The wave keeps a cursor and a phase from one render call to the
 * next, and the tests check that splitting the output or moving the cursor does not disturb the
 * sound. The schedule is passed to each render call, so the notes must be scheduled before
 * rendering starts.
 */
#include "platform/speaker/square_wave.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <vector>

namespace quatro {
namespace {

constexpr int rate = 48000;
// One millisecond, 48 samples: the time over which the tests expect a sound to fade in or out.
constexpr int rampSamples = rate / 1000;
// 0.3 of full scale is 9830.1, rounded to 9830.
const int peak = static_cast<int>(std::lround(0.3 * 32767));

ProgramTime noWait(ProgramTime until) {
    ADD_FAILURE() << "unexpected wait";
    return until;
}

// Uses a new SquareWave for each call, so rendering starts at time 0 with no phase left over from
// an earlier one.
std::vector<std::int16_t> render(const Speaker& speaker, double seconds) {
    SquareWave wave(rate);
    std::vector<std::int16_t> samples(static_cast<std::size_t>(seconds * rate));
    wave.render(speaker, samples);
    return samples;
}

// Zero counts with the negative samples, so going from silence into a low half-wave is no change,
// while falling from a high one to silence is.
int signChanges(const std::vector<std::int16_t>& samples) {
    int changes = 0;
    for (std::size_t i = 1; i < samples.size(); ++i) {
        changes += (samples[i - 1] > 0) != (samples[i] > 0);
    }
    return changes;
}

// Multiplies before dividing to keep the fraction of a second. That suits the short times used
// here; at this rate the product passes the signed 64-bit range after about 53 hours.
std::size_t sampleAt(ProgramTime t) { return static_cast<std::size_t>(t * rate / nanosecondsPerSecond); }

TEST(SquareWave, SoundsAtTheNotesFrequencyAndVolume) {
    for (const double frequency : {110.0, 440.0, 1800.0}) {
        Speaker speaker;
        // 18.2 ticks are one second, so the tone fills the whole buffer and the counts below read
        // directly as per second.
        speaker.playTone(frequency, 18.2, 0);
        const std::vector<std::int16_t> samples = render(speaker, 1.0);
        // Two sign changes a cycle.
        EXPECT_NEAR(signChanges(samples), 2 * frequency, 2) << frequency;
        // Steps of ±peak, as the naive wave's, and the same loudness within
        // 1 dB (the harmonics above the band are gone); the band-limited
        // steps overshoot by no more than their ringing, about 9% of the step.
        std::vector<int> magnitudes;
        double power = 0;
        for (const std::int16_t s : samples) {
            magnitudes.push_back(std::abs(s));
            power += static_cast<double>(s) * s;
        }
        // The median lies on the flat part of the wave, so neither the ringing at the edges nor
        // the fade at the start shifts it. nth_element places just that one value and leaves the
        // rest unsorted.
        std::nth_element(magnitudes.begin(), magnitudes.begin() + std::ssize(magnitudes) / 2, magnitudes.end());
        EXPECT_NEAR(magnitudes[magnitudes.size() / 2], peak, peak / 50) << frequency;
        EXPECT_NEAR(10 * std::log10(power / static_cast<double>(samples.size()) / (peak * peak)), 0, 1) << frequency;
        const auto [low, high] = std::minmax_element(samples.begin(), samples.end());
        // An edge goes from -peak to +peak, a step of twice the peak; 9% of that is 0.18 of the
        // peak, which stays below the 0.2 allowed.
        EXPECT_LE(*high, peak * 1.2) << frequency;
        EXPECT_GE(*low, -peak * 1.2) << frequency;
    }
}

TEST(SquareWave, StartsAndStopsWithoutAClick) {
    Speaker speaker;
    // A low C (33 Hz): no half-wave edge falls near its start or stop.
    speaker.playMusic("MBT120L4MNO0C", 0, noWait);
    const std::vector<std::int16_t> samples = render(speaker, 0.6);
    // The note sounds for 437.5 of its 500 ms, so the stop is at sample 21000.
    const std::size_t stop = sampleAt(milliseconds(500) * 7 / 8);

    const auto largestStep = [&](std::size_t from, std::size_t to) {
        int step = 0;
        for (std::size_t i = from + 1; i < to; ++i) {
            step = std::max(step, std::abs(samples[i] - samples[i - 1]));
        }
        return step;
    };
    // A straight fade over 48 samples moves 9830 / 48, about 204, at a time; the 1 leaves room for
    // rounding.
    const int allowed = peak / rampSamples + 1;
    // The first sample has no neighbour before it in the buffer, so it is measured against zero.
    EXPECT_LE(std::abs(samples[0]), allowed);  // from silence
    EXPECT_LE(largestStep(0, 3 * rampSamples), allowed);
    EXPECT_LE(largestStep(stop - rampSamples, stop + 3 * rampSamples), allowed);
    // Full volume between, silence after.
    EXPECT_EQ(std::abs(samples[2 * rampSamples]), peak);
    // The fade-out must begin at the stop and not before it, so the sample just ahead is still at
    // full volume.
    EXPECT_EQ(std::abs(samples[stop - 1]), peak);
    EXPECT_TRUE(std::all_of(samples.begin() + static_cast<std::ptrdiff_t>(stop + rampSamples + 1), samples.end(),
                            [](std::int16_t s) { return s == 0; }));
}

TEST(SquareWave, CarriesItsPhaseAcrossNoteBoundaries) {
    // Legato C, D, E of octave 2. C ends partway through a low half-wave:
    // a wave restarted at the new note would cut that half-wave short.
    Speaker speaker;
    speaker.playMusic("MBT120MLO2L4CDE", 0, noWait);
    const std::vector<std::int16_t> samples = render(speaker, 1.5);
    const double c = speaker.spans(0, 1).at(0).frequencyHz;
    const double e = speaker.spans(milliseconds(1400), milliseconds(1401)).at(0).frequencyHz;
    // The E has the shortest half-wave, about 72.8 samples, and the C the longest, about 91.7.
    // Half-waves that span a change of note fall between the two when the phase carries over, so
    // each run must be 72 to 92 samples long.
    const double shortestHalf = rate / (2 * e);
    const double longestHalf = rate / (2 * c);

    std::size_t runStart = 0;
    for (std::size_t i = 1; i < samples.size(); ++i) {
        if ((samples[i] > 0) != (samples[i - 1] > 0)) {
            const auto run = static_cast<double>(i - runStart);
            EXPECT_GE(run, std::floor(shortestHalf)) << "half-wave ending at sample " << i;
            EXPECT_LE(run, std::ceil(longestHalf)) << "half-wave ending at sample " << i;
            runStart = i;
        }
    }
}

TEST(SquareWave, GivesTheSameSamplesHoweverTheOutputIsSplit) {
    Speaker speaker;
    speaker.playMusic("MBT200L8O2F.A16O3CFAGFDMSO2BO3CP4MLC", 0, noWait);
    speaker.playTone(1800, 1, milliseconds(300));
    // The extra 10 ms take in the fade after the last note, so the split must match there too.
    const double seconds = toSeconds(speaker.scheduledUntil()) + 0.01;
    const std::vector<std::int16_t> whole = render(speaker, seconds);

    // One-sample buffers put a boundary inside each fade and edge, and 4096 covers several edges
    // at once; the sizes that do not divide the total also end on a shorter buffer.
    for (const std::size_t size : {std::size_t{1}, std::size_t{7}, std::size_t{441}, std::size_t{4096}}) {
        SquareWave wave(rate);
        std::vector<std::int16_t> pieces;
        while (pieces.size() < whole.size()) {
            std::vector<std::int16_t> buffer(std::min(size, whole.size() - pieces.size()));
            wave.render(speaker, buffer);
            pieces.insert(pieces.end(), buffer.begin(), buffer.end());
        }
        EXPECT_EQ(pieces, whole) << "buffers of " << size;
        // A sample lasts 20833 1/3 ns, so the cursor has to come from the total number of samples.
        // Adding a rounded length per buffer would drift, most of all with buffers of one sample.
        EXPECT_EQ(wave.cursor(), static_cast<ProgramTime>(whole.size()) * nanosecondsPerSecond / rate);
    }
}

TEST(SquareWave, RendersFromTheCursorSet) {
    // Days into a run too: a window may be left open that long.
    for (const ProgramTime start : {milliseconds(1000), milliseconds(1000) * 3600 * 100}) {
        SCOPED_TRACE(start);
        Speaker speaker;
        speaker.playMusic("MBT120L4MLO2C", start, noWait);
        SquareWave wave(rate);
        wave.setCursor(start);
        EXPECT_EQ(wave.cursor(), start);
        std::vector<std::int16_t> samples(rate / 10);
        wave.render(speaker, samples);
        // A tenth of a second holds 26.16 cycles, hence 52 sign changes; a wave that started late
        // or at the wrong place in the schedule would miss some.
        EXPECT_EQ(signChanges(samples), 2 * 26);  // 262 Hz from the first sample
        EXPECT_EQ(wave.cursor(), start + milliseconds(100));
    }
}

}  // namespace
}  // namespace quatro
