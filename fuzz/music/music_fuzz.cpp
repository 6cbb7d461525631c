// The music macro reader on any text: the macros (one a line) are read one
// after another, each from the settings the one before it left. Settings stay
// in their ranges, every note has a pitch and a length the speaker can play,
// and reading two macros joined by ";" is reading one and then the other.
// Then the speaker plays them as the game does, at a speed the input chooses:
// the clock never runs backwards, the queue holds no more than it may, the
// schedule is a run of spans in order, and it renders to samples.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <fuzzer/FuzzedDataProvider.h>

#include "fuzz/check.hpp"
#include "platform/speaker/music_macro.hpp"
#include "platform/speaker/speaker.hpp"
#include "platform/speaker/square_wave.hpp"

namespace {

using namespace quatro;

void checkSettings(const MacroSettings& s) {
    FUZZ_CHECK(s.tempo >= 32 && s.tempo <= 255, "a tempo");
    FUZZ_CHECK(s.length >= 1 && s.length <= 64, "a default length");
    FUZZ_CHECK(s.octave >= 0 && s.octave <= 6, "an octave");
    FUZZ_CHECK(s.articulationEighths >= 6 && s.articulationEighths <= 8, "an articulation");
}

void checkNote(const MacroNote& note) {
    // From C flat of octave 0 to B sharp of octave 6; lengths from a 64th at
    // tempo 255 to a whole note at 32 with 16 dots.
    FUZZ_CHECK(note.frequencyHz == 0 || (note.frequencyHz > 61 && note.frequencyHz < 8373), "a pitch");
    FUZZ_CHECK(note.durationSeconds > 0.0147 && note.durationSeconds < 4927, "a length");
    FUZZ_CHECK(note.soundingEighths >= 6 && note.soundingEighths <= 8, "a sounding part");
    FUZZ_CHECK(note.frequencyHz > 0 || note.soundingEighths == 8, "a rest held whole");
}

std::vector<std::string_view> lines(std::string_view text) {
    std::vector<std::string_view> result;
    for (std::size_t start = 0; start <= text.size();) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        result.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return result;
}

void read(const std::vector<std::string_view>& macros) {
    MacroSettings settings;
    for (std::size_t i = 0; i < macros.size(); ++i) {
        const MacroReading reading = readMacro(macros[i], settings);
        FUZZ_CHECK(reading.notes.size() <= macros[i].size(), "more notes than characters");
        for (const MacroNote& note : reading.notes) {
            checkNote(note);
        }
        checkSettings(reading.settings);
        if (i + 1 < macros.size()) {
            const MacroReading next = readMacro(macros[i + 1], reading.settings);
            MacroReading joined = readMacro(std::string(macros[i]) + ";" + std::string(macros[i + 1]), settings);
            std::vector<MacroNote> apart = reading.notes;
            apart.insert(apart.end(), next.notes.begin(), next.notes.end());
            FUZZ_CHECK(joined.notes == apart && joined.settings == next.settings, "a join reads otherwise");
        }
        settings = reading.settings;
    }
}

void play(const std::vector<std::string_view>& macros, double speed) {
    Speaker speaker(speed);
    ProgramTime now = 0;
    const Speaker::Wait wait = [&now](ProgramTime until) {
        FUZZ_CHECK(until >= now, "a wait into the past");
        now = until;
        return now;
    };
    for (const std::string_view macro : macros) {
        const ProgramTime before = now;
        now = speaker.playMusic(macro, now, wait);
        FUZZ_CHECK(now >= before, "playing ran the clock backwards");
        FUZZ_CHECK(speaker.queuedNotes(now) <= Speaker::queueCapacity, "the queue holds more than it may");
        now += milliseconds(10);  // the game's work between two macros
    }

    const ProgramTime until = speaker.scheduledUntil();
    FUZZ_CHECK(until >= 0, "the schedule ends after it starts");
    ProgramTime at = 0;
    for (const ToneSpan& span : speaker.spans(0, until)) {
        FUZZ_CHECK(span.start == at && span.end > span.start, "the spans follow each other");
        FUZZ_CHECK(std::isfinite(span.frequencyHz) && span.frequencyHz >= 0, "a frequency");
        at = span.end;
    }
    SquareWave wave(8000);
    std::vector<std::int16_t> samples(4096);
    wave.render(speaker, samples);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    constexpr double speeds[] = {1, 0.01, 0.5, 1000};
    const double speed = speeds[input.ConsumeIntegralInRange<std::size_t>(0, 3)];
    const std::string text = input.ConsumeRemainingBytesAsString();
    const std::vector<std::string_view> macros = lines(text);
    read(macros);
    play(macros, speed);
    return 0;
}
