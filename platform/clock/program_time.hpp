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

constexpr double toSeconds(ProgramTime t) { return static_cast<double>(t) / static_cast<double>(nanosecondsPerSecond); }

}  // namespace quatro
