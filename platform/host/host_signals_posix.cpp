#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <thread>
#include <utility>

#include "platform/host/host_signals.hpp"

namespace quatro {

namespace {

// Written by the handler, on whichever thread the signal lands on.
static_assert(std::atomic<int>::is_always_lock_free, "a signal handler may touch only lock-free atomics");
std::atomic<int> pending{0};
std::atomic<int> last{0};

// The pipes the handler writes a byte to: `wakes` is read by StopWake's
// thread; `stopped` is never read, readable from the first stop on.
struct SignalPipe {
    std::atomic<int> read{-1};
    std::atomic<int> write{-1};
};
SignalPipe wakes;
SignalPipe stopped;

// A pipe neither end of which is inherited by a program started from here,
// nor ever blocks: the handler's writes, the drained reads.
bool openPipe(int ends[2]) {
    if (::pipe(ends) != 0) return false;
    for (const int end : {ends[0], ends[1]}) {
        if (fcntl(end, F_SETFD, FD_CLOEXEC) != 0 || fcntl(end, F_SETFL, fcntl(end, F_GETFL) | O_NONBLOCK) != 0) {
            close(ends[0]);
            close(ends[1]);
            ends[0] = ends[1] = -1;
            return false;
        }
    }
    return true;
}

void openSignalPipe(SignalPipe& pipe) {
    int ends[2];
    if (!openPipe(ends)) return;
    pipe.read = ends[0];
    pipe.write = ends[1];
}

extern "C" void noteSignal(int signal) {
    const int saved = errno;
    pending = signal;
    last = signal;
    const char byte = 0;
    for (const SignalPipe* pipe : {&wakes, &stopped}) {
        if (pipe->write >= 0 && write(pipe->write, &byte, 1) < 0) {
            // Full: what reads it has been told already.
        }
    }
    errno = saved;
}

}  // namespace

void catchStopSignals() {
    if (stopped.read < 0) {
        openSignalPipe(wakes);
        openSignalPipe(stopped);
    }
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGPIPE, &ignore, nullptr);
    // Without SA_RESTART: a wait in the system ends, and the stop is seen.
    struct sigaction action {};
    action.sa_handler = noteSignal;
    sigemptyset(&action.sa_mask);
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        struct sigaction before {};
        sigaction(signal, nullptr, &before);
        if (before.sa_handler != SIG_IGN) sigaction(signal, &action, nullptr);
    }
}

int takeStopSignal() { return pending.exchange(0); }

int lastStopSignal() { return last; }

bool waitToWrite(int descriptor) {
    pollfd waits[2] = {{descriptor, POLLOUT, 0}, {stopped.read, POLLIN, 0}};
    for (;;) {
        const int ready = poll(waits, 2, -1);
        if (ready < 0 && errno == EINTR) continue;
        // Writable, or broken in a way the write then names.
        if (ready < 0 || waits[0].revents != 0) return true;
        if (waits[1].revents != 0) return false;
    }
}

bool waitForStop(int milliseconds) {
    pollfd wait{stopped.read, POLLIN, 0};
    return poll(&wait, 1, milliseconds) > 0 || lastStopSignal() != 0;
}

// A signal handler may do next to nothing: a thread sleeps until the pipe
// turns readable, and wakes the wait from there.
struct StopWake::Waker {
    explicit Waker(std::function<void()> wake) : wake_(std::move(wake)) {
        if (wakes.read < 0 || !openPipe(quit_)) return;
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
            pollfd waits[2] = {{wakes.read, POLLIN, 0}, {quit_[0], POLLIN, 0}};
            if (poll(waits, 2, -1) < 0) {
                if (errno == EINTR) continue;
                return;
            }
            if (waits[1].revents != 0) return;
            char bytes[16];
            while (read(wakes.read, bytes, sizeof bytes) > 0) {
            }
            wake_();
        }
    }

    std::function<void()> wake_;
    int quit_[2] = {-1, -1};
    std::thread thread_;
};

StopWake::StopWake(std::function<void()> wake) : waker_(std::make_unique<Waker>(std::move(wake))) {}

StopWake::~StopWake() = default;

}  // namespace quatro
