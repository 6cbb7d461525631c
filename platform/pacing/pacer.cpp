#include "platform/pacing/pacer.hpp"

#include <algorithm>
#include <utility>

namespace quatro {

Pacer::Pacer(PacedHost& host, bool paced) : host_(host), paced_(paced) { anchor_.set(0, host_.now()); }

void Pacer::hide(ProgramTime since) {
    if (!hiddenAt_) hiddenAt_ = anchor_.programFor(since);
    hidden_ = true;
}

void Pacer::pump(Machine& machine) {
    host_.pump();
    holdWhileHidden(machine);
}

// Real time passes unseen by the program: its clock is anchored again where it was.
void Pacer::holdWhileHidden(Machine& machine) {
    if (!hiddenAt_) return;
    while (hidden_) host_.sleepUntil(host_.now() + idleWake);
    anchor_.set(*hiddenAt_, host_.now());
    hiddenAt_.reset();
    host_.keepUp(machine, true);
}

// Never lets the clock of work run ahead of real time: sleeps it off.
void Pacer::keepPace(Machine& machine, ProgramTime now) {
    pump(machine);
    if (paced_) {
        for (ProgramTime ahead; (ahead = anchor_.untilReached(now, host_.now())) > 0;) {
            host_.keepUp(machine, false);
            host_.sleepUntil(host_.now() + std::min(ahead, host_.busySleep(machine)));
            holdWhileHidden(machine);
        }
    } else {
        anchor_.set(now, host_.now());
    }
    host_.keepUp(machine, false);
    handOver(machine, held(machine, now, now));
}

// Time passes with real time, so that background music plays out.
ProgramTime Pacer::waitForKey(Machine& machine, ProgramTime now) {
    pump(machine);
    host_.keepUp(machine, true);
    if (arrivals_.empty()) sleepUntil(machine, wakeFrom(machine, anchor_.programFor(host_.now())));
    return handOverBy(machine, now, std::max(now, anchor_.programFor(host_.now())));
}

// Nothing the game does until a key can show or sound: sleeps until a key or
// another event, the next change of the sound (which a loop reading the note
// queue could follow), or the idle wake, and returns the program time then
// reached, never past the moment it woke for.
ProgramTime Pacer::waitIdle(Machine& machine, ProgramTime now) {
    if (!paced_) {
        keepPace(machine, now);
        return now;
    }
    pump(machine);
    anchor_.dropLag(now, host_.now());
    host_.keepUp(machine, true);
    ProgramTime reached = now;
    if (arrivals_.empty()) {
        // What changes by `now` the next poll sees anyway.
        const ProgramTime from = std::max(now, anchor_.programFor(host_.now()));
        ProgramTime wake = wakeFrom(machine, from);
        if (const auto change = machine.speaker().nextChange(from)) wake = std::min(wake, *change);
        sleepUntil(machine, wake);
        reached = std::max(now, std::min(anchor_.programFor(host_.now()), wake));
    }
    return handOverBy(machine, now, reached);
}

void Pacer::sleepUntil(Machine& machine, ProgramTime wake) {
    host_.sleepUntil(anchor_.hostFor(wake));
    holdWhileHidden(machine);
    host_.keepUp(machine, true);
}

ProgramTime Pacer::wakeFrom(const Machine& machine, ProgramTime from) {
    ProgramTime wake = from + host_.idleSleep(machine, from);
    // Short of the observer's limit, for the wait that reaches it to make.
    if (const auto limit = observer_ ? observer_->sleepLimit() : std::nullopt) wake = std::min(wake, *limit);
    return wake;
}

ProgramTime Pacer::held(Machine& machine, ProgramTime now, ProgramTime reached) {
    const auto at = observer_ ? observer_->hold(machine, now, reached) : std::nullopt;
    if (!at) return reached;
    anchor_.set(*at, host_.now());
    // Hidden while the observer held it, the game was at `at`.
    if (hiddenAt_) hiddenAt_ = *at;
    return *at;
}

ProgramTime Pacer::handOverBy(Machine& machine, ProgramTime now, ProgramTime reached) {
    reached = held(machine, now, reached);
    if (!arrivals_.empty()) reached = std::max(reached, lastReached_ + 1);
    handOver(machine, reached);
    return reached;
}

void Pacer::handOver(Machine& machine, ProgramTime reached) {
    if (reached > lastReached_) {
        std::vector<std::string> typed;
        const auto told = [&] {
            if (!typed.empty()) host_.handedOver(reached, typed);
            typed.clear();
        };
        for (Arrival& arrival : arrivals_) {
            if (std::string* key = std::get_if<std::string>(&arrival)) {
                // A key dropped by a full buffer never reached the game.
                if (machine.typeKey(*key)) typed.push_back(std::move(*key));
            } else if (const TouchInput* input = std::get_if<TouchInput>(&arrival)) {
                // Recorded as the keys it typed, which replay without the targets.
                for (std::string& touched : machine.typeKeys(machine.touch().keysFor(*input))) {
                    typed.push_back(std::move(touched));
                }
            } else {
                told();
                host_.takeScreenshot(machine.display(), reached);
            }
        }
        told();
        arrivals_.clear();
    }
    lastReached_ = reached;
}

}  // namespace quatro
