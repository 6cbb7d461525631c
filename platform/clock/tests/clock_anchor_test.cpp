/*
 * Checks the mapping between program time and host time, and the dropping of a long lag. Host
 * times are passed in as fixed numbers after set() has replaced the starting anchor, so the
 * results do not depend on the real clock.
 */
#include "platform/clock/clock_anchor.hpp"

#include <gtest/gtest.h>

namespace quatro {
namespace {

constexpr ProgramTime anchorHost = milliseconds(5000);

TEST(ClockAnchor, MapsProgramTimeToHostTimeOneToOne) {
    ClockAnchor anchor;
    anchor.set(milliseconds(200), anchorHost);
    EXPECT_EQ(anchor.hostFor(milliseconds(200)), anchorHost);
    EXPECT_EQ(anchor.hostFor(milliseconds(1200)), anchorHost + milliseconds(1000));
    EXPECT_EQ(anchor.programFor(anchorHost + milliseconds(30)), milliseconds(230));
}

TEST(ClockAnchor, TellsHowLongRealTimeHasToRunAndDropsALongLag) {
    const struct {
        const char* when;
        ProgramTime program;
        ProgramTime host;
        ProgramTime until;
        ProgramTime programAtHost;  // afterwards, the program time that `host` stands for
    } cases[] = {
        {"ahead of real time", milliseconds(300), anchorHost, milliseconds(300), 0},
        {"less than a millisecond ahead", microseconds(999), anchorHost, 0, 0},
        {"a millisecond ahead", milliseconds(1), anchorHost, milliseconds(1), 0},
        {"reached", milliseconds(40), anchorHost + milliseconds(40), 0, milliseconds(40)},
        {"behind, within the allowed lag", milliseconds(40), anchorHost + milliseconds(140), 0, milliseconds(140)},
        {"behind by more", milliseconds(40), anchorHost + milliseconds(141), 0, milliseconds(40)},
    };
    for (const auto& c : cases) {
        // A new anchor for each case, because untilReached may move it.
        ClockAnchor anchor;
        anchor.set(0, anchorHost);
        EXPECT_EQ(anchor.untilReached(c.program, c.host), c.until) << c.when;
        // Asked after untilReached, to show whether the anchor moved. At 100 ms behind it stays,
        // and the host time still stands for 140 ms. At 101 ms it moves, and the same question
        // gives the program's own 40 ms.
        EXPECT_EQ(anchor.programFor(c.host), c.programAtHost) << c.when;
    }
}

}  // namespace
}  // namespace quatro
