#include "platform/sdl/window_backend.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <limits>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/headless/headless_backend.hpp"
#include "platform/sdl/tests/sdl_events.hpp"
#include "screens/flow.hpp"
#include "testing/current_directory.hpp"
#include "testing/environment.hpp"
#include "testing/file_bytes.hpp"
#include "testing/temporary_directory.hpp"

namespace quatro {
namespace {

using namespace quatro::test_support;

// The person at the keyboard: each step's events are pushed when the game
// next waits for a key, or once the program clock reaches the step's time
// (for the screens that poll).
struct Step {
    ProgramTime at = std::numeric_limits<ProgramTime>::max();
    std::vector<SDL_Event> events;
};

class DrivenWindow : public WindowBackend {
public:
    DrivenWindow(const WindowOptions& options, std::vector<Step> steps)
        : WindowBackend(options), steps_(std::move(steps)) {}

    ProgramTime wait(Machine& machine, ProgramTime now, bool untilKey) override {
        if (next_ < steps_.size() && (untilKey || now >= steps_[next_].at)) {
            for (SDL_Event& event : steps_[next_++].events) SDL_PushEvent(&event);
        }
        return WindowBackend::wait(machine, now, untilKey);
    }

private:
    std::vector<Step> steps_;
    std::size_t next_ = 0;
};

Machine::Options machineOptions() { return {0, 1, {QUATRO_PICTURES}}; }

// The lines of a script that act: no comments, no time line, no waits.
std::vector<std::string> actions(const std::string& script) {
    std::vector<std::string> lines;
    std::istringstream in(script);
    for (std::string line; std::getline(in, line);) {
        if (!line.starts_with("#") && !line.starts_with("time ") && !line.starts_with("wait ")) lines.push_back(line);
    }
    return lines;
}

struct Seen {
    ProgramTime now;
    std::size_t waiting;  // keys in the buffer
    std::string key;      // the key read, if any

    bool operator==(const Seen&) const = default;
};

// Keys typed between waits at the same program time, and while the game waits
// for a key; `type` pushes the window's events (and does nothing in a replay).
void typeBetweenWaits(Machine& m, const std::function<void(const char*)>& type, std::vector<Seen>& seen) {
    const auto look = [&](std::string key = {}) { seen.push_back({m.now(), m.keyboard().size(), std::move(key)}); };
    m.pauseCount(1);
    type("a");
    m.pauseCount(0);  // a wait at the time the game has already seen
    look();
    m.pauseCount(1);
    look();
    look(m.waitKey());
    type("b");
    look(m.waitKey());
    m.pauseCount(4);
    look();
}

// A key reaches the game only at a program time later than any it has seen,
// so that a replay, which types it at the first wait that reaches its time,
// types it at the same point of the game.
TEST(Recording, KeysReachTheGameAtTheSamePointInTheReplay) {
    test_support::setEnvironment("SDL_VIDEODRIVER", "offscreen");
    test_support::setEnvironment("SDL_AUDIODRIVER", "dummy");
    const TemporaryDirectory directory;
    WindowOptions options;
    options.recordFile = directory / "session.txt";
    const auto pushText = [](const char* text) {
        SDL_Event event = textInput(text);
        SDL_PushEvent(&event);
    };
    std::vector<Seen> inWindow;
    ASSERT_EQ(runWindow(options, [&](Machine& m) { typeBetweenWaits(m, pushText, inWindow); }), 0);
    ASSERT_EQ(inWindow.size(), 5u);
    EXPECT_EQ(inWindow[0].waiting, 0u) << "typed at a time the game had seen";
    EXPECT_EQ(inWindow[1].waiting, 1u);
    EXPECT_EQ(inWindow[2].key, "a");
    EXPECT_EQ(inWindow[3].key, "b");

    std::vector<Seen> replayed;
    std::ostringstream out;
    std::ostringstream err;
    const std::string recording = fileBytes(directory / "session.txt");
    const auto typeNothing = [](const char*) {};
    const auto replay = [&](Machine& m) { typeBetweenWaits(m, typeNothing, replayed); };
    ASSERT_EQ(runHeadless({}, recording, replay, out, err), 0) << err.str();
    EXPECT_EQ(replayed, inWindow) << recording;
}

std::string repeated(const std::string& text, int times) {
    std::string all;
    for (int i = 0; i < times; ++i) all += text;
    return all;
}

// A one-player game in the window, recorded, then replayed headless: the same
// keys at the same points of the game give the same screens, the computer's
// choices (seeded from the clock) included.
TEST(Recording, ReplaysHeadlessToTheSameScreenshots) {
    test_support::setEnvironment("SDL_VIDEODRIVER", "offscreen");
    test_support::setEnvironment("SDL_AUDIODRIVER", "dummy");
    const TemporaryDirectory played;
    const TemporaryDirectory replayed;

    std::vector<SDL_Event> twentySpaces(20, keyPress(SDLK_SPACE));
    std::vector<Step> steps{
        {fromSeconds(3), {textInput("x")}},                        // the title
        {fromSeconds(3.5), {keyPress(SDLK_F12), textInput("1")}},  // the menu
        {.events = {textInput("ANA"), keyPress(SDLK_RETURN)}},     // the name
        {.events = {textInput("J"), keyPress(SDLK_RETURN)}},       // who moves first
        {.events = twentySpaces},                                  // 15 reach the buffer
        {.events = {keyPress(SDLK_RETURN)}},                       // the level
        {.events = {keyPress(SDLK_SPACE), keyPress(SDLK_SPACE), keyPress(SDLK_RETURN)}},
        {.events = {keyPress(SDLK_m, KMOD_LCTRL), keyPress(SDLK_F12)}},  // after the computer's move
        {.events = {keyPress(SDLK_RETURN)}},
        {.events = {keyPress(SDLK_F12)}},
        {.events = {quit()}},
    };
    WindowOptions options;
    options.machine = machineOptions();
    options.paced = false;
    options.recordFile = played / "session.txt";
    int status = -1;
    {
        const CurrentDirectory inPlayed(played.path());
        status = runWindow(options, runProgram,
                           [&](const WindowOptions& o) { return std::make_unique<DrivenWindow>(o, std::move(steps)); });
    }
    ASSERT_EQ(status, 0);
    const std::string recording = fileBytes(played / "session.txt");
    ASSERT_TRUE(parseScript(recording).startTimeOfDay.has_value()) << recording;
    EXPECT_EQ(actions(recording), (std::vector<std::string>{
                                      "keys x", "shot quatro-0001.png", "keys 1", "keys ANA{Return}", "keys J{Return}",
                                      "keys " + repeated("{Space}", 15), "keys {Return}", "keys {Space}{Space}{Return}",
                                      "shot quatro-0002.png", "keys {Return}", "shot quatro-0003.png"}))
        << recording;

    HeadlessOptions replay;
    replay.machine = machineOptions();
    std::ostringstream out;
    std::ostringstream err;
    {
        const CurrentDirectory inReplayed(replayed.path());
        ASSERT_EQ(runHeadless(replay, recording, runProgram, out, err), 0) << err.str();
    }
    std::vector<std::string> shots;
    for (const char* name : {"quatro-0001.png", "quatro-0002.png", "quatro-0003.png"}) {
        shots.push_back(fileBytes(played / name));
        ASSERT_FALSE(shots.back().empty()) << name;
        EXPECT_EQ(fileBytes(replayed / name), shots.back()) << name;
    }
    EXPECT_NE(shots[1], shots[2]) << "a move of each side between the last two";
}

}  // namespace
}  // namespace quatro
