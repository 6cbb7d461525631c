#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/clock/program_time.hpp"
#include "platform/speaker/music_macro.hpp"

namespace quatro {

// One stretch of the speaker's output on the program clock; frequency 0 is silence.
struct ToneSpan {
    ProgramTime start = 0;
    ProgramTime end = 0;
    double frequencyHz = 0;

    bool operator==(const ToneSpan&) const = default;
};

// The PC speaker: the music macro language with its background note queue,
// timed on the program clock. The audio device (or a WAV file) only renders
// what the schedule says is sounding; the game sees the same queue with or
// without one.
class Speaker {
public:
    static constexpr int queueCapacity = 32;

    // Lets program time pass until the given time and returns the time reached
    // (the machine's wait: it pumps events, presents and sleeps).
    using Wait = std::function<ProgramTime(ProgramTime until)>;

    // Everything it plays lasts 1/speed as long, at the same pitch: the
    // music keeps step with the game's work, which the speed divides alike.
    explicit Speaker(double speed = 1) : speed_(speed) {}

    // Plays a macro at `now`, with mode, tempo, octave, length and articulation
    // carried over from the previous call (initially tempo 120, length 4,
    // octave 4, normal articulation, foreground). In background mode the notes
    // are queued and the call returns at once, unless the queue would overflow,
    // when it waits for room; in foreground mode it waits until they have
    // played. Returns the program time at which the call ends.
    ProgramTime playMusic(std::string_view macro, ProgramTime now, const Wait& wait);
    // Notes and rests still waiting at `now`, not counting the one sounding.
    int queuedNotes(ProgramTime now) const;
    // A tone that sounds at once, over any music, for clock ticks of 1/18.2 s.
    // Returns its end; the caller waits until then.
    ProgramTime playTone(double frequencyHz, double durationTicks, ProgramTime now);
    // 800 Hz for a quarter of a second; returns its end.
    ProgramTime beep(ProgramTime now);

    // What sounds from `from` to `to`, in order, gaps as silence (thread-safe).
    std::vector<ToneSpan> spans(ProgramTime from, ProgramTime to) const;
    // The end of the last thing scheduled.
    ProgramTime scheduledUntil() const;
    // The first moment after `after` at which what sounds, or the number of
    // notes waiting, changes; nullopt when nothing is scheduled after it.
    std::optional<ProgramTime> nextChange(ProgramTime after) const;
    // Drops what ended before `before` (the window keeps only what it may still play).
    void forget(ProgramTime before);

private:
    // One note or rest: it sounds from start to soundEnd (a rest sounds at
    // frequency 0) and is silent from there to end.
    struct Entry {
        ProgramTime start = 0;
        ProgramTime soundEnd = 0;
        ProgramTime end = 0;
        double frequencyHz = 0;
    };
    // Schedules one note or rest of `duration` (sounding for `sounding` of it)
    // after the music already queued, first waiting for room in the queue
    // (which moves `now`). Returns the end of the entry.
    ProgramTime enqueue(double frequencyHz, ProgramTime duration, ProgramTime sounding, ProgramTime& now,
                        const Wait& wait);
    ProgramTime addTone(double frequencyHz, ProgramTime start, ProgramTime end);
    // The first entry that has not started sounding at `now`.
    std::deque<Entry>::const_iterator firstWaitingLocked(ProgramTime now) const;
    int waitingLocked(ProgramTime now) const;
    double frequencyHzAtLocked(ProgramTime t) const;

    double speed_;
    MacroSettings macro_;  // only the game thread touches it
    // The schedule, shared with the audio thread: guarded by mutex_.
    mutable std::mutex mutex_;
    std::deque<Entry> music_;     // back to back in time order
    std::deque<ToneSpan> tones_;  // in time order, never overlapping
    ProgramTime musicEnd_ = 0;
    ProgramTime tonesEnd_ = 0;
};

}  // namespace quatro
