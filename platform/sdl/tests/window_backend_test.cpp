/*
 * Runs the window backend without a real display or sound card and checks what a player would see,
 * hear of and type. The tests of whole runs hand runWindow a lambda in the game's place; it draws
 * on the Machine, pushes SDL events into the queue and then pauses or waits for a key, because
 * that is when events are taken in and the changed screen is presented. What the lambda notes in
 * captured locals is checked after runWindow has returned its exit status. The remaining tests
 * call the pure helpers directly with tables of cases: window fitting, layout, key and button
 * mapping. Fixtures prepare the environment before SDL starts, and the settings fixture also keeps
 * the settings file apart from a player's own.
 */
#include "platform/sdl/window_backend.hpp"
#include "platform/sdl/input.hpp"
#include "platform/sdl/video.hpp"

#include <gtest/gtest.h>
#ifdef _WIN32
#include <shlobj.h>
#include <windows.h>
#else
#include <unistd.h>
#endif

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/display/picture_file.hpp"
#include "platform/host/host.hpp"
#include "platform/keyboard/keyboard.hpp"
#include "platform/sdl/tests/sdl_events.hpp"
#include "platform/signals/stop_signals.hpp"
#include "testing/current_directory.hpp"
#include "testing/environment.hpp"
#include "testing/file_bytes.hpp"
#include "testing/named_key_map.hpp"
#include "testing/temporary_directory.hpp"

namespace quatro {
namespace {

// No display or sound card in CI.
class WindowRun : public ::testing::Test {
protected:
    // SDL reads these two variables when its video and audio subsystems start, so they must be set
    // before a test calls runWindow. A fixture that derives from this one and has its own SetUp
    // must call this one first, as WindowSettings does.
    void SetUp() override {
        test_support::setEnvironment("SDL_VIDEODRIVER", "offscreen");
        test_support::setEnvironment("SDL_AUDIODRIVER", "dummy");
    }
};

// SDL_PushEvent copies the event into its queue, so the parameter may go out of scope at once.
// Nothing reacts until the running backend next takes events in.
void push(SDL_Event event) { SDL_PushEvent(&event); }
void pushQuit() { push(quatro::test_support::quit()); }
// Pushes the key press alone. SDL reports typed characters in a separate text event, so a test
// that imitates a printable key pushes this first and pushText after it.
void pushKeyPress(SDL_Keycode code, Uint16 modifiers = KMOD_NONE) {
    push(quatro::test_support::keyPress(code, modifiers));
}
void pushText(const char* utf8) { push(quatro::test_support::textInput(utf8)); }

// Gives a window pixel as 0xRRGGBB whatever the surface's channel order, since SDL_GetRGB splits
// it by the surface's format. The surface is asked for anew on each call because resizing a window
// invalidates the old one. The point must lie inside the window: nothing here checks it.
std::uint32_t shownPixel(SDL_Window* window, int x, int y) {
    const SDL_Surface* surface = SDL_GetWindowSurface(window);
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    // The pitch counts bytes and the pixels are read as 32-bit values, hence the division by 4.
    // With a pitch of 3840 bytes, point (240, 360) is at index 360 * 3840 / 4 + 240 = 345840.
    SDL_GetRGB(static_cast<const std::uint32_t*>(surface->pixels)[y * surface->pitch / 4 + x], surface->format, &red,
               &green, &blue);
    return static_cast<std::uint32_t>(red) << 16 | static_cast<std::uint32_t>(green) << 8 | blue;
}

// The close request must end the run from inside waitKey: control leaves the lambda there, so
// waitReturned stays false while runWindow still returns 0.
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
        m.pauseCount(quatro::test_support::countsPastAFrame);  // the changed screen is presented
        SDL_Window* window = SDL_GetWindowFromID(1);
        // An ASSERT returns from the function it stands in, here the lambda, so a missing window
        // ends the game's part and the checks after runWindow still run.
        ASSERT_NE(window, nullptr);
        title = SDL_GetWindowTitle(window);
        SDL_GetWindowSize(window, &width, &height);
        // The window shows the 320-pixel-wide screen at scale 3. Window column 240 is screen
        // column 80, in the half drawn with colour 1, and column 720 is screen column 240, in the
        // half drawn with colour 2. Those give 0x55FFFF and 0xFF55FF below.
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

// The first picture waits for none of them: they start once it is shown.
TEST_F(WindowRun, StartsTheControllersTheSoundAndTheIconOnceTheFirstPictureIsShown) {
    bool iconDrawn = false;
    WindowOptions options;
    // The icon is a function, not a ready image, so the moment it is called can be observed. It
    // returns a single opaque red pixel.
    options.video.icon = [&] {
        iconDrawn = true;
        return RgbaImage{1, 1, {255, 0, 0, 255}};
    };
    // The order of the three answers is controllers, sound, icon; the expected vectors below
    // follow it.
    const auto started = [&] {
        return std::vector<bool>{SDL_WasInit(SDL_INIT_GAMECONTROLLER) != 0, SDL_WasInit(SDL_INIT_AUDIO) != 0,
                                 iconDrawn};
    };
    std::vector<bool> before;
    std::vector<bool> after;
    const int status = runWindow(options, [&](Machine& m) {
        // Drawing changes the screen but presents nothing yet, so the first look still finds all
        // three unstarted. The pause that follows presents the picture, and the second look finds
        // them started.
        m.display().putPixel(0, 0, 1);
        before = started();
        m.pauseCount(quatro::test_support::countsPastAFrame);  // shown
        after = started();
    });
    EXPECT_EQ(status, 0);
    EXPECT_EQ(before, (std::vector<bool>{false, false, false}));
    EXPECT_EQ(after, (std::vector<bool>{true, true, true}));
}

// Six events become four keys. Left has no text and gives an extended key, and the two UTF-8 bytes
// of ç become the single code page byte 0x87. Space comes from its press while its text is
// dropped, the euro sign is dropped, and Return gives a carriage return.
TEST_F(WindowRun, TurnsKeyEventsIntoKeys) {
    std::vector<std::string> keys;
    const int status = runWindow({}, [&](Machine& m) {
        pushKeyPress(SDLK_LEFT);
        pushText("\xC3\xA7");  // ç
        pushKeyPress(SDLK_SPACE);
        pushText(" ");             // comes with the Space press: not a second key
        pushText("\xE2\x82\xAC");  // € has no place in the code page
        pushKeyPress(SDLK_RETURN);
        m.pauseCount(quatro::test_support::countsPastAFrame);  // the events are taken in
        // pollKey does not wait: an empty string means that no key is left, which ends the loop.
        for (std::string key = m.pollKey(); !key.empty(); key = m.pollKey()) keys.push_back(key);
    });
    EXPECT_EQ(status, 0);
    EXPECT_EQ(keys, (std::vector<std::string>{key::extended(key::left), "\x87", " ", "\r"}));
}

// F12 and Ctrl+M act in the window and type nothing for the game; F12's
// screenshots take the next free numbers, each said in one line.
TEST_F(WindowRun, ScreenshotsAndMuteTakeNoKeyFromTheGame) {
    const quatro::test_support::TemporaryDirectory directory;
    // Declared after the directory and therefore destroyed before it, so the run's current folder
    // is given up before the temporary directory goes. Screenshots are written to the current
    // folder, which makes this one receive them.
    const quatro::test_support::CurrentDirectory inDirectory(directory.path());
    // Takes number 1 in advance, so that the two screenshots must become 0002 and 0003. Its text
    // is compared at the end to show that it was not overwritten.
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
        m.pauseCount(quatro::test_support::countsPastAFrame);
        typedNothing = m.keyboard().empty();
    });
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(typedNothing);
    // The presses alternate between F12 and Ctrl+M, yet both sound lines come before both
    // screenshot lines. The order of the messages is therefore not the order of the presses.
    EXPECT_EQ(said,
              "quatro: sound off (Ctrl+M turns it on)\nquatro: sound on\n"
              "quatro: screenshot quatro-0002.png\nquatro: screenshot quatro-0003.png\n");
    EXPECT_EQ(quatro::test_support::fileBytes(directory / "quatro-0001.png"), "an older picture");
    // The screen does not change between the two presses, so both files must hold the same bytes.
    // The check that one is not empty keeps two empty files from passing.
    EXPECT_EQ(quatro::test_support::fileBytes(directory / "quatro-0002.png"),
              quatro::test_support::fileBytes(directory / "quatro-0003.png"));
    EXPECT_FALSE(quatro::test_support::fileBytes(directory / "quatro-0002.png").empty());
}

