#include "platform/sdl/window_backend.hpp"

#include <gtest/gtest.h>
#ifdef _WIN32
#include <windows.h>
#else
#include <unistd.h>
#endif

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>
#include <limits>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/headless/headless_backend.hpp"
#include "platform/sdl/tests/sdl_events.hpp"
#include "platform/signals/stop_signals.hpp"
#include "screens/flow.hpp"
#include "testing/current_directory.hpp"
#include "testing/environment.hpp"
#include "testing/file_bytes.hpp"
#ifndef _WIN32
#include "testing/file_size_limit.hpp"
#endif
#include "testing/temporary_directory.hpp"

namespace quatro {
namespace {

using namespace quatro::test_support;

// The person at the keyboard: each step's events are pushed when the game
// next waits for a key, or once the program clock reaches the step's time
// (for the screens that poll), after its action (a gamepad's, say).
struct Step {
    ProgramTime at = std::numeric_limits<ProgramTime>::max();
    std::vector<SDL_Event> events = {};
    std::function<void()> act = {};
};

class DrivenWindow : public WindowBackend {
public:
    DrivenWindow(const WindowOptions& options, std::vector<Step> steps)
        : WindowBackend(options), steps_(std::move(steps)) {}

    void keepPace(Machine& machine, ProgramTime now) override {
        pushReached(now);
        WindowBackend::keepPace(machine, now);
    }
    ProgramTime waitForKey(Machine& machine, ProgramTime now) override {
        if (next_ < steps_.size()) push();
        return WindowBackend::waitForKey(machine, now);
    }
    ProgramTime waitIdle(Machine& machine, ProgramTime now) override {
        pushReached(now);
        return WindowBackend::waitIdle(machine, now);
    }

private:
    void pushReached(ProgramTime now) {
        if (next_ < steps_.size() && now >= steps_[next_].at) push();
    }
    void push() {
        Step& step = steps_[next_++];
        if (step.act) step.act();
        for (SDL_Event& event : step.events) SDL_PushEvent(&event);
    }
    // The person's next step comes at a wait: one that would sleep until an
    // event wakes now and then to take it.
    std::optional<ProgramTime> idleSleep(const Machine&, ProgramTime) const override { return idleWake; }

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
    m.pauseCount(countsPastAFrame);
    look();
    look(m.waitKey());
    type("b");
    look(m.waitKey());
    m.pauseCount(4);
    look();
}

// A window whose host is busy elsewhere for `stall` once the game has first
// waited: its clock jumps on, and the program lags behind real time.
class StalledWindow : public WindowBackend {
public:
    StalledWindow(const WindowOptions& options, ProgramTime stall) : WindowBackend(options), stall_(stall) {}
    void keepPace(Machine& machine, ProgramTime now) override {
        WindowBackend::keepPace(machine, now);
        stalled_ = stall_;
    }

private:
    ProgramTime now() const override { return hostNow() + stalled_; }

