// From a key pressed at the partner to the changed picture on the partner's
// screen: the key goes to the host over loopback, reaches the host's game at
// its next wait, comes back in the stream, and the partner's copy of the
// game draws what it does. The host and the partner run the whole game in
// real time, each on a thread of its own, as two windows would; each
// iteration is one key at the menu, and its time the
// moment the partner's screen would first show what the key changed.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/network/follower.hpp"
#include "platform/network/link_host.hpp"
#include "platform/network/link_partner.hpp"
#include "platform/pacing/pacer.hpp"
#include "screens/flow.hpp"
#include "testing/waits_backend.hpp"

namespace quatro {
namespace {

// A host in real time without a screen: it sleeps until the time asked or a
// wake from the link, and is told each frame it would show.
class RealTimeHost : public PacedHost {
public:
    void wake() {
        std::lock_guard lock(mutex_);
        ++wakes_;
        woken_.notify_all();
    }
    void stop() {
        stopped_ = true;
        wake();
    }
    void pump() override {
        if (stopped_) throw ProgramExit{0};
        if (onPump) onPump();
    }
    void sleepUntil(std::optional<ProgramTime> until) override {
        {
            std::unique_lock lock(mutex_);
            const int seen = wakes_;
            const auto woken = [&] { return wakes_ != seen; };
            if (until) {
                woken_.wait_for(lock, std::chrono::nanoseconds(std::max<ProgramTime>(0, *until - hostNow())), woken);
            } else {
                woken_.wait(lock, woken);
            }
        }
        pump();
    }
    bool keepUp(Machine& machine, bool show) override {
        if (show && onShow) onShow(machine);
        return show;
    }
    void handedOver(ProgramTime at, const std::vector<std::string>& keys) override {
        if (onKeys) onKeys(at, keys);
    }

    std::function<void()> onPump;
    std::function<void(const Machine&)> onShow;
    std::function<void(ProgramTime, const std::vector<std::string>&)> onKeys;

private:
    std::mutex mutex_;
    std::condition_variable woken_;
    int wakes_ = 0;
    std::atomic<bool> stopped_ = false;
};

using test_support::WaitsBackend;

Machine::Options pictures(double startTimeOfDay) { return {startTimeOfDay, 1, {QUATRO_PICTURES}}; }

// The host's game and its partner's, linked on loopback.
class TwoPlayers {
public:
    TwoPlayers() : link_(hostOptions()), pacer_(host_, true) {
        link_.setWake([this] { host_.wake(); });
        host_.onPump = [this] {
            for (PartnerInput& input : link_.takeInputs()) pacer_.arrive(std::get<std::string>(std::move(input)));
            link_.progress(pacer_.reached());
        };
        host_.onKeys = [this](ProgramTime at, const std::vector<std::string>& keys) { link_.keys(at, keys); };
        partnerHost_.onShow = watch(partnerScreen_);
        host_.onShow = watch(hostScreen_);
        link_.start(36000);
        hostThread_ = std::thread([this] {
            WaitsBackend<Pacer> backend(pacer_);
            run(backend, 36000);
        });
        inbox_.setWake([this] { partnerHost_.wake(); });
        partnerLink_.emplace(ParsedLink{"127.0.0.1", link_.port(), "bench1"}, "1.0.0", inbox_);
        const double start = inbox_.waitForStart(milliseconds(10000)).value_or(0);
        partnerThread_ = std::thread([this, start] {
            Follower follower(partnerHost_, inbox_);
            WaitsBackend<Follower> backend(follower);
            run(backend, start);
        });
    }
    ~TwoPlayers() {
        partnerHost_.stop();
        partnerThread_.join();
        partnerLink_.reset();
        host_.stop();
        hostThread_.join();
    }

