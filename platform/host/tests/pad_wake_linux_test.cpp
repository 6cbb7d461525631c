#include "platform/host/pad_wake_linux.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <fstream>
#include <mutex>

#include "testing/temporary_directory.hpp"

namespace quatro {
namespace {

// The wakes a pad wake calls, as the window's wait would see them.
class Wakes {
public:
    std::function<void()> callback() {
        return [this] {
            const std::lock_guard lock(mutex_);
            ++count_;
            came_.notify_all();
        };
    }
    // Whether a wake comes within a generous time; those that came are taken.
    bool woken() {
        std::unique_lock lock(mutex_);
        const bool came = came_.wait_for(lock, std::chrono::seconds(5), [this] { return count_ > 0; });
        count_ = 0;
        return came;
    }
    bool quiet() {
        const std::lock_guard lock(mutex_);
        return count_ == 0;
    }

private:
    std::mutex mutex_;
    std::condition_variable came_;
    int count_ = 0;
};

// A device plugged into the folder wakes the wait, and so does input from a
// device watched (a pipe stands for one), each once for what came.
TEST(DeviceFolderWake, WakesForAPlugAndForInputFromAWatchedDevice) {
    const test_support::TemporaryDirectory folder;
    const std::string device = (folder.path() / "event0").string();
    ASSERT_EQ(mkfifo(device.c_str(), 0600), 0);  // made before the watch begins
    Wakes wakes;
    DeviceFolderWake wake(folder.path(), wakes.callback());
    wake.watch({device});
    const int input = open(device.c_str(), O_WRONLY);  // once the wake's thread has it open for reading
    ASSERT_GE(input, 0);
    EXPECT_TRUE(wakes.quiet());

    ASSERT_EQ(write(input, "pressed", 7), 7);
    EXPECT_TRUE(wakes.woken());

    std::ofstream(folder.path() / "event1") << "";
    EXPECT_TRUE(wakes.woken());
    close(input);
}

// After a plug the wait is woken again, a step later, while the device
// settles: the window's library hears of it after its node appears.
TEST(DeviceFolderWake, WakesAgainWhileAPluggedDeviceSettles) {
    const test_support::TemporaryDirectory folder;
    Wakes wakes;
    DeviceFolderWake wake(folder.path(), wakes.callback());
    wake.watch({});
    std::ofstream(folder.path() / "event0") << "";
    EXPECT_TRUE(wakes.woken()) << "the plug";
    EXPECT_TRUE(wakes.woken()) << "a step of settling";
}

// A controller whose device cannot be read (no node, or none it may open)
// is looked at by waking the wait once a frame, again and again.
TEST(DeviceFolderWake, WakesEveryFrameForADeviceItCannotWatch) {
    const test_support::TemporaryDirectory folder;
    Wakes wakes;
    DeviceFolderWake wake(folder.path(), wakes.callback());
    wake.watch({(folder.path() / "missing").string()});
    EXPECT_TRUE(wakes.woken());
    EXPECT_TRUE(wakes.woken());
}

}  // namespace
}  // namespace quatro
