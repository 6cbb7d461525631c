#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/clock/program_time.hpp"
#include "platform/speaker/output_rest.hpp"
#include "platform/speaker/speaker.hpp"
#include "platform/speaker/square_wave.hpp"

namespace quatro {

// The speaker's square wave for a player that is handed blocks of samples,
// each to start at a sample frame of its own clock (the page's audio
// context). Each block holds what the speaker played since the one before
// and starts where that one ends, so that the wave runs on without a gap or
// a click. The sound plays `delay` behind the program clock: enough for the
// block due between two waits to be queued before it is needed. The player
// may rest while the speaker is silent (see OutputRest); its clock stands
// still meanwhile, and the sound goes on from where it rested.
class SoundQueue {
public:
    static constexpr ProgramTime delay = milliseconds(75);
    // Less than this is left to the next call.
    static constexpr ProgramTime shortestBlock = milliseconds(10);

    struct Block {
        std::int64_t startFrame = 0;  // on the player's clock, in frames from its start
        std::vector<std::int16_t> samples;
    };

    explicit SoundQueue(int sampleRate, bool speakerFilter = false);
    // The block to queue when the player's clock reads `playerFrame` and real
    // time has reached `programNow` on the program clock; nothing while less
    // than the shortest block is due, nor for a block of silence, which the
    // player need not play. When the player ran dry, or the program clock
    // jumped, the sound starts again `delay` from now.
    std::optional<Block> next(const Speaker& speaker, std::int64_t playerFrame, ProgramTime programNow);
    // Whether the player should be playing at `programNow`; next() is asked
    // only while it does.
    bool shouldPlay(const Speaker& speaker, ProgramTime programNow) {
        return rest_.shouldPlay(speaker, wave_, programNow);
    }
    bool playing() const { return rest_.playing(); }

private:
    int sampleRate_;
    SquareWave wave_;
    OutputRest rest_;
    std::optional<std::int64_t> queuedEnd_;  // the frame after the last one queued
};

}  // namespace quatro
