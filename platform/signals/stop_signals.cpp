#include "platform/signals/stop_signals.hpp"

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>
#endif

#include <cerrno>
#include <csignal>
#include <initializer_list>
#include <mutex>
#include <thread>
#include <utility>

#include "platform/machine/backend.hpp"

namespace quatro {

namespace {

volatile std::sig_atomic_t caught = 0;

}  // namespace

#ifndef _WIN32

namespace {

int told[2] = {-1, -1};  // the pipe a caught signal writes to, a byte a signal

extern "C" void noteSignal(int signal) {
    caught = signal;
    const int saved = errno;
    const char byte = 0;
    if (told[1] >= 0 && write(told[1], &byte, 1) < 0) {
        // Full: the waits have been told already.
    }
    errno = saved;
}

}  // namespace

void catchStopSignals() {
    if (told[0] < 0 && pipe2(told, O_CLOEXEC | O_NONBLOCK) != 0) told[0] = told[1] = -1;
    struct sigaction action {};
    action.sa_handler = noteSignal;
    sigemptyset(&action.sa_mask);
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        struct sigaction before {};
        sigaction(signal, nullptr, &before);
        // One ignored when the program started (nohup, a background job) stays ignored.
        if (before.sa_handler != SIG_IGN) sigaction(signal, &action, nullptr);
    }
}

// A signal handler may do next to nothing: a thread sleeps until the pipe
// turns readable, and wakes the wait from there.
struct StopWake::Waker {
    explicit Waker(std::function<void()> wake) : wake_(std::move(wake)) {
        if (told[0] < 0 || pipe2(quit_, O_CLOEXEC) != 0) return;
        thread_ = std::thread([this] { run(); });
    }
    Waker(const Waker&) = delete;
    Waker& operator=(const Waker&) = delete;
    ~Waker() {
        if (!thread_.joinable()) return;
        close(quit_[1]);  // the thread sees its end
        thread_.join();
        close(quit_[0]);
    }

    void run() const {
        for (;;) {
            pollfd waits[2] = {{told[0], POLLIN, 0}, {quit_[0], POLLIN, 0}};
            if (poll(waits, 2, -1) < 0) {
                if (errno == EINTR) continue;
                return;
            }
            if (waits[1].revents != 0) return;
            char bytes[16];
            while (read(told[0], bytes, sizeof bytes) > 0) {
            }
            wake_();
        }
    }

    std::function<void()> wake_;
    int quit_[2] = {-1, -1};
    std::thread thread_;
};

#else

namespace {

// The living StopWake's wake, called with the lock held.
std::mutex wakeLock;
const std::function<void()>* wakeWait = nullptr;

extern "C" void noteSignal(int signal) { caught = signal; }

// Windows runs it on a thread of its own, where the wait may be woken at once.
BOOL WINAPI noteConsoleEvent(DWORD event) {
    constexpr int hangUp = 1;  // SIGHUP's number, which Windows has not
    int signal = 0;
    switch (event) {
        case CTRL_C_EVENT:
        case CTRL_BREAK_EVENT: signal = SIGINT; break;
        case CTRL_CLOSE_EVENT: signal = hangUp; break;
        case CTRL_LOGOFF_EVENT:
        case CTRL_SHUTDOWN_EVENT: signal = SIGTERM; break;
        default: return FALSE;
    }
    caught = signal;
    {
        const std::lock_guard lock(wakeLock);
        if (wakeWait != nullptr) (*wakeWait)();
    }
    // Once this returns from any but Ctrl+C and Ctrl+Break, Windows ends the
    // program: it sleeps until the program has finished its files and ended
    // (or Windows' own time-out ends it).
    if (signal != SIGINT) Sleep(INFINITE);
    return TRUE;
}

}  // namespace

void catchStopSignals() {
    // C's signals, for raise (the console's events come to the handler below first).
    for (const int signal : {SIGINT, SIGTERM}) std::signal(signal, noteSignal);
    SetConsoleCtrlHandler(noteConsoleEvent, TRUE);
}

struct StopWake::Waker {
    explicit Waker(std::function<void()> wake) : wake_(std::move(wake)) {
        const std::lock_guard lock(wakeLock);
        wakeWait = &wake_;
    }
    Waker(const Waker&) = delete;
    Waker& operator=(const Waker&) = delete;
    ~Waker() {
        const std::lock_guard lock(wakeLock);
        wakeWait = nullptr;
    }

    std::function<void()> wake_;
};

#endif

void stopIfSignalled() {
    const int signal = caught;
    if (signal == 0) return;
    caught = 0;
    throw ProgramExit{128 + signal};
}

StopWake::StopWake(std::function<void()> wake) : waker_(std::make_unique<Waker>(std::move(wake))) {}

StopWake::~StopWake() = default;

}  // namespace quatro
