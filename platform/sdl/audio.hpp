#pragma once

#include <SDL.h>

#include <atomic>
#include <cstdint>
#include <optional>
#include <span>

#include "platform/clock/clock_anchor.hpp"
#include "platform/sdl/speaker_feed.hpp"
#include "platform/speaker/speaker.hpp"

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
// volume, through the speaker filter if asked; it is closed while the speaker rests and opened again when it has
// more to play.
class AudioOutput {
public:
    AudioOutput(const Speaker& speaker, const ClockAnchor& clock, const Volume& volume, bool speakerFilter);
    ~AudioOutput();
    AudioOutput(const AudioOutput&) = delete;
    AudioOutput& operator=(const AudioOutput&) = delete;

    // Called from the game's waits, after it may have scheduled sound.
    void keepUp();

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
    static constexpr int audioRate = 44100;
};

}  // namespace quatro
