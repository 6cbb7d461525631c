#pragma once

#include <cstdint>
#include <span>

#include "platform/clock/program_time.hpp"
#include "platform/speaker/output_rest.hpp"
#include "platform/speaker/speaker.hpp"
#include "platform/speaker/square_wave.hpp"

namespace quatro {

// What the audio device plays of the speaker, and when it may rest (see
// OutputRest): the device is let go, so that silence costs nothing, not even
// the device's own wake-ups.
// The device calls fill(); the game's side calls shouldPlay(), both under
// the device's lock while there is a device.
class SpeakerFeed {
public:
    SpeakerFeed(const Speaker& speaker, int sampleRate, bool speakerFilter = false);

    // The samples that follow those given last, set back on `now` (the
    // program time of the call) when they have drifted away from it.
    void fill(std::span<std::int16_t> out, ProgramTime now);
    // Whether the device should be playing at `now`.
    bool shouldPlay(ProgramTime now) { return rest_.shouldPlay(speaker_, wave_, now); }

private:
    const Speaker& speaker_;
    SquareWave wave_;
    OutputRest rest_;
};

}  // namespace quatro
