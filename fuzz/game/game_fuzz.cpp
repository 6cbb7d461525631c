// The whole game driven by any script through the headless backend, for at
// most two minutes of the program clock: the clock never runs backwards, the
// run ends within a few seconds of the script's last wait, and a refused
// script ends with status 2 and one line saying why.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <ostream>
#include <sstream>
#include <string_view>
#include <vector>

#include "fuzz/check.hpp"
#include "platform/headless/headless_backend.hpp"
#include "platform/machine/machine.hpp"
#include "platform/script/script.hpp"
#include "screens/flow.hpp"

namespace {

using namespace quatro;

constexpr ProgramTime longestRun = fromSeconds(120);
// The longest the game goes on past a deadline without waiting: a tone.
constexpr ProgramTime longestOperation = fromSeconds(5);

// The headless backend, watching the clock at every wait.
class WatchedBackend : public HeadlessBackend {
public:
    using HeadlessBackend::HeadlessBackend;

    void keepPace(Machine& machine, ProgramTime now) override {
        asked(machine, now);
        HeadlessBackend::keepPace(machine, now);
        latest_ = now;
    }
    ProgramTime waitForKey(Machine& machine, ProgramTime now) override {
        asked(machine, now);
        latest_ = HeadlessBackend::waitForKey(machine, now);
        FUZZ_CHECK(latest_ >= now, "the wait ran the clock backwards");
        return latest_;
    }

private:
    void asked(const Machine& machine, ProgramTime now) const {
        FUZZ_CHECK(now >= latest_, "the clock ran backwards");
        FUZZ_CHECK(machine.now() <= now, "the backend was asked to wait for the past");
    }

    ProgramTime latest_ = 0;
};

void refused(std::string_view script) {
    std::ostringstream out;
    std::ostringstream err;
    const int status = runHeadless({}, script, runProgram, out, err);
    const std::string message = err.str();
    FUZZ_CHECK(status == 2, "a refused script ends with status 2");
    FUZZ_CHECK(message.starts_with("quatro: script line "), "a refused script says why");
    FUZZ_CHECK(message.find('\n') == message.size() - 1, "in one line");
    FUZZ_CHECK(out.str().empty(), "nothing ran");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view script(reinterpret_cast<const char*>(data), size);
    Script read;
    try {
        read = parseScript(script);
    } catch (const ScriptError&) {
        refused(script);
        return 0;
    }
    ProgramTime waits = 0;
    std::vector<ScriptCommand>& commands = read.commands;
    for (ScriptCommand& command : commands) {
        waits += command.duration;
        if (command.kind == ScriptCommand::Kind::shot) command.file = "/dev/null";  // write nothing anywhere
    }
    if (waits > longestRun) return -1;  // not worth keeping: too slow to run

    std::ostream nowhere(nullptr);
    WatchedBackend backend(std::move(commands), nowhere);
    Machine machine(backend, {read.startTimeOfDay.value_or(0), 1, {QUATRO_PICTURES}});
    try {
        backend.keepPace(machine, 0);
        runProgram(machine);
        backend.finish(machine);
    } catch (const ProgramExit& exit) {
        FUZZ_CHECK(exit.status == 0, "a script that ends ends the run with status 0");
    }
    FUZZ_CHECK(machine.now() <= waits + longestOperation, "the run went on past the script's waits");
    return 0;
}
