#include "platform/signals/stop_signals.hpp"

#include <csignal>
#include <initializer_list>

#include "platform/machine/backend.hpp"

namespace quatro {

namespace {

volatile std::sig_atomic_t caught = 0;

extern "C" void noteSignal(int signal) { caught = signal; }

}  // namespace

void catchStopSignals() {
#ifdef _WIN32
    // Windows has C's signals alone: Ctrl+C (SIGINT) and SIGTERM.
    for (const int signal : {SIGINT, SIGTERM}) std::signal(signal, noteSignal);
#else
    struct sigaction action {};
    action.sa_handler = noteSignal;
    sigemptyset(&action.sa_mask);
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        struct sigaction before {};
        sigaction(signal, nullptr, &before);
        // One ignored when the program started (nohup, a background job) stays ignored.
        if (before.sa_handler != SIG_IGN) sigaction(signal, &action, nullptr);
    }
#endif
}

void stopIfSignalled() {
    const int signal = caught;
    if (signal == 0) return;
    caught = 0;
    throw ProgramExit{128 + signal};
}

}  // namespace quatro
