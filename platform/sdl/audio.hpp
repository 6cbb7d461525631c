#pragma once

#include <SDL.h>

#include <optional>

#include "platform/sdl/clock_anchor.hpp"
#include "platform/sdl/speaker_feed.hpp"
#include "platform/speaker/speaker.hpp"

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

    // Called from the game's waits, after it may have scheduled sound: the
    // device rests while the speaker has nothing to play.
    void keepUp();

private:
    static void fill(void* self, Uint8* stream, int length);

    const ClockAnchor& clock_;
    std::optional<SpeakerFeed> feed_;
    SDL_AudioDeviceID device_ = 0;
    bool playing_ = false;
};

}  // namespace quatro
