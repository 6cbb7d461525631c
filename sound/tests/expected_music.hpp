#pragma once

#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/speaker/speaker.hpp"

namespace quatro::test_support {

// One note or rest as a musician reads the macro: pitch ("" for a rest),
// octave (octave 2 starts at middle C), length (4 a quarter), dots, and
// whether it is played normally (7/8 sounding) rather than legato.
struct ExpectedNote {
    std::string pitch;
    int octave;
    int length;
    int dots;
    bool normal;
};

inline double noteFrequency(const ExpectedNote& note) {
    static const std::string names[] = {"C", "C+", "D", "D+", "E", "F", "F+", "G", "G+", "A", "A+", "B"};
    static const std::pair<std::string, std::string> flats[] = {
        {"D-", "C+"}, {"E-", "D+"}, {"G-", "F+"}, {"A-", "G+"}, {"B-", "A+"}};
    std::string name = note.pitch;
    for (const auto& [flat, sharp] : flats)
        if (name == flat) name = sharp;
    int semitone = 0;
    while (names[semitone] != name) ++semitone;
    int midi = 60 + 12 * (note.octave - 2) + semitone;
    return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

inline double noteSeconds(const ExpectedNote& note, double tempo) {
    // Each dot lengthens the note by half of what it has become.
    return 240.0 / (tempo * note.length) * std::pow(1.5, note.dots);
}

inline double frequencyAt(const std::vector<ToneSpan>& spans, ProgramTime t) {
    for (const ToneSpan& span : spans)
        if (span.start <= t && t < span.end) return span.frequencyHz;
    return 0;
}

// Checks that the notes sound one after another from `start`: each at its
// pitch in its first part, still sounding near its end when legato, silent
// there when played normally, rests silent. Returns the end of the last.
inline ProgramTime expectNotes(const std::vector<ToneSpan>& spans, ProgramTime start,
                               const std::vector<ExpectedNote>& notes, double tempo, const std::string& what) {
    double t = toSeconds(start);
    int index = 0;
    for (const ExpectedNote& note : notes) {
        ++index;
        double seconds = noteSeconds(note, tempo);
        double pitch = note.pitch.empty() ? 0 : noteFrequency(note);
        double early = frequencyAt(spans, fromSeconds(t + 0.4 * seconds));
        double late = frequencyAt(spans, fromSeconds(t + 0.97 * seconds));
        EXPECT_NEAR(early, pitch, pitch * 0.005 + 0.01) << what << " note " << index << " at " << t << " s";
        EXPECT_NEAR(late, note.normal ? 0 : pitch, pitch * 0.005 + 0.01)
            << what << " note " << index << " near its end, at " << t << " s";
        t += seconds;
    }
    return fromSeconds(t);
}

// The title theme at tempo 200, eighths by default.
inline std::vector<ExpectedNote> themePart2Notes() {
    return {{"F", 2, 8, 1, false}, {"A", 2, 16, 0, false}, {"C", 3, 8, 0, false}, {"F", 3, 8, 0, false},
            {"A", 3, 8, 0, false}, {"G", 3, 8, 0, false},  {"F", 3, 8, 0, false}, {"D", 3, 8, 0, false},
            {"B", 2, 8, 0, false}, {"C", 3, 8, 0, false},  {"", 0, 4, 0, false}};
}

inline std::vector<ExpectedNote> themePart1Notes() {
    std::vector<ExpectedNote> notes = themePart2Notes();
    notes.push_back({"", 0, 2, 0, false});
    const std::vector<ExpectedNote> second = {{"F", 2, 8, 1, false},  {"A", 2, 16, 0, false}, {"C", 3, 8, 0, false},
                                              {"F", 3, 8, 0, false},  {"A", 3, 8, 0, false},  {"G", 3, 8, 0, false},
                                              {"F", 3, 8, 0, false},  {"D", 3, 8, 0, false},  {"C", 3, 2, 1, false},
                                              {"D", 3, 8, 0, false},  {"A-", 2, 8, 0, false}, {"A-", 2, 2, 1, false},
                                              {"A-", 2, 8, 0, false}, {"D", 3, 8, 0, false},  {"A-", 2, 8, 0, false},
                                              {"F", 2, 8, 0, false},  {"", 0, 4, 0, false},   {"", 0, 2, 0, false}};
    notes.insert(notes.end(), second.begin(), second.end());
    return notes;
}

inline std::vector<ExpectedNote> themePart3Notes() {
    return {{"", 0, 2, 0, false},    {"C", 3, 8, 0, false},   {"G", 3, 4, 0, true},    {"G", 3, 4, 0, false},
            {"D+", 3, 32, 0, false}, {"E", 3, 8, 0, false},   {"C", 3, 8, 0, false},   {"", 0, 8, 0, false},
            {"C", 3, 8, 0, false},   {"F", 3, 4, 0, true},    {"F", 3, 4, 0, false},   {"E-", 3, 16, 0, false},
            {"F", 3, 16, 0, false},  {"E-", 3, 16, 0, false}, {"C", 3, 16, 0, false},  {"B-", 2, 16, 0, false},
            {"G+", 2, 16, 0, false}, {"B", 2, 4, 0, true},    {"B", 2, 4, 0, false},   {"B-", 2, 16, 0, false},
            {"B", 2, 16, 0, false},  {"B-", 2, 16, 0, false}, {"A-", 2, 16, 0, false}, {"F", 2, 8, 0, false},
            {"C", 1, 8, 0, false},   {"E-", 2, 8, 0, false},  {"F", 2, 8, 0, false},   {"", 0, 4, 0, false},
            {"", 0, 2, 0, false}};
}

// The closing tunes at tempo 125, 1/19 notes by default, octave 4; played
// normally or legato, as the articulation was left.
inline std::vector<ExpectedNote> closingTuneNotes(char tune, bool normal) {
    // Each note: pitch, octave, dots.
    struct Short {
        const char* pitch;
        int octave;
        int dots;
    };
    const std::vector<Short> a = {{"G", 4, 1}, {"B", 4, 0}, {"A", 4, 1}, {"C", 5, 0}, {"B", 4, 0}, {"D", 5, 0},
                                  {"B", 4, 0}, {"G", 4, 1}, {"G", 4, 1}, {"B", 4, 0}, {"A", 4, 1}, {"C", 5, 0},
                                  {"B", 4, 1}, {"G", 4, 1}, {"G", 4, 1}, {"B", 4, 0}, {"A", 4, 1}, {"C", 5, 0},
                                  {"B", 4, 0}, {"D", 5, 0}, {"B", 4, 1}, {"G", 4, 1}, {"E", 5, 1}, {"E", 5, 0},
                                  {"A", 4, 0}, {"C", 5, 0}, {"B", 4, 1}, {"G", 4, 1}};
    const std::vector<Short> b = {{"C", 4, 0}, {"F", 4, 0}, {"F", 4, 1},  {"F", 4, 1}, {"F", 4, 0}, {"E", 4, 1},
                                  {"G", 4, 1}, {"G", 4, 2}, {"C", 4, 0},  {"G", 4, 0}, {"G", 4, 1}, {"G", 4, 1},
                                  {"G", 4, 0}, {"F", 4, 1}, {"A", 4, 1},  {"A", 4, 2}, {"F", 4, 0}, {"A", 4, 0},
                                  {"A", 4, 1}, {"A", 4, 2}, {"A+", 4, 1}, {"D", 5, 1}, {"D", 5, 2}, {"D", 5, 0},
                                  {"C", 5, 1}, {"C", 5, 1}, {"A+", 4, 1}, {"E", 4, 1}, {"F", 4, 2}};
    std::vector<ExpectedNote> notes;
    for (const Short& s : tune == 'A' ? a : b) notes.push_back({s.pitch, s.octave, 19, s.dots, normal});
    return notes;
}

}  // namespace quatro::test_support
