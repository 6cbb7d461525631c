#include "sound/music.hpp"
#include "testing/case_name.hpp"

#include <gtest/gtest.h>

#include "platform/machine/backend.hpp"
#include "platform/machine/machine.hpp"
#include "platform/random/random.hpp"
#include "sound/tests/expected_music.hpp"

namespace quatro {
namespace {

using test_support::closingTuneNotes;
using test_support::expectNotes;

// Lets the program clock run as fast as it goes; nothing here waits for keys.
class FreeRunning : public Backend {
public:
    void keepPace(Machine&, ProgramTime) override {}
    ProgramTime waitForKey(Machine&, ProgramTime now) override { return now; }
};

Machine::Options startingAt(double timeOfDay) {
    Machine::Options options;
    options.startTimeOfDay = timeOfDay;
    return options;
}

class MusicTest : public ::testing::Test {
protected:
    MusicTest() : machine(backend, startingAt(0)) {}

    // Lets the clock run on by `seconds` in pauses of 10 ms.
    void runFor(double seconds) {
        ProgramTime until = machine.now() + fromSeconds(seconds);
        while (machine.now() < until) machine.pauseCount(40);
    }

    // Polls as the title does, every 50 ms, for `seconds`; records each phase change.
    std::vector<int> pollFor(double seconds) {
        std::vector<int> phases;
        ProgramTime until = machine.now() + fromSeconds(seconds);
        while (machine.now() < until) {
            int before = musicPhase;
            pollBackgroundMusic(machine, musicPhase);
            if (musicPhase != before) phases.push_back(musicPhase);
            runFor(0.05);
        }
        return phases;
    }

    ProgramTime firstSound() const {
        for (const ToneSpan& span : machine.speaker().spans(0, machine.now()))
            if (span.frequencyHz > 0) return span.start;
        return -1;
    }

    FreeRunning backend;
    Machine machine;
    int musicPhase = 1;
};

TEST_F(MusicTest, FirstPollQueuesPartOneAtOnceAndOnlyThat) {
    pollBackgroundMusic(machine, musicPhase);
    EXPECT_EQ(musicPhase, 2);
    // Part 1 holds 30 entries; one of them may already count as sounding.
    EXPECT_GE(machine.queuedNotes(), 29);
    int queued = machine.queuedNotes();
    pollBackgroundMusic(machine, musicPhase);
    EXPECT_EQ(musicPhase, 2) << "a poll with many notes queued queues nothing";
    EXPECT_EQ(machine.queuedNotes(), queued);
}

TEST_F(MusicTest, EmptyQueueInPhaseTwoOrThreeStopsTheTheme) {
    for (int phase : {2, 3}) {
        musicPhase = phase;
        pollBackgroundMusic(machine, musicPhase);
        EXPECT_EQ(musicPhase, phase);
        EXPECT_EQ(machine.queuedNotes(), 0);
    }
}

TEST_F(MusicTest, ThemeCyclesThroughItsPartsWithoutGaps) {
    std::vector<int> phases = pollFor(17.5);
    EXPECT_EQ(phases, (std::vector<int>{2, 3, 1, 2}));
    auto spans = machine.speaker().spans(0, machine.now());
    ProgramTime t = firstSound();
    ASSERT_EQ(t, 0) << "the first poll starts the theme at once";
    t = expectNotes(spans, t, test_support::themePart1Notes(), 200, "part 1");
    t = expectNotes(spans, t, test_support::themePart2Notes(), 200, "part 2");
    t = expectNotes(spans, t, test_support::themePart3Notes(), 200, "part 3");
    expectNotes(spans, t, test_support::themePart2Notes(), 200, "part 1 again, its opening");
}

TEST_F(MusicTest, ThemeStopsWhenThePollsMissTheLastNote) {
    pollBackgroundMusic(machine, musicPhase);
    runFor(10);  // part 1 plays out with no poll
    pollFor(3);
    EXPECT_EQ(musicPhase, 2);
    EXPECT_EQ(machine.queuedNotes(), 0);
}

// The closing tune that a seed from the clock picks, worked out on a
// generator of our own in the same state: the one every run starts from, as
// nothing has drawn from the machine's yet.
char expectedTune(double clock) {
    RandomGenerator generator;
    generator.seed(clock);
    return generator.next() > 0.5 ? 'A' : 'B';
}

class ClosingTuneTest : public ::testing::TestWithParam<double> {};

TEST_P(ClosingTuneTest, PlaysTheTuneTheClockPicksInTheArticulationLeftByTheTheme) {
    for (bool afterTheme : {false, true}) {
        FreeRunning backend;
        Machine machine(backend, startingAt(GetParam()));
        int phase = 1;
        if (afterTheme) {
            pollBackgroundMusic(machine, phase);
            while (machine.queuedNotes() > 0 || machine.speaker().scheduledUntil() > machine.now())
                machine.pauseCount(40);
        }
        char tune = expectedTune(machine.clockSeconds());
        ProgramTime start = machine.now();
        playClosingTune(machine);
        EXPECT_EQ(machine.now(), start) << "the tune plays in the background";
        ProgramTime end = start + fromSeconds(10);
        while (machine.now() < end) machine.pauseCount(400);
        SCOPED_TRACE(std::string("tune ") + tune + (afterTheme ? " after the theme" : " with no theme"));
        expectNotes(machine.speaker().spans(start, end), start, closingTuneNotes(tune, !afterTheme), 125, "closing");
    }
}

// Times of day chosen so that both tunes are heard.
INSTANTIATE_TEST_SUITE_P(TimesOfDay, ClosingTuneTest, ::testing::Values(0.0, 3600.0, 43210.5, 70000.25, 85000.0),
                         test_support::NameBy<>{});

TEST(ClosingTuneChoice, BothTunesArePickedOverTheTimesTested) {
    FreeRunning backend;
    bool heard[2] = {false, false};
    for (double clock : {0.0, 3600.0, 43210.5, 70000.25, 85000.0}) {
        Machine machine(backend, startingAt(clock));
        heard[expectedTune(machine.clockSeconds()) == 'A' ? 0 : 1] = true;
    }
    EXPECT_TRUE(heard[0] && heard[1]) << "choose other times of day so that both tunes are tested";
}

}  // namespace
}  // namespace quatro
