#pragma once

#include <cstdint>
#include <span>

#include "platform/clock/program_time.hpp"
#include "platform/speaker/speaker.hpp"
#include "platform/speaker/square_wave.hpp"

namespace quatro {

// What the audio device plays of the speaker, and when it may rest: a while
// after all that was scheduled has played and died away the device is let
// go, so that silence costs nothing, not even the device's own wake-ups, and
// it plays again, from the moment it is asked to, as soon as there is more.
// The device calls fill(); the game's side calls shouldPlay(), both under
// the device's lock while there is a device.
class SpeakerFeed {
public:
    // How long the device is kept after the last sound, so that a run of
    // short sounds (beeps, the menu's tone) keeps it.
    static constexpr ProgramTime restAfter = milliseconds(1000);

    SpeakerFeed(const Speaker& speaker, int sampleRate);

    // The samples that follow those given last, set back on `now` (the
    // program time of the call) when they have drifted away from it.
    void fill(std::span<std::int16_t> out, ProgramTime now);
    // Whether the device should be playing at `now`. A device starting again
    // plays from `now`, so that the first note is neither late nor cut.
    bool shouldPlay(ProgramTime now);

private:
    const Speaker& speaker_;
    SquareWave wave_;
    bool playing_ = true;
};

}  // namespace quatro
