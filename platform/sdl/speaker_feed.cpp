/*
 * Fills device buffers from the speaker's schedule; the wave's cursor carries on between calls and
 * is set to the clock only beyond allowedLag, either way.
 */
#include "platform/sdl/speaker_feed.hpp"

#include <cstdlib>

#include "platform/clock/clock_anchor.hpp"

namespace quatro {

SpeakerFeed::SpeakerFeed(const Speaker& speaker, int sampleRate, bool speakerFilter)
    : speaker_(speaker), wave_(sampleRate, speakerFilter) {}

void SpeakerFeed::fill(std::span<std::int16_t> out, ProgramTime now) {
    if (std::abs(wave_.cursor() - now) > allowedLag) wave_.setCursor(now);
    wave_.render(speaker_, out);
}

}  // namespace quatro
