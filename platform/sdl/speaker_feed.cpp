#include "platform/sdl/speaker_feed.hpp"

#include <cstdlib>

#include "platform/clock/clock_anchor.hpp"

namespace quatro {

SpeakerFeed::SpeakerFeed(const Speaker& speaker, int sampleRate) : speaker_(speaker), wave_(sampleRate) {}

void SpeakerFeed::fill(std::span<std::int16_t> out, ProgramTime now) {
    if (std::abs(wave_.cursor() - now) > allowedLag) wave_.setCursor(now);
    wave_.render(speaker_, out);
}

bool SpeakerFeed::shouldPlay(ProgramTime now) {
    const ProgramTime scheduled = speaker_.scheduledUntil();
    if (playing_ && scheduled + restAfter <= wave_.cursor() && wave_.silent()) {
        playing_ = false;
    } else if (!playing_ && scheduled > now) {
        wave_.setCursor(now);
        playing_ = true;
    }
    return playing_;
}

}  // namespace quatro
