#include "platform/speaker/music_macro.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <optional>
#include <utility>

namespace quatro {

namespace {

constexpr int maxOctave = 6;
constexpr int semitonesOfA2 = 2 * 12 + 9;  // A of octave 2 is 440 Hz

// Semitones above C of the notes A to G.
constexpr int noteSemitones[7] = {9, 11, 0, 2, 4, 5, 7};

// Equal temperament, counted in semitones from C of octave 0.
double frequencyHzOf(int semitone) { return 440.0 * std::exp2(static_cast<double>(semitone - semitonesOfA2) / 12.0); }

bool inRange(int value, int low, int high) { return value >= low && value <= high; }

// The characters of a macro, one command's parts at a time.
class MacroText {
public:
    explicit MacroText(std::string_view text) : text_(text) {}

    bool done() const { return position_ >= text_.size(); }
    char take() { return upper(text_[position_++]); }
    bool takeIf(char wanted) {
        if (!done() && upper(text_[position_]) == wanted) {
            ++position_;
            return true;
        }
        return false;
    }
    std::optional<int> number() {
        if (done() || !isDigit(text_[position_])) {
            return std::nullopt;
        }
        int value = 0;
        while (!done() && isDigit(text_[position_])) {
            // Capped: a long run of digits is out of every range, not an overflow.
            value = std::min(value * 10 + (text_[position_] - '0'), 100000);
            ++position_;
        }
        return value;
    }
    int dots() {
        // Bounded as numbers are: more dots are read but lengthen the note no
        // further, so that its length stays far inside the program clock.
        constexpr int mostDots = 16;
        int count = 0;
        while (takeIf('.')) {
            count = std::min(count + 1, mostDots);
        }
        return count;
    }

private:
    static bool isDigit(char c) { return c >= '0' && c <= '9'; }
    static char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

    std::string_view text_;
    std::size_t position_ = 0;
};

class Reader {
public:
    Reader(std::string_view macro, MacroSettings settings) : text_(macro) { reading_.settings = settings; }

    MacroReading read() && {
        while (!text_.done()) {
            command(text_.take());
        }
        return std::move(reading_);
    }

private:
    void command(char letter) {
        MacroSettings& s = reading_.settings;
        if (letter >= 'A' && letter <= 'G') {
            note(letter);
        } else if (letter == 'N') {
            numberedNote();
        } else if (letter == 'P') {
            play(0);
        } else if (letter == 'O') {
            set(s.octave, 0, maxOctave);
        } else if (letter == '>') {
            s.octave = std::min(s.octave + 1, maxOctave);
        } else if (letter == '<') {
            s.octave = std::max(s.octave - 1, 0);
        } else if (letter == 'L') {
            set(s.length, 1, 64);
        } else if (letter == 'T') {
            set(s.tempo, 32, 255);
        } else if (letter == 'M') {
            mode();
        }
        // Anything else (blanks, ";", stray characters) is skipped.
    }

    void note(char letter) {
        int semitone = reading_.settings.octave * 12 + noteSemitones[letter - 'A'];
        if (text_.takeIf('+') || text_.takeIf('#')) {
            ++semitone;
        } else if (text_.takeIf('-')) {
            --semitone;
        }
        play(frequencyHzOf(semitone));
    }

    // N 1 to 84 counts semitones from C of octave 0; N 0 is a rest.
    void numberedNote() {
        const std::optional<int> number = text_.number();
        if (number && inRange(*number, 1, 84)) {
            play(frequencyHzOf(*number - 1));
        } else if (number == 0) {
            play(0);
        }
    }

    void mode() {
        MacroSettings& s = reading_.settings;
        if (text_.takeIf('N')) {
            s.articulationEighths = 7;
        } else if (text_.takeIf('L')) {
            s.articulationEighths = 8;
        } else if (text_.takeIf('S')) {
            s.articulationEighths = 6;
        } else if (text_.takeIf('B')) {
            s.background = true;
        } else if (text_.takeIf('F')) {
            s.background = false;
        }
    }

    // A note (or a rest, frequency 0) with an optional length and dots.
    void play(double frequencyHz) {
        const MacroSettings& s = reading_.settings;
        const std::optional<int> length = text_.number();
        const int l = length && inRange(*length, 1, 64) ? *length : s.length;
        const double seconds = 240.0 / (s.tempo * l) * std::pow(1.5, text_.dots());
        const int sounding = frequencyHz == 0 ? 8 : s.articulationEighths;
        reading_.notes.push_back({frequencyHz, seconds, sounding, s.background});
    }

    // A setting that takes a number: out of range (or missing), it stays as it was.
    void set(int& setting, int low, int high) {
        const std::optional<int> value = text_.number();
        if (value && inRange(*value, low, high)) {
            setting = *value;
        }
    }

    MacroText text_;
    MacroReading reading_;
};

}  // namespace

MacroReading readMacro(std::string_view macro, MacroSettings settings) { return Reader(macro, settings).read(); }

}  // namespace quatro
