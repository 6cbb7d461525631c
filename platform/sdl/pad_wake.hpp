#pragma once

#ifdef __linux__

#include <array>
#include <cstddef>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace quatro {

// Sleeps until a device appears in or leaves the folder (/dev/input), or one
// of the devices it is told to watch has input, and then sends SDL's wait for
// an event an event of its own, which wakes it to read the controllers. Its
// own copy of each device's input is read and thrown away. A device it
// cannot open is read by waking the wait once a frame while it is watched.
class PadWake {
public:
    explicit PadWake(const std::filesystem::path& folder = "/dev/input");
    PadWake(const PadWake&) = delete;
    PadWake& operator=(const PadWake&) = delete;
    ~PadWake();

    // The devices whose input wakes the wait from now on.
    void watch(std::vector<std::string> devices);

private:
    // The devices' descriptors open in the thread.
    struct Opened {
        static constexpr std::size_t most = 16;  // more controllers than anyone plugs in
        std::array<int, most> descriptors{};
        std::size_t count = 0;
        bool unseen = false;  // a device watched is not among them
    };
    void openWatched(Opened& opened);
    void run();

    int control_[2] = {-1, -1};  // a byte: the devices changed; closed: the end
    int inotify_ = -1;
    std::mutex mutex_;
    std::vector<std::string> devices_;
    std::thread thread_;
};

}  // namespace quatro

#endif