// A standard error that nobody reads any more (`2>&1 | head -n 1`) ends
// nothing: F12's lines fail unseen, and the recording is finished.
TEST_F(WindowRun, AStandardErrorNobodyReadsEndsNothing) {
#ifdef _WIN32
    GTEST_SKIP() << "a pipe without its reader is POSIX's";
#else
    const quatro::test_support::TemporaryDirectory directory;
    const quatro::test_support::CurrentDirectory inDirectory(directory.path());
    catchStopSignals();
    // Once the read end is closed, a write to the pipe cannot succeed. POSIX raises SIGPIPE for
    // it, whose default action ends the process, or reports EPIPE where that signal is ignored or
    // handled.
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    ::close(ends[0]);
    // Keeps a second descriptor for the real standard error, because dup2 then puts the pipe's
    // write end in place of descriptor 2. The copy is put back after the run, so later tests can
    // report again.
    const int standardError = ::dup(2);
    ::dup2(ends[1], 2);
    ::close(ends[1]);
    WindowOptions options;
    options.recordFile = "rec.txt";
    const int status = runWindow(options, [&](Machine& m) {
        m.setScreenMode(1);
        pushKeyPress(SDLK_F12);
        // The second press shows that the run went on after the first screenshot's message had
        // failed.
        pushKeyPress(SDLK_F12);
        m.pauseCount(quatro::test_support::countsPastAFrame);
    });
    ::dup2(standardError, 2);
    ::close(standardError);
    // A failed write leaves an error state on std::cerr, which is one object for the whole
    // process. Without clearing it, later tests would print nothing through it even with the
    // descriptor restored.
    std::cerr.clear();
    EXPECT_EQ(status, 0);
    EXPECT_EQ(quatro::test_support::namesIn(directory.path()),
              (std::set<std::string>{"quatro-0001.png", "quatro-0002.png", "rec.txt"}));
    // The leading and trailing line breaks require a whole line of its own in the recording.
    // Finding the second screenshot there shows that recording outlasted the failed messages.
    EXPECT_NE(quatro::test_support::fileBytes(directory / "rec.txt").find("\nshot quatro-0002.png\n"),
              std::string::npos);
#endif
}

// A partner's window keeps its last picture once the link has ended, until
// a key, or a stop signal, which ends it as it ends any run: 128 + its number.
TEST_F(WindowRun, AStopSignalEndsThePartnersLastPicture) {
    catchStopSignals();
    // Both ways out are tried in separate runs, the key first. With SIGTERM as 15, the signal's
    // run must return 128 + 15 = 143, and the key's run linkEndedStatus.
    for (const bool stopped : {false, true}) {
        SCOPED_TRACE(stopped ? "a stop signal" : "a key");
        const int status = runWindow({}, [&](Machine& m) {
            m.pauseCount(quatro::test_support::countsPastAFrame);
            if (stopped) std::raise(SIGTERM);
            pushKeyPress(SDLK_x);  // were the signal missed, the picture would end at this key
            // The exception leaves the game while runWindow keeps the picture up. The key has to
            // be in the queue before this, since the lambda runs no further and nothing else would
            // end the wait.
            throw LinkEnded("the host ended the game");
        });
        EXPECT_EQ(status, stopped ? 128 + SIGTERM : linkEndedStatus);
    }
}

