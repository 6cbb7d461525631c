// What each screen offers a finger or a pad while it waits, checked against
// what it draws and against the keys it takes.
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/keyboard/keyboard.hpp"
#include "screens/screens.hpp"
#include "screens/tests/scripted_backend.hpp"

namespace quatro {
namespace {

using test_support::enterKey;
using test_support::escapeKey;
using test_support::ScriptedBackend;
using test_support::spaceKey;

std::vector<std::string> labels(const Targets& targets) {
    std::vector<std::string> names;
    for (const ScreenKey& key : targets.keys) names.push_back(key.label);
    return names;
}

// A screen run with keys typed ahead; at each wait with targets offered and
// nothing left to read, `onIdle` looks at the machine (and may tap) until it
// says it is done; stopped after 5 s.
class TargetsTest : public ::testing::Test {
protected:
    TargetsTest() : backend(0), machine(backend, {}), session(machine) {
        backend.onWait = [this](Machine& m) {
            if (done || !m.keyboard().empty() || m.touch().targets() == Targets{} || !onIdle) return;
            done = onIdle(m);
        };
    }

    std::optional<Screen> run(Screen (*screen)(Session&), const std::vector<std::string>& keys) {
        return test_support::runScreen(screen, session, backend, keys, fromSeconds(5));
    }

    // Types what a tap at (x, y) types; false when it types nothing.
    static bool tap(Machine& m, int x, int y) {
        const std::vector<std::string> keys = m.touch().keysAt(x, y);
        for (const std::string& k : keys) m.typeKey(k);
        return !keys.empty();
    }

