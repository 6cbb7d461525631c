#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/keyboard/keyboard.hpp"
#include "platform/machine/backend.hpp"
#include "platform/machine/machine.hpp"
#include "screens/session.hpp"

namespace quatro::test_support {

// Keys as the keyboard delivers them.
inline const std::string enterKey(1, key::enter);
inline const std::string escapeKey(1, key::escape);
inline const std::string spaceKey(1, key::space);
inline const std::string backspaceKey(1, key::backspace);

// Runs a screen on the program clock as fast as it goes: types each key once
// the clock has reached its time, lets a wait for a key pass in steps of
// 10 ms, and ends the run (ProgramExit) once the clock passes `stopAt`.
class ScriptedBackend : public Backend {
public:
    explicit ScriptedBackend(ProgramTime stopAt) : stopAt_(stopAt) {}

    void setStopAt(ProgramTime stopAt) { stopAt_ = stopAt; }
    void keyAt(ProgramTime at, std::string key) { keys_.emplace_back(at, std::move(key)); }

    void keepPace(Machine& machine, ProgramTime now) override { atWait(machine, now); }
    ProgramTime waitForKey(Machine& machine, ProgramTime now) override {
        atWait(machine, now + milliseconds(10));
        return now + milliseconds(10);
    }

    // Looks at the machine at each wait, as a person would between frames.
    std::function<void(Machine&)> onWait;

private:
    void atWait(Machine& machine, ProgramTime now) {
        while (next_ < keys_.size() && keys_[next_].first <= now) machine.typeKey(keys_[next_++].second);
        if (now > stopAt_) throw ProgramExit{0};
        if (onWait) onWait(machine);
    }

    ProgramTime stopAt_;
    std::vector<std::pair<ProgramTime, std::string>> keys_;
    std::size_t next_ = 0;
};

// Runs `screen` with `keys` typed ahead, stopped `stopAfter` from now;
// nothing when it was stopped before the screen ended.
inline std::optional<Screen> runScreen(Screen (*screen)(Session&), Session& session, ScriptedBackend& backend,
                                       const std::vector<std::string>& keys, ProgramTime stopAfter) {
    backend.setStopAt(session.machine.now() + stopAfter);
    for (const std::string& key : keys) backend.keyAt(session.machine.now(), key);
    try {
        return screen(session);
    } catch (const ProgramExit&) {
        return std::nullopt;
    }
}

}  // namespace quatro::test_support