// What F12 and the sound keys did is said in the window's title, in the
// game's language, for a moment: the player sees no standard error.
TEST_F(WindowRun, SaysInTheTitleWhatF12AndTheSoundKeysDid) {
    const quatro::test_support::TemporaryDirectory directory;
    const quatro::test_support::CurrentDirectory inDirectory(directory.path());
    std::vector<std::string> titles;
    // Notes the title at the moment of the call. It is called once before any key and then after
    // each key's pause, so four titles are expected from three keys.
    const auto title = [&] { titles.emplace_back(SDL_GetWindowTitle(SDL_GetWindowFromID(1))); };
    ::testing::internal::CaptureStderr();
    const int status = runWindow({}, [&](Machine& m) {
        title();
        for (const SDL_Keycode key : {SDLK_F12, SDLK_m, SDLK_MINUS}) {
            // F12 works alone, while M and Minus are the window's keys only together with Ctrl.
            pushKeyPress(key, key == SDLK_F12 ? KMOD_NONE : KMOD_LCTRL);
            m.pauseCount(quatro::test_support::countsPastAFrame);
            title();
        }
    });
    ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(status, 0);
    // A newer message replaces the older one within the same run. The volume starts at 100 and one
    // press takes 10 from it, hence 90%.
    EXPECT_EQ(titles, (std::vector<std::string>{"Quatro", "Quatro - imagem guardada: quatro-0001.png",
                                                "Quatro - som desligado", "Quatro - volume 90%"}));
}

// Where the current folder cannot be written (the game under Program Files)
// F12's screenshot goes to the fallback folder, made for it, which is asked
// for only then; with none, the failure is the first folder's. A file stands
// here for a folder that cannot be written, which a read-only attribute does
// not make for Windows, nor a mode for root.
TEST(WriteScreenshot, FallsBackToAFolderOfItsOwnWhereTheCurrentCannotBeWritten) {
    const quatro::test_support::TemporaryDirectory directory;
    const auto unwritable = directory / "Program Files";
    // The braces make an unnamed stream that creates the empty file and closes it at the end of
    // the statement. With parentheses the line would declare a variable called unwritable instead.
    std::ofstream{unwritable};
    // Neither of these two nested folders exists yet, so the first screenshot that falls back has
    // to make both.
    const auto pictures = directory / "Pictures" / "Quatro";
    Display display;
    display.setScreenMode(1);
    // Counts the calls of the fallback, which shows when the folder is asked for and how often.
    int asked = 0;
    const auto fallback = [&]() -> std::optional<std::filesystem::path> {
        ++asked;
        return pictures;
    };
    // The first folder can be written, so the fallback stays uncalled and the count remains 0.
    EXPECT_EQ(writeScreenshot(display, directory.path(), fallback), directory / "quatro-0001.png");
    EXPECT_EQ(asked, 0);
    // Numbers are chosen per folder: the fallback folder starts at 0001 although the first folder
    // already has a picture of that number, and then goes on to 0002. The fallback is asked again
    // for each failed attempt, so two such screenshots make the count 2.
    EXPECT_EQ(writeScreenshot(display, unwritable, fallback), pictures / "quatro-0001.png");
    EXPECT_EQ(writeScreenshot(display, unwritable, fallback), pictures / "quatro-0002.png");
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(quatro::test_support::fileBytes(pictures / "quatro-0002.png"),
              quatro::test_support::fileBytes(directory / "quatro-0001.png"));
    try {
        // With no folder to fall back to, writeScreenshot must throw. The message has to begin
        // with the path tried in the first folder, and ADD_FAILURE is reached only if nothing was
        // thrown.
        writeScreenshot(display, unwritable, [] { return std::optional<std::filesystem::path>(); });
        ADD_FAILURE() << "written without a folder";
    } catch (const std::runtime_error& error) {
        EXPECT_TRUE(std::string(error.what()).starts_with((unwritable / "quatro-0001.png").string())) << error.what();
    }
}

// X11 sends the text of Ctrl+Minus after its key press.
TEST_F(WindowRun, TheWindowsKeysTypeNoTextForTheGame) {
    // Three presses, each followed by a text. The "-" after Ctrl+Minus is dropped as belonging to
    // that key, but the "x" after Ctrl+Shift+Equals is kept, so a volume key does not swallow
    // whatever text comes next. Minus without Ctrl is the game's and types its "-".
    std::vector<std::string> keys;
    EXPECT_EQ(runWindow({},
                        [&](Machine& m) {
                            pushKeyPress(SDLK_MINUS, KMOD_LCTRL);
                            pushText("-");
                            pushKeyPress(SDLK_EQUALS, KMOD_LCTRL | KMOD_LSHIFT);
                            pushText("x");  // not the text of a volume key
                            pushKeyPress(SDLK_MINUS);
                            pushText("-");
                            m.pauseCount(quatro::test_support::countsPastAFrame);
                            for (std::string key = m.pollKey(); !key.empty(); key = m.pollKey()) keys.push_back(key);
                        }),
              0);
    EXPECT_EQ(keys, (std::vector<std::string>{"x", "-"}));
}

