#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "platform/clock/clock_anchor.hpp"
#include "platform/machine/machine.hpp"

namespace quatro {

// A screenshot asked for by the person: taken, like a key, at the point of
// the game where the keys around it reach it.
struct Screenshot {};
// What has come from the person and not yet reached the game: a key, a
// screenshot, or a finger or a pad, whose keys are those the screen offers
// when it is handed over.
using Arrival = std::variant<std::string, Screenshot, TouchInput>;

// What a backend in step with real time (the window, the page) does on its
// host; the pacer decides when.
class PacedHost {
public:
    virtual ~PacedHost() = default;
    // The host's steady clock.
    virtual ProgramTime now() const { return hostNow(); }
    // The display's frame: the screen is shown at most once in each.
    virtual ProgramTime frame() const { return nanosecondsPerSecond / 60; }
    // Takes in what has happened (keys to Pacer::arrive).
    virtual void pump() = 0;
    // Sleeps until the host time `until` (with none, until an event), or less
    // when an event comes first (taken in as by pump).
    virtual void sleepUntil(std::optional<ProgramTime> until) = 0;
    // Feeds the sound as far as real time has come and, with `show`, shows
    // the screen if it changed; returns whether it showed it.
    virtual bool keepUp(Machine& machine, bool show) = 0;
    // The longest sleep while real time catches up with the clock of work.
    virtual ProgramTime busySleep(const Machine&) const { return idleWake; }
    // The longest sleep from program time `from` while idle: none when only
    // an event can change anything; less while the host has sound to feed by
    // hand or a sound output to let rest.
    virtual std::optional<ProgramTime> idleSleep(const Machine&, ProgramTime) const { return std::nullopt; }
    // Keys that have reached the game at program time `at`, and screenshots
    // among them, in order: what a recording keeps.
    virtual void handedOver(ProgramTime, const std::vector<std::string>&) {}
    virtual void takeScreenshot(const Display&, ProgramTime) {}
};

// Keeps the one wait of a backend in step with real time, in its three forms
// (see Backend), through its host's hooks. Owns the clock anchor and the
// arrivals. An arrival is handed over only in a wait that returns a program
// time later than every wait before it: a replay of the recording types each
// key in the first wait that reaches its time, and so in this very wait.
class Pacer {
public:
    // Sees each wait of the run and may hold it (the browser test).
    class Observer {
    public:
        virtual ~Observer() = default;
        // The latest program time a sleep may reach before this must see it.
        virtual std::optional<ProgramTime> sleepLimit() = 0;
        // At the end of a wait that reached `reached` from `now`: the time it
        // was held at, if it was (the pacer re-anchors there).
        virtual std::optional<ProgramTime> hold(Machine& machine, ProgramTime now, ProgramTime reached) = 0;
    };

    // Unpaced, the clock of work is not held back to real time (waits for a
    // key, and idle polls while the speaker is silent, still sleep).
    Pacer(PacedHost& host, bool paced);

    void keepPace(Machine& machine, ProgramTime now);
    ProgramTime waitForKey(Machine& machine, ProgramTime now);
    ProgramTime waitIdle(Machine& machine, ProgramTime now);

    // The person can neither see nor hear the game (the page hidden, the
    // window minimised) since host time `since`: from the next wait on, the
    // game and its clock hold until it is shown again, and then go on from
    // where they were at `since`, without the time in between, even when it
    // was shown again before a wait saw it hidden (a page that was frozen).
    // The host holds its sound meanwhile.
    void hide(ProgramTime since);
    void show() { hidden_ = false; }

    void arrive(std::string key) { arrivals_.emplace_back(std::move(key)); }
    void arrive(Screenshot) { arrivals_.emplace_back(Screenshot{}); }
    void arrive(TouchInput input) { arrivals_.emplace_back(std::move(input)); }
    const ClockAnchor& clock() const { return anchor_; }
    // The latest program time a wait has returned: every key handed over so far reached the game by then.
    ProgramTime reached() const { return lastReached_; }
    void observe(Observer* observer) { observer_ = observer; }

private:
    ProgramTime waitIdleUnpaced(Machine& machine, ProgramTime now);
    // The host's pump, then the hold while hidden.
    void pump(Machine& machine);
    void holdWhileHidden(Machine& machine);
    // Sleeps until program time `wake` at the latest (with none, until an
    // event), then shows the screen.
    void sleepUntil(Machine& machine, std::optional<ProgramTime> wake);
    // Sleeps until host time `host` at the latest, holding there while hidden.
    void sleepUntilHost(Machine& machine, ProgramTime host);
    std::optional<ProgramTime> wakeFrom(const Machine& machine, ProgramTime from);
    // Whether the game has drawn what the screen does not show yet.
    bool drawn(const Machine& machine) const { return machine.display().changeCount() != shownChange_; }
    // Shows the screen, if it changed, at host time `host`.
    void show(Machine& machine, ProgramTime host);
    ProgramTime held(Machine& machine, ProgramTime now, ProgramTime reached);
    // Ends a wait that chose the time reached: late enough to hand over what has arrived.
    ProgramTime handOverBy(Machine& machine, ProgramTime now, ProgramTime reached);
    void handOver(Machine& machine, ProgramTime reached);

    PacedHost& host_;
    bool paced_;
    ClockAnchor anchor_;
    Observer* observer_ = nullptr;
    std::vector<Arrival> arrivals_;
    ProgramTime lastReached_ = 0;  // the latest program time a wait has returned
    ProgramTime frameEnd_;         // host time: the work due by then goes on at once
    ProgramTime shownAt_;          // host time the screen was last shown
    std::uint64_t shownChange_ = 0;
    bool hidden_ = false;
    std::optional<ProgramTime> hiddenAt_;  // the program time real time had reached when hidden
};

}  // namespace quatro
