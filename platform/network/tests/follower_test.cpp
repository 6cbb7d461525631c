#include "platform/network/follower.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "platform/files/whole_file.hpp"
#include "platform/headless/headless_backend.hpp"
#include "platform/script/script.hpp"
#include "screens/flow.hpp"
#include "testing/waits_backend.hpp"

namespace quatro {
namespace {

// A golden script, whose keys stand for what a host would stream.
Script goldenScript(const std::string& name) {
    const FileText text = readWholeFile(std::filesystem::path(QUATRO_SOURCE) / "tests/golden" / (name + ".script"));
    EXPECT_TRUE(text.text) << name;
    return parseScript(text.text.value_or(""));
}

// The host's stream of a script: its keys at the ends of the waits before
// them, and the host's time announced every frame in between.
std::vector<StreamMessage> streamOf(const Script& script) {
    std::vector<StreamMessage> stream{StreamStart{script.startTimeOfDay.value_or(0)}};
    constexpr ProgramTime frame = nanosecondsPerSecond / 60;
    ProgramTime at = 0;
    ProgramTime announced = 0;
    for (const ScriptCommand& command : script.commands) {
        if (command.kind == ScriptCommand::Kind::wait) {
            at += command.duration;
            for (; announced + frame < at; announced += frame) stream.push_back(StreamProgress{announced + frame});
        } else if (command.kind == ScriptCommand::Kind::keys) {
            stream.push_back(StreamKeys{at, command.keys});
        }
    }
    stream.push_back(StreamProgress{at});
    return stream;
}

// The partner's host, on a clock of its own that moves only as it sleeps;
// with `trickle`, each sleep is when the next message of the stream comes.
class FakeHost : public PacedHost {
public:
    FakeHost(StreamInbox& inbox, std::vector<StreamMessage> stream, bool trickle)
        : inbox_(inbox), stream_(std::move(stream)), trickle_(trickle) {
        if (!trickle_) {
            while (next_ < stream_.size()) inbox_.add(stream_[next_++]);
            inbox_.end("the host ended the game");
        } else {
            inbox_.add(stream_[next_++]);
        }
    }
    ProgramTime now() const override { return now_; }
    void pump() override {}
    void sleepUntil(std::optional<ProgramTime> until) override {
        now_ = std::max(now_ + 1, until.value_or(now_ + 1));
        ++sleeps;
        if (!trickle_) return;
        if (next_ < stream_.size()) {
            inbox_.add(stream_[next_++]);
        } else {
            inbox_.end("the host ended the game");
        }
    }
    bool keepUp(Machine&, bool) override {
        if (sound) sounded.push_back(sound->programFor(now_));
        return false;
    }

    int sleeps = 0;
    // The program time that sounds at each keepUp, by this clock.
    const ClockAnchor* sound = nullptr;
    std::vector<ProgramTime> sounded;

private:
    StreamInbox& inbox_;
    std::vector<StreamMessage> stream_;
    std::size_t next_ = 0;
    bool trickle_;
    ProgramTime now_ = 0;
};

using FollowingBackend = test_support::WaitsBackend<Follower>;

Machine::Options pictures(double startTimeOfDay) { return {startTimeOfDay, 1, {QUATRO_PICTURES}}; }

// The screen the script's run ends on, headless.
std::string headlessEnd(const std::string& scriptName) {
    const FileText text =
        readWholeFile(std::filesystem::path(QUATRO_SOURCE) / "tests/golden" / (scriptName + ".script"));
    std::ostringstream out;
    std::ostringstream err;
    HeadlessOptions options{pictures(0), {}, false, {}, false};
    // Its screens and text alone: no shot written.
    const std::string whole = text.text.value_or("");
    std::string script;
    for (std::string_view rest = whole; !rest.empty();) {
        const std::string_view line = rest.substr(0, std::min(rest.find('\n'), rest.size() - 1) + 1);
        rest.remove_prefix(line.size());
        if (!line.starts_with("shot ")) script += line;
    }
    EXPECT_EQ(runHeadless(options, script + "\ntext\n", runProgram, out, err), 0) << err.str();
    const std::string all = out.str();
    return all.substr(all.rfind("--- screen"));
}

// The partner's copy of the game, run from the stream of a script until the
// stream ends, shows what the script's headless run shows at its end: each
// key reached it at the point of the game where it reached the host's.
TEST(Follower, FollowsTheStreamAsAReplayOfItsRecording) {
    for (const std::string name : {"two_player_win", "one_player_game", "title_and_menu"}) {
        for (const bool trickle : {false, true}) {
            SCOPED_TRACE(name + (trickle ? ", as it comes" : ", all at once"));
            const Script script = goldenScript(name);
            StreamInbox inbox;
            FakeHost host(inbox, streamOf(script), trickle);
            Follower follower(host, inbox);
            FollowingBackend backend(follower);
            Machine machine(backend, pictures(*inbox.waitForStart(0)));
            try {
                runProgram(machine);  // the game may end itself, as the host's did
            } catch (const LinkEnded&) {
                // the stream ended first
            }
            EXPECT_EQ(screenText(machine.display()), headlessEnd(name));
            // The whole stream at once is caught up without a wait for the host.
            if (!trickle) {
                EXPECT_EQ(host.sleeps, 0);
            }
        }
    }
}

// The partner's sound follows its game a moment behind, and never goes back
// in time, even while the host's stream comes more slowly than real time:
// a sound played again would be heard twice.
TEST(Follower, ItsSoundNeverGoesBack) {
    const Script script = goldenScript("two_player_win");
    StreamInbox inbox;
    FakeHost host(inbox, streamOf(script), true);
    Follower follower(host, inbox);
    host.sound = &follower.clock();
    FollowingBackend backend(follower);
    Machine machine(backend, pictures(*inbox.waitForStart(0)));
    try {
        runProgram(machine);
    } catch (const LinkEnded&) {
        // the stream ended first
    }
    ASSERT_GT(host.sounded.size(), 100u);
    EXPECT_TRUE(std::is_sorted(host.sounded.begin(), host.sounded.end()));
}

// The stream is refused when out of order: the partner could not follow it.
// Keys may come twice at one time (a screenshot between them on the host).
TEST(StreamInbox, RefusesAStreamOutOfOrder) {
    const std::vector<std::vector<StreamMessage>> cases = {
        {StreamProgress{1}},
        {StreamKeys{1, {"a"}}},
        {StreamStart{0}, StreamStart{0}},
        {StreamStart{0}, StreamProgress{10}, StreamProgress{9}},
        {StreamStart{0}, StreamProgress{10}, StreamKeys{10, {"a"}}},
        {StreamStart{0}, StreamKeys{10, {"a"}}, StreamKeys{9, {"b"}}},
    };
    StreamInbox twice;
    for (const StreamMessage& message : {StreamMessage{StreamStart{0}}, StreamMessage{StreamKeys{10, {"a"}}},
                                         StreamMessage{StreamKeys{10, {"b"}}}, StreamMessage{StreamProgress{10}}}) {
        twice.add(message);
    }
    EXPECT_EQ(twice.take().keys.size(), 2u);
    for (const auto& stream : cases) {
        StreamInbox inbox;
        for (std::size_t i = 0; i + 1 < stream.size(); ++i) inbox.add(stream[i]);
        EXPECT_THROW(inbox.add(stream.back()), LinkError) << stream.size();
    }
}

}  // namespace
}  // namespace quatro
