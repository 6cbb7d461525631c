#pragma once

#include <string_view>
#include <vector>

namespace quatro {

// What a music macro leaves set for the next one.
struct MacroSettings {
    int tempo = 120;              // quarter notes a minute, 32 to 255
    int length = 4;               // of a note without its own: 1 whole, 2 half ... 64
    int octave = 4;               // 0 to 6
    int articulationEighths = 7;  // the part of each note that sounds: MN 7/8, MS 6/8, ML 8/8
    bool background = false;      // MB: queued while the caller goes on; MF: the caller waits for it

    bool operator==(const MacroSettings&) const = default;
};

// One note or rest of a macro, timed at normal speed.
struct MacroNote {
    double frequencyHz = 0;  // 0 for a rest
    double durationSeconds = 0;
    int soundingEighths = 8;  // a rest holds its whole length
    bool background = false;  // the mode it was read in

    bool operator==(const MacroNote&) const = default;
};

struct MacroReading {
    std::vector<MacroNote> notes;
    MacroSettings settings;  // as the macro leaves them
};

// Reads a music macro from the settings the one before it left: command
// letters in either case, their numbers and dots. Whatever it does not know
// (blanks, ";", stray characters, numbers out of range) it skips, so any text
// reads as some notes, perhaps none.
MacroReading readMacro(std::string_view macro, MacroSettings settings);

}  // namespace quatro