// Sizes follow from the 320x240 base: scale 2 gives 640x480 and scale 1 gives 320x240. The
// full-screen case has 0, 0 for its size because that depends on the desktop, and the size check
// passes over it.
TEST_F(WindowRun, StartsAtTheSizeAskedFor) {
    struct Case {
        VideoOptions video;
        int width, height;
        bool fullscreen;
    };
    for (const Case& c : {Case{{false,
                                2,
                                [] {
                                    return RgbaImage{1, 1, {255, 0, 0, 255}};
                                },
                                {}},
                               640,
                               480,
                               false},
                          Case{{false, 1, {}, {}}, 320, 240, false}, Case{{true, 3, {}, {}}, 0, 0, true}}) {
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
        // SDL_WINDOW_FULLSCREEN_DESKTOP consists of more than one bit and includes
        // SDL_WINDOW_FULLSCREEN. The whole mask is compared, since a test for non-zero would also
        // accept the other kind of full screen.
        EXPECT_EQ((flags & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP, c.fullscreen);
        if (!c.fullscreen) {
            EXPECT_EQ(width, c.width);
            EXPECT_EQ(height, c.height);
        }
    }
}

// Larger than the desktop, the window opens at the largest whole scale that fits.
TEST_F(WindowRun, KeepsTheWindowInsideTheDesktop) {
    WindowOptions options;
    options.video.scale = 10;
    SDL_Rect usable{};
    WindowSize size;
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(runWindow(options,
                        [&](Machine&) {
                            ASSERT_EQ(SDL_GetDisplayUsableBounds(0, &usable), 0);
                            SDL_GetWindowSize(SDL_GetWindowFromID(1), &size.width, &size.height);
                        }),
              0);
    const std::string said = ::testing::internal::GetCapturedStderr();
    // Integer division rounds down to whole scales, and the tighter side decides. A usable area of
    // 1024x768 gives min(3, 3) = 3, so a window of 960x720.
    const int scale = std::min(usable.w / 320, usable.h / 240);
    // On a desktop with room for 3200x2400 nothing would be reduced and no message printed, so the
    // test stops here with a reason instead of failing at the checks below.
    ASSERT_LT(scale, 10) << "the desktop is large enough for scale 10";
    EXPECT_EQ(size, (WindowSize{320 * scale, 240 * scale}));
    EXPECT_NE(said.find("quatro: a window at scale 10 (3200x2400) does not fit"), std::string::npos) << said;
}

// An explicit scale wins over a kept size: scale 2 with 1000x750 opens at 640x480. With neither,
// the scale is 3. In 1280x1000 both 1280 / 320 and 1000 / 240 round down to 4, so scale 10 becomes
// 4. In 300x200 the division gives 0, yet the scale does not go below 1. A kept size that is too
// large is cut side by side, without keeping 4:3: 1600x1200 becomes 1280x1000.
TEST(FitWindow, TakesTheLargestWholeScaleOrCutsTheSizeToFit) {
    struct Case {
        std::optional<int> scale;
        std::optional<WindowSize> size;
        WindowSize usable, expected;
        // Empty where the window opens as asked; otherwise the exact sentence expected for the
        // player.
        std::string note;
    };
    for (const Case& c : {
             Case{10,
                  {},
                  {1280, 1000},
                  {1280, 960},
                  "a window at scale 10 (3200x2400) does not fit the desktop's 1280x1000; opening it at scale 4 "
                  "(1280x960)"},
             Case{{},
                  {},
                  {800, 600},
                  {640, 480},
                  "a window at scale 3 (960x720) does not fit the desktop's 800x600; opening it at scale 2 (640x480)"},
             Case{{}, {}, {1280, 1024}, {960, 720}, ""},
             Case{2, WindowSize{1000, 750}, {1280, 1024}, {640, 480}, ""},
             Case{1,
                  {},
                  {300, 200},
                  {320, 240},
                  "a window at scale 1 (320x240) does not fit the desktop's 300x200; "
                  "opening it at scale 1 (320x240)"},
             Case{{}, WindowSize{1000, 750}, {1280, 1024}, {1000, 750}, ""},
             Case{{},
                  WindowSize{1600, 1200},
                  {1280, 1000},
                  {1280, 1000},
                  "the window's size 1600x1200 does not fit the desktop's 1280x1000; opening it at 1280x1000"},
         }) {
        const WindowFit fit = fitWindow({false, c.scale, {}, c.size}, c.usable);
        EXPECT_EQ(fit.size, c.expected) << c.usable.width << "x" << c.usable.height;
        EXPECT_EQ(fit.note, c.note);
    }
}

// The player's settings in the user's data folder. On Linux that is a
// folder of the test's own, by XDG_DATA_HOME; Windows has no way to move it
// for one program, so there the cases take turns at the player's own
// %APPDATA%\quatro\settings.txt, each removing it after, and are skipped
// where a player's file is there already.
class WindowSettings : public WindowRun {
protected:
    // Runs the base SetUp for the SDL drivers and then settles where the settings file is.
    // GoogleTest calls TearDown even when this fails or skips, so the flags are set one by one,
    // each as soon as its clean-up is due.
    void SetUp() override {
        WindowRun::SetUp();
#ifdef _WIN32
        // A named mutex is shared between processes, so cases running in parallel processes wait
        // for one another before they touch the one settings file.
        turn_.reset(CreateMutexW(nullptr, FALSE, L"quatro-window-settings-test"));
        ASSERT_NE(turn_, nullptr);
        WaitForSingleObject(turn_.get(), INFINITE);  // abandoned by a crashed case: ours all the same
        ownsTurn_ = true;
        // Must be noted before any run writes settings, because a run may create the folder and
        // TearDown removes only a folder that was not there.
        folderWasThere_ = std::filesystem::exists(file().parent_path());
        // GTEST_SKIP returns from SetUp at once, so clearAtEnd_ stays false and TearDown leaves
        // the player's file alone.
        if (std::filesystem::exists(file())) GTEST_SKIP() << file().string() << " is a player's, and stays as it is";
        clearAtEnd_ = true;
#else
        for (const char* name : {"XDG_DATA_HOME", "HOME"}) {
            // The value is copied into a string here, because the pointer from getenv may no
            // longer hold once the variable is changed below.
            if (const char* value = std::getenv(name)) saved_.emplace_back(name, value);
        }
        test_support::setEnvironment("XDG_DATA_HOME", (home_ / "data").string().c_str());
        test_support::setEnvironment("HOME", home_.path().string().c_str());
#endif
    }
    void TearDown() override {
#ifdef _WIN32
        // Taking an error_code keeps remove from throwing, so the mutex below is released even
        // when a removal fails.
        std::error_code ignored;
        if (clearAtEnd_) std::filesystem::remove(file(), ignored);
        // The file goes first because remove takes only an empty folder. The mutex is released
        // last: a waiting case let in earlier could still find the file and take it for a
        // player's.
        if (clearAtEnd_ && !folderWasThere_) std::filesystem::remove(file().parent_path(), ignored);
        if (ownsTurn_) ReleaseMutex(turn_.get());
#else
        for (const auto& [name, value] : saved_) test_support::setEnvironment(name.c_str(), value.c_str());
#endif
    }

    // A run of the window keeping its settings in the user's data folder, with `game`
    // and the backend that runs it.
    int run(WindowOptions options, const std::function<void(Machine&, WindowBackend&)>& game) {
        options.settingsFile = settingsFile(std::cerr);
        // Filled by the factory lambda and read by the game lambda, which works because runWindow
        // makes the backend before it runs the game. Ownership goes to runWindow, so the game must
        // not keep the reference beyond the run.
        WindowBackend* backend = nullptr;
        return runWindow(
            options, [&](Machine& m) { game(m, *backend); },
            [&](const WindowOptions& o) {
                auto made = std::make_unique<WindowBackend>(o);
                backend = made.get();
                return made;
            });
    }
#ifdef _WIN32
    static std::filesystem::path file() {
        PWSTR folder = nullptr;
        SHGetKnownFolderPath(FOLDERID_RoamingAppData, 0, nullptr, &folder);
        // The shell allocates the string and the caller frees it with CoTaskMemFree. The returned
        // path is built from it before this owner is destroyed.
        const std::unique_ptr<wchar_t, decltype(&CoTaskMemFree)> owned(folder, CoTaskMemFree);
        return std::filesystem::path(folder) / "quatro" / "settings.txt";
    }

private:
    // unique_ptr calls no deleter on null, so CloseHandle runs only if the mutex was created. The
    // member outlives TearDown, which still needs the handle to release it.
    std::unique_ptr<void, decltype(&CloseHandle)> turn_{nullptr, CloseHandle};
    bool ownsTurn_ = false;
    bool folderWasThere_ = false;
    bool clearAtEnd_ = false;
#else
    // Follows the XDG_DATA_HOME that SetUp sets to the data folder inside home_; the two have to
    // change together.
    std::filesystem::path file() const { return home_ / "data" / "quatro" / "settings.txt"; }

private:
    quatro::test_support::TemporaryDirectory home_;
    std::vector<std::pair<std::string, std::string>> saved_;
#endif
};

TEST_F(WindowSettings, KeepsWhatThePlayerChangesAndStartsWithItNextTime) {
    // Checks first that the program's own idea of the path is the fixture's file, on which the
    // comparisons below depend.
    EXPECT_EQ(settingsFile(std::cerr), file());
    std::string title;
    std::string writtenAtOnce;
    EXPECT_EQ(run({},
                  [&](Machine& m, WindowBackend&) {
                      SDL_SetWindowSize(SDL_GetWindowFromID(1), 1000, 750);
                      // Three steps of 10 take the volume from 100 to 70. Muting comes last, so
                      // the title read after the pause is the mute's message.
                      for (int i = 0; i < 3; ++i) pushKeyPress(SDLK_MINUS, KMOD_LCTRL);
                      pushKeyPress(SDLK_m, KMOD_LCTRL);
                      m.pauseCount(quatro::test_support::countsPastAFrame);
                      title = SDL_GetWindowTitle(SDL_GetWindowFromID(1));
                      writtenAtOnce = quatro::test_support::fileBytes(file());
                      pushKeyPress(SDLK_F11);
                      m.pauseCount(quatro::test_support::countsPastAFrame);
                  }),
              0);
    EXPECT_EQ(title, "Quatro - som desligado");
    // The sound settings are in the file while the game still runs, but the new window size is not
    // yet.
    EXPECT_EQ(writtenAtOnce, settingsText({true, 70, false, {}}));
    // After the run the file also has full screen and the size 1000x750, which is the window's
    // size from before F11 and not that of the full screen.
    EXPECT_EQ(quatro::test_support::fileBytes(file()), settingsText({true, 70, true, WindowSize{1000, 750}}));
    EXPECT_EQ(test_support::namesIn(file().parent_path()), std::set<std::string>{"settings.txt"});

    Settings started;
    bool fullscreen = false;
    EXPECT_EQ(run({},
                  [&](Machine&, WindowBackend& backend) {
                      started = backend.settings().run();
                      // This bit is set in both of SDL's full-screen modes, so testing it alone is
                      // enough here.
                      fullscreen = (SDL_GetWindowFlags(SDL_GetWindowFromID(1)) & SDL_WINDOW_FULLSCREEN) != 0;
                  }),
              0);
    EXPECT_EQ(started, (Settings{true, 70, true, WindowSize{1000, 750}}));
    EXPECT_TRUE(fullscreen);
}

TEST_F(WindowSettings, KeepsNothingTheCommandLineGave) {
    const Settings kept{true, 70, true, WindowSize{1000, 750}};
    std::filesystem::create_directories(file().parent_path());
    // As a Windows editor saves it, CR before each LF.
    std::string edited;
    // Puts a CR before each LF. The file is then written in binary, since text mode on Windows
    // would add a second CR.
    for (const char c : settingsText(kept)) edited += c == '\n' ? std::string("\r\n") : std::string(1, c);
    std::ofstream(file(), std::ios::binary) << edited;
    WindowOptions options;
    // The command line overrides two of the kept values for this run. The expected start is
    // therefore volume 20 with the sound on, although the file says muted, and 640x480 from scale
    // 2 in place of 1000x750. Full screen, which was not given, still comes from the file.
    options.volume = 20;
    options.video.scale = 2;
    Settings started;
    EXPECT_EQ(run(options,
                  [&](Machine& m, WindowBackend& backend) {
                      started = backend.settings().run();
                      pushKeyPress(SDLK_F11);
                      pushText("x");
                      m.waitKey();  // the events taken in at once, and no later ones
                  }),
              0);
    EXPECT_EQ(started, (Settings{false, 20, true, WindowSize{640, 480}}));
    // Only the line of what changed is written anew; the others, CRs and all, stay.
    std::string expected = edited;
    // "fullscreen=yes" is 14 characters long, so the replacement leaves the CR after it in place.
    // Volume 70, the mute and 1000x750 must stay in the file although the run used other values.
    expected.replace(expected.find("fullscreen=yes"), 14, "fullscreen=no");
    EXPECT_EQ(quatro::test_support::fileBytes(file()), expected);
}

TEST_F(WindowSettings, IgnoresADamagedFileWithOneLineAndWritesItAfresh) {
    std::filesystem::create_directories(file().parent_path());
    // The first line is valid and the second is not. One bad line discards the whole file: the run
    // starts with the sound on despite muted=yes.
    std::ofstream(file(), std::ios::binary) << "muted=yes\nvolume=loud\n";
    Settings started;
    std::string atStart;
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(run({},
                  [&](Machine&, WindowBackend& backend) {
                      started = backend.settings().run();
                      // Read from inside the game, so the file must have been rewritten before the
                      // game starts and not at its end.
                      atStart = quatro::test_support::fileBytes(file());
                  }),
              0);
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_NE(said.find("settings.txt is damaged (line 2: volume needs"), std::string::npos) << said;
    EXPECT_EQ(started, (Settings{false, 100, false, WindowSize{960, 720}}));
    EXPECT_EQ(atStart, settingsText({}));
    EXPECT_EQ(test_support::namesIn(file().parent_path()), std::set<std::string>{"settings.txt"});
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

// The recording's file is opened before the window appears: one that
// cannot be, or a FIFO that waits for its reader, shows no window first.
TEST_F(WindowRun, OpensTheRecordingBeforeTheWindowAppears) {
    WindowOptions options;
    options.recordFile = "/nonexistent/session.txt";
    bool windowMade = false;
    ::testing::internal::CaptureStderr();
    const int status = runWindow(
        options, [](Machine&) {},
        [&](const WindowOptions& made) {
            // Set before the backend is made, so the flag shows that runWindow asked for a window
            // at all. The factory still returns a real backend, as runWindow expects one from it.
            windowMade = true;
            return std::make_unique<WindowBackend>(made);
        });
    ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(status, 1);
    EXPECT_FALSE(windowMade);
}

// The pictures are checked before the recording begins: a bad one leaves what was there.
TEST_F(WindowRun, AFailedCheckOpensNoRecording) {
    const quatro::test_support::TemporaryDirectory directory;
    // Opening this file for a new recording would empty it, so finding the word unchanged at the
    // end proves that it was not opened that way.
    std::ofstream(directory / "session.txt") << "precious";
    WindowOptions options;
    options.recordFile = directory / "session.txt";
    options.check = [](Machine&) { throw PictureError("ECRAN2: too short"); };
    bool gameRan = false;
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(runWindow(options, [&](Machine&) { gameRan = true; }), 1);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "quatro: ECRAN2: too short\n");
    EXPECT_FALSE(gameRan);
    EXPECT_EQ(quatro::test_support::fileBytes(directory / "session.txt"), "precious");
    // The default-constructed iterator is the end, so the distance counts the entries: the old
    // file and nothing beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(directory.path()), {}), 1);
}

TEST_F(WindowRun, APictureErrorEndsWithStatus1) {
    // Here the error comes from the game itself and not from the check before it; the status is
    // the same.
    EXPECT_EQ(runWindow({}, [](Machine&) { throw PictureError("ECRAN1: not found"); }), 1);
}

// Nothing to show a window on, and no driver asked for by name.
class NoDisplay : public ::testing::Test {
protected:
    void SetUp() override {
        // A value is copied before its variable is unset, and TearDown sets it again. A variable
        // without a value needs no restoring, since the test leaves it unset.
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

// The expected rectangle is the largest 4:3 one that fits, centred. In 1920x1080 the height
// decides: 1080 * 4 / 3 = 1440 wide, with (1920 - 1440) / 2 = 240 at the left. In 800x1000 the
// width decides: 600 high, with 200 above. In 321x240 the one spare column halves to 0, so the
// picture starts at the left edge.
TEST(PictureRect, KeepsTheFourByThreeShapeCentredInTheWindow) {
    struct Case {
        int width, height;
        SDL_Rect expected;
    };
    for (const Case& c : {Case{960, 720, {0, 0, 960, 720}}, Case{1920, 1080, {240, 0, 1440, 1080}},
                          Case{800, 1000, {0, 200, 800, 600}}, Case{321, 240, {0, 0, 320, 240}}}) {
        const SDL_Rect r = pictureRect(c.width, c.height);
        // SDL_Rect is a plain C struct without operator==, so the four numbers are compared as
        // vectors, which GoogleTest can also print.
        EXPECT_EQ((std::vector<int>{r.x, r.y, r.w, r.h}),
                  (std::vector<int>{c.expected.x, c.expected.y, c.expected.w, c.expected.h}))
            << c.width << "x" << c.height;
    }
}

// The same key changes sides with its modifiers: Return is the game's until Alt is held, and M,
// Minus and keypad Plus until Ctrl is. Either Ctrl counts. Equals with Ctrl and Shift raises the
// volume because that is how plus is typed on many layouts.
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
          Case{SDLK_F10, KMOD_NONE, WindowCommand::none}, Case{SDLK_MINUS, KMOD_LCTRL, WindowCommand::volumeDown},
          Case{SDLK_KP_MINUS, KMOD_RCTRL, WindowCommand::volumeDown}, Case{SDLK_MINUS, KMOD_NONE, WindowCommand::none},
          Case{SDLK_EQUALS, KMOD_LCTRL | KMOD_LSHIFT, WindowCommand::volumeUp},
          Case{SDLK_PLUS, KMOD_RCTRL, WindowCommand::volumeUp}, Case{SDLK_KP_PLUS, KMOD_LCTRL, WindowCommand::volumeUp},
          Case{SDLK_KP_PLUS, KMOD_NONE, WindowCommand::none}}) {
        EXPECT_EQ(windowCommand(quatro::test_support::keyPress(c.code, c.modifiers).key), c.command)
            << SDL_GetKeyName(c.code) << " " << c.modifiers;
    }
}

