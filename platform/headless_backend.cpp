#include "platform/headless_backend.hpp"

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <utility>

#include "platform/codepage.hpp"
#include "platform/png_file.hpp"
#include "platform/speaker.hpp"

namespace quatro {

namespace {

constexpr int wavSampleRate = 44100;

// 16-bit samples: a WAV file's 32-bit sizes hold about 13.5 hours of them.
constexpr double longestWavSamples = (4294967295.0 - 36) / 2;

void writeAudio(const Speaker& speaker, ProgramTime end, const std::filesystem::path& file) {
    const double wanted = static_cast<double>(end) * wavSampleRate / nanosecondsPerSecond;
    if (wanted > longestWavSamples) {
        throw std::runtime_error(file.string() + ": the run's sound is too long for a WAV file (over 13 hours)");
    }
    const auto count = static_cast<std::size_t>(wanted);
    std::vector<std::int16_t> samples(count);
    SquareWave wave(wavSampleRate);
    wave.render(speaker, samples);
    writeWav(file.string(), samples, wavSampleRate);
}

}  // namespace

std::string screenText(const Display& display) {
    std::string text = "--- screen\n";
    for (int row = 1; row <= Display::textRows; ++row) {
        for (int column = 1; column <= display.textColumns(); ++column) {
            const int character = display.cellCharacter(row, column);
            text += character < 0 ? std::string("#") : cp860ToUtf8(std::string(1, static_cast<char>(character)));
        }
        text += '\n';
    }
    return text;
}

HeadlessBackend::HeadlessBackend(std::vector<ScriptCommand> commands, std::ostream& out)
    : commands_(std::move(commands)), out_(out) {}

ProgramTime HeadlessBackend::wait(Machine& machine, ProgramTime now, bool untilKey) {
    // Nobody is there to type: a wait for a key lasts to the end of the script's wait.
    if (untilKey) now = std::max(now, deadline_);
    runDue(machine, now);
    return now;
}

void HeadlessBackend::runDue(Machine& machine, ProgramTime now) {
    reached_ = std::max(reached_, now);
    while (now >= deadline_) {
        if (next_ == commands_.size()) throw ProgramExit{0};
        const ScriptCommand& command = commands_[next_++];
        switch (command.kind) {
            case ScriptCommand::Kind::keys:
                for (const auto& key : command.keys) machine.typeKey(key);
                break;
            case ScriptCommand::Kind::wait:
                // From the previous deadline, not from `now`, which may lie an
                // operation past it: the overshoots would add up.
                deadline_ += command.duration;
                break;
            case ScriptCommand::Kind::shot:
            case ScriptCommand::Kind::text:
                output(command, machine.display());
                break;
        }
    }
}

void HeadlessBackend::finish(const Machine& machine) {
    for (; next_ < commands_.size(); ++next_) {
        const ScriptCommand& command = commands_[next_];
        if (command.kind == ScriptCommand::Kind::shot || command.kind == ScriptCommand::Kind::text) {
            output(command, machine.display());
        }
    }
}

void HeadlessBackend::output(const ScriptCommand& command, const Display& display) {
    if (command.kind == ScriptCommand::Kind::text) {
        out_ << screenText(display) << std::flush;
    } else {
        writeScreenPng(display, command.file);
    }
}

int runHeadless(const HeadlessOptions& options, std::string_view scriptText,
                const std::function<void(Machine&)>& game, std::ostream& out, std::ostream& err) {
    std::vector<ScriptCommand> commands;
    try {
        commands = parseScript(scriptText);
    } catch (const ScriptError& error) {
        err << "quatro: " << error.what() << '\n';
        return 2;
    }
    HeadlessBackend backend(std::move(commands), out);
    Machine machine(backend, {options.startTimeOfDay, options.speed, options.pictureDirectories});
    // A picture that cannot be read or written, or a sound file that cannot
    // be written, ends the run with its message.
    const auto failed = [&err](const std::runtime_error& error) {
        err << "quatro: " << error.what() << '\n';
        return 1;
    };
    int status = 0;
    try {
        // The commands before the first wait act before the game starts.
        backend.wait(machine, 0, false);
        game(machine);
        backend.finish(machine);
    } catch (const ProgramExit& exit) {
        status = exit.status;
    } catch (const std::runtime_error& error) {
        status = failed(error);
    }
    if (!options.audioFile.empty()) {
        try {
            writeAudio(machine.speaker(), std::max(machine.now(), backend.reached()), options.audioFile);
        } catch (const std::runtime_error& error) {
            status = failed(error);
        }
    }
    return status;
}

}  // namespace quatro
