#pragma once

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
    // Takes in what has happened (keys to Pacer::arrive).
    virtual void pump() = 0;
    // Sleeps until the host time `until`, or less when an event comes first
    // (taken in as by pump).
    virtual void sleepUntil(ProgramTime until) = 0;
    // Presents the screen if it changed, at once (`presentNow`: the game has
    // nothing more to show until a key) or when a frame is due; feeds the
    // sound as far as real time has come.
    virtual void keepUp(Machine& machine, bool presentNow) = 0;
    // The longest sleep while real time catches up with the clock of work.
    virtual ProgramTime busySleep(const Machine& machine) const = 0;
    // The longest sleep from program time `from` while idle: the idle wake,
    // or less while the host has sound to feed by hand.
    virtual ProgramTime idleSleep(const Machine&, ProgramTime) const { return idleWake; }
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
    // key still sleep).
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
    void observe(Observer* observer) { observer_ = observer; }

private:
    // The host's pump, then the hold while hidden.
    void pump(Machine& machine);
    void holdWhileHidden(Machine& machine);
    // Sleeps until program time `wake` at the latest, then catches up with the screen.
    void sleepUntil(Machine& machine, ProgramTime wake);
    ProgramTime wakeFrom(const Machine& machine, ProgramTime from);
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
    bool hidden_ = false;
    std::optional<ProgramTime> hiddenAt_;  // the program time real time had reached when hidden
};

}  // namespace quatro