    ProgramTime stall_;
    ProgramTime stalled_ = 0;
};

// A key reaches the game only at a program time later than any it has seen,
// so that a replay, which types it at the first wait that reaches its time,
// types it at the same point of the game; paced, the wait a frame after the
// key takes it in however far the program lags behind real time.
TEST(Recording, KeysReachTheGameAtTheSamePointInTheReplay) {
    test_support::setEnvironment("SDL_VIDEODRIVER", "offscreen");
    test_support::setEnvironment("SDL_AUDIODRIVER", "dummy");
    const struct {
        const char* what;
        bool paced;
        ProgramTime stall;
    } cases[] = {
        {"unpaced", false, 0},
        {"paced", true, 0},
        {"paced, behind real time", true, milliseconds(60)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const TemporaryDirectory directory;
        WindowOptions options;
        options.paced = c.paced;
        options.recordFile = directory / "session.txt";
        const auto pushText = [](const char* text) {
            SDL_Event event = textInput(text);
            SDL_PushEvent(&event);
        };
        std::vector<Seen> inWindow;
        const auto stalled = [&](const WindowOptions& o) { return std::make_unique<StalledWindow>(o, c.stall); };
        ASSERT_EQ(runWindow(
                      options, [&](Machine& m) { typeBetweenWaits(m, pushText, inWindow); }, stalled),
                  0);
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
}

// The game in a window driven by the steps, unpaced, recorded in `folder`,
// where its screenshots go too: the recording.
std::string playRecorded(const std::filesystem::path& folder, std::vector<Step> steps) {
    WindowOptions options;
    options.machine = machineOptions();
    options.paced = false;
    options.recordFile = folder / "session.txt";
    const CurrentDirectory inFolder(folder);
    const int status = runWindow(options, runProgram, [&](const WindowOptions& o) {
        return std::make_unique<DrivenWindow>(o, std::move(steps));
    });
    EXPECT_EQ(status, 0);
    return fileBytes(folder / "session.txt");
}

// The recording replayed headless in `folder`, where its screenshots go.
void replayIn(const std::filesystem::path& folder, const std::string& recording) {
    HeadlessOptions replay;
    replay.machine = machineOptions();
    std::ostringstream out;
    std::ostringstream err;
    const CurrentDirectory inFolder(folder);
    EXPECT_EQ(runHeadless(replay, recording, runProgram, out, err), 0) << err.str();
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
    const std::string recording = playRecorded(played.path(), std::move(steps));
    ASSERT_TRUE(parseScript(recording).startTimeOfDay.has_value()) << recording;
    EXPECT_EQ(actions(recording), (std::vector<std::string>{
                                      "keys x", "shot quatro-0001.png", "keys 1", "keys ANA{Return}", "keys J{Return}",
                                      "keys " + repeated("{Space}", 15), "keys {Return}", "keys {Space}{Space}{Return}",
                                      "shot quatro-0002.png", "keys {Return}", "shot quatro-0003.png"}))
        << recording;

    replayIn(replayed.path(), recording);
    std::vector<std::string> shots;
    for (const char* name : {"quatro-0001.png", "quatro-0002.png", "quatro-0003.png"}) {
        shots.push_back(fileBytes(played / name));
        ASSERT_FALSE(shots.back().empty()) << name;
        EXPECT_EQ(fileBytes(replayed / name), shots.back()) << name;
    }
    EXPECT_NE(shots[1], shots[2]) << "a move of each side between the last two";
}

// A gamepad plugged in while the game runs: SDL's virtual joystick, in the
// game controller's layout.
class VirtualPad {
public:
    void plugIn() {
        SDL_VirtualJoystickDesc desc{};
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        desc.naxes = SDL_CONTROLLER_AXIS_MAX;
        desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        desc.name = "test pad";
        joystick_ = SDL_JoystickOpen(SDL_JoystickAttachVirtualEx(&desc));
        ASSERT_NE(joystick_, nullptr) << SDL_GetError();
    }
    // Down and up again, as the controller sees them.
    void press(SDL_GameControllerButton button) {
        for (const Uint8 state : {Uint8{1}, Uint8{0}}) {
            SDL_JoystickSetVirtualButton(joystick_, button, state);
            SDL_JoystickUpdate();
        }
    }
    ~VirtualPad() {
        if (joystick_ == nullptr) return;
        SDL_JoystickClose(joystick_);
        SDL_JoystickDetachVirtual(0);
    }

private:
    SDL_Joystick* joystick_ = nullptr;
};

// The window at its first size, 960x720; with on-screen keys, or without.
WindowLayout windowLayout(std::size_t keys) { return layOutWindow(960, 720, keys); }

// A finger on the middle of the rectangle.
SDL_Event fingerOn(const SDL_Rect& r) {
    return fingerDown((static_cast<float>(r.x) + static_cast<float>(r.w) / 2) / 960.0f,
                      (static_cast<float>(r.y) + static_cast<float>(r.h) / 2) / 720.0f);
}

// A finger on the screen's pixel (x, y) of a picture laid out so.
SDL_Event fingerOn(int x, int y, int screenWidth, const SDL_Rect& picture) {
    return fingerOn({picture.x + x * picture.w / screenWidth, picture.y + y * picture.h / 200, 1, 1});
}

// A game in the window by finger and by a gamepad plugged in on the way,
// from the title to a dropped piece: each tap and press recorded as the keys
// it typed, which replay headless to the same screens. From the first finger
// on the on-screen keys are drawn beside the picture, and a finger presses them.
TEST(Recording, TapsAndAGamepadReplayAsTheKeysTheyTyped) {
    test_support::setEnvironment("SDL_VIDEODRIVER", "offscreen");
    test_support::setEnvironment("SDL_AUDIODRIVER", "dummy");
    // The offscreen window never has the focus, without which SDL keeps a pad's presses from it.
    test_support::setEnvironment("SDL_JOYSTICK_ALLOW_BACKGROUND_EVENTS", "1");
    const TemporaryDirectory played;
    const TemporaryDirectory replayed;
    VirtualPad pad;
    const auto pressing = [&pad](std::vector<SDL_GameControllerButton> buttons) {
        return [&pad, buttons] {
            for (const auto button : buttons) pad.press(button);
        };
    };
    std::vector<Step> steps{
        {fromSeconds(3), {fingerOn(320, 100, 640, windowLayout(0).picture)}, [&pad] { pad.plugIn(); }},  // the title
        // The menu: the first press shows the highlight, on 1; the second presses it.
        {fromSeconds(3.5), {}, pressing({SDL_CONTROLLER_BUTTON_A, SDL_CONTROLLER_BUTTON_A})},
        {},                                               // the name prompt, its keys shown: ENTER, ESC
        {.events = {fingerOn(windowLayout(2).keys[0])}},  // ENTER
        // C, J: right moves the highlight to J; A presses it, Start is Return.
        {.act = pressing({SDL_CONTROLLER_BUTTON_DPAD_RIGHT, SDL_CONTROLLER_BUTTON_A, SDL_CONTROLLER_BUTTON_START})},
        {},  // the level screen is shown: a finger taps what it sees
        {.events = {fingerOn(163, 92, 320, windowLayout(3).picture)}},  // the second level's box
        // Right twice moves the cursor to column 3, A drops.
        {.act =
             pressing({SDL_CONTROLLER_BUTTON_DPAD_RIGHT, SDL_CONTROLLER_BUTTON_DPAD_RIGHT, SDL_CONTROLLER_BUTTON_A})},
        {.events = {keyPress(SDLK_F12)}},  // after the computer's move
        {.events = {quit()}},
    };
    const std::string recording = playRecorded(played.path(), std::move(steps));
    EXPECT_EQ(actions(recording),
              (std::vector<std::string>{"keys {Return}", "keys 1", "keys {Return}", "keys J{Return}",
                                        "keys {Space}{Return}", "keys {Space}{Space}{Return}", "shot quatro-0001.png"}))
        << recording;

    replayIn(replayed.path(), recording);
    const std::string shot = fileBytes(played / "quatro-0001.png");
    ASSERT_FALSE(shot.empty());
    EXPECT_EQ(fileBytes(replayed / "quatro-0001.png"), shot);
}

}  // namespace
}  // namespace quatro

namespace quatro {
namespace {

using namespace quatro::test_support;

// A line the disk does not take ends the recording at the line before, said
// once with the reason; what is there replays, and the game plays on. So cut
// (a full disk, before its first whole line), it takes the place of no file:
// the one that was there stays whole, and the message says so.
TEST(RecordingFile, AFailedWriteCutsBackToTheLastWholeLine) {
#ifdef _WIN32
    GTEST_SKIP() << "Windows has no limit of a file's size to stand for a full disk";
#else
    const TemporaryDirectory directory;
    const auto file = directory / "session.txt";
    ::testing::internal::CaptureStderr();
    {
        Recording recording(OutputFile(file, "the recording"), 0);
        const FileSizeLimit limit(200);
        for (int i = 1; i <= 20; ++i) recording.keys(i * milliseconds(16293), {"1", "2"});
        recording.end(nanosecondsPerSecond);
    }
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(said, "quatro: " + file.string() + ": cannot write the recording: File too large; it stops here\n");
    const std::string written = fileBytes(file);
    ASSERT_GT(written.size(), 100u);
    EXPECT_LE(written.size(), 200u);
    EXPECT_EQ(written.back(), '\n');
    EXPECT_NO_THROW(parseScript(written)) << written;
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(directory.path()), {}), 1);

