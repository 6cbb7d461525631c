#include "platform/speaker/square_wave.hpp"

#include <algorithm>
#include <cmath>

namespace quatro {

namespace {

constexpr double peak = 0.3 * 32767;  // a modest volume, well clear of clipping
constexpr int rampsPerSecond = 1000;  // starts and stops fade over about 1 ms

// Whole seconds and the rest apart, so that the products stay far inside 64
// bits however long the program runs.
ProgramTime timeOfSample(std::int64_t sample, int sampleRate) {
    return sample / sampleRate * nanosecondsPerSecond + sample % sampleRate * nanosecondsPerSecond / sampleRate;
}

// The first sample at or after t.
std::int64_t sampleAtOrAfter(ProgramTime t, int sampleRate) {
    return t / nanosecondsPerSecond * sampleRate +
           (t % nanosecondsPerSecond * sampleRate + nanosecondsPerSecond - 1) / nanosecondsPerSecond;
}

}  // namespace

SquareWave::SquareWave(int sampleRate) : sampleRate_(sampleRate) {}

ProgramTime SquareWave::cursor() const { return timeOfSample(sampleIndex_, sampleRate_); }

void SquareWave::setCursor(ProgramTime t) { sampleIndex_ = sampleAtOrAfter(t, sampleRate_); }

void SquareWave::render(const Speaker& speaker, std::span<std::int16_t> out) {
    if (out.empty()) {
        return;
    }
    const std::int64_t first = sampleIndex_;
    const auto timeOf = [&](std::int64_t sample) { return timeOfSample(sample, sampleRate_); };
    const std::vector<ToneSpan> spans = speaker.spans(timeOf(first), timeOf(first + std::ssize(out)));
    const float rampStep = 1.0f / static_cast<float>(std::max(1, sampleRate_ / rampsPerSecond));

    auto span = spans.begin();
    for (std::size_t i = 0; i < out.size(); ++i) {
        const ProgramTime t = timeOf(first + static_cast<std::int64_t>(i));
        while (span != spans.end() && span->end <= t) {
            ++span;
        }
        const double frequency = span != spans.end() && span->start <= t ? span->frequency : 0;
        // The phase runs on from note to note, and holds through silence, so
        // that a change of pitch never cuts a half-wave short.
        if (frequency > 0) {
            phase_ += frequency / sampleRate_;
            phase_ -= std::floor(phase_);
            level_ = std::min(1.0f, level_ + rampStep);
        } else {
            level_ = std::max(0.0f, level_ - rampStep);
        }
        const double square = phase_ < 0.5 ? 1.0 : -1.0;
        out[i] = static_cast<std::int16_t>(std::lround(level_ * peak * square));
    }
    sampleIndex_ = first + std::ssize(out);
}

}  // namespace quatro