TEST(PadButtonFor, TakesTheDpadAAndBAndStartOnly) {
    struct Case {
        Uint8 button;
        // Empty for a button that the game does not use.
        std::optional<PadButton> pad;
    };
    for (const Case& c :
         {Case{SDL_CONTROLLER_BUTTON_DPAD_UP, PadButton::up}, Case{SDL_CONTROLLER_BUTTON_DPAD_DOWN, PadButton::down},
          Case{SDL_CONTROLLER_BUTTON_DPAD_LEFT, PadButton::left},
          Case{SDL_CONTROLLER_BUTTON_DPAD_RIGHT, PadButton::right}, Case{SDL_CONTROLLER_BUTTON_A, PadButton::a},
          Case{SDL_CONTROLLER_BUTTON_B, PadButton::b}, Case{SDL_CONTROLLER_BUTTON_START, PadButton::start},
          Case{SDL_CONTROLLER_BUTTON_X, std::nullopt}, Case{SDL_CONTROLLER_BUTTON_BACK, std::nullopt},
          Case{SDL_CONTROLLER_BUTTON_LEFTSHOULDER, std::nullopt}}) {
        // Uint8 is a character type to streams; the conversion to int prints the button's number
        // in a failure.
        EXPECT_EQ(padButtonFor(c.button), c.pad) << int{c.button};
    }
}

