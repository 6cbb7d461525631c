#include "platform/network/follower.hpp"

#include <algorithm>
#include <utility>

#include "platform/codepage/codepage.hpp"

namespace quatro {

namespace {

// How far behind what the game has reached its sound plays: more than the
// host's frame between announcements, and more than a key takes to come
// from the host (a phone's wireless network, a browser's wake): while the
// host waits for a key, the sound plays on, and what the key sets off must
// be made before the sound reaches it.
constexpr ProgramTime soundBehind = milliseconds(100);
// The longest sleep while the host is awaited: the window's own matters are
// looked at in between.
constexpr ProgramTime hostAwaited = milliseconds(100);

}  // namespace

Display linkEndedScreen(const Display& screen) {
    Display shown = screen;
    const std::string notice = utf8ToCp860(" " + std::string(linkEndedNotice) + " ");
    shown.locateCursor(Display::textRows, 1 + (shown.textColumns() - static_cast<int>(notice.size())) / 2);
    shown.printText(notice, false);
    return shown;
}

void StreamInbox::setWake(std::function<void()> wake) {
    std::lock_guard lock(mutex_);
    wake_ = std::move(wake);
}

void StreamInbox::add(const StreamMessage& message) {
    // The wake is called outside the lock, from a copy: the window may set it
    // while the link's thread adds.
    std::function<void()> wake;
    {
        std::lock_guard lock(mutex_);
        if (const auto* start = std::get_if<StreamStart>(&message)) {
            if (start_) throw LinkError("a second start");
            start_ = start->timeOfDay;
            started_.notify_all();
        } else if (!start_) {
            throw LinkError("the stream before its start");
        } else if (const auto* keys = std::get_if<StreamKeys>(&message)) {
            // A key comes at a time no key could have been typed before: after every one announced.
            if (keys->at <= waiting_.reached) throw LinkError("keys back in time");
            waiting_.keys.push_back(*keys);
            waiting_.reached = keys->at - 1;
        } else {
            const ProgramTime at = std::get<StreamProgress>(message).at;
            if (at < waiting_.reached) throw LinkError("the stream back in time");
            waiting_.reached = at;
        }
        wake = wake_;
    }
    if (wake) wake();
}

void StreamInbox::end(const std::string& why) {
    std::function<void()> wake;
    {
        std::lock_guard lock(mutex_);
        if (!waiting_.ended) waiting_.ended = why;
        started_.notify_all();
        wake = wake_;
    }
    if (wake) wake();
}

std::optional<double> StreamInbox::waitForStart(ProgramTime longest) {
    std::unique_lock lock(mutex_);
    started_.wait_for(lock, std::chrono::nanoseconds(longest), [&] { return start_ || waiting_.ended; });
    return start_;
}

StreamInbox::Taken StreamInbox::take() {
    std::lock_guard lock(mutex_);
    Taken taken = std::move(waiting_);
    waiting_ = {};
    waiting_.reached = taken.reached;
    waiting_.ended = taken.ended;
    return taken;
}

Follower::Follower(PacedHost& host, StreamInbox& inbox) : host_(host), inbox_(inbox) {
    anchor_.set(-soundBehind, host_.now());
}

void Follower::take() {
    StreamInbox::Taken taken = inbox_.take();
    for (StreamKeys& keys : taken.keys) pending_.push_back(std::move(keys));
    reached_ = std::max(reached_, taken.reached);
    if (taken.ended) ended_ = taken.ended;
}

void Follower::keepPace(Machine& machine, ProgramTime now) {
    take();
    while (reached_ < now) awaitHost(machine, now);
    for (; !pending_.empty() && pending_.front().at <= now; pending_.pop_front()) {
        for (const std::string& key : pending_.front().keys) machine.typeKey(key);
    }
    shoot(machine, now);
    followSound(now);
    keepUp(machine);
}

ProgramTime Follower::waitForKey(Machine& machine, ProgramTime now) {
    for (;;) {
        take();
        ProgramTime until = reached_;
        if (!pending_.empty()) until = pending_.front().at;
        if (until > now) {
            keepPace(machine, until);
            return until;
        }
        awaitHost(machine, now);
    }
}

void Follower::awaitHost(Machine& machine, ProgramTime at) {
    if (ended_) throw LinkEnded(*ended_);
    host_.keepUp(machine, true);
    nextFrame_ = host_.now() + host_.frame();
    host_.pump();
    // Less while the host has sound to feed by hand.
    host_.sleepUntil(host_.now() + std::min(hostAwaited, host_.idleSleep(machine, at).value_or(hostAwaited)));
    shoot(machine, reached_);
    take();
}

void Follower::shoot(Machine& machine, ProgramTime at) {
    if (std::exchange(screenshot_, false)) host_.takeScreenshot(machine.display(), at);
}

void Follower::keepUp(Machine& machine) {
    const ProgramTime now = host_.now();
    if (now < nextFrame_) return;
    nextFrame_ = now + host_.frame();
    host_.pump();
    host_.keepUp(machine, true);
}

void Follower::followSound(ProgramTime at) {
    const ProgramTime now = host_.now();
    const ProgramTime sounding = anchor_.programFor(now);
    // Far behind (joining a game going on, or after a wait on the host): on
    // to a moment behind the game.
    if (sounding < at - 2 * soundBehind) anchor_.set(at - soundBehind, now);
    // Too close to the game, while the host's stream comes more slowly than
    // real time: the sound holds where it is until the game is ahead again.
    // Never back: what has sounded would sound twice.
    else if (sounding > at - soundBehind / 2) anchor_.set(sounding, now);
}

}  // namespace quatro
