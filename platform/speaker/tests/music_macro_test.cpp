#include "platform/speaker/music_macro.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

namespace quatro {

void PrintTo(const MacroNote& note, std::ostream* out) {
    *out << "{" << note.frequencyHz << " Hz, " << note.durationSeconds << " s, " << note.soundingEighths << "/8"
         << (note.background ? ", background" : "") << "}";
}

void PrintTo(const MacroSettings& s, std::ostream* out) {
    *out << "{T" << s.tempo << " L" << s.length << " O" << s.octave << " " << s.articulationEighths << "/8 "
         << (s.background ? "MB" : "MF") << "}";
}

namespace {

const double semitone = std::exp2(1.0 / 12);

// The pitch `semitones` above (or below) A of octave 2, which is 440 Hz.
double fromA2(int semitones) { return 440 * std::pow(semitone, semitones); }

MacroNote note(double hz, double seconds, int eighths = 7, bool background = false) {
    return {hz, seconds, eighths, background};
}
MacroNote rest(double seconds, bool background = false) { return {0, seconds, 8, background}; }

// Exact but for the pitch, which may differ in its last bits from the
// table's way of computing it.
bool same(const MacroNote& a, const MacroNote& b) {
    return std::abs(a.frequencyHz - b.frequencyHz) <= 1e-12 * b.frequencyHz && a.durationSeconds == b.durationSeconds &&
           a.soundingEighths == b.soundingEighths && a.background == b.background;
}

void expectNotes(const std::vector<MacroNote>& actual, const std::vector<MacroNote>& expected) {
    ASSERT_EQ(actual.size(), expected.size()) << testing::PrintToString(actual);
    for (std::size_t i = 0; i < actual.size(); ++i) {
        EXPECT_TRUE(same(actual[i], expected[i])) << "note " << i << ": " << testing::PrintToString(actual[i])
                                                  << ", expected " << testing::PrintToString(expected[i]);
    }
}

constexpr MacroSettings initial{};

struct ReadCase {
    std::string macro;
    std::vector<MacroNote> notes;
    MacroSettings after = initial;
    MacroSettings before = initial;
};

class ReadMacro : public testing::TestWithParam<ReadCase> {};

TEST_P(ReadMacro, GivesItsNotesAndTheSettingsItLeaves) {
    const ReadCase& c = GetParam();
    const MacroReading reading = readMacro(c.macro, c.before);
    expectNotes(reading.notes, c.notes);
    EXPECT_EQ(reading.settings, c.after);
}

// At the initial tempo 120 a quarter lasts half a second.
constexpr double quarter = 0.5;

INSTANTIATE_TEST_SUITE_P(
    Notes, ReadMacro,
    testing::Values(
        // octave 4 at the start, normal articulation, foreground
        ReadCase{"A", {note(1760, quarter)}}, ReadCase{"C", {note(fromA2(2 * 12 - 9), quarter)}},
        ReadCase{"O2A", {note(440, quarter)}, {120, 4, 2}}, ReadCase{"o2a", {note(440, quarter)}, {120, 4, 2}},
        ReadCase{"A+A#A-", {note(fromA2(25), quarter), note(fromA2(25), quarter), note(fromA2(23), quarter)}},
        // a sharp or flat crosses into the next octave
        ReadCase{"O2B+O3C-", {note(fromA2(3), quarter), note(fromA2(2), quarter)}, {120, 4, 3}},
        ReadCase{"N34N1N84", {note(440, quarter), note(fromA2(-33), quarter), note(fromA2(50), quarter)}},
        // lengths and dots: each dot adds half the length before it
        ReadCase{"C8", {note(fromA2(15), 0.25)}}, ReadCase{"L2C", {note(fromA2(15), 1.0)}, {120, 2}},
        ReadCase{"A.A8..", {note(1760, 0.75), note(1760, 0.5625)}}, ReadCase{"T200L8A", {note(1760, 0.15)}, {200, 8}},
        ReadCase{"T32A1", {note(1760, 7.5)}, {32}}, ReadCase{"T255A64", {note(1760, 240.0 / (255 * 64))}, {255}},
        // articulation, and the mode each note was read in
        ReadCase{"MLAMSAMNA", {note(1760, quarter, 8), note(1760, quarter, 6), note(1760, quarter, 7)}},
        ReadCase{"MBAMFA", {note(1760, quarter, 7, true), note(1760, quarter)}},
        ReadCase{"MB", {}, {120, 4, 4, 7, true}},
        // rests hold their whole length, take dots, and follow the mode
        ReadCase{"MSP4.N0MBP", {rest(0.75), rest(quarter), rest(quarter, true)}, {120, 4, 4, 6, true}},
        ReadCase{"P16", {rest(0.125)}}));

INSTANTIATE_TEST_SUITE_P(
    FromEarlierSettings, ReadMacro,
    testing::Values(ReadCase{"A", {note(880, 1.0, 6, true)}, {60, 4, 3, 6, true}, {60, 4, 3, 6, true}},
                    ReadCase{"<<A", {note(220, 2.0, 8)}, {60, 2, 1, 8}, {60, 2, 3, 8}},
                    ReadCase{">A", {note(fromA2(48), 2.0, 8)}, {60, 2, 6, 8}, {60, 2, 5, 8}},
                    ReadCase{"MNP", {rest(2.0, true)}, {60, 2, 3, 7, true}, {60, 2, 3, 8, true}}));

INSTANTIATE_TEST_SUITE_P(
    Malformed, ReadMacro,
    testing::Values(
        ReadCase{"", {}},
        ReadCase{"C D;E", {note(fromA2(15), quarter), note(fromA2(17), quarter), note(fromA2(19), quarter)}},
        ReadCase{"X!A&=+A", {note(1760, quarter), note(1760, quarter)}},
        ReadCase{std::string("\xff\x80\0A\x7f", 5), {note(1760, quarter)}},
        // commands without their numbers, or with numbers out of range, change nothing
        ReadCase{"TLON", {}}, ReadCase{"T31T256L0L65O7", {}}, ReadCase{"O-1A", {note(1760, quarter)}},
        ReadCase{"MQA", {note(1760, quarter)}}, ReadCase{"M", {}}, ReadCase{"N85N", {}},
        ReadCase{"A0A65", {note(1760, quarter), note(1760, quarter)}},
        // octaves stop at 0 and 6
        ReadCase{"O6>A", {note(fromA2(48), quarter)}, {120, 4, 6}},
        ReadCase{"O0<<A", {note(110, quarter)}, {120, 4, 0}},
        // a run of digits too long for any number is out of range, not an overflow
        ReadCase{"A999999999999999999999T9999999999", {note(1760, quarter)}},
        // at most 16 dots count: more are read and lengthen the note no further
        ReadCase{"A" + std::string(40, '.') + "A", {note(1760, quarter * 43046721.0 / 65536), note(1760, quarter)}}));

// The title theme's settings, then its first part, as the game plays them:
// each call starts from the settings the one before it left.
TEST(ReadMacro, CarriesTheSettingsFromCallToCall) {
    struct Step {
        std::string macro;
        std::vector<MacroNote> notes;
        MacroSettings after;
    };
    const MacroSettings theme{200, 8, 2, 8, true};
    const std::vector<Step> steps{
        {"MBT200MLL8O2", {}, theme},
        {"F.A16O3C",
         {note(fromA2(-4), 0.15 * 1.5, 8, true), note(440, 0.075, 8, true), note(fromA2(3), 0.15, 8, true)},
         {200, 8, 3, 8, true}},
        {">P2", {rest(0.6, true)}, {200, 8, 4, 8, true}},
        {"MNG4MF", {note(fromA2(22), 0.3, 7, true)}, {200, 8, 4, 7, false}},
        {"L16E", {note(fromA2(19), 0.075, 7)}, {200, 16, 4, 7, false}},
    };
    MacroSettings settings = initial;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.macro);
        const MacroReading reading = readMacro(step.macro, settings);
        expectNotes(reading.notes, step.notes);
        EXPECT_EQ(reading.settings, step.after);
        settings = reading.settings;
    }
}

// Any byte, alone or among commands and digits, reads as notes of a pitch and
// length the speaker can schedule.
TEST(ReadMacro, SurvivesEveryByte) {
    for (int byte = 0; byte < 256; ++byte) {
        const char c = static_cast<char>(byte);
        for (const std::string& macro :
             {std::string(3, c), "MB" + std::string(1, c) + "99" + std::string(20, c) + "A"}) {
            SCOPED_TRACE(byte);
            const MacroReading reading = readMacro(macro, initial);
            EXPECT_LE(reading.notes.size(), macro.size());
            for (const MacroNote& n : reading.notes) {
                EXPECT_TRUE(std::isfinite(n.frequencyHz) && n.frequencyHz >= 0 && n.frequencyHz < 20000);
                EXPECT_TRUE(n.durationSeconds > 0 && n.durationSeconds <= 7.5 * 43046721.0 / 65536);
            }
        }
    }
}

}  // namespace
}  // namespace quatro
