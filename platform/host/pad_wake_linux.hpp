#pragma once

#include <poll.h>

#include <array>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/host/pad_wake.hpp"

namespace quatro {

// Linux's pad wake: sleeps until a device appears in or leaves the folder
// (/dev/input), or one of the devices it is told to watch has input, and then
// calls `wake`. Its own copy of each device's input is read and thrown away.
// A device it cannot open is looked at by waking once a frame while it is
// watched.
class DeviceFolderWake final : public PadWake {
public:
    DeviceFolderWake(const std::filesystem::path& folder, std::function<void()> wake);
    DeviceFolderWake(const DeviceFolderWake&) = delete;
    DeviceFolderWake& operator=(const DeviceFolderWake&) = delete;
    ~DeviceFolderWake() override;

    void watch(std::vector<std::string> devices) override;

private:
    // The devices' descriptors open in the thread.
    struct Opened {
        static constexpr std::size_t most = 16;  // more controllers than anyone plugs in
        std::array<int, most> descriptors{};
        std::size_t count = 0;
        bool unseen = false;  // a device watched is not among them
    };
    using Waits = std::array<pollfd, 2 + Opened::most>;
    void run();
    std::size_t fill(Waits& waits, const Opened& opened, bool listening) const;
    void openWatched(Opened& opened);
    static bool readInput(const Waits& waits, std::size_t count, Opened& opened);

    std::function<void()> wake_;
    int control_[2] = {-1, -1};  // a byte: the devices changed; closed: the end
    int inotify_ = -1;
    std::mutex mutex_;
    std::vector<std::string> devices_;
    std::thread thread_;
};

}  // namespace quatro
