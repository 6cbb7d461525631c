#include "platform/signals/stop_signals.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <thread>

#include "platform/machine/backend.hpp"

namespace quatro {
namespace {

int statusOfStop() {
    try {
        stopIfSignalled();
    } catch (const ProgramExit& exit) {
        return exit.status;
    }
    // No stop was pending; a caught signal gives more than 128.
    return -1;
}

TEST(StopSignals, EachEndsTheRunWithItsNumber) {
    catchStopSignals();
    EXPECT_EQ(statusOfStop(), -1);
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        std::raise(signal);
        EXPECT_EQ(statusOfStop(), 128 + signal) << signal;
        EXPECT_EQ(statusOfStop(), -1) << "said once";
    }
}

// Caught on another thread (the controllers', the stop wake's) while the
// run's thread looks: what one writes the other reads without a race.
TEST(StopSignals, ACatchOnAnotherThreadReachesTheRun) {
    catchStopSignals();
    std::thread catcher([] { std::raise(SIGTERM); });
    int status = -1;
    while (status == -1) status = statusOfStop();
    catcher.join();
    EXPECT_EQ(status, 128 + SIGTERM);
}

// A signal ignored when the program started (nohup, a background job)
// stays ignored: the run goes on.
TEST(StopSignalsDeathTest, OneIgnoredAtTheStartStaysIgnored) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            std::signal(SIGHUP, SIG_IGN);
            catchStopSignals();
            std::raise(SIGHUP);
            std::exit(statusOfStop() == -1 ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

// A pipe nobody reads any more (a closed terminal, `| head`) fails the write
// that meets it, and ends nothing.
TEST(StopSignals, AWriteToAPipeNobodyReadsFailsWithEPIPE) {
    catchStopSignals();
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    ::close(ends[0]);
    errno = 0;
    EXPECT_EQ(::write(ends[1], "x", 1), -1);
    EXPECT_EQ(errno, EPIPE);
    ::close(ends[1]);
}

}  // namespace
}  // namespace quatro