// A finger, or a click, on the picture types what the screen offers at that
// pixel; off the picture, or a click that a finger's touch made, nothing.
TEST_F(WindowRun, AFingerOrAClickOnThePictureTypesWhatTheScreenOffersThere) {
    std::vector<std::vector<std::string>> typed;
    const int status = runWindow({}, [&](Machine& m) {
        Targets halves;
        halves.areas = {{{0, 0, 160, 200}, {"l"}}, {{160, 0, 320, 200}, {"r", "!"}}};
        m.setScreenMode(1);
        SDL_Window* window = SDL_GetWindowFromID(1);
        // Presents a screen with the targets set, then delivers the events and drains the keys
        // they typed into one entry of typed, which may be empty. The pixel's colour alternates
        // between 1 and 2 with the number of entries, so each call has a changed screen to
        // present.
        const auto afterEach = [&](std::vector<SDL_Event> events) {
            m.setTargets(halves);
            m.display().putPixel(0, 0, static_cast<std::uint8_t>(typed.size() % 2 + 1));
            m.pauseCount(quatro::test_support::countsPastAFrame);  // presented
            for (SDL_Event& event : events) SDL_PushEvent(&event);
            m.pauseCount(quatro::test_support::countsPastAFrame);
            std::vector<std::string> keys;
            for (std::string key = m.pollKey(); !key.empty(); key = m.pollKey()) keys.push_back(key);
            typed.push_back(keys);
        };
        SDL_Event click{};
        click.type = SDL_MOUSEBUTTONDOWN;
        click.button.button = SDL_BUTTON_LEFT;
        click.button.windowID = SDL_GetWindowID(window);
        // At scale 3 the click at (900, 700) falls on screen column 300, in the right half, which
        // types two keys. The finger at 0.1 of 960 is at 96, screen column 32, in the left half.
        click.button.x = 900;
        click.button.y = 700;
        afterEach({quatro::test_support::fingerDown(0.1f, 0.9f)});
        afterEach({click});
        // SDL can make a mouse click out of a touch and marks it with this ID. Counting it as well
        // as the finger would type the same target twice.
        click.button.which = SDL_TOUCH_MOUSEID;
        afterEach({click});
        // A window wider than 4:3: bars beside the picture.
        SDL_SetWindowSize(window, 1200, 720);
        // The picture stays 960 wide, with bars of (1200 - 960) / 2 = 120 on both sides. The
        // fingers at 60 and 1140 are on the bars and type nothing. The next one, at 0.14 * 1200 =
        // 168, is 48 pixels into the picture, screen column 16, so it types "l".
        afterEach({quatro::test_support::fingerDown(0.05f, 0.5f), quatro::test_support::fingerDown(0.95f, 0.5f)});
        afterEach({quatro::test_support::fingerDown(0.14f, 0.5f)});
    });
    EXPECT_EQ(status, 0);
    EXPECT_EQ(typed, (std::vector<std::vector<std::string>>{{"l"}, {"r", "!"}, {}, {}, {"l"}}));
}

