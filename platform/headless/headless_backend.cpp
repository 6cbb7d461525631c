#include "platform/headless/headless_backend.hpp"

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <utility>

#include "platform/capture/png_file.hpp"
#include "platform/headless/wav_file.hpp"
#include "platform/host/host.hpp"
#include "platform/signals/stop_signals.hpp"
#include "platform/speaker/square_wave.hpp"

namespace quatro {

namespace {

// How often the sound is recorded and the schedule trimmed.
constexpr ProgramTime keepUpEvery = nanosecondsPerSecond;

// The file, once it is known to hold a run of `longest`.
const std::filesystem::path& fileFor(const std::filesystem::path& file, ProgramTime longest) {
    if (samplesIn(longest, SoundRecording::sampleRate) > WavWriter::mostSamples) {
        throw std::runtime_error(file.string() + ": the run's sound is too long for a WAV file (over 13 hours)");
    }
    return file;
}

}  // namespace

std::string screenText(const Display& display) {
    std::string text = "--- screen\n";
    for (int row = 1; row <= Display::textRows; ++row) text += shownRow(display, row) + '\n';
    return text;
}

// fileFor checks the length before the writer is given the file, so a run that is too long throws
// with nothing created.
SoundRecording::SoundRecording(const std::filesystem::path& file, ProgramTime longest, bool speakerFilter)
    : wave_(sampleRate, speakerFilter), writer_(fileFor(file, longest), sampleRate) {}

void SoundRecording::record(const Speaker& speaker, ProgramTime until) {
    writeUntil(speaker, samplesIn(until - wave_.lookahead(), SoundRecording::sampleRate));
}

// `wanted` is a total from the start of the recording, not a number to add: with 0 written and
// 100000 wanted, it renders 65536 and then 34464.
void SoundRecording::writeUntil(const Speaker& speaker, std::int64_t wanted) {
    // In pieces, so that a long wait does not gather its samples all at once.
    constexpr std::int64_t piece = 65536;
    std::vector<std::int16_t> samples;
    while (written_ < wanted) {
        samples.resize(static_cast<std::size_t>(std::min(piece, wanted - written_)));
        wave_.render(speaker, samples);
        writer_.append(samples);
        written_ += std::ssize(samples);
    }
}

void SoundRecording::finish(const Speaker& speaker, ProgramTime end) {
    writeUntil(speaker, samplesIn(end, SoundRecording::sampleRate));
    writer_.finish();
}

HeadlessBackend::HeadlessBackend(std::vector<ScriptCommand> commands, std::ostream& out)
    : commands_(std::move(commands)), out_(out) {}

void HeadlessBackend::recordSound(const std::filesystem::path& audioFile, bool speakerFilter) {
    // The run ends within an operation of its last wait.
    ProgramTime waits = 0;
    for (const ScriptCommand& command : commands_) waits += command.duration;
    recording_.emplace(audioFile, waits, speakerFilter);
}

void HeadlessBackend::keepPace(Machine& machine, ProgramTime now) {
    stopIfSignalled();
    keepUp(machine.speaker(), now);
    runDue(machine, now);
}

ProgramTime HeadlessBackend::waitForKey(Machine& machine, ProgramTime now) {
    // Jumps straight to the end of the wait, so keepPace runs the next commands at once, perhaps
    // typing the key that is awaited.
    now = std::max(now, deadline_);
    keepPace(machine, now);
    return now;
}

void HeadlessBackend::keepUp(Speaker& speaker, ProgramTime now) {
    if (now < nextKeepUp_) return;
    nextKeepUp_ = now + keepUpEvery;
    if (recording_) recording_->record(speaker, now);
    // While recording, what follows the cursor is still to be rendered, so only what lies before
    // it may go.
    speaker.forget(recording_ ? recording_->cursor() : now);
}

void HeadlessBackend::finishSound(const Speaker& speaker, ProgramTime end) {
    if (recording_) recording_->finish(speaker, end);
}

void HeadlessBackend::runDue(Machine& machine, ProgramTime now) {
    // Noted before the loop can throw, since runHeadless needs it to place the end of the sound.
    reached_ = std::max(reached_, now);
    while (now >= deadline_) {
        // The script ends only once its last wait has passed; with no wait in it, that is at time
        // 0, before the game starts.
        if (next_ == commands_.size()) throw ProgramExit{0};
        const ScriptCommand& command = commands_[next_++];
        switch (command.kind) {
            case ScriptCommand::Kind::keys:
                for (const auto& key : command.keys) machine.typeKey(key);
                break;
            case ScriptCommand::Kind::tap: machine.typeKeys(machine.touch().keysAt(command.x, command.y)); break;
            case ScriptCommand::Kind::press: machine.typeKeys(machine.touch().pressKey(command.label)); break;
            case ScriptCommand::Kind::wait:
                // From the previous deadline, not from `now`, which may lie an
                // operation past it: the overshoots would add up.
                deadline_ += command.duration;
                break;
            case ScriptCommand::Kind::shot:
            case ScriptCommand::Kind::text: output(command, machine.display()); break;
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
        writeScreenPng(display, pathFromUtf8(command.file));
    }
}

int runHeadless(const HeadlessOptions& options, std::string_view scriptText, const std::function<void(Machine&)>& game,
                std::ostream& out, std::ostream& err) {
    Script script;
    try {
        script = parseScript(scriptText);
    } catch (const ScriptError& error) {
        err << "quatro: " << error.what() << '\n';
        return 2;
    }
    // A picture that cannot be read or written, or a sound file that cannot
    // be written, ends the run with its message.
    Machine::Options machineOptions = options.machine;
    if (script.startTimeOfDay && !options.startTimeFixed) machineOptions.startTimeOfDay = *script.startTimeOfDay;
    try {
        HeadlessBackend backend(std::move(script.commands), out);
        Machine machine(backend, machineOptions);
        if (options.check) options.check(machine);
        if (!options.audioFile.empty()) backend.recordSound(options.audioFile, options.speakerFilter);
        int status = 0;
        try {
            // The commands before the first wait act before the game starts.
            backend.keepPace(machine, 0);
            game(machine);
            backend.finish(machine);
        } catch (const ProgramExit& exit) {
            status = exit.status;
        }
        backend.finishSound(machine.speaker(), std::max(machine.now(), backend.reached()));
        return status;
    } catch (const OutputStopped&) {
        // A stream that waited for its reader until the stop: what it took stays taken.
        return stoppedStatus();
    } catch (const std::runtime_error& error) {
        err << "quatro: " << error.what() << '\n';
        return 1;
    }
}

}  // namespace quatro
