#include "platform/speaker/speaker.hpp"

#include <algorithm>
#include <cmath>
#include <optional>

namespace quatro {

namespace {

constexpr double ticksPerSecond = 18.2;
constexpr int maxOctave = 6;
constexpr int semitonesOfA2 = 2 * 12 + 9;  // A of octave 2 is 440 Hz

// Semitones above C of the notes A to G.
constexpr int noteSemitones[7] = {9, 11, 0, 2, 4, 5, 7};

// Equal temperament, counted in semitones from C of octave 0.
double frequencyOf(int semitone) { return 440.0 * std::exp2(static_cast<double>(semitone - semitonesOfA2) / 12.0); }

bool inRange(int value, int low, int high) { return value >= low && value <= high; }

// Reads a music macro: command letters (either case), their numbers and dots.
class MacroReader {
public:
    explicit MacroReader(std::string_view text) : text_(text) {}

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

}  // namespace

ProgramTime Speaker::playMusic(std::string_view macro, ProgramTime now, const Wait& wait) {
    MacroReader reader(macro);
    std::optional<ProgramTime> foregroundEnd;

    // A note (or a rest, frequency 0) with an optional length and dots.
    const auto play = [&](double frequency, bool rest) {
        const std::optional<int> length = reader.number();
        const int l = length && inRange(*length, 1, 64) ? *length : macro_.length;
        const double seconds = 240.0 / (macro_.tempo * l) * std::pow(1.5, reader.dots());
        const ProgramTime duration = fromSeconds(seconds / speed_);
        // Rests are always full length; notes sound for their articulation.
        const ProgramTime sounding = rest ? duration : duration * macro_.articulationEighths / 8;
        const ProgramTime end = enqueue(frequency, duration, sounding, now, wait);
        if (!macro_.background) {
            foregroundEnd = end;
        }
    };
    // A setting that takes a number: out of range (or missing), it stays as it was.
    const auto set = [&](int& setting, int low, int high) {
        const std::optional<int> value = reader.number();
        if (value && inRange(*value, low, high)) {
            setting = *value;
        }
    };

    while (!reader.done()) {
        const char command = reader.take();
        if (command >= 'A' && command <= 'G') {
            int semitone = macro_.octave * 12 + noteSemitones[command - 'A'];
            if (reader.takeIf('+') || reader.takeIf('#')) {
                ++semitone;
            } else if (reader.takeIf('-')) {
                --semitone;
            }
            play(frequencyOf(semitone), false);
        } else if (command == 'N') {
            const std::optional<int> number = reader.number();
            if (number && inRange(*number, 1, 84)) {
                play(frequencyOf(*number - 1), false);
            } else if (number == 0) {
                play(0, true);
            }
        } else if (command == 'P') {
            play(0, true);
        } else if (command == 'O') {
            set(macro_.octave, 0, maxOctave);
        } else if (command == '>') {
            macro_.octave = std::min(macro_.octave + 1, maxOctave);
        } else if (command == '<') {
            macro_.octave = std::max(macro_.octave - 1, 0);
        } else if (command == 'L') {
            set(macro_.length, 1, 64);
        } else if (command == 'T') {
            set(macro_.tempo, 32, 255);
        } else if (command == 'M') {
            if (reader.takeIf('N')) {
                macro_.articulationEighths = 7;
            } else if (reader.takeIf('L')) {
                macro_.articulationEighths = 8;
            } else if (reader.takeIf('S')) {
                macro_.articulationEighths = 6;
            } else if (reader.takeIf('B')) {
                macro_.background = true;
            } else if (reader.takeIf('F')) {
                macro_.background = false;
            }
        }
        // Anything else (blanks, ";", stray characters) is skipped.
    }

    if (foregroundEnd && *foregroundEnd > now) {
        now = wait(*foregroundEnd);
    }
    return now;
}

int Speaker::queuedNotes(ProgramTime now) const {
    const std::lock_guard lock(mutex_);
    return waitingLocked(now);
}

ProgramTime Speaker::playTone(double frequency, double ticks, ProgramTime now) {
    return addTone(frequency, now, now + fromSeconds(ticks / ticksPerSecond / speed_));
}

ProgramTime Speaker::beep(ProgramTime now) { return addTone(800, now, now + fromSeconds(0.25 / speed_)); }

std::vector<ToneSpan> Speaker::spans(ProgramTime from, ProgramTime to) const {
    std::vector<ToneSpan> result;
    if (from >= to) {
        return result;
    }
    const std::lock_guard lock(mutex_);

    // Every moment in (from, to) where what sounds may change.
    std::vector<ProgramTime> cuts{from, to};
    const auto cutInside = [&](ProgramTime t) {
        if (t > from && t < to) {
            cuts.push_back(t);
        }
    };
    const auto firstMusic =
        std::partition_point(music_.begin(), music_.end(), [&](const Entry& e) { return e.soundEnd <= from; });
    for (auto e = firstMusic; e != music_.end() && e->start < to; ++e) {
        cutInside(e->start);
        cutInside(e->soundEnd);
    }
    const auto firstTone =
        std::partition_point(tones_.begin(), tones_.end(), [&](const ToneSpan& t) { return t.end <= from; });
    for (auto t = firstTone; t != tones_.end() && t->start < to; ++t) {
        cutInside(t->start);
        cutInside(t->end);
    }
    std::sort(cuts.begin(), cuts.end());
    cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());

