/*
 * Renders the game's pitches as square waves and measures how much energy lands where no harmonic
 * belongs. A Speaker holds the tone, SquareWave turns it into samples, and energyBetweenHarmonics
 * windows the middle of them, transforms them with fft and sorts the bins into two sums. The
 * result is a ratio, so neither loudness nor the scale of the transform matters. Each pitch gets a
 * new Speaker and SquareWave, so no state passes from one tone to the next.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <numbers>
#include <set>
#include <vector>

#include "platform/speaker/speaker.hpp"
#include "platform/speaker/square_wave.hpp"
#include "sound/tests/expected_music.hpp"

namespace quatro {
namespace {

using test_support::ExpectedNote;

// Every pitch the game plays: the key buffer's beep, the menu's tone, and
// each note of the title theme and the closing tunes.
std::vector<double> gamePitches() {
    // The set drops pitches that several tunes share, so each is rendered once per sample rate.
    std::set<double> pitches = {800, 1800};
    for (const std::vector<ExpectedNote>& notes :
         {test_support::themePart1Notes(), test_support::themePart2Notes(), test_support::themePart3Notes(),
          test_support::closingTuneNotes('A', false), test_support::closingTuneNotes('B', false)}) {
        for (const ExpectedNote& note : notes) {
            if (!note.pitch.empty()) pitches.insert(test_support::noteFrequency(note));
        }
    }
    return {pitches.begin(), pitches.end()};
}

// Radix-2 transform in place, without scaling. The length must be a power of two, since both the
// reordering and the doubling passes halve it evenly.
void fft(std::vector<std::complex<double>>& x) {
    const std::size_t n = x.size();
    // Puts the samples in bit-reversed order: j counts as i does, but carries from the top bit
    // down. With n = 8, i = 1 gives j = 4 and i = 3 gives j = 6. Swapping only when i < j keeps a
    // pair from being swapped back.
    for (std::size_t i = 1, j = 0; i < n; ++i) {
        std::size_t bit = n >> 1;
        for (; j & bit; bit >>= 1) j ^= bit;
        j ^= bit;
        if (i < j) std::swap(x[i], x[j]);
    }
    for (std::size_t length = 2; length <= n; length <<= 1) {
        const std::complex<double> turn = std::polar(1.0, -2 * std::numbers::pi / static_cast<double>(length));
        for (std::size_t start = 0; start < n; start += length) {
            std::complex<double> w = 1;
            for (std::size_t k = 0; k < length / 2; ++k, w *= turn) {
                const std::complex<double> a = x[start + k];
                const std::complex<double> b = x[start + k + length / 2] * w;
                x[start + k] = a + b;
                x[start + k + length / 2] = a - b;
            }
        }
    }
}

// Of a steady tone: the energy between its harmonics over the energy at
// them, from 20 Hz to `top`, in dB. A four-term Blackman-Harris window keeps
// each harmonic's leakage 92 dB down outside its few bins.
double energyBetweenHarmonics(const std::vector<std::int16_t>& samples, int rate, double frequency, double top) {
    constexpr std::size_t size = 8192;
    std::vector<std::complex<double>> x(size);
    // The block is taken from the middle, away from the tone's start and end: 11025 samples give
    // offset 1416. Fewer than 8192 samples would make this unsigned subtraction wrap.
    const std::size_t offset = (samples.size() - size) / 2;
    for (std::size_t i = 0; i < size; ++i) {
        const double t = 2 * std::numbers::pi * static_cast<double>(i) / static_cast<double>(size - 1);
        const double window = 0.35875 - 0.48829 * std::cos(t) + 0.14128 * std::cos(2 * t) - 0.01168 * std::cos(3 * t);
        x[i] = window * samples[offset + i];
    }
    fft(x);
    const double binHertz = static_cast<double>(rate) / size;
    constexpr double harmonicHalfWidth = 6;  // bins: the window's main lobe and a margin
    double atHarmonics = 0;
    double between = 0;
    for (std::size_t bin = 1; static_cast<double>(bin) * binHertz <= top; ++bin) {
        const double hertz = static_cast<double>(bin) * binHertz;
        // Drops bins 1 to 3 at either rate, where the spread of a constant level would show.
        if (hertz < 20) continue;
        // The floor of 1 keeps 0 Hz from counting as a harmonic: for an 800 Hz tone, a bin near
        // 300 Hz is compared with 800 and counts as between.
        const double nearest = std::max(1.0, std::round(hertz / frequency)) * frequency;
        (std::abs(hertz - nearest) <= harmonicHalfWidth * binHertz ? atHarmonics : between) += std::norm(x[bin]);
    }
    return 10 * std::log10(between / atHarmonics);
}

TEST(NoteSpectrum, NoToneFoldsBackBetweenTheHarmonicsOfAnyNote) {
    // Two rates are needed because 800 divides 48000: harmonics folded there land on multiples of
    // 800 and go unseen, while at 44100 the first fold misses them by 100 Hz.
    for (const int rate : {44100, 48000}) {
        for (const double frequency : gamePitches()) {
            Speaker speaker;
            // The length is in ticks of 18.2 a second, so the tone lasts the same quarter second
            // as the rate / 4 samples.
            speaker.playTone(frequency, 0.25 * 18.2, 0);
            SquareWave wave(rate);
            std::vector<std::int16_t> samples(static_cast<std::size_t>(rate / 4));
            wave.render(speaker, samples);
            // An example of what this catches: the 17th harmonic of 1800 Hz is 30600 Hz, which at
            // 44100 folds to 13500, midway between two harmonics. The limit of -60 dB is a
            // millionth of the energy.
            EXPECT_LE(energyBetweenHarmonics(samples, rate, frequency, 16000), -60)
                << frequency << " Hz at " << rate << " samples a second";
        }
    }
}

}  // namespace
}  // namespace quatro
