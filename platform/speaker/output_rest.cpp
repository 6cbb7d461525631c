/*
 * Changes `playing_` at most once a call: resting is judged by the wave's own cursor, starting
 * again by `now`.
 */
#include "platform/speaker/output_rest.hpp"

namespace quatro {

bool OutputRest::shouldPlay(const Speaker& speaker, SquareWave& wave, ProgramTime now) {
    if (playing_ && restsFrom(speaker) <= wave.cursor() && wave.silent()) {
        playing_ = false;
    } else if (!playing_ && speaker.scheduledUntil() > now) {
        wave.setCursor(now);
        playing_ = true;
    }
    return playing_;
}

}  // namespace quatro
