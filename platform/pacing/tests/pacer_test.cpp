#include "platform/pacing/pacer.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/clock/pace.hpp"

namespace quatro {
namespace {

constexpr ProgramTime start = fromSeconds(1000);  // the host's clock when the run starts
constexpr ProgramTime frame = milliseconds(16);   // the host's longest sleep while busy

// A host on a fake clock: a sleep moves the clock to its end, or to the
// person's next key if that comes first. Nothing really sleeps.
class FakeHost : public PacedHost {
public:
    ProgramTime now() const override { return clock; }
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
    void sleepUntil(ProgramTime until) override {
        longestSleep = std::max(longestSleep, until - clock);
        ProgramTime end = next_ < keys_.size() ? std::min(until, keys_[next_].first) : until;
        if (hidden_) end = std::min(end, hidden_->told || hidden_->frozen ? hidden_->to : hidden_->from);
        clock = std::max(clock, end);
        pump();
    }
    void keepUp(Machine&, bool) override {}
    ProgramTime busySleep(const Machine&) const override { return frame; }
    void handedOver(ProgramTime at, const std::vector<std::string>& keys) override { handed.emplace_back(at, keys); }

    // The person types `key` at host time `at` (after those typed before).
    void typeAt(ProgramTime at, std::string key) { keys_.emplace_back(at, std::move(key)); }
    // The game is hidden from host time `from` to `to`; frozen, the host runs
    // nothing meanwhile and tells of both when it runs again.
    void hideBetween(ProgramTime from, ProgramTime to, bool frozen = false) { hidden_ = Hidden{from, to, frozen}; }

    Pacer* pacer = nullptr;
    ProgramTime clock = start;
    ProgramTime longestSleep = 0;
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
};

// The machine's waits go to the pacer, as in a window.
class PacedBackend : public Backend {
public:
    explicit PacedBackend(Pacer& pacer) : pacer_(pacer) {}
    void keepPace(Machine& machine, ProgramTime now) override { pacer_.keepPace(machine, now); }
    ProgramTime waitForKey(Machine& machine, ProgramTime now) override { return pacer_.waitForKey(machine, now); }
    ProgramTime waitIdle(Machine& machine, ProgramTime now) override { return pacer_.waitIdle(machine, now); }

private:
    Pacer& pacer_;
};

struct Paced : ::testing::Test {
    Paced() { host.pacer = &pacer; }
    FakeHost host;
    Pacer pacer{host, true};
    PacedBackend backend{pacer};
    Machine machine{backend, {}};
};

TEST_F(Paced, RealTimeCatchesUpWithTheClockOfWorkInSleepsOfAtMostAFrame) {
    pacer.keepPace(machine, milliseconds(300));
    EXPECT_EQ(host.clock, start + milliseconds(300));
    EXPECT_EQ(host.longestSleep, frame);
    pacer.keepPace(machine, milliseconds(300));
    EXPECT_EQ(host.clock, start + milliseconds(300)) << "reached already: no sleep";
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

TEST_F(Paced, AnIdleSleepEndsAtTheIdleWakeAKeyOrTheNextChangeOfTheSound) {
    EXPECT_EQ(pacer.waitIdle(machine, 0), idleWake) << "nothing to wake for";

    host.typeAt(host.clock + milliseconds(100), "4");
    const ProgramTime from = pacer.waitIdle(machine, idleWake);
    EXPECT_EQ(from, idleWake + milliseconds(100)) << "woken by the key";
    EXPECT_EQ(machine.keyboard().read(), "4");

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
    pacer.keepPace(machine, milliseconds(11));
    EXPECT_EQ(machine.keyboard().read(), "a");

    host.typeAt(host.clock, "b");
    EXPECT_EQ(pacer.waitForKey(machine, milliseconds(11)), milliseconds(11) + 1) << "a wait for a key moves on";
    EXPECT_EQ(machine.keyboard().read(), "b");

    host.typeAt(host.clock, "c");
    EXPECT_EQ(pacer.waitIdle(machine, milliseconds(11) + 1), milliseconds(11) + 2) << "so does an idle wait";
    EXPECT_EQ(machine.keyboard().read(), "c");

    const std::vector<std::pair<ProgramTime, std::vector<std::string>>> handed{
        {milliseconds(11), {"a"}}, {milliseconds(11) + 1, {"b"}}, {milliseconds(11) + 2, {"c"}}};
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

}  // namespace
}  // namespace quatro
