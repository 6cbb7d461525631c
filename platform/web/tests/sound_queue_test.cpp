#include "platform/web/sound_queue.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace quatro {
namespace {

constexpr int rate = 48000;
constexpr std::int64_t delayFrames = 7200;  // 150 ms
constexpr std::int64_t firstFrame = 123456;

std::int64_t framesIn(ProgramTime t) { return t * rate / nanosecondsPerSecond; }

// The queue renders up to this short of the present, which the wave reads ahead.
const ProgramTime lookahead = SquareWave(rate).lookahead();

// Four seconds of a tone that changes pitch, and a player whose clock runs
// with the program's from `firstFrame` on.
class SoundQueueTest : public ::testing::Test {
protected:
    SoundQueueTest() { speaker.playTone(660, 36.4, speaker.playTone(440, 36.4, 0)); }

    // A wait at `programNow`, with the player's clock that far off its course.
    void at(ProgramTime programNow, std::int64_t frameOffset = 0) {
        if (auto block = queue.next(speaker, firstFrame + framesIn(programNow) + frameOffset, programNow)) {
            blocks.push_back(std::move(*block));
        }
    }

    Speaker speaker;
    SoundQueue queue{rate};
    std::vector<SoundQueue::Block> blocks;
};

TEST_F(SoundQueueTest, QueuesBlocksBackToBackThatJoinIntoTheSpeakersWave) {
    ProgramTime t = 0;
    // Waits come at uneven times, some closer than the shortest block.
    for (const int ms : {0, 13, 27, 4, 3, 50, 16, 16, 17, 9, 2, 40, 33, 21, 60, 5, 5, 5, 5, 18}) {
        t += milliseconds(ms);
        at(t);
    }
    ASSERT_GE(blocks.size(), 10u);
    EXPECT_EQ(blocks.front().startFrame, firstFrame + delayFrames);
    std::vector<std::int16_t> joined;
    std::int64_t end = blocks.front().startFrame;
    for (const auto& block : blocks) {
        EXPECT_EQ(block.startFrame, end);
        EXPECT_GE(block.samples.size(), static_cast<std::size_t>(framesIn(SoundQueue::shortestBlock)));
        end += std::ssize(block.samples);
        joined.insert(joined.end(), block.samples.begin(), block.samples.end());
    }
    // Everything up to the wave's look ahead short of the last wait, but less than a frame.
    EXPECT_EQ(std::ssize(joined), framesIn(t - lookahead));
    std::vector<std::int16_t> whole(joined.size());
    SquareWave wave(rate);
    wave.render(speaker, whole);
    EXPECT_EQ(joined, whole);
}

TEST_F(SoundQueueTest, HandsOutNoSilenceButKeepsTheSoundAfterItInPlace) {
    Speaker ticking;
    ticking.playTone(440, 1, milliseconds(100));  // a tick, after a tenth of a second of silence
    for (ProgramTime t = 0; t <= milliseconds(300); t += milliseconds(20)) {
        if (auto block = queue.next(ticking, firstFrame + framesIn(t), t)) blocks.push_back(std::move(*block));
    }
    ASSERT_FALSE(blocks.empty());
    const auto& first = blocks.front().samples;
    const auto sound = std::find_if(first.begin(), first.end(), [](std::int16_t s) { return s != 0; }) - first.begin();
    EXPECT_EQ(blocks.front().startFrame + sound, firstFrame + delayFrames + framesIn(milliseconds(100)));
    std::int64_t end = blocks.front().startFrame;
    for (const auto& block : blocks) {
        EXPECT_EQ(block.startFrame, end);
        EXPECT_NE(std::count(block.samples.begin(), block.samples.end(), 0), std::ssize(block.samples));
        end += std::ssize(block.samples);
    }
}

TEST_F(SoundQueueTest, StartsAgainADelayAheadWhenThePlayerRanDry) {
    at(0);
    at(milliseconds(20));
    ASSERT_EQ(blocks.size(), 1u);
    // The page was held up: the player is past what it was given.
    const std::int64_t behind = delayFrames + framesIn(milliseconds(30));
    at(milliseconds(20), behind);
    at(milliseconds(45), behind);
    ASSERT_EQ(blocks.size(), 2u);
    EXPECT_EQ(blocks[1].startFrame, firstFrame + framesIn(milliseconds(20)) + behind + delayFrames);
    // The sound goes on from where it was: nothing is lost.
    EXPECT_EQ(std::ssize(blocks[1].samples), framesIn(milliseconds(25)));
}

TEST_F(SoundQueueTest, DropsWhatTheProgramClockSkippedRatherThanQueueIt) {
    at(0);
    at(milliseconds(20));
    // Unpaced, the program clock runs far ahead of the player: the sound
    // goes on from 1.5 s, where the player had got to.
    at(milliseconds(1500), -framesIn(milliseconds(1480)));
    at(milliseconds(1520), -framesIn(milliseconds(1480)));
    ASSERT_EQ(blocks.size(), 2u);
    EXPECT_EQ(std::ssize(blocks[1].samples), framesIn(milliseconds(20) - lookahead));
    EXPECT_EQ(blocks[1].startFrame, firstFrame + framesIn(milliseconds(20)) + delayFrames);
    // The wave jumps with the clock, its phase and level carried on.
    SquareWave wave(rate);
    std::vector<std::int16_t> before(blocks[0].samples.size());
    wave.render(speaker, before);
    wave.setCursor(milliseconds(1500));
    std::vector<std::int16_t> fromThere(blocks[1].samples.size());
    wave.render(speaker, fromThere);
    EXPECT_EQ(blocks[1].samples, fromThere);
}

// The page's audio context rests while the speaker is silent, as the queue
// asks: its clock runs on a little until the suspension takes hold, and
// stands still until it runs again, a little after it is resumed.
TEST(SoundQueueRest, RestsAfterTheMusicAndQueuesTheNextToneFromItsStartAhead) {
    Speaker speaker;
    SoundQueue queue(rate);
    speaker.playMusic("MBT120L4C", 0, [](ProgramTime until) { return until; });  // half a second
    std::int64_t frame = firstFrame;
    ProgramTime t = 0;
    for (; queue.shouldPlay(speaker, t, frame); t += milliseconds(20)) {
        queue.next(speaker, frame, t);
        frame += framesIn(milliseconds(20));
    }
    // The player plays the music `delay` late, and rests a second after it on its own clock.
    EXPECT_GE(t, fromSeconds(0.5) + OutputRest::restAfter);
    EXPECT_LT(t, fromSeconds(0.5) + SoundQueue::delay + OutputRest::restAfter + milliseconds(100));
    for (; t < fromSeconds(4); t += milliseconds(20)) EXPECT_FALSE(queue.shouldPlay(speaker, t, -1));
    frame += framesIn(milliseconds(5));

    // The menu's tone, asked for in the middle of a rest: the wait that
    // follows resumes the player, which runs again 10 ms later.
    const ProgramTime toneStart = fromSeconds(4) + milliseconds(7);
    speaker.playTone(1800, 1, toneStart);
    EXPECT_TRUE(queue.shouldPlay(speaker, toneStart, -1));
    const auto block = queue.next(speaker, frame, toneStart + milliseconds(10) + lookahead);
    ASSERT_TRUE(block) << "the tone from its start, not from the player's return";
    EXPECT_EQ(std::ssize(block->samples), framesIn(milliseconds(10)));
    EXPECT_LE(std::find_if(block->samples.begin(), block->samples.end(), [](std::int16_t s) { return s != 0; }) -
                  block->samples.begin(),
              1);
    EXPECT_GT(block->startFrame, frame) << "not late";
    EXPECT_LE(block->startFrame, frame + delayFrames);
}

// A beep after a rest, however long the player takes to run again (a
// browser's resume() takes up to a second or two): it is queued whole, from
// its start, and the player rests again only once its own clock has played
// it and the while after.
TEST(SoundQueueRest, QueuesABeepWholeHoweverLateThePlayerRunsAndPlaysItOut) {
    for (const ProgramTime resumeTakes : {milliseconds(5), milliseconds(400), milliseconds(900)}) {
        SCOPED_TRACE(toSeconds(resumeTakes));
        Speaker speaker;
        SoundQueue queue(rate);
        ProgramTime t = 0;
        for (; queue.shouldPlay(speaker, t, firstFrame + framesIn(t)); t += milliseconds(20)) {
            queue.next(speaker, firstFrame + framesIn(t), t);
        }
        const std::int64_t frame = firstFrame + framesIn(t);  // where the player's clock stands
        t += fromSeconds(2);
        const ProgramTime beepEnd = speaker.beep(t);
        std::int64_t heard = 0;
        std::int64_t soundEnd = 0;
        const ProgramTime runsFrom = t + resumeTakes;
        for (; t < beepEnd + fromSeconds(3); t += milliseconds(20)) {
            const std::int64_t playerFrame = t < runsFrom ? -1 : frame + framesIn(t - runsFrom);
            if (!queue.shouldPlay(speaker, t, playerFrame)) break;
            if (playerFrame < 0) continue;
            if (auto block = queue.next(speaker, playerFrame, t)) {
                heard +=
                    std::count_if(block->samples.begin(), block->samples.end(), [](std::int16_t s) { return s != 0; });
                soundEnd = block->startFrame + std::ssize(block->samples);
                EXPECT_GT(block->startFrame, playerFrame);
            }
        }
        EXPECT_LE(std::abs(heard - framesIn(milliseconds(250))), framesIn(milliseconds(1))) << heard << " frames heard";
        EXPECT_GE(frame + framesIn(t - runsFrom), soundEnd + framesIn(OutputRest::restAfter)) << "rests too soon";
        EXPECT_LT(t, beepEnd + fromSeconds(3)) << "never rests";
    }
}

}  // namespace
}  // namespace quatro
