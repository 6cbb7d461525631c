#include <algorithm>

#include "platform/host/pad_wake.hpp"

namespace quatro {

void PadWakeSchedule::plugged(Clock::time_point now) {
    settleLeft_ = settleSteps;
    settleAt_ = now + settleStep;
}

void PadWakeSchedule::input(Clock::time_point now) { inputFrom_ = now + frame; }

bool PadWakeSchedule::due(Clock::time_point now, bool unseen) {
    bool wake = false;
    if (unseen && now >= lookAt_) {
        wake = true;
        lookAt_ = now + frame;
    }
    if (settleLeft_ > 0 && now >= settleAt_) {
        wake = true;
        --settleLeft_;
        settleAt_ += settleStep;
    }
    return wake;
}

std::optional<PadWakeSchedule::Clock::time_point> PadWakeSchedule::until(Clock::time_point now, bool watching,
                                                                         bool unseen) const {
    std::optional<Clock::time_point> end;
    const auto earliest = [&](Clock::time_point t) { end = std::min(end.value_or(t), t); };
    if (settleLeft_ > 0) earliest(settleAt_);
    if (watching && !listening(now)) earliest(inputFrom_);
    if (unseen) earliest(lookAt_);
    return end;
}

}  // namespace quatro
