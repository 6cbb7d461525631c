#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/clock/program_time.hpp"
#include "platform/speaker/speaker.hpp"
#include "platform/speaker/speaker_filter.hpp"

namespace quatro {

// Renders the speaker's schedule as a square wave, as from a PC speaker, with
// its phase carried across note boundaries so that they do not click. The
// wave is band-limited: each edge is a band-limited step placed at its exact
// time, so that the harmonics above half the sample rate, which the timer
// chip's analogue wave had but a sample stream cannot carry, do not fold
// back as tones between the notes' own harmonics.
class SquareWave {
public:
    // How far past its last sample render() reads the schedule: a step rings
    // this many samples before its edge.
    static constexpr int lookaheadSamples = 16;

    // With speakerFilter, the wave is heard through a small speaker's case (see SpeakerFilter).
    explicit SquareWave(int sampleRate, bool speakerFilter = false);
    // Fills `out` with the samples from the renderer's cursor on, then moves the cursor past them.
    void render(const Speaker& speaker, std::span<std::int16_t> out);
    ProgramTime cursor() const;
    void setCursor(ProgramTime t);
    // The output has died away: what follows starts from silence, without a click.
    bool silent() const;
    // How long lookaheadSamples last: what render() reads of the schedule past its last sample.
    ProgramTime lookahead() const;

private:
    // The times of successive samples, as timeOfSample gives them, counted
    // on without a division a sample.
    class SampleTimes {
    public:
        SampleTimes(int sampleRate, std::int64_t sample);
        ProgramTime now() const { return second_ + nanoseconds_; }
        void step();

    private:
        int sampleRate_;
        ProgramTime step_;            // whole nanoseconds a sample
        std::int64_t stepRemainder_;  // and the rest, in 1/sampleRate
        ProgramTime second_;          // the start of the sample's second
        std::int64_t inSecond_;       // the sample's place in it
        ProgramTime nanoseconds_;     // whole nanoseconds into the second
        std::int64_t remainder_;      // the fraction of a nanosecond beyond, in 1/sampleRate
    };

    // Holds the samples a step touches, a power of two of them.
    static constexpr int ringSize = static_cast<int>(std::bit_ceil(unsigned{2 * lookaheadSamples}));
    static std::size_t slot(std::int64_t sample) { return static_cast<std::size_t>(sample & (ringSize - 1)); }

    // Works out sample `generated_`: the phase's run from the sample before,
    // the steps of the edges on the way, the level.
    void generate(const std::vector<ToneSpan>& spans, std::vector<ToneSpan>::const_iterator& span);
    // Runs the phase at `frequency` from `from` to `to` (in samples before
    // the sample being generated), adding a step at each edge it passes.
    void advance(double frequency, double from, double to);
    void addStep(double samplesBefore, double height);

    int sampleRate_;
    double samplePeriod_;  // in seconds
    double samplesPerNanosecond_;
    float rampStep_;                // the level's change a sample while it ramps
    std::int64_t sampleIndex_ = 0;  // cursor, in samples
    std::int64_t generated_ = 0;    // the next sample to work out, up to lookaheadSamples past the cursor
    SampleTimes generatedTime_;     // of generated_
    ProgramTime generatedUntil_;    // the time of the sample before it, to which the phase has run
    double phase_ = 0;
    bool highHalf_ = true;  // the wave is high in the first half of each cycle
    float level_ = 0;       // smoothed output level, to take the edge off starts and stops
    // The samples from the cursor on, as far as worked out: the unit square
    // wave with the steps added so far, and its level.
    std::array<double, ringSize> square_{};
    std::array<float, ringSize> levels_{};
    SpeakerFilter filter_;
};

}  // namespace quatro
