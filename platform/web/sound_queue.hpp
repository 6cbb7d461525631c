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
// still meanwhile, and takes a while to run again (a browser's resume() takes
// up to a second or two): a sound that starts it again plays from its start,
// that much late, and the queue comes back to `delay` in the next silence.
// No sound is cut short for the player's sake: it rests only once its own
// clock has played what it was given, and a while after.
class SoundQueue {
public:
    static constexpr ProgramTime delay = milliseconds(150);
    // Less than this is left to the next call.
    static constexpr ProgramTime shortestBlock = milliseconds(10);
    // A sound further behind the program clock than this is dropped (the
    // program clock jumped, or runs unpaced); one less late is kept whole.
    static constexpr ProgramTime longestBacklog = milliseconds(1000);

    struct Block {
        std::int64_t startFrame = 0;  // on the player's clock, in frames from its start
        std::vector<std::int16_t> samples;
    };

    explicit SoundQueue(int sampleRate, bool speakerFilter = false);
    // The block to queue when the player's clock reads `playerFrame` and real
    // time has reached `programNow` on the program clock; nothing while less
    // than the shortest block is due, nor for a block of silence, which the
    // player need not play. When the player ran dry, the sound goes on
    // `delay` from now where it was; in silence, or when the program clock
    // jumped, it starts again from now.
    std::optional<Block> next(const Speaker& speaker, std::int64_t playerFrame, ProgramTime programNow);
    // Whether the player should be playing at `programNow`, its clock at
    // `playerFrame` (-1 while it does not run); next() is asked only while it
    // does.
    bool shouldPlay(const Speaker& speaker, ProgramTime programNow, std::int64_t playerFrame);
    bool playing() const { return playing_; }

private:
    // Where a block starts when the queue starts again: a delay ahead of the
    // player, and after any sound still queued.
    std::int64_t startAgainAt(std::int64_t playerFrame) const;

    int sampleRate_;
    SquareWave wave_;
    OutputRest rest_;
    bool playing_ = true;
    std::optional<std::int64_t> queuedEnd_;  // the frame after the last one queued
    std::int64_t soundEnd_ = 0;              // the frame after the last sound queued
};

}  // namespace quatro
