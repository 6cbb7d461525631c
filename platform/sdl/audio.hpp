#pragma once

#include <SDL.h>

#include <cstdint>
#include <optional>
#include <span>

#include "platform/clock/clock_anchor.hpp"
#include "platform/sdl/speaker_feed.hpp"
#include "platform/speaker/speaker.hpp"
#include "platform/speaker/volume.hpp"

namespace quatro {

// The speaker on the default audio device, or silence when there is none
// (said in one line on stderr). The device renders what the speaker's
// schedule says sounds at the program time that corresponds to now, at the
// volume, through the speaker filter if asked; it is closed while the speaker rests and opened again when it has
// more to play. Silent until started.
class AudioOutput {
public:
    AudioOutput(const Speaker& speaker, const ClockAnchor& clock, const Volume& volume, bool speakerFilter);
    ~AudioOutput();
    AudioOutput(const AudioOutput&) = delete;
    AudioOutput& operator=(const AudioOutput&) = delete;

    // Starts SDL's audio and opens the device: some milliseconds, which the
    // window's first picture need not wait for.
    void start();

    // Called from the game's waits, after it may have scheduled sound.
    void keepUp();
    // Whether the device is open, to be let go once the speaker rests.
    bool playing() const { return device_ != 0; }
    // Silent and still while the game holds (see Pacer::hide), going on
    // from where it was when let go.
    void hold(bool held);

private:
    static void fill(void* self, Uint8* stream, int length);
    // Opens the device playing, at the feed's rate once there is a feed;
    // false when it cannot be.
    bool open();

    const Speaker& speaker_;
    const ClockAnchor& clock_;
    const Volume& volume_;
    bool speakerFilter_;
    std::optional<SpeakerFeed> feed_;
    int rate_ = audioRate;
    SDL_AudioDeviceID device_ = 0;
    bool held_ = false;
    static constexpr int audioRate = 44100;
};

}  // namespace quatro