    const std::string before = "# an older session of fifty bytes, kept whole ###\n";
    std::ofstream(file, std::ios::binary) << before;
    // Said into memory: no file may grow here.
    std::ostringstream saidOver;
    std::streambuf* const standardError = std::cerr.rdbuf(saidOver.rdbuf());
    {
        const FileSizeLimit limit(0);
        Recording recording(OutputFile(file, "the recording"), 0);
        recording.keys(milliseconds(500), {"1"});
        recording.end(nanosecondsPerSecond);
    }
    std::cerr.rdbuf(standardError);
    EXPECT_EQ(saidOver.str(),
              "quatro: " + file.string() +
                  ": cannot write the recording: File too large; it stops here, and the file that was there is kept\n");
    EXPECT_EQ(fileBytes(file), before);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(directory.path()), {}), 1);
#endif
}

// The name stays on the comment's line whatever it holds, so that the recording replays.
TEST(RecordingFile, WritesAnyNameOnTheCommentsOneLine) {
#ifdef _WIN32
    GTEST_SKIP() << "its names hold bytes that are no Windows file name's";
#endif
    const TemporaryDirectory directory;
    const auto file = directory / "two\nlines.txt";
    {
        Recording recording(OutputFile(file, "the recording"), 0);
        recording.end(nanosecondsPerSecond);
    }
    const std::string written = fileBytes(file);
    EXPECT_TRUE(
        written.starts_with("# A session of quatro; replay it with: quatro --headless --script two\\x0alines.txt\n"))
        << written;
    EXPECT_NO_THROW(parseScript(written)) << written;
}

