#include "platform/sdl/pad_wake.hpp"

#include <SDL.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fcntl.h>
#include <fstream>

#include "testing/temporary_directory.hpp"

namespace quatro {
namespace {

#ifdef __linux__

// SDL's queue of events, empty at the start.
class PadWakeTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0); }
    void TearDown() override { SDL_QuitSubSystem(SDL_INIT_EVENTS); }

    // Whether the wait for an event is woken within a generous time.
    static bool woken() {
        SDL_Event event;
        const bool came = SDL_WaitEventTimeout(&event, 5000) == 1 && event.type == SDL_USEREVENT;
        SDL_FlushEvent(SDL_USEREVENT);
        return came;
    }
    static bool quiet() {
        SDL_PumpEvents();
        return SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_USEREVENT, SDL_USEREVENT) == 0;
    }
};

// A device plugged into the folder wakes the wait, and so does input from a
// device watched (a pipe stands for one), each once for what came.
TEST_F(PadWakeTest, WakesTheWaitForAPlugAndForInputFromAWatchedDevice) {
    const test_support::TemporaryDirectory folder;
    const std::string device = (folder.path() / "event0").string();
    ASSERT_EQ(mkfifo(device.c_str(), 0600), 0);  // made before the watch begins
    PadWake wake(folder.path());
    wake.watch({device});
    const int input = open(device.c_str(), O_WRONLY);  // once the wake's thread has it open for reading
    ASSERT_GE(input, 0);
    EXPECT_TRUE(quiet());

    ASSERT_EQ(write(input, "pressed", 7), 7);
    EXPECT_TRUE(woken());

    std::ofstream(folder.path() / "event1") << "";
    EXPECT_TRUE(woken());
    close(input);
}

// A controller whose device cannot be read (no node, or none it may open)
// is looked at by waking the wait once a frame, again and again.
TEST_F(PadWakeTest, WakesTheWaitEveryFrameForADeviceItCannotWatch) {
    const test_support::TemporaryDirectory folder;
    PadWake wake(folder.path());
    wake.watch({(folder.path() / "missing").string()});
    EXPECT_TRUE(woken());
    EXPECT_TRUE(woken());
}

#else

TEST(PadWakeTest, WakesTheWaitForAPlugAndForInputFromAWatchedDevice) {
    GTEST_SKIP() << "the window's own wake for controllers is Linux's";
}

#endif

}  // namespace
}  // namespace quatro
