/*
 * Keeps two timelines on the program clock, queued music and immediate tones, and answers what
 * sounds at a given time, a tone masking the music beneath it. Macro notes pass through enqueue,
 * which appends them one after another and may wait for room; tones pass through addTone, which
 * cuts off what they overlap. Lookups use binary search, so both deques must stay in time order.
 * Helpers ending in Locked take no lock themselves and need the caller to hold mutex_.
 */
#include "platform/speaker/speaker.hpp"

#include <algorithm>
#include <cmath>
#include <optional>

namespace quatro {

namespace {

constexpr double ticksPerSecond = 18.2;

}  // namespace

ProgramTime Speaker::playMusic(std::string_view macro, ProgramTime now, const Wait& wait) {
    MacroReading reading = readMacro(macro, macro_);
    macro_ = reading.settings;
    std::optional<ProgramTime> foregroundEnd;
    for (const MacroNote& note : reading.notes) {
        // A half-second note at speed 2 lasts 0.25 s, and with 7 sounding eighths it is heard for
        // 0.21875 s of that.
        const ProgramTime duration = fromSeconds(note.durationSeconds / speed_);
        const ProgramTime end = enqueue(note.frequencyHz, duration, duration * note.soundingEighths / 8, now, wait);
        if (!note.background) {
            foregroundEnd = end;
        }
    }
    // Only the last foreground note matters, since entries end in order; background notes after it
    // are not waited for. Waiting for room may already have carried now past that end.
    if (foregroundEnd && *foregroundEnd > now) {
        now = wait(*foregroundEnd);
    }
    return now;
}

int Speaker::queuedNotes(ProgramTime now) const {
    const std::lock_guard lock(mutex_);
    return waitingLocked(now);
}

ProgramTime Speaker::playTone(double frequencyHz, double durationTicks, ProgramTime now) {
    return addTone(frequencyHz, now, now + fromSeconds(durationTicks / ticksPerSecond / speed_));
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
    // Music and tones were collected separately, so their cuts interleave; a duplicate left in
    // would make an empty span.
    std::sort(cuts.begin(), cuts.end());
    cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());

    // Nothing changes between two cuts, so the frequency at the first holds for the whole piece.
    // Music at 440 Hz over 0 to 100 with an 800 Hz tone over 40 to 60 gives cuts 0, 40, 60, 100
    // and three spans.
    for (std::size_t i = 0; i + 1 < cuts.size(); ++i) {
        const double frequencyHz = frequencyHzAtLocked(cuts[i]);
        // A rest after a note's silent tail joins it as one span.
        if (!result.empty() && result.back().frequencyHz == frequencyHz) {
            result.back().end = cuts[i + 1];
        } else {
            result.push_back({cuts[i], cuts[i + 1], frequencyHz});
        }
    }
    return result;
}

ProgramTime Speaker::scheduledUntil() const {
    const std::lock_guard lock(mutex_);
    // Kept apart from the deques, these ends survive forget emptying them.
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

ProgramTime Speaker::enqueue(double frequencyHz, ProgramTime duration, ProgramTime sounding, ProgramTime& now,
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
    // With musicEnd_ at 500, a note at 300 starts at 500, while one at 700 starts at once and
    // leaves a silent gap.
    const ProgramTime start = std::max(now, musicEnd_);
    music_.push_back({start, start + sounding, start + duration, frequencyHz});
    musicEnd_ = start + duration;
    return musicEnd_;
}

ProgramTime Speaker::addTone(double frequencyHz, ProgramTime start, ProgramTime end) {
    if (end <= start) {
        return start;
    }
    const std::lock_guard lock(mutex_);
    // A new tone cuts short one still sounding.
    while (!tones_.empty() && tones_.back().end > start) {
        // A tone over 0 to 100 met by one over 40 to 60 ends at 40 and does not resume at 60.
        if (tones_.back().start >= start) {
            tones_.pop_back();
        } else {
            tones_.back().end = start;
        }
    }
    tones_.push_back({start, end, frequencyHz});
    tonesEnd_ = end;  // every earlier tone now ends by `start`
    return end;
}

std::deque<Speaker::Entry>::const_iterator Speaker::firstWaitingLocked(ProgramTime now) const {
    // An entry starting exactly at now counts as already started, not waiting.
    return std::upper_bound(music_.begin(), music_.end(), now,
                            [](ProgramTime t, const Entry& e) { return t < e.start; });
}

int Speaker::waitingLocked(ProgramTime now) const { return static_cast<int>(music_.end() - firstWaitingLocked(now)); }

double Speaker::frequencyHzAtLocked(ProgramTime t) const {
    const auto tone = std::upper_bound(tones_.begin(), tones_.end(), t,
                                       [](ProgramTime time, const ToneSpan& item) { return time < item.start; });
    // Decided by time alone: a tone of 0 Hz silences the music under it.
    if (tone != tones_.begin() && t < std::prev(tone)->end) {
        return std::prev(tone)->frequencyHz;
    }
    const auto entry = firstWaitingLocked(t);
    if (entry != music_.begin() && t < std::prev(entry)->soundEnd) {
        return std::prev(entry)->frequencyHz;
    }
    return 0;
}

}  // namespace quatro