// Asked to stop, the window ends as when it is closed, with 128 + the
// signal's number, its recording finished and in place.
TEST(RecordingFile, AStopSignalEndsTheWindowWithTheRecordingFinished) {
    test_support::setEnvironment("SDL_VIDEODRIVER", "offscreen");
    test_support::setEnvironment("SDL_AUDIODRIVER", "dummy");
    catchStopSignals();
    for (const int signal : {SIGINT, SIGTERM}) {
        const TemporaryDirectory directory;
        WindowOptions options;
        options.recordFile = directory / "session.txt";
        bool waitReturned = false;
        const int status = runWindow(options, [&](Machine& m) {
            m.pauseCount(1);
            std::raise(signal);
            m.waitKey();
            waitReturned = true;
        });
        EXPECT_EQ(status, 128 + signal);
        EXPECT_FALSE(waitReturned);
        const std::string written = fileBytes(options.recordFile);
        EXPECT_NE(written.find("\nwait "), std::string::npos) << written;
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(directory.path()), {}), 1);
    }
}

// What asks the program to stop from outside it, and the status it ends with.
#ifdef _WIN32
// Ctrl+C at the console, which every program on it gets: the test takes a
// console of its own for it.
constexpr int stopStatus = 128 + SIGINT;
bool canAskToStop() {
    FreeConsole();
    return AllocConsole() != 0;
}
void askToStop() { GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0); }
#else
constexpr int stopStatus = 128 + SIGTERM;
bool canAskToStop() { return true; }
void askToStop() { kill(getpid(), SIGTERM); }
#endif

// A signal that comes while the window sleeps with nothing to wake for (no
// audio device to let rest either) ends it as well; on Windows, Ctrl+C.
TEST(RecordingFile, AStopSignalWakesAWindowAsleepAtAKeyWait) {
    ASSERT_TRUE(canAskToStop());
    test_support::setEnvironment("SDL_VIDEODRIVER", "offscreen");
    test_support::setEnvironment("SDL_AUDIODRIVER", "none of them");
    catchStopSignals();
    const TemporaryDirectory directory;
    WindowOptions options;
    options.recordFile = directory / "session.txt";
    const int status = runWindow(options, [&](Machine& m) {
        // From SDL's timer thread (which blocks signals for itself), once the wait below sleeps.
        SDL_AddTimer(
            50,
            [](Uint32, void*) -> Uint32 {
                askToStop();
                return 0;
            },
            nullptr);
        m.waitKey();
    });
    EXPECT_EQ(status, stopStatus);
    EXPECT_NE(fileBytes(options.recordFile).find("\nwait "), std::string::npos);
}

}  // namespace
}  // namespace quatro
