#include "platform/sdl/controllers.hpp"

#ifdef __linux__
#include <fcntl.h>
#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#endif

#include <algorithm>

namespace quatro {

#ifdef __linux__

// Sleeps until a device appears in or leaves /dev/input, or one of the
// controllers' devices has input, and then sends SDL's wait an event of its
// own, which wakes it to read the controllers. Its own copy of each device's
// input is read and thrown away.
class PadWake {
public:
    PadWake() {
        if (pipe2(control_, O_CLOEXEC | O_NONBLOCK) != 0) return;
        inotify_ = inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
        if (inotify_ >= 0) inotify_add_watch(inotify_, "/dev/input", IN_CREATE | IN_DELETE | IN_ATTRIB | IN_MOVED_TO);
        thread_ = std::thread([this] { run(); });
    }
    PadWake(const PadWake&) = delete;
    PadWake& operator=(const PadWake&) = delete;
    ~PadWake() {
        if (thread_.joinable()) {
            close(control_[1]);  // the thread sees its end
            thread_.join();
        } else if (control_[1] >= 0) {
            close(control_[1]);
        }
        if (control_[0] >= 0) close(control_[0]);
        if (inotify_ >= 0) close(inotify_);
    }

    // The devices whose input wakes the wait from now on.
    void watch(std::vector<std::string> devices) {
        {
            const std::lock_guard lock(mutex_);
            devices_ = std::move(devices);
            changed_ = true;
        }
        const char again = 1;
        [[maybe_unused]] const auto written = write(control_[1], &again, 1);  // a full pipe has one waiting
    }

private:
    using Clock = std::chrono::steady_clock;
    // A device's node comes before SDL hears of it from udev: the wait is
    // woken a few times more while it settles.
    static constexpr auto settleStep = std::chrono::milliseconds(250);
    static constexpr int settleSteps = 8;
    // Input wakes the wait at most once a frame: some controllers report
    // their state all the time.
    static constexpr auto inputGap = std::chrono::milliseconds(16);

    static void drain(int descriptor) {
        char bytes[512];
        while (read(descriptor, bytes, sizeof bytes) > 0) {
        }
    }
    static void wakeTheWait() {
        SDL_Event event{};
        event.type = SDL_USEREVENT;
        SDL_PushEvent(&event);
    }

    void openWatched(std::vector<int>& open) {
        for (const int descriptor : open) close(descriptor);
        open.clear();
        const std::lock_guard lock(mutex_);
        for (const std::string& device : devices_) {
            const int descriptor = ::open(device.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
            if (descriptor >= 0) open.push_back(descriptor);
        }
        changed_ = false;
    }

    void run() {
        std::vector<int> open;
        int settleLeft = 0;
        Clock::time_point settleAt;
        Clock::time_point inputFrom;  // before this, the devices' input waits
        for (;;) {
            std::vector<pollfd> waits{{control_[0], POLLIN, 0}, {inotify_, POLLIN, 0}};
            const Clock::time_point now = Clock::now();
            const bool listening = now >= inputFrom;
            if (listening) {
                for (const int descriptor : open) waits.push_back({descriptor, POLLIN, 0});
            }
            std::optional<Clock::time_point> until;
            if (settleLeft > 0) until = settleAt;
            if (!listening && !open.empty()) until = std::min(until.value_or(inputFrom), inputFrom);
            const int timeout =
                until
                    ? std::max(0, static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(*until - now).count()))
                    : -1;
            if (poll(waits.data(), waits.size(), timeout) < 0) {
                if (errno == EINTR) continue;
                return;
            }
            bool wake = false;
            if (waits[0].revents != 0) {
                char byte = 0;
                if (read(control_[0], &byte, 1) == 0) return;  // closed: the end
                drain(control_[0]);
                openWatched(open);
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
            for (std::size_t i = 2; i < waits.size(); ++i) {
                if (waits[i].revents == 0) continue;
                if ((waits[i].revents & (POLLERR | POLLHUP | POLLNVAL)) != 0) {
                    std::erase(open, waits[i].fd);  // unplugged: inotify says so too
                    close(waits[i].fd);
                } else {
                    drain(waits[i].fd);
                }
                wake = true;
                inputFrom = Clock::now() + inputGap;
            }
            if (wake) wakeTheWait();
        }
    }

    int control_[2] = {-1, -1};  // a byte: the devices changed; closed: the end
    int inotify_ = -1;
    std::mutex mutex_;
    std::vector<std::string> devices_;
    bool changed_ = false;
    std::thread thread_;
};

#else

// Elsewhere SDL looks at the controllers in its wait.
class PadWake {};

#endif

Controllers::Controllers() = default;

Controllers::~Controllers() {
    wake_.reset();  // before the controllers it watches are closed
}

void Controllers::start() {
    if (started_) return;
    started_ = true;
#ifdef __linux__
    SDL_SetHint(SDL_HINT_AUTO_UPDATE_JOYSTICKS, "0");
#endif
    // Gamepads are welcome, not needed.
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) return;
#ifdef __linux__
    wake_ = std::make_unique<PadWake>();
#endif
}

void Controllers::update() {
    if (wake_) SDL_GameControllerUpdate();
}

void Controllers::plugged(const SDL_ControllerDeviceEvent& event) {
    if (event.type == SDL_CONTROLLERDEVICEADDED) {
        if (SDL_GameController* controller = SDL_GameControllerOpen(event.which)) open_.emplace_back(controller);
    } else if (event.type == SDL_CONTROLLERDEVICEREMOVED) {
        std::erase_if(open_, [&](const auto& controller) {
            return SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller.get())) == event.which;
        });
    }
    watchOpened();
}

void Controllers::watchOpened() {
#ifdef __linux__
    if (!wake_) return;
    std::vector<std::string> devices;
    for (const auto& controller : open_) {
        if (const char* path = SDL_GameControllerPath(controller.get())) devices.emplace_back(path);
    }
    wake_->watch(std::move(devices));
#endif
}

}  // namespace quatro
