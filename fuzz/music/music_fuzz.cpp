// The music macro language on any text, at a speed the first byte chooses:
// the macros (one a line) are played one after another as the game plays
// them, the clock never runs backwards, the queue holds no more than it may,
// the schedule is a run of spans in order, and it renders to samples.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <fuzzer/FuzzedDataProvider.h>

#include "fuzz/check.hpp"
#include "platform/speaker/speaker.hpp"
#include "platform/speaker/square_wave.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace quatro;
    FuzzedDataProvider input(data, size);
    constexpr double speeds[] = {1, 0.01, 0.5, 1000};
    Speaker speaker(speeds[input.ConsumeIntegralInRange<std::size_t>(0, 3)]);
    const std::string macros = input.ConsumeRemainingBytesAsString();

    ProgramTime now = 0;
    const Speaker::Wait wait = [&now](ProgramTime until) {
        FUZZ_CHECK(until >= now, "a wait into the past");
        now = until;
        return now;
    };
    for (std::size_t start = 0; start <= macros.size();) {
        const std::size_t end = std::min(macros.find('\n', start), macros.size());
        const ProgramTime before = now;
        now = speaker.playMusic(std::string_view(macros).substr(start, end - start), now, wait);
        FUZZ_CHECK(now >= before, "playing ran the clock backwards");
        FUZZ_CHECK(speaker.queuedNotes(now) <= Speaker::queueCapacity, "the queue holds more than it may");
        start = end + 1;
        now += milliseconds(10);  // the game's work between two macros
    }

    const ProgramTime until = speaker.scheduledUntil();
    FUZZ_CHECK(until >= 0, "the schedule ends after it starts");
    ProgramTime at = 0;
    for (const ToneSpan& span : speaker.spans(0, until)) {
        FUZZ_CHECK(span.start == at && span.end > span.start, "the spans follow each other");
        FUZZ_CHECK(std::isfinite(span.frequency) && span.frequency >= 0, "a frequency");
        at = span.end;
    }
    SquareWave wave(8000);
    std::vector<std::int16_t> samples(4096);
    wave.render(speaker, samples);
    return 0;
}
