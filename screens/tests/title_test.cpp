#include "screens/title.hpp"
#include "testing/case_name.hpp"

#include <cmath>
#include <initializer_list>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "platform/keyboard/keyboard.hpp"
#include "platform/random/random.hpp"
#include "screens/images.hpp"
#include "screens/screens.hpp"
#include "screens/tests/scripted_backend.hpp"
#include "sound/tests/expected_music.hpp"
#include "testing/text_grid.hpp"

namespace quatro {
namespace {

using test_support::ScriptedBackend;
using test_support::textRow;

// Printed from column 15, characters 11 to 20 start at pixel 8 * 24 = 192, which fits the
// magnifier's scan of x 190 to 269. Moving the title within the line would enlarge other letters.
TEST(CreditsLine, HasTheTitleWhereTheMagnifierLooks) {
    EXPECT_EQ(creditsLine.size(), 52u);
    EXPECT_EQ(creditsLine.substr(10, 10), "  QUATRO  ");
    for (char c : creditsLine) EXPECT_TRUE(c >= ' ' && c < 'a') << "upper case, no accents: " << c;
}

class TitleTest : public ::testing::Test {
protected:
    TitleTest() : backend(fromSeconds(60)), machine(backend, {}), session(machine) { makeImages(session); }

    const Display& display() const { return machine.display(); }

    // Runs the title until it ends on a key, or until the clock reaches `stop`.
    bool runUntil(double stop) {
        // With no key to end it the title loops for good, so the stop time is the other way out,
        // by ProgramExit.
        backend.setStopAt(fromSeconds(stop));
        try {
            runTitle(session);
            return true;
        } catch (const ProgramExit&) {
            return false;
        }
    }

    // Whether the animation's step at `x` shows, at one of its waits, the
    // ball and its sparks placed at `points` on the screen as it was.
    bool stepShows(double x, std::initializer_list<std::pair<double, double>> points) {
        Display expected = display();
        for (const auto& [px, py] : points) expected.placeBlock(px, py, session.ballImage);
        bool seen = false;
        backend.onWait = [&](Machine& m) { seen = seen || m.display().pixels() == expected.pixels(); };
        EXPECT_FALSE(animationStep(session, x));
        return seen;
    }

