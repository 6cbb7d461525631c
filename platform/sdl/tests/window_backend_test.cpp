#include "platform/sdl/window_backend.hpp"
#include "platform/sdl/input.hpp"
#include "platform/sdl/video.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/display/picture_file.hpp"
#include "platform/keyboard/keyboard.hpp"
#include "platform/sdl/tests/sdl_events.hpp"
#include "testing/current_directory.hpp"
#include "testing/environment.hpp"
#include "testing/file_bytes.hpp"
#include "testing/temporary_directory.hpp"

namespace quatro {
namespace {

// No display or sound card in CI.
class WindowRun : public ::testing::Test {
protected:
    void SetUp() override {
        test_support::setEnvironment("SDL_VIDEODRIVER", "offscreen");
        test_support::setEnvironment("SDL_AUDIODRIVER", "dummy");
    }
};

void push(SDL_Event event) { SDL_PushEvent(&event); }
void pushQuit() { push(quatro::test_support::quit()); }
void pushKeyPress(SDL_Keycode code, Uint16 modifiers = KMOD_NONE) {
    push(quatro::test_support::keyPress(code, modifiers));
}
void pushText(const char* utf8) { push(quatro::test_support::textInput(utf8)); }

std::uint32_t shownPixel(SDL_Window* window, int x, int y) {
    const SDL_Surface* surface = SDL_GetWindowSurface(window);
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    SDL_GetRGB(static_cast<const std::uint32_t*>(surface->pixels)[y * surface->pitch / 4 + x], surface->format, &red,
               &green, &blue);
    return static_cast<std::uint32_t>(red) << 16 | static_cast<std::uint32_t>(green) << 8 | blue;
}

TEST_F(WindowRun, ShowsTheScreenInItsColoursAndEndsCleanlyWhenClosed) {
    bool waitReturned = false;
    std::string title;
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> shown;
    const int status = runWindow({}, [&](Machine& m) {
        m.setScreenMode(1);
        for (int y = 0; y < Display::height; ++y) {
            for (int x = 0; x < 320; ++x) m.display().putPixel(x, y, x < 160 ? 1 : 2);
        }
        m.pauseCount(1);  // a wait: the changed screen is presented
        SDL_Window* window = SDL_GetWindowFromID(1);
        ASSERT_NE(window, nullptr);
        title = SDL_GetWindowTitle(window);
        SDL_GetWindowSize(window, &width, &height);
        shown = {shownPixel(window, 240, 360), shownPixel(window, 720, 360)};
        pushQuit();
        pushText("x");  // were the close missed, the wait would end on this key
        m.waitKey();
        waitReturned = true;
    });
    EXPECT_EQ(status, 0);
    EXPECT_FALSE(waitReturned);
    EXPECT_EQ(title, "Quatro");
    EXPECT_EQ(width, 960);
    EXPECT_EQ(height, 720);
    EXPECT_EQ(shown, (std::vector<std::uint32_t>{0x55FFFF, 0xFF55FF}));
}

TEST_F(WindowRun, TurnsKeyEventsIntoKeys) {
    std::vector<std::string> keys;
    const int status = runWindow({}, [&](Machine& m) {
        pushKeyPress(SDLK_LEFT);
        pushText("\xC3\xA7");  // ç
        pushKeyPress(SDLK_SPACE);
        pushText(" ");             // comes with the Space press: not a second key
        pushText("\xE2\x82\xAC");  // € has no place in the code page
        pushKeyPress(SDLK_RETURN);
        m.pauseCount(1);  // a wait, which takes in the events
        for (std::string key = m.pollKey(); !key.empty(); key = m.pollKey()) keys.push_back(key);
    });
    EXPECT_EQ(status, 0);
    EXPECT_EQ(keys, (std::vector<std::string>{key::extended(key::left), "\x87", " ", "\r"}));
}

// F12 and Ctrl+M act in the window and type nothing for the game; F12's
// screenshots take the next free numbers, each said in one line.
TEST_F(WindowRun, ScreenshotsAndMuteTakeNoKeyFromTheGame) {
    const quatro::test_support::TemporaryDirectory directory;
    const quatro::test_support::CurrentDirectory inDirectory(directory.path());
    std::ofstream(directory / "quatro-0001.png") << "an older picture";
    bool typedNothing = false;
    ::testing::internal::CaptureStderr();
    const int status = runWindow({}, [&](Machine& m) {
        m.setScreenMode(1);
        m.display().putPixel(0, 0, 2);
        pushKeyPress(SDLK_F12);
        pushKeyPress(SDLK_m, KMOD_LCTRL);
        pushKeyPress(SDLK_F12);
        pushKeyPress(SDLK_m, KMOD_RCTRL);
        m.pauseCount(1);
        typedNothing = m.keyboard().empty();
    });
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(typedNothing);
    EXPECT_EQ(said,
              "quatro: sound off (Ctrl+M turns it on)\nquatro: sound on\n"
              "quatro: screenshot quatro-0002.png\nquatro: screenshot quatro-0003.png\n");
    EXPECT_EQ(quatro::test_support::fileBytes(directory / "quatro-0001.png"), "an older picture");
    EXPECT_EQ(quatro::test_support::fileBytes(directory / "quatro-0002.png"),
              quatro::test_support::fileBytes(directory / "quatro-0003.png"));
    EXPECT_FALSE(quatro::test_support::fileBytes(directory / "quatro-0002.png").empty());
}

TEST_F(WindowRun, StartsAtTheSizeAskedFor) {
    struct Case {
        VideoOptions video;
        int width, height;
        bool fullscreen;
    };
    for (const Case& c : {Case{{false, 2, {1, 1, {255, 0, 0, 255}}}, 640, 480, false},
                          Case{{false, 1, {}}, 320, 240, false}, Case{{true, 3, {}}, 0, 0, true}}) {
        WindowOptions options;
        options.video = c.video;
        int width = 0;
        int height = 0;
        Uint32 flags = 0;
        EXPECT_EQ(runWindow(options,
                            [&](Machine&) {
                                SDL_Window* window = SDL_GetWindowFromID(1);
                                SDL_GetWindowSize(window, &width, &height);
                                flags = SDL_GetWindowFlags(window);
                            }),
                  0);
        EXPECT_EQ((flags & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP, c.fullscreen);
        if (!c.fullscreen) {
            EXPECT_EQ(width, c.width);
            EXPECT_EQ(height, c.height);
        }
    }
}

TEST_F(WindowRun, ARecordingThatCannotBeWrittenEndsWithStatus1BeforeTheGame) {
    WindowOptions options;
    options.recordFile = "/nonexistent/session.txt";
    bool gameRan = false;
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(runWindow(options, [&](Machine&) { gameRan = true; }), 1);
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("/nonexistent/session.txt"), std::string::npos);
    EXPECT_FALSE(gameRan);
}

TEST_F(WindowRun, APictureErrorEndsWithStatus1) {
    EXPECT_EQ(runWindow({}, [](Machine&) { throw PictureError("ECRAN1: not found"); }), 1);
}

// Nothing to show a window on, and no driver asked for by name.
class NoDisplay : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* name : {"SDL_VIDEODRIVER", "DISPLAY", "WAYLAND_DISPLAY"}) {
            if (const char* value = std::getenv(name)) saved_.emplace_back(name, value);
            test_support::unsetEnvironment(name);
        }
        test_support::setEnvironment("SDL_AUDIODRIVER", "dummy");
    }
    void TearDown() override {
        for (const auto& [name, value] : saved_) test_support::setEnvironment(name.c_str(), value.c_str());
    }