    ScriptedBackend backend;
    Machine machine;
    Session session;
    GameSettings& settings = session.settings;
    std::function<bool(Machine&)> onIdle;
    bool done = false;
};

TEST_F(TargetsTest, MenuOffersItsDigitsAndEachLineAsDrawnTypesItsOwn) {
    Targets offered;
    onIdle = [&](Machine& m) {
        offered = m.touch().targets();
        return true;
    };
    run(mainMenu, {});
    EXPECT_EQ(labels(offered), (std::vector<std::string>{"1", "2", "3", "4", "5"}));
    // Every lit pixel of an option's line lies where a tap types its digit.
    const Display& display = machine.display();
    for (int option = 1; option <= 5; ++option) {
        const int top = 8 * (9 + 2 * (option - 1) - 1);
        for (int y = top; y < top + 8; ++y) {
            for (int x = 61; x < 260; ++x) {
                if (display.pixel(x, y) == 0) continue;
                ASSERT_EQ(machine.touch().keysAt(x, y), std::vector<std::string>{std::to_string(option)})
                    << x << "," << y;
            }
        }
    }
    // The frames and what lies outside them take no tap.
    for (auto [x, y] : {std::pair{60, 100}, {57, 70}, {20, 100}, {160, 30}, {160, 170}, {262, 100}})
        EXPECT_TRUE(machine.touch().keysAt(x, y).empty()) << x << "," << y;
}

struct MenuTap {
    int x, y;
    Screen screen;
};

class MenuTaps : public TargetsTest, public ::testing::WithParamInterface<MenuTap> {};

TEST_P(MenuTaps, ChooseTheOptionOfTheLine) {
    onIdle = [](Machine& m) { return tap(m, GetParam().x, GetParam().y); };
    EXPECT_EQ(run(mainMenu, {}), GetParam().screen);
}

INSTANTIATE_TEST_SUITE_P(Lines, MenuTaps,
                         ::testing::Values(MenuTap{100, 60, Screen::setup}, MenuTap{259, 123, Screen::instructions},
                                           MenuTap{61, 104, Screen::setup}, MenuTap{160, 139, Screen::exit}));

TEST_F(TargetsTest, NamePromptWantsTheDevicesKeyboardAndTheAnswerItsLetters) {
    run(setupGame, {"J", "o"});
    const Targets name = machine.touch().targets();
    EXPECT_EQ(labels(name), (std::vector<std::string>{"ENTER", "ESC"}));
    EXPECT_TRUE(name.takesText);
    run(setupGame, {enterKey});
    const Targets answer = machine.touch().targets();
    EXPECT_EQ(labels(answer), (std::vector<std::string>{"C", "J", "A", "ENTER", "ESC"}));
    EXPECT_FALSE(answer.takesText);
    EXPECT_TRUE(name.areas.empty() && answer.areas.empty());
    for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(answer.keys[i].key, answer.keys[i].label);
}

TEST_F(TargetsTest, TwoPlayersAnswerWithTheirNumbers) {
    settings.twoPlayers = 1;
    Targets offered;
    onIdle = [&](Machine& m) {
        offered = m.touch().targets();
        return true;
    };
    run(setupGame, {enterKey, enterKey});
    EXPECT_EQ(labels(offered), (std::vector<std::string>{"1", "2", "A", "ENTER", "ESC"}));
}

// A tap on a level box, wherever the frame stands, moves the frame there and plays.
struct LevelTap {
    int presses;  // of Space before the tap
    int x, y;
    int level;
};

class LevelTaps : public TargetsTest, public ::testing::WithParamInterface<LevelTap> {};

TEST_P(LevelTaps, MoveTheFrameToTheBoxAndPlay) {
    settings.demoMode = 1;  // straight to the level screen
    std::vector<std::string> keys(static_cast<std::size_t>(GetParam().presses), spaceKey);
    onIdle = [](Machine& m) {
        EXPECT_EQ(labels(m.touch().targets()), (std::vector<std::string>{"ESPACO", "ENTER", "ESC"}));
        return tap(m, GetParam().x, GetParam().y);
    };
    EXPECT_EQ(run(setupGame, keys), Screen::game);
    EXPECT_EQ(settings.level, GetParam().level);
}

INSTANTIATE_TEST_SUITE_P(Boxes, LevelTaps,
                         ::testing::Values(LevelTap{0, 99, 91, 0}, LevelTap{0, 163, 91, 1}, LevelTap{0, 227, 91, 2},
                                           LevelTap{1, 67, 68, 0}, LevelTap{2, 130, 115, 0}, LevelTap{2, 131, 68, 1},
                                           LevelTap{1, 258, 100, 2}, LevelTap{4, 194, 80, 1}));

TEST_F(TargetsTest, ATapBesideTheBoxesDoesNothing) {
    settings.demoMode = 1;
    onIdle = [](Machine& m) {
        for (auto [x, y] : {std::pair{66, 90}, {259, 90}, {160, 67}, {160, 116}}) EXPECT_FALSE(tap(m, x, y));
        return true;
    };
    EXPECT_EQ(run(setupGame, {}), std::nullopt);
}

// Any key passes: ENTER beside the picture, and a tap anywhere on it is Return.
TEST_F(TargetsTest, InstructionsPassOnATapAnywhere) {
    std::vector<Targets> seen;
    backend.onWait = [&](Machine& m) {
        if (seen.empty() || seen.back() != m.touch().targets()) seen.push_back(m.touch().targets());
        if (m.keyboard().empty() && seen.size() <= 3) tap(m, seen.size() == 2 ? 0 : 639, seen.size() == 2 ? 0 : 199);
    };
    EXPECT_EQ(run(showInstructions, {}), Screen::menu);
    ASSERT_GE(seen.size(), 2u);
    EXPECT_EQ(labels(seen.back()), std::vector<std::string>{"ENTER"});
    EXPECT_EQ(seen.back().areas.size(), 1u);
}

TEST_F(TargetsTest, TheTitlePassesOnATap) {
    Targets offered;
    onIdle = [&](Machine& m) {
        offered = m.touch().targets();
        return tap(m, 320, 100);
    };
    EXPECT_EQ(run(startUp, {}), Screen::menu);
    EXPECT_EQ(labels(offered), std::vector<std::string>{"ENTER"});
    ASSERT_EQ(offered.areas.size(), 1u);
    EXPECT_EQ(offered.areas[0].area, (PixelRect{0, 0, 640, 200}));
    EXPECT_EQ(offered.areas[0].keys, std::vector<std::string>{enterKey});
    // The cleared screen offers nothing.
    EXPECT_EQ(machine.touch().targets(), Targets{});
}

}  // namespace
}  // namespace quatro
