#pragma once

#include "platform/clock/program_time.hpp"
#include "platform/speaker/speaker.hpp"
#include "platform/speaker/square_wave.hpp"

namespace quatro {

// When an output of the speaker (the window's audio device, the page's audio
// context) may rest: a while after all that was scheduled has played and
// died away, so that silence costs nothing, and again as soon as there is
// more.
class OutputRest {
public:
    // How long the output is kept after the last sound, so that a run of
    // short sounds (beeps, the menu's tone) keeps it.
    static constexpr ProgramTime restAfter = milliseconds(1000);

    // Whether the output that plays `wave` should be playing at `now`. One
    // starting again plays from `now` (the wave's cursor is set there), so
    // that the first note is neither late nor cut.
    bool shouldPlay(const Speaker& speaker, SquareWave& wave, ProgramTime now);
    bool playing() const { return playing_; }
    // The program time from which an output that plays may rest, unless more is scheduled.
    static ProgramTime restsFrom(const Speaker& speaker) { return speaker.scheduledUntil() + restAfter; }

private:
    bool playing_ = true;
};

}  // namespace quatro