    ScriptedBackend backend;
    Machine machine;
    Session session;
};

TEST_F(TitleTest, BannerIsSolidAroundTheEnlargedTitle) {
    drawTitleScreen(session);
    EXPECT_EQ(display().screenMode(), 2);
    for (int y = 14; y <= 104; ++y)
        for (int x = 96; x <= 552; ++x)
            if (x < 120 || x > 518 || y < 45 || y > 73) {
                ASSERT_EQ(display().pixel(x, y), 1) << x << "," << y;
            }
    EXPECT_EQ(display().pixel(200, 13), 0) << "above the banner";
    EXPECT_EQ(display().pixel(200, 105), 0) << "below the banner";
    EXPECT_EQ(textRow(display(), 15).substr(14, 52), creditsLine);
    EXPECT_EQ(textRow(display(), 23).substr(23, 34), "Carregue numa tecla para continuar");
}

TEST_F(TitleTest, EachLitPixelOfTheTitleIsADarkBoxInTheBanner) {
    drawTitleScreen(session);
    int lit = 0;
    for (int p = 112; p <= 118; ++p) {
        for (int q = 190; q <= 269; ++q) {
            bool on = display().pixel(q, p) == 1;
            lit += on;
            // The magnifier's running offsets in closed form: q + 4 * (q - 190) - 70 and p + 3 *
            // (p - 112) - 63. Boxes stand 4 rows apart but are 5 rows tall, so neighbours above
            // and below share an edge; the side is therefore probed halfway up, at y - 2.
            int x = 5 * q - 830;
            int y = 4 * p - 399;
            // The box's left side is this box's own; its inside stays banner.
            EXPECT_EQ(display().pixel(x, y - 2), on ? 0 : 1) << "pixel " << q << "," << p;
            EXPECT_EQ(display().pixel(x + 1, y - 2), 1) << "pixel " << q << "," << p;
            if (on) {
                for (auto [cx, cy] : {std::pair{x, y}, {x + 3, y}, {x, y - 4}, {x + 3, y - 4}, {x + 2, y - 4}})
                    EXPECT_EQ(display().pixel(cx, cy), 0) << "corner " << cx << "," << cy;
            }
        }
    }
    // Without lit pixels in the window the loop above would pass on a bare banner.
    EXPECT_GT(lit, 60) << "the title's glyphs are in the scanned window";
}

TEST_F(TitleTest, BallAndSparksStayInTheirBandAndLeaveTheScreenAsItWas) {
    drawTitleScreen(session);
    const std::vector<std::uint8_t> still = display().pixels();
    int width = display().width();
    std::size_t mostChanged = 0;
    // Sparks fly less than 50 across and 30 up or down from a centre at x 65 to 550, y 85 to 135.
    // That gives 15 to 600 and 55 to 165; the upper limits add 20 and 10 for the image's own size.
    backend.onWait = [&](Machine& m) {
        const auto& now = m.display().pixels();
        std::size_t changed = 0;
        for (std::size_t i = 0; i < now.size(); ++i) {
            if (now[i] == still[i]) continue;
            ++changed;
            int x = static_cast<int>(i) % width;
            int y = static_cast<int>(i) / width;
            ASSERT_TRUE(x >= 15 && x <= 620 && y >= 55 && y <= 175) << x << "," << y;
        }
        mostChanged = std::max(mostChanged, changed);
    };
    // One full sweep of runTitle, 98 steps. Any pixel a step failed to restore would show in the
    // comparison after it.
    for (int x = 65; x <= 550; x += 5) {
        ASSERT_FALSE(animationStep(session, x));
        ASSERT_EQ(display().pixels(), still) << "after the step at " << x;
    }
    EXPECT_GT(mostChanged, 100u) << "the ball and its sparks were on the screen";
}

// The title never reseeds: its first sparks fly where the generator's
// start-up sequence (.1213501, .651861, .8688611, .7297624) puts them.
TEST_F(TitleTest, FirstSparksFollowTheStartUpSequence) {
    drawTitleScreen(session);
    const double x = 65;
    const double y = 110 + 25 * std::sin(x);
    const double a = 50 * .1213501, b = 30 * .651861, c = 50 * .8688611, d = 30 * .7297624;
    EXPECT_TRUE(stepShows(x, {{x, y}, {x - a, y - b}, {x - c, y - d}, {x + a, y + d}}))
        << "the ball and its three sparks at the start-up draws";
}

// The platform computes the sparks in single precision. At the generator's
// 7398th step of four draws, with the ball at 300, the third spark's X + A
// is 305.4999858 in double and 305.5 in single, which the screen takes to
// 306: there the platform drew it.
TEST_F(TitleTest, SparksAreComputedInSinglePrecision) {
    drawTitleScreen(session);
    RandomGenerator draws;
    for (int draw = 0; draw < 4 * 7397; ++draw) {
        machine.randomFraction();
        draws.next();
    }
    const auto single = [](double value) { return static_cast<float>(value); };
    const float a = 50.0f * single(draws.next()), b = 30.0f * single(draws.next());
    const float c = 50.0f * single(draws.next()), d = 30.0f * single(draws.next());
    const float x = 300.0f;
    const float y = 110.0f + 25.0f * single(std::sin(300.0));
    ASSERT_EQ(x + a, 305.5f);
    EXPECT_TRUE(stepShows(x, {{x, y}, {x - a, y - b}, {x - c, y - d}, {x + a, y + d}})) << "the third spark at 306";
}

TEST_F(TitleTest, KeyDuringTheBannerEndsItAfterOneStepWithoutMusic) {
    // Both keys arrive while the banner unrolls, which reads none. The first animation step then
    // takes "a" and returns before it polls the music, so the phase stays 1 and "b" is left for
    // the menu.
    backend.keyAt(fromSeconds(0.1), "a");
    backend.keyAt(fromSeconds(0.1), "b");
    ASSERT_TRUE(runUntil(30));
    for (std::uint8_t pixel : display().pixels()) ASSERT_EQ(pixel, 0);
    EXPECT_EQ(session.musicPhase, 1);
    EXPECT_EQ(machine.queuedNotes(), 0);
    for (const ToneSpan& span : machine.speaker().spans(0, machine.now())) EXPECT_EQ(span.frequencyHz, 0);
    EXPECT_EQ(machine.pollKey(), "b") << "only one key is taken";
}

// The step asks only whether pollKey returned something, so a key without a character counts too.
TEST_F(TitleTest, KeyWithoutACharacterEndsIt) {
    backend.keyAt(fromSeconds(5), key::extended(key::f1));
    EXPECT_TRUE(runUntil(30));
}

// On the clock of work, at a human pace: the banner unrolls in about 2 s, and
// the ball takes 10 to 20 steps a second.
TEST_F(TitleTest, TakesAHumanPaceOnTheClockOfWork) {
    machine.setScreenMode(2);
    const ProgramTime start = machine.now();
    drawBanner(machine, session.ballImage);
    const ProgramTime drawn = machine.now();
    EXPECT_GE(toSeconds(drawn - start), 1.7) << "the banner";
    EXPECT_LE(toSeconds(drawn - start), 2.3) << "the banner";
    for (int step = 0; step < 20; ++step) ASSERT_FALSE(animationStep(session, 65 + 5 * step));
    EXPECT_GE(toSeconds(machine.now() - drawn), 1.0) << "20 steps of the ball";
    EXPECT_LE(toSeconds(machine.now() - drawn), 2.0) << "20 steps of the ball";
}

// The music's tempo follows the speed as the game's work does, so the title
// polls the theme as often, in notes, at every speed the command line allows.
class TitleAtSpeed : public ::testing::TestWithParam<double> {};

TEST_P(TitleAtSpeed, ThemeKeepsCyclingWhileTheTitleRuns) {
    const double speed = GetParam();
    // At tempo 200 the parts last 7.2, 1.8 and 5.4375 s, so four rounds take 57.75 s and the rest
    // is left for the banner and the waits between rounds. Dividing by the speed keeps the
    // proportion: 0.064 s at speed 1000.
    ScriptedBackend backend(fromSeconds(64 / speed));
    Machine::Options options;
    options.speed = speed;
    Machine machine(backend, options);
    Session session(machine);
    makeImages(session);
    std::vector<int> phases;
    backend.onWait = [&](Machine&) {
        // The starting phase 1 is not recorded, so the list begins with the change to 2 and runs
        // 2, 3, 1.
        if (phases.empty() ? session.musicPhase != 1 : session.musicPhase != phases.back())
            phases.push_back(session.musicPhase);
    };
    ASSERT_THROW(runTitle(session), ProgramExit);
    // 64 s at speed 1 hold four rounds of the theme, its three parts each.
    ASSERT_GE(phases.size(), 12u);
    for (std::size_t i = 0; i < phases.size(); ++i) ASSERT_EQ(phases[i], static_cast<int>(i + 1) % 3 + 1) << i;
    const auto spans = machine.speaker().spans(0, machine.now());
    // The theme's part 1 waits for the queue to run empty: it starts with the next sound.
    const auto nextSound = [&](ProgramTime from) {
        for (const ToneSpan& span : spans)
            if (span.frequencyHz > 0 && span.start >= from) return span.start;
        // No sound at all gives -1, which the check on the first start below rejects.
        return ProgramTime{-1};
    };
    ProgramTime t = nextSound(0);
    ASSERT_GT(t, 0) << "the theme starts with the animation";
    const double tempo = 200 * speed;
    for (int round = 1; round <= 4; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        // The end of each part is the start of the next, as parts 2 and 3 are queued without a
        // gap. Searching for the next sound here would skip the rest that opens part 3.
        t = test_support::expectNotes(spans, t, test_support::themePart1Notes(), tempo, "part 1");
        t = test_support::expectNotes(spans, t, test_support::themePart2Notes(), tempo, "part 2");
        t = test_support::expectNotes(spans, t, test_support::themePart3Notes(), tempo, "part 3");
        t = nextSound(t);
    }
}

INSTANTIATE_TEST_SUITE_P(Speeds, TitleAtSpeed, ::testing::Values(0.01, 0.25, 0.5, 1.0, 2.0, 1000.0),
                         test_support::NameBy<>{});

TEST(StartUp, LoadsTheTablesAndLeavesForTheMenu) {
    ScriptedBackend backend(fromSeconds(30));
    Machine machine(backend, {});
    Session session(machine);
    // A phase other than 1 shows that startUp resets it. The waiting key ends the title before the
    // music is polled, so the reset value is still there afterwards.
    session.musicPhase = 3;
    backend.keyAt(0, " ");
    EXPECT_EQ(startUp(session), Screen::menu);
    EXPECT_EQ(session.musicPhase, 1);
    EXPECT_EQ(session.tables.patternTable[1][1].size(), 4u);
    EXPECT_EQ(session.tables.patternTable[2][15].size(), 4u);
    EXPECT_EQ(session.tables.patternWeight[1], 1e8f);
    EXPECT_GT(session.ballImage.width, 0);
}

}  // namespace
}  // namespace quatro