    for (std::size_t i = 0; i + 1 < cuts.size(); ++i) {
        const double frequency = frequencyAtLocked(cuts[i]);
        if (!result.empty() && result.back().frequency == frequency) {
            result.back().end = cuts[i + 1];
        } else {
            result.push_back({cuts[i], cuts[i + 1], frequency});
        }
    }
    return result;
}

ProgramTime Speaker::scheduledUntil() const {
    const std::lock_guard lock(mutex_);
    return std::max(musicEnd_, tonesEnd_);
}

std::optional<ProgramTime> Speaker::nextChange(ProgramTime after) const {
    const std::lock_guard lock(mutex_);
    std::optional<ProgramTime> next;
    const auto consider = [&](ProgramTime t) {
        if (t > after && (!next || t < *next)) next = t;
    };
    // Entries lie back to back and tones one after another: the first of
    // each that is still to end holds the next change.
    const auto entry =
        std::partition_point(music_.begin(), music_.end(), [&](const Entry& e) { return e.soundEnd <= after; });
    if (entry != music_.end()) {
        consider(entry->start);
        consider(entry->soundEnd);
    }
    const auto tone =
        std::partition_point(tones_.begin(), tones_.end(), [&](const ToneSpan& t) { return t.end <= after; });
    if (tone != tones_.end()) {
        consider(tone->start);
        consider(tone->end);
    }
    return next;
}

void Speaker::forget(ProgramTime before) {
    const std::lock_guard lock(mutex_);
    while (!music_.empty() && music_.front().end <= before) {
        music_.pop_front();
    }
    while (!tones_.empty() && tones_.front().end <= before) {
        tones_.pop_front();
    }
}

ProgramTime Speaker::enqueue(double frequency, ProgramTime duration, ProgramTime sounding, ProgramTime& now,
                             const Wait& wait) {
    std::unique_lock lock(mutex_);
    while (waitingLocked(now) >= queueCapacity) {
        // Room comes when the first waiting entry starts to sound.
        const ProgramTime room = firstWaitingLocked(now)->start;
        // Not held while waiting: the audio thread reads the schedule meanwhile.
        lock.unlock();
        now = wait(room);
        lock.lock();
    }
    const ProgramTime start = std::max(now, musicEnd_);
    music_.push_back({start, start + sounding, start + duration, frequency});
    musicEnd_ = start + duration;
    return musicEnd_;
}

ProgramTime Speaker::addTone(double frequency, ProgramTime start, ProgramTime end) {
    if (end <= start) {
        return start;
    }
    const std::lock_guard lock(mutex_);
    // A new tone cuts short one still sounding.
    while (!tones_.empty() && tones_.back().end > start) {
        if (tones_.back().start >= start) {
            tones_.pop_back();
        } else {
            tones_.back().end = start;
        }
    }
    tones_.push_back({start, end, frequency});
    tonesEnd_ = end;  // every earlier tone now ends by `start`
    return end;
}

std::deque<Speaker::Entry>::const_iterator Speaker::firstWaitingLocked(ProgramTime now) const {
    return std::upper_bound(music_.begin(), music_.end(), now,
                            [](ProgramTime t, const Entry& e) { return t < e.start; });
}

int Speaker::waitingLocked(ProgramTime now) const { return static_cast<int>(music_.end() - firstWaitingLocked(now)); }

double Speaker::frequencyAtLocked(ProgramTime t) const {
    const auto tone = std::upper_bound(tones_.begin(), tones_.end(), t,
                                       [](ProgramTime time, const ToneSpan& item) { return time < item.start; });
    if (tone != tones_.begin() && t < std::prev(tone)->end) {
        return std::prev(tone)->frequency;
    }
    const auto entry = firstWaitingLocked(t);
    if (entry != music_.begin() && t < std::prev(entry)->soundEnd) {
        return std::prev(entry)->frequency;
    }
    return 0;
}

}  // namespace quatro
