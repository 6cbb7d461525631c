// The music as a listener hears it: the whole game runs under a script with
// its sound captured to a WAV file, and the recording is measured note by note.

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include <gtest/gtest.h>

#include "platform/headless/headless_backend.hpp"
#include "platform/host/host.hpp"
#include "screens/flow.hpp"
#include "sound/tests/expected_music.hpp"
#include "testing/file_bytes.hpp"

namespace quatro {
namespace {

using test_support::ExpectedNote;

// A 16-bit mono PCM recording.
struct Recording {
    int sampleRate = 0;
    std::vector<std::int16_t> samples;

    std::size_t at(double seconds) const {
        return std::min(samples.size(), static_cast<std::size_t>(std::max(0.0, seconds) * sampleRate));
    }
    double seconds(std::size_t sample) const { return static_cast<double>(sample) / sampleRate; }

    // Whether the speaker sounds anywhere in [from, to): the square wave
    // swings far from zero, silence stays at it.
    bool sounds(double from, double to) const {
        for (std::size_t i = at(from); i < at(to); ++i)
            if (std::abs(samples[i]) > 4000) return true;
        return false;
    }

    // The frequency over [from, to), from the first and last rising edge in it;
    // 0 where fewer than two edges fall in it.
    double frequency(double from, double to) const {
        std::size_t first = 0;
        std::size_t last = 0;
        int edges = 0;
        for (std::size_t i = std::max<std::size_t>(at(from), 1); i < at(to); ++i) {
            if (samples[i - 1] < 0 && samples[i] >= 0) {
                if (edges++ == 0) first = i;
                last = i;
            }
        }
        return edges < 2 ? 0 : (edges - 1) * static_cast<double>(sampleRate) / static_cast<double>(last - first);
    }

