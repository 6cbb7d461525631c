#include "platform/host/pad_wake_linux.hpp"

#include <fcntl.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace quatro {

namespace {

using Clock = PadWakeSchedule::Clock;

void drain(int descriptor) {
    char bytes[512];
    while (read(descriptor, bytes, sizeof bytes) > 0) {
    }
}

// Milliseconds from `now` to `until`, rounded up; -1 for no end.
int timeoutFor(std::optional<Clock::time_point> until, Clock::time_point now) {
    if (!until) return -1;
    return std::max(0, static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(*until - now).count()));
}

}  // namespace

std::unique_ptr<PadWake> startPadWake(std::function<void()> wake) {
    return std::make_unique<DeviceFolderWake>("/dev/input", std::move(wake));
}

DeviceFolderWake::DeviceFolderWake(const std::filesystem::path& folder, std::function<void()> wake)
    : wake_(std::move(wake)) {
    if (pipe2(control_, O_CLOEXEC | O_NONBLOCK) != 0) return;
    inotify_ = inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    if (inotify_ >= 0) inotify_add_watch(inotify_, folder.c_str(), IN_CREATE | IN_DELETE | IN_ATTRIB | IN_MOVED_TO);
    thread_ = std::thread([this] { run(); });
}

DeviceFolderWake::~DeviceFolderWake() {
    if (control_[1] >= 0) close(control_[1]);  // the thread sees its end
    if (thread_.joinable()) thread_.join();
    if (control_[0] >= 0) close(control_[0]);
    if (inotify_ >= 0) close(inotify_);
}

void DeviceFolderWake::watch(std::vector<std::string> devices) {
    {
        const std::lock_guard lock(mutex_);
        devices_ = std::move(devices);
    }
    const char again = 1;
    [[maybe_unused]] const auto written = write(control_[1], &again, 1);  // a full pipe has one waiting
}

void DeviceFolderWake::openWatched(Opened& opened) {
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

// The control pipe, the folder, and the devices when their input is listened to.
std::size_t DeviceFolderWake::fill(Waits& waits, const Opened& opened, bool listening) const {
    waits[0] = {control_[0], POLLIN, 0};
    waits[1] = {inotify_, POLLIN, 0};
    std::size_t count = 2;
    if (listening) {
        for (std::size_t i = 0; i < opened.count; ++i) waits[count++] = {opened.descriptors[i], POLLIN, 0};
    }
    return count;
}

// Whether a device had input; its input is thrown away, and one unplugged
// (inotify says so too) is no longer watched.
bool DeviceFolderWake::readInput(const Waits& waits, std::size_t count, Opened& opened) {
    bool any = false;
    for (std::size_t i = 2; i < count; ++i) {
        if (waits[i].revents == 0) continue;
        any = true;
        if ((waits[i].revents & (POLLERR | POLLHUP | POLLNVAL)) == 0) {
            drain(waits[i].fd);
            continue;
        }
        const auto last = opened.descriptors.begin() + static_cast<std::ptrdiff_t>(opened.count);
        const auto gone = std::find(opened.descriptors.begin(), last, waits[i].fd);
        if (gone != last) {
            *gone = *(last - 1);
            --opened.count;
        }
        close(waits[i].fd);
    }
    return any;
}

// Takes nothing from the heap: a thread's first allocation gives it memory
// of its own, which the window would keep for nothing.
void DeviceFolderWake::run() {
    Opened opened;
    PadWakeSchedule schedule;
    for (;;) {
        Waits waits{};
        const Clock::time_point before = Clock::now();
        const std::size_t count = fill(waits, opened, schedule.listening(before));
        const int timeout = timeoutFor(schedule.until(before, opened.count > 0, opened.unseen), before);
        if (poll(waits.data(), count, timeout) < 0) {
            if (errno == EINTR) continue;
            return;
        }
        if (waits[0].revents != 0) {
            char byte = 0;
            if (read(control_[0], &byte, 1) == 0) return;  // closed: the end
            drain(control_[0]);
            openWatched(opened);
            continue;  // the descriptors polled may be closed
        }
        const Clock::time_point now = Clock::now();
        bool wake = schedule.due(now, opened.unseen);
        if (waits[1].revents != 0) {
            drain(inotify_);
            schedule.plugged(now);
            wake = true;
        }
        if (readInput(waits, count, opened)) {
            schedule.input(now);
            wake = true;
        }
        if (wake) wake_();
    }
}

}  // namespace quatro
