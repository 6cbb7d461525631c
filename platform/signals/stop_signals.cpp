#include "platform/signals/stop_signals.hpp"

#ifndef _WIN32
#include <fcntl.h>
#include <unistd.h>
#endif

#include <cerrno>
#include <csignal>
#include <initializer_list>

#include "platform/machine/backend.hpp"

namespace quatro {

namespace {

volatile std::sig_atomic_t caught = 0;
int told[2] = {-1, -1};  // the pipe a caught signal writes to (none on Windows)

extern "C" void noteSignal(int signal) {
    caught = signal;
#ifndef _WIN32
    const int saved = errno;
    const char byte = 0;
    if (told[1] >= 0 && write(told[1], &byte, 1) < 0) {
        // Full: the waits have been told already.
    }
    errno = saved;
#endif
}

}  // namespace

void catchStopSignals() {
#ifdef _WIN32
    // Windows has C's signals alone: Ctrl+C (SIGINT) and SIGTERM.
    for (const int signal : {SIGINT, SIGTERM}) std::signal(signal, noteSignal);
#else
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
#endif
}

void stopIfSignalled() {
    const int signal = caught;
    if (signal == 0) return;
    caught = 0;
    throw ProgramExit{128 + signal};
}

int stopSignalDescriptor() { return told[0]; }

}  // namespace quatro
