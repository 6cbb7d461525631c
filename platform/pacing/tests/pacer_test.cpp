#include "platform/pacing/pacer.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/clock/pace.hpp"
#include "testing/waits_backend.hpp"

namespace quatro {
namespace {

constexpr ProgramTime start = fromSeconds(1000);   // the host's clock when the run starts
constexpr ProgramTime frame = milliseconds(10);    // the display's
constexpr ProgramTime longest = milliseconds(35);  // the host's longest sleep while busy
constexpr ProgramTime never = fromSeconds(1000000);

// A host on a fake clock: a sleep moves the clock to its end, or to the
// person's next key if that comes first. Nothing really sleeps.
class FakeHost : public PacedHost {
public:
    ProgramTime now() const override { return clock; }
    ProgramTime frame() const override { return quatro::frame; }
    void pump() override {
        while (next_ < keys_.size() && keys_[next_].first <= clock) pacer->arrive(keys_[next_++].second);
        if (hidden_ && !hidden_->told && hidden_->from <= clock) {
            pacer->hide(hidden_->from);
            hidden_->told = true;
        }
        if (hidden_ && hidden_->told && hidden_->to <= clock) {
            pacer->show();
            hidden_.reset();
        }
    }
    void sleepUntil(std::optional<ProgramTime> until) override {
        ++sleeps;
        ProgramTime end = until.value_or(never);
        longestSleep = std::max(longestSleep, end - clock);
        if (next_ < keys_.size()) end = std::min(end, keys_[next_].first);
        if (hidden_) end = std::min(end, hidden_->told || hidden_->frozen ? hidden_->to : hidden_->from);
        clock = std::max(clock, end);
        pump();
    }
    bool keepUp(Machine& machine, bool show) override {
        if (!show || machine.display().changeCount() == shownChange_) return false;
        shownChange_ = machine.display().changeCount();
        shown.push_back(clock - start);
        return true;
    }
    ProgramTime busySleep(const Machine&) const override { return longest; }
    std::optional<ProgramTime> idleSleep(const Machine&, ProgramTime) const override { return wakeFor; }
    void handedOver(ProgramTime at, const std::vector<std::string>& keys) override { handed.emplace_back(at, keys); }

    // The person types `key` at host time `at` (after those typed before).
    void typeAt(ProgramTime at, std::string key) { keys_.emplace_back(at, std::move(key)); }
    // The game is hidden from host time `from` to `to`; frozen, the host runs
    // nothing meanwhile and tells of both when it runs again.
    void hideBetween(ProgramTime from, ProgramTime to, bool frozen = false) { hidden_ = Hidden{from, to, frozen}; }

