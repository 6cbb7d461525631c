#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace quatro {

// Wakes the window's wait for an event when a game controller is plugged in
// or out or sends input, on a system whose window library would otherwise
// look at the controllers by waking its wait all the time.
class PadWake {
public:
    virtual ~PadWake() = default;
    // The controllers' devices (their nodes) whose input wakes the wait from now on.
    virtual void watch(std::vector<std::string> devices) = 0;
};

// The system's pad wake, started: it calls `wake` from a thread of its own.
// None where the system has none, and the window's library is left to look
// at the controllers in its own wait.
std::unique_ptr<PadWake> startPadWake(std::function<void()> wake);

// When a pad wake wakes the wait without news of its own: a few times more
// after a device is plugged in or out, while it settles (its node comes
// before the window's library hears of it), and, for a device that cannot be
// watched, once a frame; and how often it listens to the devices' input:
// once a frame at most, as some controllers report their state all the time.
class PadWakeSchedule {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr std::chrono::milliseconds settleStep{250};
    static constexpr int settleSteps = 8;
    static constexpr std::chrono::milliseconds frame{16};

    // A device appeared in or left the devices' folder.
    void plugged(Clock::time_point now);
    // A device watched had input, which woke the wait.
    void input(Clock::time_point now);
    // Whether the devices' input is listened to at `now`.
    bool listening(Clock::time_point now) const { return now >= inputFrom_; }
    // Whether the wait is to be woken at `now` for a step of settling, or to
    // look at devices that cannot be watched (`unseen`); a wake due is taken.
    bool due(Clock::time_point now, bool unseen);
    // When the pad wake's own wait must end, if no news comes first: for the
    // next step due, or to listen again to the devices `watching`.
    std::optional<Clock::time_point> until(Clock::time_point now, bool watching, bool unseen) const;

private:
    int settleLeft_ = 0;
    Clock::time_point settleAt_;
    Clock::time_point inputFrom_;  // before this, the devices' input waits
    Clock::time_point lookAt_;     // the next look at devices that cannot be watched
};

}  // namespace quatro
