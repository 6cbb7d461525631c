#include "platform/speaker/output_rest.hpp"

namespace quatro {

bool OutputRest::shouldPlay(const Speaker& speaker, SquareWave& wave, ProgramTime now) {
    const ProgramTime scheduled = speaker.scheduledUntil();
    if (playing_ && scheduled + restAfter <= wave.cursor() && wave.silent()) {
        playing_ = false;
    } else if (!playing_ && scheduled > now) {
        wave.setCursor(now);
        playing_ = true;
    }
    return playing_;
}

}  // namespace quatro
