#include "platform/pacing/pacer.hpp"

#include <algorithm>
#include <utility>

namespace quatro {

Pacer::Pacer(PacedHost& host, bool paced) : host_(host), paced_(paced), origin_(host_.now()) {
    anchor_.set(0, origin_);
}

// Never lets the clock of work run ahead of real time by more than the frame
// it is in. The work due within the current frame goes on at once, and the
// screen is shown before work due in a later one: one sleep a frame, and the
// screen shown at most once a frame, as it stands at the frame's end.
void Pacer::keepPace(Machine& machine, ProgramTime now) {
    host_.pump();
    for (;;) {
        const ProgramTime host = host_.now();
        if (!paced_) anchor_.set(now, host);
        const ProgramTime ahead = anchor_.untilReached(now, host);
        const std::int64_t frame = frameOf(host);
        if (ahead == 0 || frameOf(host + ahead) == frame) {
            if (ahead == 0 && frame != shownFrame_) {
                show(machine, host);  // behind: as the display's frames come
            } else {
                host_.keepUp(machine, false);
            }
            break;
        }
        if (drawn(machine) && frame != shownFrame_) {
            show(machine, host);
            continue;
        }
        host_.keepUp(machine, false);
        const ProgramTime wake = drawn(machine) ? frameStart(frame + 1) : frameStart(frameOf(host + ahead));
        host_.sleepUntil(std::min(wake, host + host_.busySleep(machine)));
    }
    handOver(machine, held(machine, now, now));
}

// Time passes with real time, so that background music plays out.
ProgramTime Pacer::waitForKey(Machine& machine, ProgramTime now) {
    host_.pump();
    show(machine, host_.now());
    if (arrivals_.empty()) sleepUntil(machine, wakeFrom(machine, anchor_.programFor(host_.now())));
    return handOverBy(machine, now, std::max(now, anchor_.programFor(host_.now())));
}

// Nothing the game does until a key can show or sound: sleeps until a key or
// another event, the next change of the sound (which a loop reading the note
// queue could follow), or what the host must wake for, and returns the
// program time then reached, never past the moment it woke for.
ProgramTime Pacer::waitIdle(Machine& machine, ProgramTime now) {
    if (!paced_) {
        keepPace(machine, now);
        return now;
    }
    host_.pump();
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

void Pacer::sleepUntil(Machine& machine, std::optional<ProgramTime> wake) {
    host_.sleepUntil(wake ? std::optional(anchor_.hostFor(*wake)) : std::nullopt);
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

void Pacer::show(Machine& machine, ProgramTime host) {
    if (host_.keepUp(machine, true)) shownFrame_ = frameOf(host);
    shownChange_ = machine.display().changeCount();
}

ProgramTime Pacer::held(Machine& machine, ProgramTime now, ProgramTime reached) {
    const auto at = observer_ ? observer_->hold(machine, now, reached) : std::nullopt;
    if (!at) return reached;
    anchor_.set(*at, host_.now());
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
