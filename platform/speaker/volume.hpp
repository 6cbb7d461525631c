#pragma once

#include <atomic>
#include <cstdint>
#include <span>

namespace quatro {

// How loud a backend plays the speaker: a percentage of the loudness the
// speaker has in a sound file, and whether it is muted. Set from the game's
// thread, read by an audio thread.
class Volume {
public:
    explicit Volume(int percent, bool muted = false) : percent_(percent), muted_(muted) {}
    void set(int percent, bool muted) {
        percent_ = percent;
        muted_ = muted;
    }
    // Scales samples rendered at full loudness to the volume.
    void apply(std::span<std::int16_t> samples) const;

private:
    std::atomic<int> percent_;
    std::atomic<bool> muted_;
};

}  // namespace quatro
