/*
 * Drives a Machine through its public operations and checks the program time, keys, sounds and
 * targets they leave. Most tests use the headless backend, fed by a script; the idle poll tests
 * use a backend that counts which wait was called. Times come from the machine's own clock of
 * work, so the figures do not depend on how fast the tests run. The picture tests build their own
 * directories and move the process's current directory while they run.
 */
#include "platform/machine/machine.hpp"
#include "testing/case_name.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <utility>

#include "platform/display/picture_file.hpp"
#include "platform/headless/headless_backend.hpp"
#include "platform/script/script.hpp"

namespace quatro {
namespace {

// About 18.2 ticks a second, so one tick lasts about 54.9 ms.
constexpr double ticksPerSecond = 1193182.0 / 65536.0;

// A machine on the headless backend whose script outlasts every test.
struct HeadlessMachine {
    explicit HeadlessMachine(Machine::Options options = {}, std::string_view script = "wait 86400")
        : backend(parseScript(script).commands, out), machine(backend, std::move(options)) {}

    // The order of these members matters: the backend is built with `out` and the machine keeps a
    // reference to the backend, so each must be built before the next and outlive it.
    std::ostringstream out;
    HeadlessBackend backend;
    Machine machine;
};

Machine::Options startingAt(double timeOfDay) {
    Machine::Options options;
    options.startTimeOfDay = timeOfDay;
    return options;
}

Machine::Options atSpeed(double speed) {
    Machine::Options options;
    options.speed = speed;
    return options;
}

Machine::Options withPictures(const std::filesystem::path& directory) {
    Machine::Options options;
    options.pictureDirectories = {directory};
    return options;
}

// The computer player's loop of thought, its cost as the engine runs it (the
// title's and the falling piece's are timed in the screens' own tests).
void computerThinks(Machine& m, int level) {
    // Level 1 makes 14 rounds. Their polls take 0.28 s at 20 ms each; the rest of the expected
    // time is the cost of the evaluation steps. That cost moves the clock between polls, so none
    // of them is idle.
    for (int step = 0; step < 14 * level; ++step) {
        m.evaluationStep();
        m.pollKey();
    }
}

// The bounds are inclusive, in seconds of program time.
struct PaceCase {
    const char* what;
    std::function<void(Machine&)> run;
    double fewestSeconds;
    double mostSeconds;
};

class PaceTest : public testing::TestWithParam<PaceCase> {};

TEST_P(PaceTest, TakesAHumanPaceOnTheClockOfWork) {
    HeadlessMachine headless;
    GetParam().run(headless.machine);
    const double seconds = toSeconds(headless.machine.now());
    EXPECT_GE(seconds, GetParam().fewestSeconds) << GetParam().what;
    EXPECT_LE(seconds, GetParam().mostSeconds) << GetParam().what;
}

INSTANTIATE_TEST_SUITE_P(
    Game, PaceTest,
    testing::Values(PaceCase{"the computer at level 1", [](Machine& m) { computerThinks(m, 1); }, 0.8, 1.25},
                    PaceCase{"the computer at level 3", [](Machine& m) { computerThinks(m, 3); }, 2.5, 3.5}),
    test_support::NameBy<&PaceCase::what>{});

// Counts the machine's waits; an idle wait lets `idleFor` of program time pass.
class CountingBackend : public Backend {
public:
    void keepPace(Machine&, ProgramTime) override { ++waits; }
    // Queues no key, so Machine::waitKey on an empty buffer would loop forever with this backend.
    ProgramTime waitForKey(Machine&, ProgramTime now) override {
        ++waits;
        return now;
    }
    // Counted apart from `waits`, so a test can tell which of the two waits pollKey chose.
    ProgramTime waitIdle(Machine&, ProgramTime now) override {
        ++idleWaits;
        return now + idleFor;
    }
    ProgramTime idleFor = 0;
    int waits = 0;
    int idleWaits = 0;
};

TEST(IdlePoll, OnlyABarePollLoopLetsTheBackendWaitIdle) {
    struct Case {
        const char* loop;
        std::function<void(Machine&)> between;  // done between two polls
        bool idle;
    };
    // Reading the clock and drawing a random number take no program time; they end idleness only
    // because Activity also holds the count of readings and the generator's state.
    const Case cases[] = {
        {"nothing but polls", [](Machine&) {}, true},
        {"a pixel drawn",
         [](Machine& m) {
             // The picture ends as it began, but the display's change count has moved, and that is
             // what is compared.
             m.setPixel(10, 10);
             m.resetPixel(10, 10);
         },
         false},
        {"work", [](Machine& m) { m.pauseCount(1); }, false},
        {"the clock read", [](Machine& m) { m.clockSeconds(); }, false},
        {"a random number", [](Machine& m) { m.randomFraction(); }, false},
        {"music queued", [](Machine& m) { m.playMusic("MBT255L64C"); }, false},
        {"text printed where it stands",
         [](Machine& m) {
             // Going back to the same place prints a space over a space each time, so the screen
             // does not change and the polls stay idle.
             m.locateCursor(1, 1);
             m.printText(" ", false);
         },
         true},
    };
    for (const Case& c : cases) {
        CountingBackend backend;
        Machine machine(backend, {});
        // Five polls can give at most four idle ones: the first has no earlier empty poll to
        // compare with.
        for (int poll = 0; poll < 5; ++poll) {
            c.between(machine);
            EXPECT_EQ(machine.pollKey(), "");
        }
        // The first poll of a loop is a wait for work: nothing is known yet of what comes between.
        EXPECT_EQ(backend.idleWaits, c.idle ? 4 : 0) << c.loop;
    }
}

TEST(IdlePoll, TheClockMovesOnByWholePollsAsThroughEachPollInTurn) {
    struct Case {
        double speed;
        ProgramTime idleFor;
        ProgramTime poll;  // the cost of one poll at that speed
    };
    // At 20 ms a poll, 45 ms let pass is rounded up to 60, and the poll's own cost makes 80.
    // Exactly 20 ms is not rounded further and makes 40. At speed 2 a poll takes 10 ms, so 1001 ms
    // becomes 1010, and 1020 in all.
    for (const Case& c : {Case{1, milliseconds(45), milliseconds(20)}, Case{1, 0, milliseconds(20)},
                          Case{1, milliseconds(20), milliseconds(20)}, Case{2, milliseconds(1001), milliseconds(10)}}) {
        CountingBackend backend;
        Machine machine(backend, atSpeed(c.speed));
        // Only a second empty poll can be idle, so this one comes before the start is taken and
        // `idleFor` is set.
        machine.pollKey();
        const ProgramTime start = machine.now();
        backend.idleFor = c.idleFor;
        machine.pollKey();
        // This poll's cost, then the polls that fit in what the backend let pass, the last one begun.
        const ProgramTime polls = 1 + (c.idleFor + c.poll - 1) / c.poll;
        EXPECT_EQ(machine.now() - start, polls * c.poll) << c.speed << " " << c.idleFor;
    }
}

TEST(IdlePoll, AKeyTypedWhileIdleIsReadByTheNextPoll) {
    CountingBackend backend;
    Machine machine(backend, {});
    machine.pollKey();
    machine.pollKey();
    machine.typeKey("4");
    // Reading a key costs no time and changes nothing in Activity. Without the reset of
    // afterEmptyPoll_ in pollKey, the next poll would pass for idle and the count would be 2.
    EXPECT_EQ(machine.pollKey(), "4");
    EXPECT_EQ(machine.pollKey(), "");
    EXPECT_EQ(backend.idleWaits, 1) << "after a key, a loop starts anew";
}

TEST(Speed, DividesTheCostOfWork) {
    HeadlessMachine normal;
    HeadlessMachine twice(atSpeed(2));
    computerThinks(normal.machine, 1);
    computerThinks(twice.machine, 1);
    // Each cost is rounded after the division, so the totals may differ slightly from an exact
    // half.
    EXPECT_NEAR(toSeconds(twice.machine.now()), toSeconds(normal.machine.now()) / 2, 1e-6);
}

TEST(Clock, CountsWholeTimerTicks) {
    HeadlessMachine headless;
    Machine& m = headless.machine;
    // 54.75 ms of work is less than one tick of 54.9 ms; 55 ms is one.
    m.pauseCount(219);
    EXPECT_EQ(m.clockSeconds(), 0.0);
    m.pauseCount(1);
    EXPECT_NEAR(m.clockSeconds(), 1 / ticksPerSecond, 1e-9);
    for (int i = 0; i < 50; ++i) {
        // 1237 counts are 309.25 ms, about 5.63 ticks, so the readings fall at different points
        // within a tick.
        m.pauseCount(1237);
        const double elapsed = toSeconds(m.now());
        const double clock = m.clockSeconds();
        EXPECT_LE(clock, elapsed);
        EXPECT_GT(clock, elapsed - 1 / ticksPerSecond);
        EXPECT_NEAR(clock * ticksPerSecond, std::round(clock * ticksPerSecond), 1e-6);
    }
}

TEST(Clock, StartsAtTheTimeOfDayAndWrapsAtMidnight) {
    HeadlessMachine headless(startingAt(23 * 3600 + 59 * 60 + 59));
    Machine& m = headless.machine;
    EXPECT_NEAR(m.clockSeconds(), 86399, 1 / ticksPerSecond);
    m.pauseCount(4 * 2000);  // 2 s
    // 86399 s and 2 s make 86401, which wraps to 1; rounding down to a whole tick may take off up
    // to 55 ms.
    EXPECT_NEAR(m.clockSeconds(), 1, 1 / ticksPerSecond);
}

TEST(WaitKey, HeadlessClockPassesToTheEndOfTheScriptsWait) {
    HeadlessMachine headless({}, "wait 3\nkeys a\nwait 1");
    EXPECT_EQ(headless.machine.waitKey(), "a");
    EXPECT_EQ(headless.machine.now(), fromSeconds(3));
}

TEST(WaitKey, ReadsAKeyAlreadyTypedWithoutTimePassing) {
    HeadlessMachine headless;
    headless.machine.typeKey("x");
    headless.machine.typeKey(key::extended(key::left));
    EXPECT_EQ(headless.machine.waitKey(), "x");
    // A poll that finds a key returns before its cost is added, so the clock stays at 0. The key's
    // first byte is 0, so its length must survive the buffer.
    EXPECT_EQ(headless.machine.pollKey(), key::extended(key::left));
    EXPECT_EQ(headless.machine.now(), 0);
}

TEST(Sound, ForegroundMusicMakesTheCallerWait) {
    HeadlessMachine headless;
    Machine& m = headless.machine;
    m.playMusic("T120L4C");  // a quarter note at 120: half a second
    EXPECT_EQ(m.now(), fromSeconds(0.5));
    m.playTone(1000, 18.2);
    // 18.2 ticks are about one second, added to the half second of music.
    EXPECT_NEAR(toSeconds(m.now()), 1.5, 1e-3);
    m.beep();
    EXPECT_NEAR(toSeconds(m.now()), 1.75, 1e-3);
}

TEST(Sound, BackgroundMusicReturnsAtOnceAndPlaysOutOnTheClock) {
    HeadlessMachine headless;
    Machine& m = headless.machine;
    m.playMusic("MBT120L4CDE");
    EXPECT_EQ(m.now(), 0);
    // The bound leaves open whether the note now sounding counts as queued.
    EXPECT_GE(m.queuedNotes(), 2);
    m.pauseCount(4 * 1600);  // 1.6 s: all three quarters have played
    EXPECT_EQ(m.queuedNotes(), 0);
}

// Knows the beep by its 800 Hz within the first second of program time, so it suits only tests
// that play no other tone of that pitch.
bool beeped(const Speaker& speaker) {
    for (const ToneSpan& span : speaker.spans(0, fromSeconds(1))) {
        if (span.frequencyHz == 800) return true;
    }
    return false;
}

TEST(TypeKey, FullBufferDropsTheKeyWithABeepTheGameDoesNotWaitFor) {
    HeadlessMachine headless;
    Machine& m = headless.machine;
    for (std::size_t i = 0; i < Keyboard::capacity; ++i) {
        EXPECT_TRUE(m.typeKey(std::string(1, static_cast<char>('a' + i))));
    }
    EXPECT_FALSE(beeped(m.speaker()));
    EXPECT_FALSE(m.typeKey("z"));
    EXPECT_TRUE(beeped(m.speaker()));
    EXPECT_EQ(m.now(), 0);
    std::string last;
    while (!m.keyboard().empty()) last = m.pollKey();
    // The fifteenth key, "o", is still the last: the full buffer refused "z" and did not push out
    // an older key.
    EXPECT_EQ(last, std::string(1, static_cast<char>('a' + Keyboard::capacity - 1)));
}

// A screen's targets: one area over the whole of mode 1 that types "k".
Targets tapAnywhere() {
    Targets targets;
    targets.areas = {{{0, 0, 320, 200}, {"k"}}};
    return targets;
}

TEST(Targets, GoWithThePictureTheyLayOn) {
    HeadlessMachine m;
    using Clear = void (*)(Machine&);
    const Clear clears[] = {[](Machine& machine) { machine.clearScreen(); },
                            [](Machine& machine) { machine.setScreenMode(1); }};
    // Both rounds share one machine, so targets must also work when set again after a clear.
    for (const Clear clear : clears) {
        m.machine.setTargets(tapAnywhere());
        m.machine.locateCursor(3, 3);
        m.machine.printText("drawing keeps them", true);
        EXPECT_EQ(m.machine.touch().keysAt(5, 5), std::vector<std::string>{"k"});
        clear(m.machine);
        EXPECT_EQ(m.machine.touch().targets(), Targets{});
    }
}

TEST(Targets, TakeNoTapFromAKeyTypedUntilTheScreenSetsThemAgain) {
    HeadlessMachine m;
    m.machine.setTargets(tapAnywhere());
    m.machine.typeKey("x");
    EXPECT_TRUE(m.machine.touch().keysAt(5, 5).empty());
    // Set while the key still waits: the screen has not read it yet.
    m.machine.setTargets(tapAnywhere());
    EXPECT_TRUE(m.machine.touch().keysAt(5, 5).empty());
    EXPECT_EQ(m.machine.waitKey(), "x");
    // The buffer is empty now, so these targets stay open. The call before found "x" still queued
    // and shut its targets at once.
    m.machine.setTargets(tapAnywhere());
    EXPECT_EQ(m.machine.touch().keysAt(5, 5), std::vector<std::string>{"k"});
}

// Gives each test an empty "work" directory, made the current one, and an empty "program"
// directory beside it. The current directory belongs to the whole process, so these tests must not
// share it with others running in threads.
class PictureSearch : public testing::Test {
protected:
    void SetUp() override {
        // The process id and the test's name keep runs at the same time apart.
        root = std::filesystem::temp_directory_path() / ("quatro-machine-test-" + std::to_string(getpid()) + "-" +
                                                         testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root / "work");
        std::filesystem::create_directories(root / "program");
        previous = std::filesystem::current_path();
        std::filesystem::current_path(root / "work");
    }
    void TearDown() override {
        // Leave the directory before removing it, or the process would be left standing in one
        // that is gone.
        std::filesystem::current_path(previous);
        std::filesystem::remove_all(root);
    }

