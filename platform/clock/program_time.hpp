#pragma once

#include <cstdint>

namespace quatro {

// The program's own clock: nanoseconds counted from the start of the run.
// Every timed behaviour (pacing, the note queue, the time of day) reads this
// clock, never the host's, so a headless run is exactly repeatable.
using ProgramTime = std::int64_t;

constexpr ProgramTime nanosecondsPerSecond = 1'000'000'000;
constexpr ProgramTime nanoseconds(std::int64_t n) { return n; }
constexpr ProgramTime microseconds(std::int64_t n) { return n * 1'000; }
constexpr ProgramTime milliseconds(std::int64_t n) { return n * 1'000'000; }

constexpr ProgramTime fromSeconds(double seconds) {
    return static_cast<ProgramTime>(seconds * static_cast<double>(nanosecondsPerSecond) + (seconds >= 0 ? 0.5 : -0.5));
}

// How many samples, at `sampleRate` a second, lie in the first t of program
// time: those wholly past by t (rounded down), or those begun before it, which
// is the index of the first sample at or after t (rounded up). Split at whole
// seconds, so that a run of days cannot overflow.
enum class SampleRounding { down, up };
constexpr std::int64_t samplesIn(ProgramTime t, std::int64_t sampleRate,
                                 SampleRounding rounding = SampleRounding::down) {
    const std::int64_t rest = t % nanosecondsPerSecond * sampleRate;
    return t / nanosecondsPerSecond * sampleRate +
           (rest + (rounding == SampleRounding::up ? nanosecondsPerSecond - 1 : 0)) / nanosecondsPerSecond;
}

constexpr double toSeconds(ProgramTime t) { return static_cast<double>(t) / static_cast<double>(nanosecondsPerSecond); }

}  // namespace quatro
