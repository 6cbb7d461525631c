#include "platform/sdl/speaker_feed.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace quatro {
namespace {

constexpr int rate = 44100;
constexpr std::size_t bufferSamples = 1024;
constexpr ProgramTime bufferTime = bufferSamples * nanosecondsPerSecond / rate;

ProgramTime noWait(ProgramTime until) { return until; }

// A device that calls back once a buffer on the program clock while the
// feed wants it playing, and what it played.
struct FakeDevice {
    explicit FakeDevice(SpeakerFeed& f) : feed(f) {}

    // Runs from `from` to `to`; the game's side asks shouldPlay() at each callback time.
    void run(ProgramTime from, ProgramTime to) {
        for (ProgramTime t = from; t < to; t += bufferTime) {
            playing = feed.shouldPlay(t);
            if (!playing) continue;
            std::vector<std::int16_t> buffer(bufferSamples);
            feed.fill(buffer, t);
            buffers.push_back({t, buffer});
        }
    }
    struct Buffer {
        ProgramTime at;
        std::vector<std::int16_t> samples;
    };
    SpeakerFeed& feed;
    std::vector<Buffer> buffers;
    bool playing = true;
};

std::size_t firstSound(const std::vector<std::int16_t>& samples) {
    return static_cast<std::size_t>(
        std::find_if(samples.begin(), samples.end(), [](std::int16_t s) { return s != 0; }) - samples.begin());
}

TEST(SpeakerFeed, RestsWhileSilentAndPlaysTheMenusToneWithinABufferOfItsStart) {
    Speaker speaker;
    SpeakerFeed feed(speaker, rate);
    FakeDevice device(feed);
    // The title's music ends at 0.5 s; the device rests a while after it.
    speaker.playMusic("MBT120L4C", 0, noWait);
    device.run(0, fromSeconds(0.5) + OutputRest::restAfter + 2 * bufferTime);
    EXPECT_FALSE(device.playing) << "rests once the music has played and a while has passed";
    const std::size_t played = device.buffers.size();
    device.run(fromSeconds(2), fromSeconds(4));
    EXPECT_EQ(device.buffers.size(), played) << "no callback while resting";

    // The menu's tone, asked for between two callbacks: 1800 Hz for a tick.
    const ProgramTime toneStart = fromSeconds(4) + bufferTime / 3;
    speaker.playTone(1800, 1, toneStart);
    EXPECT_TRUE(feed.shouldPlay(toneStart)) << "plays again as soon as there is sound";
    device.run(toneStart + bufferTime / 2, toneStart + fromSeconds(0.2));
    ASSERT_GT(device.buffers.size(), played);
    const std::vector<std::int16_t>& first = device.buffers[played].samples;
    const std::size_t start = firstSound(first);
    EXPECT_LT(start, bufferSamples) << "the tone starts in the first buffer played";
    EXPECT_EQ(start, 0u) << "from the moment it was asked for: neither late nor cut";
    EXPECT_LT(std::abs(first[start]), 400) << "it fades in, without a click";
    // It sounds for its whole tick of 1/18.2 s.
    std::size_t sounding = 0;
    for (std::size_t b = played; b < device.buffers.size(); ++b) {
        for (const std::int16_t s : device.buffers[b].samples) sounding += s != 0;
    }
    EXPECT_NEAR(static_cast<double>(sounding) / rate, 1 / 18.2, 0.002);
}

TEST(SpeakerFeed, KeepsPlayingThroughTheRestsOfTheMusic) {
    Speaker speaker;
    SpeakerFeed feed(speaker, rate);
    FakeDevice device(feed);
    // A note, a rest longer than the device's rest, a note.
    speaker.playMusic("MBT60L4CP1P1C", 0, noWait);
    device.run(0, speaker.scheduledUntil());
    EXPECT_TRUE(device.playing);
    EXPECT_EQ(device.buffers.size(),
              static_cast<std::size_t>((speaker.scheduledUntil() + bufferTime - 1) / bufferTime));
}

}  // namespace
}  // namespace quatro