    std::filesystem::path root;
    std::filesystem::path previous;
};

// Two pictures told apart by one lit pixel, at x 1 and x 2.
TEST_F(PictureSearch, PrefersTheCurrentDirectoryThenThePictureDirectories) {
    HeadlessMachine headless(withPictures(root / "program"));
    for (const auto& [directory, x] : {std::pair{root / "program", 1}, {root / "work", 2}}) {
        Display picture;
        picture.putPixel(x, 0, 3);
        savePicture(picture, directory / "ECRAN1");
    }
    headless.machine.loadScreenImage("ECRAN1");
    EXPECT_EQ(headless.machine.readPixel(2, 0), 3) << "the current directory's";
    EXPECT_EQ(headless.machine.readPixel(1, 0), 0);
    // With the first file gone, the search goes on to the picture directory. A damaged file left
    // here would be chosen and refused, not passed over.
    std::filesystem::remove(root / "work" / "ECRAN1");
    headless.machine.loadScreenImage("ECRAN1");
    EXPECT_EQ(headless.machine.readPixel(1, 0), 3) << "the program's";
    // The second picture must replace the first, not be drawn over it.
    EXPECT_EQ(headless.machine.readPixel(2, 0), 0);
}

TEST_F(PictureSearch, AMissingPictureIsRefusedNamingIt) {
    HeadlessMachine headless(withPictures(root / "program"));
    try {
        headless.machine.loadScreenImage("ECRAN2");
        // Reached only if nothing was thrown.
        FAIL() << "no error";
    } catch (const PictureError& error) {
        EXPECT_NE(std::string(error.what()).find("ECRAN2"), std::string::npos) << error.what();
    }
}

}  // namespace
}  // namespace quatro
