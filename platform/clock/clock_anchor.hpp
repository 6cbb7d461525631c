#pragma once

#include <chrono>
#include <mutex>

#include "platform/clock/program_time.hpp"

namespace quatro {

// How far the program may fall behind real time before its clock is
// re-anchored rather than raced to catch up; also how far a backend's sound
// may drift from the program clock.
constexpr ProgramTime allowedLag = milliseconds(100);
// The longest sleep while the work catches up, or while the game is hidden.
constexpr ProgramTime idleWake = milliseconds(250);
// What the speaker keeps of the past: the sound plays a little behind.
constexpr ProgramTime speakerMemory = milliseconds(2000);

// The host's steady clock, in nanoseconds.
inline ProgramTime hostNow() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Which host time a program time corresponds to, for the backends that keep
// the program in step with real time. Thread-safe: the window's audio thread
// reads it.
class ClockAnchor {
public:
    void set(ProgramTime program, ProgramTime host) {
        std::lock_guard lock(mutex_);
        program_ = program;
        host_ = host;
    }
    ProgramTime hostFor(ProgramTime program) const {
        std::lock_guard lock(mutex_);
        return host_ + (program - program_);
    }
    ProgramTime programFor(ProgramTime host) const {
        std::lock_guard lock(mutex_);
        return program_ + (host - host_);
    }
    // When real time at `host` is more than allowedLag past `program`, the
    // anchor moves so that `program` is `host`: the program drops the lag
    // rather than race to catch up.
    void dropLag(ProgramTime program, ProgramTime host) {
        if (hostFor(program) - host < -allowedLag) set(program, host);
    }
    // How long after `host` real time reaches `program`, with the lag
    // dropped: 0 once it is less than a millisecond away (the rest is
    // carried into the next wait).
    ProgramTime untilReached(ProgramTime program, ProgramTime host) {
        dropLag(program, host);
        const ProgramTime ahead = hostFor(program) - host;
        return ahead < milliseconds(1) ? 0 : ahead;
    }

private:
    mutable std::mutex mutex_;
    ProgramTime program_ = 0;
    ProgramTime host_ = hostNow();
};

}  // namespace quatro
