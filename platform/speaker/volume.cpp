/*
 * Scales samples in place by a percentage, with mute counting as 0.
 */
#include "platform/speaker/volume.hpp"

namespace quatro {

void Volume::apply(std::span<std::int16_t> samples) const {
    // Read once, so one buffer has one volume even if set runs meanwhile.
    const int percent = muted_ ? 0 : percent_.load();
    if (percent == 100) return;
    for (std::int16_t& sample : samples) sample = static_cast<std::int16_t>(sample * percent / 100);
}

}  // namespace quatro
