#pragma once

#include <SDL.h>

#include <cstdint>
#include <optional>
#include <span>

#include "platform/clock/clock_anchor.hpp"
#include "platform/speaker/speaker.hpp"
#include "platform/speaker/square_wave.hpp"

namespace quatro {

// The speaker on the default audio device, or silence when there is none
// (said in one line on stderr). The device renders what the speaker's
// schedule says sounds at the program time that corresponds to now.
class AudioOutput {
public:
    AudioOutput(const Speaker& speaker, const ClockAnchor& clock);
    ~AudioOutput();
    AudioOutput(const AudioOutput&) = delete;
    AudioOutput& operator=(const AudioOutput&) = delete;

private:
    static void fill(void* self, Uint8* stream, int length);
    void render(std::span<std::int16_t> out);

    const Speaker& speaker_;
    const ClockAnchor& clock_;
    std::optional<SquareWave> wave_;
    SDL_AudioDeviceID device_ = 0;
};

}  // namespace quatro
