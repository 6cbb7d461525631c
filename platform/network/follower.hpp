#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/clock/clock_anchor.hpp"
#include "platform/machine/machine.hpp"
#include "platform/network/protocol.hpp"
#include "platform/pacing/pacer.hpp"

namespace quatro {

// The host's stream as it comes in, filled from the link's thread and taken
// by the partner's game. Thread-safe.
class StreamInbox {
public:
    // Called on each change, from the link's thread: wakes the game's wait.
    explicit StreamInbox(std::function<void()> wake = {}) : wake_(std::move(wake)) {}
    void setWake(std::function<void()> wake);

    // Throws LinkError when the stream breaks its order: a start that is not
    // first, keys or progress before it or going back in time.
    void add(const StreamMessage& message);
    // The link has ended, for the reason given (the host's, or the network's).
    void end(const std::string& why);

    // Waits at most `longest` for the stream's start; nullopt when it has not
    // come (or the link ended, see ended()).
    std::optional<double> waitForStart(ProgramTime longest);

    struct Taken {
        std::vector<StreamKeys> keys;  // in order
        ProgramTime reached = 0;       // every key up to here has come
        std::optional<std::string> ended;
    };
    // What has come since the last take, and how far the stream reaches.
    Taken take();

private:
    std::function<void()> wake_;
    std::mutex mutex_;
    std::condition_variable started_;
    std::optional<double> start_;
    Taken waiting_;
};

// What the partner's screen says once the link to the host has ended (UTF-8).
inline constexpr std::string_view linkEndedNotice = "A liga\u00e7\u00e3o terminou";
// The partner's status when the link to the host has ended.
constexpr int linkEndedStatus = 3;
// The partner's last picture, kept once the link has ended: the screen as it
// was, with the notice across its last row.
Display linkEndedScreen(const Display& screen);

// Thrown from the partner's wait when the link has ended and the game cannot
// go on: the reason, as the host or the network gave it.
struct LinkEnded : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The one wait of the partner's copy of the game: a live replay of the
// host's stream. Each key is typed in the first wait that reaches its program
// time, as a replay of a recording types it; no wait goes past the time the
// host has announced, and none sleeps otherwise, so that the partner follows
// the host a moment behind, and catches up at once when it has fallen behind
// (joining a game already going on). Its screen is shown once a display
// frame, and before each wait for the host.
class Follower {
public:
    Follower(PacedHost& host, StreamInbox& inbox);

    void keepPace(Machine& machine, ProgramTime now);
    // Lasts until the next key of the stream, or as far as the host has come.
    ProgramTime waitForKey(Machine& machine, ProgramTime now);
    // Each poll in turn, as far as the host has come.
    ProgramTime waitIdle(Machine& machine, ProgramTime now) {
        keepPace(machine, now);
        return now;
    }
    // The partner's F12: taken at its next wait.
    void screenshot() { screenshot_ = true; }
    // Which host time the program time that sounds now stands for: a little
    // behind what the game has reached, so that its sound is queued before it plays.
    const ClockAnchor& clock() const { return anchor_; }

private:
    void take();
    // Waits once for the host, the game at `at`: the screen shown, then
    // asleep until the link wakes it. The sound plays on meanwhile: the game
    // may wait for a key while its music plays.
    void awaitHost(Machine& machine, ProgramTime at);
    // Shows the screen and takes in events once a display frame.
    void keepUp(Machine& machine);
    void followSound(ProgramTime at);
    // The screenshot asked for, if any, of the screen as it is at `at`.
    void shoot(Machine& machine, ProgramTime at);

    PacedHost& host_;
    StreamInbox& inbox_;
    std::deque<StreamKeys> pending_;
    ProgramTime reached_ = 0;
    std::optional<std::string> ended_;
    bool screenshot_ = false;
    ProgramTime nextFrame_ = 0;  // host time
    ClockAnchor anchor_;
};

}  // namespace quatro