    Pacer* pacer = nullptr;
    ProgramTime clock = start;
    ProgramTime longestSleep = 0;
    int sleeps = 0;
    std::optional<ProgramTime> wakeFor;  // what the host must wake for while idle
    std::vector<ProgramTime> shown;      // when the screen was shown, from the start
    std::vector<std::pair<ProgramTime, std::vector<std::string>>> handed;

private:
    struct Hidden {
        ProgramTime from, to;
        bool frozen;
        bool told = false;
    };
    std::vector<std::pair<ProgramTime, std::string>> keys_;
    std::optional<Hidden> hidden_;
    std::size_t next_ = 0;
    std::uint64_t shownChange_ = 0;
};

using PacedBackend = test_support::WaitsBackend<Pacer>;

struct Paced : ::testing::Test {
    Paced() { host.pacer = &pacer; }
    FakeHost host;
    Pacer pacer{host, true};
    PacedBackend backend{pacer};
    Machine machine{backend, {}};
};

TEST_F(Paced, TheWorkOfAFrameGoesOnAtOnceAndTheNextIsSleptForOnce) {
    pacer.keepPace(machine, milliseconds(3));
    EXPECT_EQ(host.clock, start + milliseconds(3)) << "the first work begins a frame";
    pacer.keepPace(machine, milliseconds(9));
    pacer.keepPace(machine, milliseconds(13));
    EXPECT_EQ(host.sleeps, 1) << "work due within the frame goes on";
    pacer.keepPace(machine, milliseconds(25));
    EXPECT_EQ(host.clock, start + milliseconds(25)) << "until the next frame's work is due";
    EXPECT_EQ(host.sleeps, 2) << "in one sleep";
    pacer.keepPace(machine, milliseconds(34));
    EXPECT_EQ(host.sleeps, 2) << "and its frame goes on";
    pacer.keepPace(machine, milliseconds(300));
    EXPECT_EQ(host.clock, start + milliseconds(300));
    EXPECT_EQ(host.longestSleep, longest);
    pacer.keepPace(machine, milliseconds(300));
    EXPECT_EQ(host.clock, start + milliseconds(300)) << "reached already: no sleep";
}

TEST_F(Paced, WhatAFrameDrewIsShownBeforeTheNextFrameAndAtMostOnceAFrame) {
    const auto draw = [&](ProgramTime until) {
        machine.setPixel(1, 1);
        machine.resetPixel(1, 1);
        pacer.keepPace(machine, until);
    };
    using Shown = std::vector<ProgramTime>;
    draw(milliseconds(4));
    EXPECT_EQ(host.shown, Shown{0}) << "the first picture at once";
    draw(milliseconds(8));
    draw(milliseconds(14));
    EXPECT_EQ(host.shown, Shown{0}) << "more of the frame from 4 ms may follow";
    draw(milliseconds(47));
    EXPECT_EQ(host.shown, (Shown{0, milliseconds(10)})) << "shown before the next frame's work, a frame after the last";
    EXPECT_EQ(host.clock, start + milliseconds(47));

    // Behind real time, the work goes on without a sleep, shown once a frame.
    host.clock += milliseconds(60);
    for (ProgramTime t = milliseconds(48); t < milliseconds(57); t += milliseconds(1)) draw(t);
    EXPECT_EQ(host.shown, (Shown{0, milliseconds(10)})) << "the frame from 47 ms";
    draw(milliseconds(70));
    EXPECT_EQ(host.shown, (Shown{0, milliseconds(10), milliseconds(107)}));
    host.clock += milliseconds(3);
    draw(milliseconds(140));
    EXPECT_EQ(host.shown, (Shown{0, milliseconds(10), milliseconds(107), milliseconds(117)})) << "a frame later";
    EXPECT_EQ(host.clock, start + milliseconds(140));
    EXPECT_EQ(host.sleeps, 6) << "the sleep to 47 ms in two, each at most the longest";
}

TEST_F(Paced, ALagLongerThanAllowedIsDroppedRatherThanRacedThrough) {
    const struct {
        const char* what;
        ProgramTime stall;  // the host busy elsewhere, before work reaches 40 ms
        ProgramTime slept;  // while the work goes on from 40 to 140 ms
    } cases[] = {
        {"no lag", 0, milliseconds(100)},
        {"within the allowed lag: caught up", milliseconds(90), milliseconds(50)},
        {"a longer lag: dropped", milliseconds(500), milliseconds(100)},
    };
    for (const auto& c : cases) {
        FakeHost fresh;
        Pacer paced(fresh, true);
        fresh.pacer = &paced;
        fresh.clock += c.stall;
        paced.keepPace(machine, milliseconds(40));
        const ProgramTime before = fresh.clock;
        paced.keepPace(machine, milliseconds(140));
        EXPECT_EQ(fresh.clock - before, c.slept) << c.what;
    }
}

// Behind real time, a frame is still a frame of the program's clock: a wait a
// frame after a key came takes it in, as a replay of the recording would; and
// the work never waits for the screen, drawing or not: it goes on without a
// sleep until it has caught up, shown at most once a frame.
TEST_F(Paced, BehindRealTimeAFrameIsOneOfTheProgramsClock) {
    const struct {
        const char* what;
        ProgramTime stall;  // the host busy elsewhere once the work has reached 10 ms
        bool draws;         // at each step of the work
    } cases[] = {
        {"no lag", 0, false},
        {"no lag, drawing", 0, true},
        {"less than a frame behind, drawing", milliseconds(16), true},
        {"frames behind", milliseconds(40), false},
        {"frames behind, drawing", milliseconds(40), true},
        {"a longer lag, dropped", milliseconds(500), true},
    };
    constexpr ProgramTime step = cost::pauseCount;
    constexpr ProgramTime typedAt = milliseconds(25);  // the program time the key comes at
    for (const auto& c : cases) {
        FakeHost fresh;
        Pacer paced(fresh, true);
        fresh.pacer = &paced;
        Machine game(backend, {});
        paced.keepPace(game, milliseconds(10));
        fresh.clock += c.stall;
        ProgramTime behind = 0;  // how far real time runs past the work, once it has had time to catch up
        for (ProgramTime t = milliseconds(10) + step; t <= milliseconds(140); t += step) {
            if (c.draws) {
                game.setPixel(1, 1);
                game.resetPixel(1, 1);
            }
            paced.keepPace(game, t);
            if (t == typedAt) fresh.typeAt(fresh.clock, "a");
            if (t >= milliseconds(70)) behind = std::max(behind, fresh.clock - paced.clock().hostFor(t));
        }
        ASSERT_EQ(fresh.handed.size(), 1u) << c.what;
        EXPECT_GT(fresh.handed[0].first, typedAt) << c.what;
        EXPECT_LE(fresh.handed[0].first, typedAt + frame + step) << c.what << ": within a frame";
        EXPECT_EQ(behind, 0) << c.what << ": caught up";
        for (std::size_t i = 1; i < fresh.shown.size(); ++i) {
            EXPECT_GE(fresh.shown[i] - fresh.shown[i - 1], frame) << c.what << ": at most once a frame";
        }
    }
}

TEST_F(Paced, AnIdleSleepEndsAtAKeyTheNextChangeOfTheSoundOrWhatTheHostWakesFor) {
    host.typeAt(host.clock + fromSeconds(100), "4");
    ProgramTime from = pacer.waitIdle(machine, 0);
    EXPECT_EQ(from, fromSeconds(100)) << "woken by the key";
    EXPECT_EQ(host.sleeps, 1) << "and by nothing before it";
    EXPECT_EQ(machine.keyboard().read(), "4");

    host.wakeFor = milliseconds(300);
    EXPECT_EQ(pacer.waitIdle(machine, from), from + milliseconds(300)) << "the host's own wake";
    host.wakeFor.reset();
    from += milliseconds(300);

    machine.pauseCount(static_cast<int>(from / cost::pauseCount));  // the game's clock to `from`
    ASSERT_EQ(machine.now(), from);
    machine.playMusic("MBT255L64CD");  // notes of 15 ms in the background
    const auto change = machine.speaker().nextChange(from);
    ASSERT_TRUE(change);
    ASSERT_LT(*change, from + idleWake);
    EXPECT_EQ(pacer.waitIdle(machine, from), *change) << "woken for the sound";
}

TEST_F(Paced, KeysAreHandedOverOnlyInAWaitLaterThanEveryWaitBefore) {
    pacer.keepPace(machine, milliseconds(10));
    host.typeAt(host.clock, "a");
    pacer.keepPace(machine, milliseconds(10));
    EXPECT_TRUE(machine.keyboard().empty()) << "a wait at a time the game has seen";
    pacer.keepPace(machine, milliseconds(30));  // the next frame's
    EXPECT_EQ(machine.keyboard().read(), "a");

    host.typeAt(host.clock, "b");
    EXPECT_EQ(pacer.waitForKey(machine, milliseconds(30)), milliseconds(30) + 1) << "a wait for a key moves on";
    EXPECT_EQ(machine.keyboard().read(), "b");

    host.typeAt(host.clock, "c");
    EXPECT_EQ(pacer.waitIdle(machine, milliseconds(30) + 1), milliseconds(30) + 2) << "so does an idle wait";
    EXPECT_EQ(machine.keyboard().read(), "c");

    const std::vector<std::pair<ProgramTime, std::vector<std::string>>> handed{
        {milliseconds(30), {"a"}}, {milliseconds(30) + 1, {"b"}}, {milliseconds(30) + 2, {"c"}}};
    EXPECT_EQ(host.handed, handed) << "what a recording keeps";
}

// A tap types the keys the screen offers where it is when it is handed over,
// not when it came, and what it typed is what a recording keeps.
TEST_F(Paced, ATapIsHandedOverAsTheKeysTheScreenOffersThen) {
    Targets before;
    before.areas = {{{0, 0, 10, 10}, {"a"}}};
    Targets after;
    after.areas = {{{0, 0, 10, 10}, {"b", "c"}}};
    machine.setTargets(before);
    pacer.keepPace(machine, milliseconds(10));
    TouchInput tap;
    tap.x = 5;
    tap.y = 5;
    pacer.arrive(tap);
    machine.setTargets(after);
    pacer.keepPace(machine, milliseconds(11));
    EXPECT_EQ(machine.keyboard().read(), "b");
    EXPECT_EQ(machine.keyboard().read(), "c");
    tap.x = 10;  // beside the area: nothing typed, nothing kept
    pacer.arrive(tap);
    machine.setTargets(after);
    pacer.keepPace(machine, milliseconds(12));
    EXPECT_TRUE(machine.keyboard().empty());
    const std::vector<std::pair<ProgramTime, std::vector<std::string>>> handed{{milliseconds(11), {"b", "c"}}};
    EXPECT_EQ(host.handed, handed);
}

// Hidden for a minute (or frozen), the game goes on from where it was: the
// clock of work is not raced through the time lost, and a wait for a key
// returns the program time the person could follow.
TEST_F(Paced, AHiddenGameHoldsAndGoesOnFromWhereItWas) {
    for (const bool frozen : {false, true}) {
        FakeHost fresh;
        Pacer paced(fresh, true);
        fresh.pacer = &paced;
        fresh.hideBetween(start + milliseconds(100), start + fromSeconds(60), frozen);
        paced.keepPace(machine, milliseconds(300));
        EXPECT_EQ(fresh.clock, start + fromSeconds(60) + milliseconds(200)) << "the work held while hidden";
        paced.keepPace(machine, milliseconds(400));
        EXPECT_EQ(fresh.clock, start + fromSeconds(60) + milliseconds(300)) << "and goes on at its pace";

        fresh.hideBetween(fresh.clock + milliseconds(50), fresh.clock + fromSeconds(60), frozen);
        fresh.typeAt(fresh.clock + fromSeconds(60) + milliseconds(500), "x");
        ProgramTime reached = milliseconds(400);
        while (machine.keyboard().empty()) reached = paced.waitForKey(machine, reached);
        machine.keyboard().read();
        EXPECT_EQ(reached, milliseconds(950)) << (frozen ? "frozen" : "hidden") << ": 50 ms before, 500 ms after";
    }
}

// A browser test's hold, during which the page is hidden and shown: the
// game was at the hold all that time, and goes on from there.
TEST_F(Paced, HiddenDuringAnObserversHoldTheGameGoesOnFromTheHold) {
    struct HoldOnce : Pacer::Observer {
        std::optional<ProgramTime> sleepLimit() override { return std::nullopt; }
        std::optional<ProgramTime> hold(Machine&, ProgramTime, ProgramTime reached) override {
            if (held || reached < milliseconds(200)) return std::nullopt;
            held = true;
            host->clock += fromSeconds(3);
            pacer->hide(host->clock - fromSeconds(1));
            pacer->show();
            return reached;
        }
        FakeHost* host = nullptr;
        Pacer* pacer = nullptr;
        bool held = false;
    } observer;
    observer.host = &host;
    observer.pacer = &pacer;
    pacer.observe(&observer);
    pacer.keepPace(machine, milliseconds(200));
    ASSERT_TRUE(observer.held);
    const ProgramTime before = host.clock;
    pacer.keepPace(machine, milliseconds(300));
    EXPECT_EQ(host.clock - before, milliseconds(100));
}

// Unpaced (--speed max), the work is not held back to real time, but an idle
// poll at a silent screen (the menu waiting for a key) still sleeps until
// the key, where it once returned at once and the polls spun a core; with
// sound to come it goes on at once.
TEST(Unpaced, AnIdlePollSleepsUntilAKeyWhileTheSpeakerIsSilent) {
    FakeHost host;
    Pacer pacer(host, false);
    host.pacer = &pacer;
    PacedBackend backend(pacer);
    Machine machine(backend, {});
    host.typeAt(host.clock + fromSeconds(100), "4");
    const ProgramTime reached = pacer.waitIdle(machine, 0);
    EXPECT_EQ(host.sleeps, 1) << "one sleep, until the key";
    EXPECT_EQ(host.clock, start + fromSeconds(100));
    EXPECT_LE(reached, 1) << "the program's clock stays where it was";
    EXPECT_EQ(machine.keyboard().read(), "4");

    host.wakeFor = milliseconds(300);
    EXPECT_EQ(pacer.waitIdle(machine, reached), reached) << "the host's own wake";
    EXPECT_EQ(host.sleeps, 2);
    EXPECT_EQ(host.clock, start + fromSeconds(100) + milliseconds(300));
    host.wakeFor.reset();

    machine.playMusic("MBT120L4CDEF");
    const ProgramTime at = machine.now();
    ASSERT_TRUE(machine.speaker().nextChange(at));
    const int sleepsBefore = host.sleeps;
    const ProgramTime clockBefore = host.clock;
    EXPECT_EQ(pacer.waitIdle(machine, at), at) << "the sound to come is not waited for";
    EXPECT_EQ(host.sleeps, sleepsBefore);
    EXPECT_EQ(host.clock, clockBefore);
}

}  // namespace
}  // namespace quatro