    struct Took {
        ProgramTime partner = 0;  // until the partner's screen changed
        ProgramTime host = 0;     // until the host's did
    };
    // Sends the key from the partner; returns how long until the screens changed.
    std::optional<Took> press(const std::string& key) {
        std::unique_lock lock(mutex_);
        const int before = partnerScreen_.changes;
        const ProgramTime sent = hostNow();
        partnerLink_->send(key);
        if (!changed_.wait_for(lock, std::chrono::seconds(5), [&] { return partnerScreen_.changes != before; })) {
            return std::nullopt;
        }
        return Took{partnerScreen_.changedAt - sent, hostScreen_.changedAt - sent};
    }
    // Until the partner's screen has not changed for a while (at most a few seconds).
    void settle() {
        std::unique_lock lock(mutex_);
        for (int i = 0; i < 20; ++i) {
            const int before = partnerScreen_.changes;
            if (!changed_.wait_for(lock, std::chrono::milliseconds(400),
                                   [&] { return partnerScreen_.changes != before; })) {
                return;
            }
        }
    }
    LinkHost::Traffic traffic() const { return link_.traffic(); }

private:
    // A screen as its host shows it: the last change shown (its own thread's),
    // and, under the mutex, when it was shown and how many have been.
    struct ScreenChanges {
        std::uint64_t shown = 0;
        ProgramTime changedAt = 0;
        int changes = 0;
    };
    // What the host of `screen` is told at each frame it would show.
    std::function<void(const Machine&)> watch(ScreenChanges& screen) {
        return [this, &screen](const Machine& machine) {
            const std::uint64_t change = machine.display().changeCount();
            if (change == screen.shown) return;
            screen.shown = change;
            const ProgramTime now = hostNow();
            std::lock_guard lock(mutex_);
            screen.changedAt = now;
            ++screen.changes;
            changed_.notify_all();
        };
    }

    static LinkHostOptions hostOptions() {
        LinkHostOptions options;
        options.listen = {"127.0.0.1", 0};
        options.code = "bench1";
        options.version = "1.0.0";
        return options;
    }
    static void run(Backend& backend, double start) {
        Machine machine(backend, pictures(start));
        try {
            runProgram(machine);
        } catch (const ProgramExit&) {
            // stopped
        } catch (const LinkEnded&) {
            // the host stopped first
        }
    }

    RealTimeHost host_;
    LinkHost link_;
    Pacer pacer_;
    std::thread hostThread_;
    RealTimeHost partnerHost_;
    StreamInbox inbox_;
    std::optional<LinkPartner> partnerLink_;
    std::thread partnerThread_;
    std::mutex mutex_;
    std::condition_variable changed_;
    ScreenChanges partnerScreen_;
    ScreenChanges hostScreen_;
};

// The menu's 2 switches between one player and two, and redraws its line.
void partnersKeyToPixels(benchmark::State& state) {
    TwoPlayers players;
    players.press(" ");  // out of the title
    players.settle();
    ProgramTime longest = 0;
    ProgramTime host = 0;
    ProgramTime partner = 0;
    for (auto _ : state) {
        const std::optional<TwoPlayers::Took> took = players.press("2");
        if (!took) {
            state.SkipWithError("the partner's screen did not change");
            break;
        }
        longest = std::max(longest, took->partner);
        host += took->host;
        partner += took->partner;
        state.SetIterationTime(toSeconds(took->partner));
        state.PauseTiming();
        players.settle();
        state.ResumeTiming();
    }
    state.counters["longest_ms"] = toSeconds(longest) * 1000;
    // The same key on the host's own screen: the game's own part of the time (the menu's
    // tone of a tick, 55 ms, before it writes the line), and the link's, what the partner trails by.
    const double iterations = static_cast<double>(std::max<benchmark::IterationCount>(1, state.iterations()));
    state.counters["host_ms"] = toSeconds(host) * 1000 / iterations;
    state.counters["partner_behind_ms"] = toSeconds(partner - host) * 1000 / iterations;
    state.counters["host_sent_bytes"] = static_cast<double>(players.traffic().sent);
    state.counters["host_received_bytes"] = static_cast<double>(players.traffic().received);
}
BENCHMARK(partnersKeyToPixels)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quatro
