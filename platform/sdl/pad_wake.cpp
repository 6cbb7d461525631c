#include "platform/sdl/pad_wake.hpp"

#ifdef __linux__

#include <fcntl.h>
#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <optional>

#include "platform/sdl/wake_event.hpp"

namespace quatro {

namespace {

using Clock = std::chrono::steady_clock;

// A device's node comes before SDL hears of it from udev: the wait is woken
// a few times more while it settles.
constexpr auto settleStep = std::chrono::milliseconds(250);
constexpr int settleSteps = 8;
// Input wakes the wait at most once a frame: some controllers report their
// state all the time.
constexpr auto inputGap = std::chrono::milliseconds(16);

void drain(int descriptor) {
    char bytes[512];
    while (read(descriptor, bytes, sizeof bytes) > 0) {
    }
}

}  // namespace

PadWake::PadWake(const std::filesystem::path& folder) {
    if (pipe2(control_, O_CLOEXEC | O_NONBLOCK) != 0) return;
    inotify_ = inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    if (inotify_ >= 0) inotify_add_watch(inotify_, folder.c_str(), IN_CREATE | IN_DELETE | IN_ATTRIB | IN_MOVED_TO);
    thread_ = std::thread([this] { run(); });
}

PadWake::~PadWake() {
    if (control_[1] >= 0) close(control_[1]);  // the thread sees its end
    if (thread_.joinable()) thread_.join();
    if (control_[0] >= 0) close(control_[0]);
    if (inotify_ >= 0) close(inotify_);
}

void PadWake::watch(std::vector<std::string> devices) {
    {
        const std::lock_guard lock(mutex_);
        devices_ = std::move(devices);
    }
    const char again = 1;
    [[maybe_unused]] const auto written = write(control_[1], &again, 1);  // a full pipe has one waiting
}

void PadWake::openWatched(Opened& opened) {
    for (std::size_t i = 0; i < opened.count; ++i) close(opened.descriptors[i]);
    opened.count = 0;
    opened.unseen = false;
    const std::lock_guard lock(mutex_);
    for (const std::string& device : devices_) {
        const int descriptor =
            opened.count == opened.descriptors.size() ? -1 : ::open(device.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (descriptor >= 0)
            opened.descriptors[opened.count++] = descriptor;
        else
            opened.unseen = true;
    }
}

// Takes nothing from the heap: a thread's first allocation gives it memory
// of its own, which the window would keep for nothing.
void PadWake::run() {
    Opened opened;
    int settleLeft = 0;
    Clock::time_point settleAt;
    Clock::time_point inputFrom;  // before this, the devices' input waits
    Clock::time_point lookAt;     // the next look at devices that cannot be watched
    for (;;) {
        std::array<pollfd, 2 + Opened::most> waits{};
        waits[0] = {control_[0], POLLIN, 0};
        waits[1] = {inotify_, POLLIN, 0};
        std::size_t count = 2;
        const Clock::time_point now = Clock::now();
        const bool listening = now >= inputFrom;
        if (listening) {
            for (std::size_t i = 0; i < opened.count; ++i) waits[count++] = {opened.descriptors[i], POLLIN, 0};
        }
        std::optional<Clock::time_point> until;
        if (settleLeft > 0) until = settleAt;
        if (!listening && opened.count > 0) until = std::min(until.value_or(inputFrom), inputFrom);
        if (opened.unseen) until = std::min(until.value_or(lookAt), lookAt);
        const int timeout =
            until ? std::max(0, static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(*until - now).count()))
                  : -1;
        if (poll(waits.data(), count, timeout) < 0) {
            if (errno == EINTR) continue;
            return;
        }
        bool wake = false;
        if (waits[0].revents != 0) {
            char byte = 0;
            if (read(control_[0], &byte, 1) == 0) return;  // closed: the end
            drain(control_[0]);
            openWatched(opened);
            continue;  // the descriptors polled may be closed
        }
        if (opened.unseen && Clock::now() >= lookAt) {
            wake = true;
            lookAt = Clock::now() + inputGap;
        }
        if (waits[1].revents != 0) {
            drain(inotify_);
            wake = true;
            settleLeft = settleSteps;
            settleAt = Clock::now() + settleStep;
        } else if (settleLeft > 0 && Clock::now() >= settleAt) {
            wake = true;
            --settleLeft;
            settleAt += settleStep;
        }
        for (std::size_t i = 2; i < count; ++i) {
            if (waits[i].revents == 0) continue;
            if ((waits[i].revents & (POLLERR | POLLHUP | POLLNVAL)) != 0) {
                // Unplugged (inotify says so too): no longer watched.
                const auto last = opened.descriptors.begin() + static_cast<std::ptrdiff_t>(opened.count);
                const auto gone = std::find(opened.descriptors.begin(), last, waits[i].fd);
                if (gone != last) {
                    *gone = *(last - 1);
                    --opened.count;
                }
                close(waits[i].fd);
            } else {
                drain(waits[i].fd);
            }
            wake = true;
            inputFrom = Clock::now() + inputGap;
        }
        if (wake) wakeTheWindow();
    }
}

}  // namespace quatro

#endif
