/*
 * Raises each stop signal in the test's own process and checks the exit status it leads to, such
 * as 130 for SIGINT.
 */
#include "platform/signals/stop_signals.hpp"

#include <gtest/gtest.h>

#include <csignal>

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

}  // namespace
}  // namespace quatro
