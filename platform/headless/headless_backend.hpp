#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/display/display.hpp"
#include "platform/headless/wav_file.hpp"
#include "platform/machine/backend.hpp"
#include "platform/machine/machine.hpp"
#include "platform/script/script.hpp"
#include "platform/speaker/square_wave.hpp"

namespace quatro {

struct HeadlessOptions {
    Machine::Options machine;
    std::filesystem::path audioFile;  // empty: no WAV file
    bool speakerFilter = false;       // the WAV file as from a small speaker in its case
    // What can stop the game before it starts (its pictures): run on the
    // machine before any file is opened. Throws std::runtime_error.
    std::function<void(Machine&)> check;
    // The start time was given (--time): a script's time line does not change it.
    bool startTimeFixed = false;
};

// The screen's text grid: a line "--- screen", then one line for each of the
// 25 text rows, each as wide as the mode's text columns. A blank cell is a
// space, a cell showing one character of the font that character (UTF-8),
// anything else "#".
std::string screenText(const Display& display);

// The speaker's sound rendered as the run goes and streamed to a WAV file,
// so that neither the samples nor the speaker's schedule pile up.
class SoundRecording {
public:
    static constexpr int sampleRate = 44100;

    // Creates the file for a run of at most `longest` on the program clock;
    // throws std::runtime_error naming it when it cannot be written or the
    // run would be too long for it (and then creates nothing).
    SoundRecording(const std::filesystem::path& file, ProgramTime longest, bool speakerFilter = false);
    // Writes the samples that have wholly passed by `until` and that the
    // wave's look ahead does not carry past it: what sounds before the
    // present never changes.
    void record(const Speaker& speaker, ProgramTime until);
    // Where the samples written end: the speaker must keep what follows.
    ProgramTime cursor() const { return wave_.cursor(); }
    // Writes the rest up to `end` and completes the file.
    void finish(const Speaker& speaker, ProgramTime end);

private:
    void writeUntil(const Speaker& speaker, std::int64_t samples);

    SquareWave wave_;
    WavWriter writer_;
    std::int64_t written_ = 0;
};

// No window and no audio device: the script drives the run. The clock of
// work runs as fast as the host allows; the script's commands run when the
// program clock reaches the end of the wait before them. Each wait ends at
// the end of the one before plus its length, so a command runs at the sum of
// the waits before it (within the one operation that passes it).
class HeadlessBackend : public Backend {
public:
    HeadlessBackend(std::vector<ScriptCommand> commands, std::ostream& out);

    // Records the sound from here on to the file (see SoundRecording),
    // through the speaker filter if asked.
    void recordSound(const std::filesystem::path& audioFile, bool speakerFilter = false);
    // Each throws ProgramExit{0} when the script has ended, or as
    // stopIfSignalled does when the program is asked to stop.
    void keepPace(Machine& machine, ProgramTime now) override;
    // Nobody is there to type: lasts to the end of the script's wait.
    ProgramTime waitForKey(Machine& machine, ProgramTime now) override;
    // Once the game has ended itself: the rest of the script's shots and text
    // grids, of the final screen; waits and keys have nothing left to act on.
    void finish(const Machine& machine);
    // The latest program time the script has seen; the run may end inside a
    // wait, before the machine's clock has moved there.
    ProgramTime reached() const { return reached_; }
    // Once the run has ended at `end`: completes the audio file, if any.
    void finishSound(const Speaker& speaker, ProgramTime end);

private:
    // Every second of the program clock: records what has sounded and lets
    // the speaker forget what no one needs any more.
    void keepUp(Speaker& speaker, ProgramTime now);
    void runDue(Machine& machine, ProgramTime now);
    void output(const ScriptCommand& command, const Display& display);

    std::vector<ScriptCommand> commands_;
    std::size_t next_ = 0;
    ProgramTime deadline_ = 0;  // where the current wait ends
    ProgramTime reached_ = 0;
    ProgramTime nextKeepUp_ = 0;
    std::ostream& out_;
    std::optional<SoundRecording> recording_;
};

// Runs `game` on a headless machine under the script. Returns the exit
// status: 0 when the script or the game has ended, 2 (with a message naming
// the line, and nothing run) when the script has a bad line, 128 + n when
// signal n stopped it (its sound file finished; a stream, such as a pipe
// that nobody empties, given up where it waited), or the status of a
// ProgramExit thrown by the game; 1 with its message when the check fails,
// a picture cannot be read or written, or the sound file cannot be written
// or would be too long (only the sound file's temporary one is removed).
int runHeadless(const HeadlessOptions& options, std::string_view scriptText, const std::function<void(Machine&)>& game,
                std::ostream& out, std::ostream& err);

}  // namespace quatro