    // The starts of the sounds that follow at least `gap` seconds of silence.
    std::vector<double> onsetsAfterSilence(double gap) const {
        std::vector<double> onsets;
        std::size_t quietSince = 0;
        for (std::size_t i = 0; i < samples.size(); ++i) {
            if (std::abs(samples[i]) <= 4000) continue;
            if (seconds(i - quietSince) >= gap || onsets.empty()) onsets.push_back(seconds(i));
            quietSince = i + 1;
        }
        return onsets;
    }
};

Recording readWav(const std::filesystem::path& file) {
    const std::string bytes = test_support::fileBytes(file);
    Recording recording;
    if (bytes.size() < 12 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 4, "WAVE") != 0) {
        ADD_FAILURE() << file << " is not a WAV file";
        return recording;
    }
    for (std::size_t chunk = 12; chunk + 8 <= bytes.size();) {
        const std::uint32_t size = test_support::littleEndian(bytes, chunk + 4, 4);
        if (bytes.compare(chunk, 4, "fmt ") == 0) {
            EXPECT_EQ(test_support::littleEndian(bytes, chunk + 8, 2), 1u) << "PCM";
            EXPECT_EQ(test_support::littleEndian(bytes, chunk + 10, 2), 1u) << "mono";
            EXPECT_EQ(test_support::littleEndian(bytes, chunk + 22, 2), 16u) << "16-bit";
            recording.sampleRate = static_cast<int>(test_support::littleEndian(bytes, chunk + 12, 4));
        } else if (bytes.compare(chunk, 4, "data") == 0) {
            for (std::size_t i = chunk + 8; i + 1 < chunk + 8 + size && i + 1 < bytes.size(); i += 2)
                recording.samples.push_back(static_cast<std::int16_t>(test_support::littleEndian(bytes, i, 2)));
        }
        chunk += 8 + size + (size & 1);
    }
    return recording;
}

// The whole game under `script`, its sound captured.
Recording capture(const std::string& script) {
    const std::filesystem::path self = programFile("");
    HeadlessOptions options;
    options.machine.pictureDirectories = {self.parent_path(), self.parent_path().parent_path().parent_path()};
    options.audioFile =
        std::filesystem::temp_directory_path() / ("quatro-capture-" + std::to_string(getpid()) + ".wav");
    std::ostringstream out;
    std::ostringstream err;
    const int status = runHeadless(options, script, runProgram, out, err);
    EXPECT_EQ(status, 0) << err.str();
    Recording recording = readWav(options.audioFile);
    std::filesystem::remove(options.audioFile);
    return recording;
}

// Checks each note from `start` on: its pitch over the middle of the note;
// near its end, silence when played normally, still sound when legato; rests
// silent throughout. Returns the end of the last note.
double expectHeard(const Recording& recording, double start, const std::vector<ExpectedNote>& notes, double tempo,
                   const std::string& what) {
    double t = start;
    int index = 0;
    for (const ExpectedNote& note : notes) {
        ++index;
        const double seconds = test_support::noteSeconds(note, tempo);
        SCOPED_TRACE(what + " note " + std::to_string(index) + " at " + std::to_string(t) + " s");
        if (note.pitch.empty()) {
            EXPECT_FALSE(recording.sounds(t + 0.02 * seconds, t + 0.98 * seconds)) << "a rest is silent";
        } else {
            const double pitch = test_support::noteFrequency(note);
            EXPECT_NEAR(recording.frequency(t + 0.1 * seconds, t + 0.7 * seconds), pitch, pitch * 0.01);
            EXPECT_EQ(recording.sounds(t + 0.9 * seconds, t + 0.98 * seconds), !note.normal)
                << (note.normal ? "played normally, the note ends early" : "legato, the note sounds to its end");
        }
        t += seconds;
    }
    return t;
}

TEST(SoundCapture, TitleThemeCyclesItsThreePartsAtTempo200Legato) {
    const Recording recording = capture("wait 27\n");
    ASSERT_GT(recording.sampleRate, 0) << "a WAV file was written";
    const std::vector<double> onsets = recording.onsetsAfterSilence(1.0);
    ASSERT_FALSE(onsets.empty()) << "the title plays its theme";
    double t = onsets.front();
    t = expectHeard(recording, t, test_support::themePart1Notes(), 200, "part 1");
    t = expectHeard(recording, t, test_support::themePart2Notes(), 200, "part 2");
    t = expectHeard(recording, t, test_support::themePart3Notes(), 200, "part 3");
    expectHeard(recording, t, test_support::themePart1Notes(), 200, "part 1 again");
}

TEST(SoundCapture, ClosingTuneAfterAGameWithoutTheTheme) {
    // A key during the banner ends the title before the theme starts, so the
    // closing tune plays with the speaker's first articulation, normal.
    // Two players; player 1 drops four in column 1 while player 2 plays column 2.
    const Recording recording = capture(
        "wait 1\nkeys x\nwait 4\nkeys 2\nwait 0.5\nkeys 1\nwait 0.5\n"
        "keys {Return}{Return}1{Return}\nwait 0.5\n"
        "keys {Return}{Space}{Return}{Return}{Space}{Return}{Return}{Space}{Return}{Return}\nwait 8\n"
        "keys {Space}\nwait 12\n");
    ASSERT_GT(recording.sampleRate, 0) << "a WAV file was written";
    const std::vector<double> onsets = recording.onsetsAfterSilence(0.5);
    ASSERT_GE(onsets.size(), 3u) << "the menu's tone, the end-of-game beep, then the tune";
    const double start = onsets.back();
    const double firstPitch = recording.frequency(start + 0.01, start + 0.06);
    const char tune = std::abs(firstPitch - test_support::noteFrequency({"G", 4, 19, 0, true})) < 5 ? 'A' : 'B';
    expectHeard(recording, start, test_support::closingTuneNotes(tune, true), 125, std::string("closing tune ") + tune);
}

}  // namespace
}  // namespace quatro