private:
    std::vector<std::pair<std::string, std::string>> saved_;
};

TEST_F(NoDisplay, EndsWithAClearMessageAndStatus1InsteadOfAnUnseenWindow) {
#ifdef _WIN32
    GTEST_SKIP() << "Windows has no display variables: its desktop is always there";
#endif
    bool gameRan = false;
    ::testing::internal::CaptureStderr();
    const int status = runWindow({}, [&](Machine&) { gameRan = true; });
    const std::string message = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(status, 1);
    EXPECT_FALSE(gameRan);
    EXPECT_NE(message.find("quatro: no display"), std::string::npos) << message;
    EXPECT_EQ(std::count(message.begin(), message.end(), '\n'), 1) << message;
}

TEST(PictureRect, KeepsTheFourByThreeShapeCentredInTheWindow) {
    struct Case {
        int width, height;
        SDL_Rect expected;
    };
    for (const Case& c : {Case{960, 720, {0, 0, 960, 720}}, Case{1920, 1080, {240, 0, 1440, 1080}},
                          Case{800, 1000, {0, 200, 800, 600}}, Case{321, 240, {0, 0, 320, 240}}}) {
        const SDL_Rect r = pictureRect(c.width, c.height);
        EXPECT_EQ((std::vector<int>{r.x, r.y, r.w, r.h}),
                  (std::vector<int>{c.expected.x, c.expected.y, c.expected.w, c.expected.h}))
            << c.width << "x" << c.height;
    }
}