// The screen's keys appear beside the picture once a finger has touched the
// window, under it in a window narrower than 4:3, and a finger presses them.
TEST_F(WindowRun, DrawsTheOnScreenKeysOnceAFingerIsUsedAndAFingerPressesThem) {
    std::vector<std::uint32_t> before;
    std::vector<std::uint32_t> after;
    std::vector<std::string> typed;
    const int status = runWindow({}, [&](Machine& m) {
        SDL_Window* window = SDL_GetWindowFromID(1);
        Targets targets;
        targets.keys = {{"ENTER", "\r"}, {"ESC", "\x1b"}};
        m.setScreenMode(1);
        m.setTargets(targets);
        // Computed for two keys, as the window will be laid out once they are shown. Before that
        // the picture fills the window, so the same points show its black background.
        const WindowLayout layout = layOutWindow(960, 720, 2);
        const SDL_Rect& enter = layout.keys[0];
        const auto look = [&] {
            return std::vector<std::uint32_t>{shownPixel(window, enter.x + 1, enter.y + enter.h / 2),
                                              shownPixel(window, layout.keys[1].x + 1, layout.keys[1].y + 1)};
        };
        m.pauseCount(quatro::test_support::countsPastAFrame);
        before = look();
        // This touch types nothing but makes the keys appear. The "x" pushed after it gives
        // waitKey something to return, and waitKey takes it, so it is missing from typed.
        SDL_Event finger = quatro::test_support::fingerDown(0.5f, 0.5f);  // on the picture: no target there
        SDL_PushEvent(&finger);
        pushText("x");
        m.waitKey();  // presented at once, the keys drawn
        after = look();
        // Finger positions are fractions of the window, so a point 5 pixels inside the key's
        // corner is divided by the window's width and height.
        finger = quatro::test_support::fingerDown((static_cast<float>(enter.x) + 5) / 960.0f,
                                                  (static_cast<float>(enter.y) + 5) / 720.0f);
        SDL_PushEvent(&finger);
        m.pauseCount(quatro::test_support::countsPastAFrame);
        for (std::string key = m.pollKey(); !key.empty(); key = m.pollKey()) typed.push_back(key);
    });
    EXPECT_EQ(status, 0);
    EXPECT_EQ(before, (std::vector<std::uint32_t>{0, 0}));
    EXPECT_EQ(after, (std::vector<std::uint32_t>{0x55FFFF, 0x55FFFF}));
    EXPECT_EQ(typed, std::vector<std::string>{"\r"});
}

