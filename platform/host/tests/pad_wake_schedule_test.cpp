#include <gtest/gtest.h>

#include <vector>

#include "platform/host/pad_wake.hpp"

namespace quatro {
namespace {

using Clock = PadWakeSchedule::Clock;
using std::chrono::milliseconds;

// A time of the test's own, `ms` after an arbitrary start.
Clock::time_point at(int ms) { return Clock::time_point(std::chrono::hours(1) + milliseconds(ms)); }

// The times, a millisecond apart from `from` up to `to`, at which a wake was due.
std::vector<int> dueTimes(PadWakeSchedule& schedule, int from, int to, bool unseen) {
    std::vector<int> times;
    for (int ms = from; ms <= to; ++ms) {
        if (schedule.due(at(ms), unseen)) times.push_back(ms);
    }
    return times;
}

TEST(PadWakeSchedule, WakesEightTimesMoreAQuarterOfASecondApartAfterAPlug) {
    PadWakeSchedule schedule;
    EXPECT_EQ(schedule.until(at(0), false, false), std::nullopt) << "nothing to wait for";
    schedule.plugged(at(0));
    EXPECT_EQ(schedule.until(at(0), false, false), at(250));
    EXPECT_EQ(dueTimes(schedule, 0, 5000, false), (std::vector<int>{250, 500, 750, 1000, 1250, 1500, 1750, 2000}));
    EXPECT_EQ(schedule.until(at(5000), false, false), std::nullopt) << "settled";
}

TEST(PadWakeSchedule, APlugWhileSettlingStartsTheStepsAgain) {
    PadWakeSchedule schedule;
    schedule.plugged(at(0));
    EXPECT_EQ(dueTimes(schedule, 0, 600, false), (std::vector<int>{250, 500}));
    schedule.plugged(at(600));
    EXPECT_EQ(dueTimes(schedule, 601, 5000, false).size(), 8u);
}

TEST(PadWakeSchedule, ListensToTheDevicesInputOnceAFrameAtMost) {
    PadWakeSchedule schedule;
    EXPECT_TRUE(schedule.listening(at(0)));
    EXPECT_EQ(schedule.until(at(0), true, false), std::nullopt) << "listening: the input itself ends the wait";
    schedule.input(at(0));
    EXPECT_FALSE(schedule.listening(at(0)));
    EXPECT_FALSE(schedule.listening(at(15)));
    EXPECT_TRUE(schedule.listening(at(16)));
    EXPECT_EQ(schedule.until(at(1), true, false), at(16)) << "to listen again";
    EXPECT_EQ(schedule.until(at(1), false, false), std::nullopt) << "no device left to listen to";
    EXPECT_TRUE(dueTimes(schedule, 0, 100, false).empty()) << "input wakes by itself, not by the schedule";
}

TEST(PadWakeSchedule, LooksAtDevicesItCannotWatchOnceAFrame) {
    PadWakeSchedule schedule;
    EXPECT_EQ(dueTimes(schedule, 0, 50, true), (std::vector<int>{0, 16, 32, 48}));
    EXPECT_EQ(schedule.until(at(50), false, true), at(64));
    EXPECT_TRUE(dueTimes(schedule, 51, 200, false).empty()) << "once they are seen";
}

}  // namespace
}  // namespace quatro
