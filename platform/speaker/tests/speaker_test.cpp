/*
 * Plays music macros, tones and beeps on a Speaker at times the test picks, then reads the
 * schedule back through spans, queuedNotes, scheduledUntil and nextChange. No sound or clock is
 * involved: time is an argument, and waiting is a callback that the test supplies and that decides
 * what time it is afterwards. Background tests pass noWait, which fails the test if called;
 * foreground and overflow tests record each wait instead. Mode, tempo, length, octave and
 * articulation live in the Speaker between calls, so the order of playMusic calls within a test
 * matters.
 */
#include "platform/speaker/speaker.hpp"
#include "testing/case_name.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

namespace quatro {
namespace {

// One unit of ProgramTime in seconds. Lengths such as 240 / (255 * 64) s are no whole number of
// nanoseconds, so checks made in seconds leave room for rounding.
constexpr double nanosecond = 1e-9;

// A wait that must not happen: background calls return at once.
ProgramTime noWait(ProgramTime until) {
    // ADD_FAILURE does not stop the test, so the function still has to return a time; returning
    // the one asked for lets the macro play on as if the wait had ended exactly on time.
    ADD_FAILURE() << "unexpected wait until " << toSeconds(until) << " s";
    return until;
}

// Notes and rests scheduled from time 0: the first one sounds at once, the rest wait.
int notesAndRests(const Speaker& speaker) { return speaker.scheduledUntil() > 0 ? speaker.queuedNotes(0) + 1 : 0; }

// The spans that spans() returns also cover the silence, as stretches of frequency 0; those are
// dropped here so that a test can count and index the notes. The stretch asked for starts at 0 and
// ends with the schedule.
std::vector<ToneSpan> sounding(const Speaker& speaker) {
    std::vector<ToneSpan> result;
    for (const ToneSpan& span : speaker.spans(0, speaker.scheduledUntil())) {
        if (span.frequencyHz > 0) {
            result.push_back(span);
        }
    }
    return result;
}

// --- durations

struct DurationCase {
    std::string macro;  // played in background mode from time 0
    double soundFrom;   // the only stretch that sounds
    double soundTo;
    double total;  // end of the schedule
};

// Each case runs on a fresh Speaker, so the expected times rest on the initial settings: tempo
// 120, quarter notes and normal articulation.
class NoteDuration : public testing::TestWithParam<DurationCase> {};

TEST_P(NoteDuration, FollowsTempoLengthDotsAndArticulation) {
    const DurationCase& c = GetParam();
    Speaker speaker;
    speaker.playMusic("MB" + c.macro, 0, noWait);

    // The end of the schedule includes the silent part of the last note, which is why it is
    // checked apart from the end of the sound.
    EXPECT_NEAR(toSeconds(speaker.scheduledUntil()), c.total, 2 * nanosecond);
    const std::vector<ToneSpan> spans = sounding(speaker);
    // An assertion that ends the test, since the next lines index the first span.
    ASSERT_EQ(spans.size(), 1u);
    EXPECT_NEAR(toSeconds(spans[0].start), c.soundFrom, 2 * nanosecond);
    EXPECT_NEAR(toSeconds(spans[0].end), c.soundTo, 2 * nanosecond);
}

// A whole note is four beats of 60 / tempo seconds, so a note of length n lasts 240 / (tempo * n)
// seconds: here 240 / 480 = 0.5 s.
constexpr double quarterAt120 = 240.0 / (120 * 4);

// Worked through, MSP4C rests for 0.5 s, sounds for 3/4 of the next 0.5 s, from 0.5 to 0.875 s,
// and ends at 1 s. Each dot multiplies the length by 1.5, so sixteen of them stretch a quarter to
// about 328 s, and 54 give the same. In T20T300L0L65MLC all four numbers are refused, which leaves
// tempo 120 and length 4 and so a quarter of 0.5 s.
INSTANTIATE_TEST_SUITE_P(Macros, NoteDuration,
                         testing::Values(
                             // normal articulation by default: 7/8 sounds
                             DurationCase{"C", 0, quarterAt120 * 7 / 8, quarterAt120},
                             DurationCase{"C8", 0, 240.0 / (120 * 8) * 7 / 8, 240.0 / (120 * 8)},
                             DurationCase{"L2C", 0, 240.0 / (120 * 2) * 7 / 8, 240.0 / (120 * 2)},
                             DurationCase{"T200L8MLC", 0, 240.0 / (200 * 8), 240.0 / (200 * 8)},
                             DurationCase{"MSC", 0, quarterAt120 * 3 / 4, quarterAt120},
                             DurationCase{"MNC", 0, quarterAt120 * 7 / 8, quarterAt120},
                             DurationCase{"T255C64", 0, 240.0 / (255 * 64) * 7 / 8, 240.0 / (255 * 64)},
                             DurationCase{"T32C1", 0, 240.0 / 32 * 7 / 8, 240.0 / 32},
                             // dots: 3/2, then 9/4
                             DurationCase{"MLC.", 0, quarterAt120 * 1.5, quarterAt120 * 1.5},
                             DurationCase{"MLC8..", 0, 240.0 / (120 * 8) * 2.25, 240.0 / (120 * 8) * 2.25},
                             // at most 16 dots count, as numbers are bounded: more are read and ignored
                             DurationCase{"C" + std::string(16, '.'), 0, quarterAt120* std::pow(1.5, 16) * 7 / 8,
                                          quarterAt120* std::pow(1.5, 16)},
                             DurationCase{"C" + std::string(54, '.'), 0, quarterAt120* std::pow(1.5, 16) * 7 / 8,
                                          quarterAt120* std::pow(1.5, 16)},
                             // rests are full length whatever the articulation, and take dots
                             DurationCase{"MSP4C", quarterAt120, quarterAt120*(1 + 3.0 / 4), 2 * quarterAt120},
                             DurationCase{"P8.MLC", 240.0 / (120 * 8) * 1.5, 240.0 / (120 * 8) * 1.5 + quarterAt120,
                                          240.0 / (120 * 8) * 1.5 + quarterAt120},
                             DurationCase{"N0MLC", quarterAt120, 2 * quarterAt120, 2 * quarterAt120},
                             // out-of-range values leave the setting as it was
                             DurationCase{"T20T300L0L65MLC", 0, quarterAt120, quarterAt120},
                             DurationCase{"MLC65", 0, quarterAt120, quarterAt120}),
                         test_support::NameBy<&DurationCase::macro>{});

// --- frequencies

struct PitchCase {
    std::string macro;
    double frequency;
};

class NotePitch : public testing::TestWithParam<PitchCase> {};

// A single sounding span is required, so the octave commands before the note must not add entries
// of their own.
TEST_P(NotePitch, IsEqualTemperedFromA440InOctaveTwo) {
    const PitchCase& c = GetParam();
    Speaker speaker;
    speaker.playMusic("MB" + c.macro, 0, noWait);
    const std::vector<ToneSpan> spans = sounding(speaker);
    ASSERT_EQ(spans.size(), 1u);
    EXPECT_NEAR(spans[0].frequencyHz, c.frequency, 1e-9);
}

// Twelve of these steps multiply to 2, one octave. C lies nine steps below the A of its octave,
// hence the divisions by the ninth power in the cases.
const double semitone = std::exp2(1.0 / 12);

// The octave stays within 0 to 6: O5>>>A stops at 6 and gives 440 * 16 = 7040 Hz, and O1<<<A stops
// at 0 and gives 110 Hz. Sharps and flats may cross an octave without changing the setting. N
// counts semitones from 1 at the C of octave 0, so N34 is 33 steps higher: two octaves and nine
// steps, the A of octave 2.
INSTANTIATE_TEST_SUITE_P(Macros, NotePitch,
                         testing::Values(PitchCase{"O2A", 440}, PitchCase{"O3A", 880}, PitchCase{"O0A", 110},
                                         PitchCase{"A", 1760},  // octave 4 at the start
                                         PitchCase{"O2C", 440 / std::pow(semitone, 9)},
                                         PitchCase{"O2A+", 440 * semitone}, PitchCase{"O2A#", 440 * semitone},
                                         PitchCase{"O2A-", 440 / semitone},
                                         PitchCase{"O3C-", 440 * semitone* semitone},     // B of octave 2
                                         PitchCase{"O2B+", 880 / std::pow(semitone, 9)},  // C of octave 3
                                         PitchCase{"O6>A", 440 * 16}, PitchCase{"O5>>>A", 440 * 16},
                                         PitchCase{"O0<A", 110}, PitchCase{"O1<<<A", 110}, PitchCase{"O2>A", 880},
                                         PitchCase{"O7O-1A", 1760},  // invalid octaves are ignored
                                         PitchCase{"N34", 440}, PitchCase{"N1", 110 / std::pow(semitone, 9)},
                                         PitchCase{"o2a", 440}),
                         test_support::NameBy<&PitchCase::macro>{});

// Nine semitones below 440 Hz is about 261.63 Hz, which rounds to 262.
TEST(NotePitch, MiddleCIs262HzRounded) {
    Speaker speaker;
    speaker.playMusic("MBO2C", 0, noWait);
    EXPECT_EQ(std::lround(sounding(speaker).at(0).frequencyHz), 262);
}

// --- the queue

TEST(Queue, CountsTheNotesWaitingNotTheOneSounding) {
    Speaker speaker;
    EXPECT_EQ(speaker.playMusic("MBT120L4CDE", 0, noWait), 0);
    EXPECT_EQ(speaker.queuedNotes(0), 2);
    // A note keeps its place until its full length is over, not just its sound: C falls silent at
    // 437.5 ms, but D leaves the queue when it starts at 500 ms.
    EXPECT_EQ(speaker.queuedNotes(milliseconds(450)), 2);  // in C's silent eighth
    EXPECT_EQ(speaker.queuedNotes(milliseconds(500)), 1);
    EXPECT_EQ(speaker.queuedNotes(milliseconds(600)), 1);
    EXPECT_EQ(speaker.queuedNotes(milliseconds(1100)), 0);
    EXPECT_EQ(speaker.queuedNotes(milliseconds(5000)), 0);
}

// A new entry starts at the later of the schedule's end and the time of the call. D, asked for at
// 200 ms, starts at 500 ms when C ends; E, asked for at 3000 ms, finds the schedule ended at 1000
// ms and starts at once. The second and third calls rely on the background mode and legato set by
// the first.
TEST(Queue, EntriesFollowBackToBackOrFromNowWhenEmpty) {
    Speaker speaker;
    speaker.playMusic("MBT120L4MLC", 0, noWait);
    speaker.playMusic("D", milliseconds(200), noWait);   // after C
    speaker.playMusic("E", milliseconds(3000), noWait);  // the queue ran dry: from now
    const std::vector<ToneSpan> spans = sounding(speaker);
    ASSERT_EQ(spans.size(), 3u);
    EXPECT_EQ(spans[1].start, milliseconds(500));
    EXPECT_EQ(spans[2].start, milliseconds(3000));
    EXPECT_EQ(speaker.scheduledUntil(), milliseconds(3500));
}

struct CountCase {
    std::string macro;
    int notesAndRests;
};

class QueuedCount : public testing::TestWithParam<CountCase> {};

// The settings go in a call of their own, to show that they take up no time and no place in the
// queue. Background mode carries over to the macro under test. The longest macro has 30 entries,
// which fit beside the 33 that can be held without waiting, so noWait stays uncalled.
TEST_P(QueuedCount, OfAMacroOnAnEmptyQueue) {
    Speaker speaker;
    speaker.playMusic("MBT200MLL8O2", 0, noWait);
    EXPECT_EQ(speaker.scheduledUntil(), 0);
    speaker.playMusic(GetParam().macro, 0, noWait);
    EXPECT_EQ(notesAndRests(speaker), GetParam().notesAndRests);
}

INSTANTIATE_TEST_SUITE_P(
    GameMusic, QueuedCount,
    testing::Values(CountCase{"F.A16O3CFAGFDO2BO3CP4P2O2F.A16O3CFAGFDC2.DO2A-A-2.A-O3DO2A-FP4P2", 30},
                    CountCase{"O2F.A16O3CFAGFDO2BO3CP4", 11},
                    CountCase{">P2CMNG4MLG4D+32ECP8CMNF4MLF4L16E-FE-CO2MLB-G+MNB4MLB4L16B-BB-A-L8FO1CO2E-FP4P2", 29},
                    CountCase{"MBO4T125L19G.BA.>C<B>D<BG.G.BA.>C<B.G.G.BA.>C<B>D<B.G.>E.E<A>C<B.G.>", 28},
                    CountCase{"MBO4T125L19CFF.F.FE.G.G..CGG.G.GF.A.A..FAA.A..A+.>D.D..DC.C.<A+.E.F..", 29}),
    test_support::NameBy<&CountCase::macro>{});

// Parsing goes on after anything it cannot use. In N85N0N34 the first number is out of range and
// adds nothing, N0 adds a rest and N34 a note, which makes 2. A note or rest whose length is out
// of range still counts as one entry, even when the number has far more digits than an int can
// hold.
INSTANTIATE_TEST_SUITE_P(
    BadMacros, QueuedCount,
    testing::Values(CountCase{"", 0}, CountCase{"C D;E", 3}, CountCase{"X!C&=D", 2},  // stray characters are skipped
                    CountCase{"MQC", 1}, CountCase{"M", 0}, CountCase{"TLON", 0},     // commands without their numbers
                    CountCase{"N85N0N34", 2}, CountCase{"P99.", 1}, CountCase{"C999999999999999999", 1}),
    test_support::NameBy<&CountCase::macro>{});

TEST(Queue, ForegroundWaitsUntilItsNotesHavePlayed) {
    Speaker speaker;
    std::vector<ProgramTime> waits;
    // Returns a later time than asked, to show that playMusic hands back the time the wait really
    // ended and not the time it had worked out.
    const auto wait = [&](ProgramTime until) {
        waits.push_back(until);
        return until + milliseconds(1);  // the wait may overshoot a little
    };
    // foreground is the initial mode
    EXPECT_EQ(speaker.playMusic("T120L4C", milliseconds(1000), wait), milliseconds(1501));
    // One wait, up to the end of the full quarter at 1500 ms; the sound itself stops at 1437.5 ms,
    // so the silent eighth is waited out as well.
    EXPECT_EQ(waits, std::vector<ProgramTime>{milliseconds(1500)});
}

TEST(Queue, ForegroundNotesFollowTheQueuedOnes) {
    Speaker speaker;
    speaker.playMusic("MBT120L4CDE", 0, noWait);
    std::vector<ProgramTime> waits;
    const auto wait = [&](ProgramTime until) {
        waits.push_back(until);
        return until;
    };
    // C, D and E fill the schedule up to 1500 ms, and the foreground C takes the next 500 ms. The
    // call made at 100 ms therefore returns at 2000 ms, after the earlier notes as well as its
    // own.
    EXPECT_EQ(speaker.playMusic("MFC", milliseconds(100), wait), milliseconds(2000));
    EXPECT_EQ(waits, std::vector<ProgramTime>{milliseconds(2000)});
}

TEST(Queue, OverflowWaitsForRoom) {
    Speaker speaker;
    std::vector<ProgramTime> waits;
    const auto wait = [&](ProgramTime until) {
        waits.push_back(until);
        return until;
    };
    // Eight notes more than the queue holds: one of them sounds at once, which leaves seven that
    // must wait for room.
    const int notes = Speaker::queueCapacity + 8;
    const ProgramTime end = speaker.playMusic("MBT120L4" + std::string(notes, 'C'), 0, wait);

    // One sounds and 32 wait; each further note waits for the next to start.
    std::vector<ProgramTime> expected;
    // Note i + 1 starts i * 500 ms in and frees one place, so the waits run from 500 to 3500 ms.
    // The call returns at the last of them, with the queue full again, instead of playing to the
    // end as foreground mode would.
    for (int i = 1; i <= notes - Speaker::queueCapacity - 1; ++i) {
        expected.push_back(i * milliseconds(500));
    }
    EXPECT_EQ(waits, expected);
    EXPECT_EQ(end, expected.back());
    EXPECT_EQ(speaker.queuedNotes(end), Speaker::queueCapacity);
    EXPECT_EQ(speaker.scheduledUntil(), notes * milliseconds(500));
}

// The call with just ">" schedules nothing, yet it must raise the octave for the A that follows,
// from 880 to 1760 Hz. Adjoining stretches of equal frequency come back from spans() as one, so
// the note boundary at 2 s does not show.
TEST(Queue, SettingsCarryOverBetweenCalls) {
    Speaker speaker;
    speaker.playMusic("MBT60L2O3ML", 0, noWait);
    speaker.playMusic("A", 0, noWait);
    speaker.playMusic("A", 0, noWait);
    speaker.playMusic(">", 0, noWait);
    speaker.playMusic("A", 0, noWait);
    // Legato halves of 2 s: the two As of octave 3 sound as one stretch.
    EXPECT_EQ(speaker.spans(0, milliseconds(6000)),
              (std::vector<ToneSpan>{{0, milliseconds(4000), 880}, {milliseconds(4000), milliseconds(6000), 1760}}));
    EXPECT_EQ(speaker.scheduledUntil(), milliseconds(6000));
}

// --- tones

TEST(Tone, SoundsOverTheMusicWhichRunsOnUnderneath) {
    Speaker speaker;
    speaker.playMusic("MBT120L4MLO2CDE", 0, noWait);
    const double c = sounding(speaker).at(0).frequencyHz;
    // There are 18.2 ticks to a second, so 9.1 ticks make 0.5 s and the tone ends at 250 + 500 =
    // 750 ms.
    const ProgramTime end = speaker.playTone(1000, 9.1, milliseconds(250));  // 9.1 ticks: 1/2 s
    EXPECT_EQ(end, milliseconds(750));

    // The tone hides the second half of C and the first half of D without moving either: D still
    // ends at 1000 ms, and just its last 250 ms are heard.
    const std::vector<ToneSpan> spans = speaker.spans(0, milliseconds(1500));
    ASSERT_EQ(spans.size(), 4u);
    EXPECT_EQ(spans[0], (ToneSpan{0, milliseconds(250), c}));
    EXPECT_EQ(spans[1], (ToneSpan{milliseconds(250), milliseconds(750), 1000}));
    EXPECT_EQ(spans[2].start, milliseconds(750));
    EXPECT_EQ(spans[2].end, milliseconds(1000));
    EXPECT_GT(spans[2].frequencyHz, c);  // D, where the music has got to
    EXPECT_EQ(spans[3].start, milliseconds(1000));
    // At 600 ms D is the current note, though the tone covers it, so E alone is waiting.
    EXPECT_EQ(speaker.queuedNotes(milliseconds(600)), 1);  // the tone is not in the queue
}

// The first tone would last until 1000 ms, but the beep at 500 ms replaces what is left of it. The
// old tone does not come back after the beep, and the end of the schedule moves from 1000 to 750
// ms.
TEST(Tone, BeepIs800HzForAQuarterSecondAndCutsAToneShort) {
    Speaker speaker;
    speaker.playTone(1800, 18.2, 0);
    EXPECT_EQ(speaker.beep(milliseconds(500)), milliseconds(750));
    EXPECT_EQ(speaker.spans(0, milliseconds(1000)),
              (std::vector<ToneSpan>{{0, milliseconds(500), 1800},
                                     {milliseconds(500), milliseconds(750), 800},
                                     {milliseconds(750), milliseconds(1000), 0}}));
    EXPECT_EQ(speaker.scheduledUntil(), milliseconds(750));
}

// --- speed

TEST(Speed, DividesTheLengthOfNotesRestsAndTonesNotTheirPitch) {
    // The extremes stretch a quarter to 50 s and shrink it to 0.5 ms. Times are compared exactly,
    // so the expected ones are made by the same division and conversion as the test's inputs.
    for (const double speed : {0.01, 0.5, 1.0, 4.0, 1000.0}) {
        SCOPED_TRACE(speed);
        Speaker speaker(speed);
        // Turns a time at normal speed into one at this speed: at speed 4, the note that ends at
        // 0.5 s ends at 0.125 s.
        const auto at = [speed](double seconds) { return fromSeconds(seconds / speed); };
        speaker.playMusic("MBT120L4MLO2AP4", 0, noWait);
        const ProgramTime toneStart = at(1);
        EXPECT_EQ(speaker.playTone(1000, 9.1, toneStart), toneStart + at(0.5));
        EXPECT_EQ(speaker.beep(at(2)), at(2.25));
        // The frequencies 440, 1000 and 800 are the same at each speed; just the times scale. The
        // gaps after the tone and after the beep are silent stretches, so the spans join up
        // without holes.
        EXPECT_EQ(speaker.spans(0, at(3)), (std::vector<ToneSpan>{{0, at(0.5), 440},
                                                                  {at(0.5), at(1), 0},
                                                                  {at(1), at(1.5), 1000},
                                                                  {at(1.5), at(2), 0},
                                                                  {at(2), at(2.25), 800},
                                                                  {at(2.25), at(3), 0}}));
    }
}

TEST(Spans, CoverTheAskedStretchWithGapsAsSilence) {
    Speaker speaker;
    speaker.playMusic("MBT120L4O2AP4", milliseconds(100), noWait);
    // The A sounds for 437.5 of its 500 ms, until 537.5 ms. Its silent eighth, the rest and the
    // time after the schedule ends then merge into one silent stretch.
    const ProgramTime soundEnd = milliseconds(100) + milliseconds(500) * 7 / 8;
    EXPECT_EQ(speaker.spans(0, milliseconds(2000)),
              (std::vector<ToneSpan>{
                  {0, milliseconds(100), 0}, {milliseconds(100), soundEnd, 440}, {soundEnd, milliseconds(2000), 0}}));
    // A span is cut to the stretch asked for, and an empty stretch gives no spans instead of one
    // of zero length.
    EXPECT_EQ(speaker.spans(milliseconds(200), milliseconds(300)),
              (std::vector<ToneSpan>{{milliseconds(200), milliseconds(300), 440}}));
    EXPECT_TRUE(speaker.spans(milliseconds(300), milliseconds(300)).empty());
}

TEST(Spans, ForgettingKeepsTheScheduleGoing) {
    Speaker speaker;
    speaker.playMusic("MBT120L4MLCDE", 0, noWait);
    // C ended at 500 ms and can go, so its time reads as silence from then on. D, sounding at 600
    // ms, and E behind it must stay.
    speaker.forget(milliseconds(600));
    EXPECT_EQ(speaker.spans(0, milliseconds(500)), (std::vector<ToneSpan>{{0, milliseconds(500), 0}}));
    EXPECT_EQ(speaker.queuedNotes(milliseconds(600)), 1);
    speaker.playMusic("F", milliseconds(600), noWait);
    // F still joins on at 1500 ms, after E, so forgetting the past must not reset the end from
    // which new notes are placed.
    EXPECT_EQ(speaker.scheduledUntil(), milliseconds(2000));
    EXPECT_EQ(speaker.queuedNotes(milliseconds(600)), 2);
}

TEST(NextChange, IsTheNextStartOrEndOfWhatSoundsOrWaits) {
    // At tempo 120 a quarter lasts 0.5 s and sounds for 7/8 of it; a tone
    // from 2 s to 2.25 s after them.
    Speaker speaker;
    speaker.playMusic("MBT120L4CP4", 0, noWait);
    speaker.beep(fromSeconds(2));
    struct Case {
        double after;
        std::optional<double> next;
    };
    // The change must be strictly later than the time asked about: after 0.4375, when C falls
    // silent, comes 0.5, when the rest starts. A caller that steps from one change to the next
    // thus moves forward each time. From 1.0 the answer skips the gap to the beep at 2.0, and
    // after 2.25 nothing is left, so there is no value.
    for (const Case& c : {Case{-1, 0.0}, Case{0, 0.4375}, Case{0.4375, 0.5}, Case{0.6, 1.0}, Case{1.0, 2.0},
                          Case{2.1, 2.25}, Case{2.25, std::nullopt}}) {
        const std::optional<ProgramTime> next = speaker.nextChange(fromSeconds(c.after));
        // Ends the test on a mismatch, so that a value present below has an expected one to be
        // compared with.
        ASSERT_EQ(next.has_value(), c.next.has_value()) << "after " << c.after;
        if (next) {
            EXPECT_NEAR(toSeconds(*next), *c.next, nanosecond) << "after " << c.after;
        }
    }
}

}  // namespace
}  // namespace quatro