// Without keys the picture has the whole window. At 960x720, exactly 4:3, the keys go underneath:
// the picture is 576 high, 144 rows remain, and a key from 594 to 702 leaves 18 above and below.
// At 1200x600 the keys go to the right: the picture ends at 880 and the first key starts at 990.
TEST(LayOutWindow, KeepsABandForTheKeysBesideOrUnderThePicture) {
    struct Case {
        int width, height;
        std::size_t keys;
        SDL_Rect picture;
        SDL_Rect firstKey;
    };
    for (const Case& c :
         {Case{960, 720, 0, {0, 0, 960, 720}, {}}, Case{960, 720, 3, {96, 0, 768, 576}, {260, 594, 120, 108}},
          Case{1200, 600, 2, {80, 0, 800, 600}, {990, 212, 180, 75}}}) {
        const WindowLayout layout = layOutWindow(c.width, c.height, c.keys);
        const SDL_Rect& p = layout.picture;
        EXPECT_EQ((std::vector<int>{p.x, p.y, p.w, p.h}),
                  (std::vector<int>{c.picture.x, c.picture.y, c.picture.w, c.picture.h}))
            << c.width << "x" << c.height << " " << c.keys;
        // An ASSERT and not an EXPECT, because keys[0] is read below and must exist.
        ASSERT_EQ(layout.keys.size(), c.keys);
        if (c.keys == 0) continue;
        const SDL_Rect& k = layout.keys[0];
        EXPECT_EQ((std::vector<int>{k.x, k.y, k.w, k.h}),
                  (std::vector<int>{c.firstKey.x, c.firstKey.y, c.firstKey.w, c.firstKey.h}));
        // An overlap would make a touch ambiguous between a key and a target on the picture.
        for (const SDL_Rect& key : layout.keys) EXPECT_FALSE(SDL_HasIntersection(&key, &p)) << "a key over the picture";
    }
}

TEST(SdlNamedKeys, MapEveryNamedKeyOnceEachFromItsOwnKey) {
    std::vector<std::string_view> names;
    std::vector<SDL_Keycode> codes;
    for (const auto& [code, name] : sdlNamedKeys()) {
        names.push_back(name);
        codes.push_back(code);
    }
    quatro::test_support::expectEveryNamedKeyOnce(names);
    // Sorting puts equal codes side by side, where adjacent_find detects them; reaching the end
    // means that no key code is listed twice.
    std::sort(codes.begin(), codes.end());
    EXPECT_EQ(std::adjacent_find(codes.begin(), codes.end()), codes.end());
}

// An empty string means that the press itself types nothing: F11 is the window's own key, a letter
// comes with its text event, and Shift alone is no key for the game. The function keys follow one
// another in scan codes, from 59 for F1 to 59 + 9 = 68 for F10.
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
