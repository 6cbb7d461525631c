#pragma once

#include <SDL.h>

#include <atomic>
#include <cstdint>
#include <optional>
#include <span>

#include "platform/sdl/clock_anchor.hpp"
#include "platform/speaker/speaker.hpp"
#include "platform/speaker/square_wave.hpp"

namespace quatro {

// How loud the window plays the speaker: a percentage of the loudness the
// speaker has in a sound file, and whether it is muted. Set from the game's
// thread, read by the audio thread.
class Volume {
public:
    explicit Volume(int percent) : percent_(percent) {}
    // Returns whether the sound is now muted.
    bool toggleMute() {
        const bool muted = !muted_;
        muted_ = muted;
        return muted;
    }
    // Scales samples rendered at full loudness to the volume.
    void apply(std::span<std::int16_t> samples) const;

private:
    int percent_;
    std::atomic<bool> muted_{false};
};

// The speaker on the default audio device, or silence when there is none
// (said in one line on stderr). The device renders what the speaker's
// schedule says sounds at the program time that corresponds to now, at the
// volume.
class AudioOutput {
public:
    AudioOutput(const Speaker& speaker, const ClockAnchor& clock, const Volume& volume);
    ~AudioOutput();
    AudioOutput(const AudioOutput&) = delete;
    AudioOutput& operator=(const AudioOutput&) = delete;

private:
    static void fill(void* self, Uint8* stream, int length);
    void render(std::span<std::int16_t> out);

    const Speaker& speaker_;
    const ClockAnchor& clock_;
    const Volume& volume_;
    std::optional<SquareWave> wave_;
    SDL_AudioDeviceID device_ = 0;
};

}  // namespace quatro
