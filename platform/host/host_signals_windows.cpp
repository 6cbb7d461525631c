#include <windows.h>

#include <atomic>
#include <csignal>
#include <mutex>
#include <utility>

#include "platform/host/host_signals.hpp"

namespace quatro {

namespace {

static_assert(std::atomic<int>::is_always_lock_free, "a signal handler may touch only lock-free atomics");
std::atomic<int> pending{0};
std::atomic<int> last{0};

// Set at the first stop and never reset, for waitForStop.
HANDLE stopped = nullptr;

// The living StopWake's wake, called with the lock held.
std::mutex wakeLock;
const std::function<void()>* wakeWait = nullptr;

void note(int signal) {
    pending = signal;
    last = signal;
    if (stopped != nullptr) SetEvent(stopped);
}

extern "C" void noteSignal(int signal) { note(signal); }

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
    note(signal);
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
    if (stopped == nullptr) stopped = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    // C's signals, for raise (the console's events come to the handler below first).
    for (const int signal : {SIGINT, SIGTERM}) std::signal(signal, noteSignal);
    SetConsoleCtrlHandler(noteConsoleEvent, TRUE);
}

int takeStopSignal() { return pending.exchange(0); }

int lastStopSignal() { return last; }

// Windows' pipes cannot be waited on for room: the write waits.
bool waitToWrite(int) { return true; }

bool waitForStop(int milliseconds) {
    if (stopped != nullptr) {
        WaitForSingleObject(stopped, static_cast<DWORD>(milliseconds));
    } else {
        Sleep(static_cast<DWORD>(milliseconds));
    }
    return lastStopSignal() != 0;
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

StopWake::StopWake(std::function<void()> wake) : waker_(std::make_unique<Waker>(std::move(wake))) {}

StopWake::~StopWake() = default;

}  // namespace quatro