TEST(WindowCommand, TellsTheWindowsKeysFromTheGames) {
    struct Case {
        SDL_Keycode code;
        Uint16 modifiers;
        WindowCommand command;
    };
    for (const Case& c :
         {Case{SDLK_F11, KMOD_NONE, WindowCommand::toggleFullscreen},
          Case{SDLK_RETURN, KMOD_LALT, WindowCommand::toggleFullscreen},
          Case{SDLK_RETURN, KMOD_NONE, WindowCommand::none}, Case{SDLK_F12, KMOD_NONE, WindowCommand::screenshot},
          Case{SDLK_m, KMOD_LCTRL, WindowCommand::toggleMute}, Case{SDLK_m, KMOD_NONE, WindowCommand::none},
          Case{SDLK_F10, KMOD_NONE, WindowCommand::none}}) {
        EXPECT_EQ(windowCommand(quatro::test_support::keyPress(c.code, c.modifiers).key), c.command)
            << SDL_GetKeyName(c.code) << " " << c.modifiers;
    }
}

TEST(Volume, ScalesTheSamplesAndMutes) {
    struct Case {
        int percent;
        bool muted;
        std::vector<std::int16_t> samples;
    };
    const std::vector<std::int16_t> full{9830, -9830, 100, 0};
    for (const Case& c : {Case{100, false, full}, Case{50, false, {4915, -4915, 50, 0}}, Case{0, false, {0, 0, 0, 0}},
                          Case{100, true, {0, 0, 0, 0}}}) {
        Volume volume(c.percent);
        if (c.muted) {
            EXPECT_TRUE(volume.toggleMute());
        }
        std::vector<std::int16_t> samples = full;
        volume.apply(samples);
        EXPECT_EQ(samples, c.samples) << c.percent << " " << c.muted;
    }
    Volume volume(100);
    EXPECT_TRUE(volume.toggleMute());
    EXPECT_FALSE(volume.toggleMute());
}

TEST(KeyForKeyPress, GivesCodesAndScanCodes) {
    struct Case {
        SDL_Keycode code;
        std::string key;
    };
    for (const Case& c : {Case{SDLK_RETURN, "\r"},
                          Case{SDLK_KP_ENTER, "\r"},
                          Case{SDLK_ESCAPE, "\x1b"},
                          Case{SDLK_BACKSPACE, "\b"},
                          Case{SDLK_TAB, "\t"},
                          Case{SDLK_SPACE, " "},
                          Case{SDLK_UP, key::extended(72)},
                          Case{SDLK_LEFT, key::extended(75)},
                          Case{SDLK_RIGHT, key::extended(77)},
                          Case{SDLK_DOWN, key::extended(80)},
                          Case{SDLK_HOME, key::extended(71)},
                          Case{SDLK_END, key::extended(79)},
                          Case{SDLK_PAGEUP, key::extended(73)},
                          Case{SDLK_PAGEDOWN, key::extended(81)},
                          Case{SDLK_INSERT, key::extended(82)},
                          Case{SDLK_DELETE, key::extended(83)},
                          Case{SDLK_F1, key::extended(59)},
                          Case{SDLK_F10, key::extended(68)},
                          Case{SDLK_F11, ""},
                          Case{SDLK_a, ""},
                          Case{SDLK_LSHIFT, ""}}) {
        EXPECT_EQ(keyForKeyPress(c.code), c.key) << SDL_GetKeyName(c.code);
    }
}

}  // namespace
}  // namespace quatro
