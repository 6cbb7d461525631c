#pragma once

#include <chrono>
#include <mutex>

#include "platform/clock/program_time.hpp"

namespace quatro {

// The host's steady clock, in the program clock's unit.
inline ProgramTime hostNow() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Which host time a program time corresponds to; read by the audio thread too.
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

private:
    mutable std::mutex mutex_;
    ProgramTime program_ = 0;
    ProgramTime host_ = hostNow();
};

}  // namespace quatro
