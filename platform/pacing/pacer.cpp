#include "platform/pacing/pacer.hpp"

#include <algorithm>
#include <utility>

namespace quatro {

// The first work begins a frame, so that the first picture shows at once.
Pacer::Pacer(PacedHost& host, bool paced)
    : host_(host), paced_(paced), frameEnd_(host_.now()), shownAt_(host_.now() - host_.frame()) {
    anchor_.set(0, frameEnd_);
}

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
    show(machine, host_.now());
}

// A frame of work begins where real time reaches the clock of work, and takes
// in all the work due within a display frame from where that work is due: it
// goes on at once, and what it drew is shown before the work of the next
// frame, which is slept for. So the pacer sleeps once a frame and shows the
// screen at most once a frame, as it stands at the frame's end. The host's
// events and sound are taken in once a frame too: the work within one takes
// no time. Counted on the clock of work, a frame takes in the events however
// far the program lags behind real time, as a replay does; and the work never
// waits for the screen: behind real time, the next frame goes on without a
// sleep, its picture shown at a later frame's end, until it has caught up.
void Pacer::keepPace(Machine& machine, ProgramTime now) {
    for (bool pumped = false;;) {
        const ProgramTime host = host_.now();
        if (!paced_) anchor_.set(now, host);
        const ProgramTime ahead = anchor_.untilReached(now, host);
        const ProgramTime due = ahead > 0 ? host + ahead : std::min(host, anchor_.hostFor(now));
        // Unpaced, the work takes real time: events are taken in at each wait, as they come.
        if (due <= frameEnd_ && (paced_ || pumped)) break;
        if (!pumped) {
            pump(machine);
            host_.keepUp(machine, false);
            pumped = true;
            continue;  // a hold moves the anchor
        }
        const ProgramTime showable = shownAt_ + host_.frame();
        if (drawn(machine) && host >= showable) {
            show(machine, host);
        } else if (ahead > 0) {
            // Until the work is due, or before, until what was drawn may be shown.
            const ProgramTime wake = host + std::min(ahead, host_.busySleep(machine));
            sleepUntilHost(machine, drawn(machine) ? std::min(wake, showable) : wake);
        } else {
            // The work is due and begins a frame: what was drawn shows at a later frame's
            // end (unpaced, the frame ends where it may be shown).
            frameEnd_ = paced_ || !drawn(machine) ? due + host_.frame() : showable;
            break;
        }
    }
    handOver(machine, held(machine, now, now));
}

// Time passes with real time, so that background music plays out.
ProgramTime Pacer::waitForKey(Machine& machine, ProgramTime now) {
    pump(machine);
    show(machine, host_.now());
    if (arrivals_.empty()) sleepUntil(machine, wakeFrom(machine, anchor_.programFor(host_.now())));
    return handOverBy(machine, now, std::max(now, anchor_.programFor(host_.now())));
}

// Nothing the game does until a key can show or sound: sleeps until a key or
// another event, the next change of the sound (which a loop reading the note
// queue could follow), or what the host must wake for, and returns the
// program time then reached, never past the moment it woke for.
ProgramTime Pacer::waitIdle(Machine& machine, ProgramTime now) {
    if (!paced_) return waitIdleUnpaced(machine, now);
    pump(machine);
    anchor_.dropLag(now, host_.now());
    show(machine, host_.now());
    ProgramTime reached = now;
    if (arrivals_.empty()) {
        // What changes by `now` the next poll sees anyway.
        const ProgramTime from = std::max(now, anchor_.programFor(host_.now()));
        std::optional<ProgramTime> wake = wakeFrom(machine, from);
        if (const auto change = machine.speaker().nextChange(from)) wake = std::min(wake.value_or(*change), *change);
        sleepUntil(machine, wake);
        reached = std::max(now, anchor_.programFor(host_.now()));
        if (wake) reached = std::min(reached, std::max(now, *wake));
    }
    return handOverBy(machine, now, reached);
}

// Unpaced, the program's clock does not follow real time, so no sleep can
// end at a moment of it: with sound still to come, or an observer's limit to
// reach, the polls go on at once, as the work does; a silent screen waiting
// for a key sleeps until one comes or the host must wake, and the clock
// stays where it was.
ProgramTime Pacer::waitIdleUnpaced(Machine& machine, ProgramTime now) {
    keepPace(machine, now);
    const bool limited = observer_ != nullptr && observer_->sleepLimit();
    if (limited || !machine.keyboard().empty() || machine.speaker().nextChange(now)) return now;
    const auto sleep = host_.idleSleep(machine, now);
    host_.sleepUntil(sleep ? std::optional(host_.now() + *sleep) : std::nullopt);
    holdWhileHidden(machine);
    return handOverBy(machine, now, now);
}

void Pacer::sleepUntil(Machine& machine, std::optional<ProgramTime> wake) {
    host_.sleepUntil(wake ? std::optional(anchor_.hostFor(*wake)) : std::nullopt);
    holdWhileHidden(machine);
    show(machine, host_.now());
}

std::optional<ProgramTime> Pacer::wakeFrom(const Machine& machine, ProgramTime from) {
    std::optional<ProgramTime> wake;
    if (const auto sleep = host_.idleSleep(machine, from)) wake = from + *sleep;
    // Short of the observer's limit, for the wait that reaches it to make.
    if (const auto limit = observer_ ? observer_->sleepLimit() : std::nullopt) {
        wake = std::min(wake.value_or(*limit), *limit);
    }
    return wake;
}

void Pacer::sleepUntilHost(Machine& machine, ProgramTime host) {
    host_.sleepUntil(host);
    holdWhileHidden(machine);
}

void Pacer::show(Machine& machine, ProgramTime host) {
    if (host_.keepUp(machine, true)) shownAt_ = host;
    shownChange_ = machine.display().changeCount();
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
