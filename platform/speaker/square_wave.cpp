#include "platform/speaker/square_wave.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace quatro {

namespace {

constexpr double peak = 0.3 * 32767;  // a modest volume, well clear of clipping
constexpr int rampsPerSecond = 1000;  // starts and stops fade over about 1 ms

// The band-limited step: the running integral of a Kaiser-windowed sinc
// reaching lookaheadSamples either side of its edge, tabulated at steps of
// 1/stepsPerSample of a sample. The low-pass behind it is flat within 0.1 dB
// up to 0.36 of the sample rate (16 kHz at 44.1 kHz) and takes more than
// 80 dB off everything from half the sample rate up, where a fold-back would
// begin.
constexpr int halfWidth = SquareWave::lookaheadSamples;
constexpr int stepsPerSample = 128;
constexpr double cutoff = 0.42;     // of the sample rate, where the low-pass is at half its gain
constexpr double kaiserBeta = 8.0;  // the window's trade of stop-band depth for width
constexpr int tableSize = 2 * halfWidth * stepsPerSample + 1;

double besselI0(double x) {
    double sum = 1;
    double term = 1;
    for (int k = 1; term > 1e-17 * sum; ++k) {
        term *= (x / (2 * k)) * (x / (2 * k));
        sum += term;
    }
    return sum;
}

// The windowed sinc at x samples from its centre.
double kernel(double x) {
    const double u = x / halfWidth;
    if (u <= -1 || u >= 1) return 0;
    const double window = besselI0(kaiserBeta * std::sqrt(1 - u * u)) / besselI0(kaiserBeta);
    const double arg = 2 * cutoff * x;
    const double sinc = arg == 0 ? 1 : std::sin(std::numbers::pi * arg) / (std::numbers::pi * arg);
    return 2 * cutoff * sinc * window;
}

// The step from -halfWidth to +halfWidth samples, 0 to 1 (Simpson's rule on each table step).
std::vector<double> bandLimitedStep() {
    std::vector<double> step(tableSize);
    const double h = 1.0 / stepsPerSample;
    for (int i = 1; i < tableSize; ++i) {
        const double x = -halfWidth + (i - 1) * h;
        step[static_cast<std::size_t>(i)] =
            step[static_cast<std::size_t>(i - 1)] + h / 6 * (kernel(x) + 4 * kernel(x + h / 2) + kernel(x + h));
    }
    const double total = step.back();
    for (double& s : step) s /= total;
    return step;
}

// What an edge adds to the naive wave, which steps at the first sample at
// or after it: row j for an edge j/stepsPerSample of a sample before that
// sample, entry k for the sample k - halfWidth from it, so that the
// samples an edge touches are one row read in order.
constexpr std::size_t rowLength = 2 * halfWidth;
const std::vector<double>& stepCorrections() {
    static const std::vector<double> rows = [] {
        const std::vector<double> step = bandLimitedStep();
        std::vector<double> table((stepsPerSample + 1) * rowLength);
        for (std::size_t j = 0; j <= stepsPerSample; ++j) {
            for (std::size_t k = 0; k < rowLength; ++k) {
                table[j * rowLength + k] = step[k * stepsPerSample + j] - (k >= halfWidth ? 1 : 0);
            }
        }
        return table;
    }();
    return rows;
}

// Whole seconds and the rest apart, so that the products stay far inside 64
// bits however long the program runs.
ProgramTime timeOfSample(std::int64_t sample, int sampleRate) {
    return sample / sampleRate * nanosecondsPerSecond + sample % sampleRate * nanosecondsPerSecond / sampleRate;
}

}  // namespace

SquareWave::SampleTimes::SampleTimes(int sampleRate, std::int64_t sample)
    : sampleRate_(sampleRate),
      step_(nanosecondsPerSecond / sampleRate),
      stepRemainder_(nanosecondsPerSecond % sampleRate),
      second_(sample / sampleRate * nanosecondsPerSecond),
      inSecond_(sample % sampleRate),
      nanoseconds_(inSecond_ * nanosecondsPerSecond / sampleRate),
      remainder_(inSecond_ * nanosecondsPerSecond % sampleRate) {}

void SquareWave::SampleTimes::step() {
    if (++inSecond_ == sampleRate_) {
        second_ += nanosecondsPerSecond;
        inSecond_ = nanoseconds_ = remainder_ = 0;
        return;
    }
    nanoseconds_ += step_;
    remainder_ += stepRemainder_;
    if (remainder_ >= sampleRate_) {
        ++nanoseconds_;
        remainder_ -= sampleRate_;
    }
}

SquareWave::SquareWave(int sampleRate, bool speakerFilter)
    : sampleRate_(sampleRate),
      samplePeriod_(1.0 / sampleRate),
      samplesPerNanosecond_(static_cast<double>(sampleRate) / nanosecondsPerSecond),
      rampStep_(1.0f / static_cast<float>(std::max(1, sampleRate / rampsPerSecond))),
      generatedTime_(sampleRate, 0),
      generatedUntil_(timeOfSample(-1, sampleRate)),
      filter_(sampleRate, speakerFilter) {
    stepCorrections();  // made before the first sound, not in the audio thread's first call
}

ProgramTime SquareWave::cursor() const { return timeOfSample(sampleIndex_, sampleRate_); }

ProgramTime SquareWave::lookahead() const { return timeOfSample(lookaheadSamples + 1, sampleRate_); }

void SquareWave::setCursor(ProgramTime t) {
    sampleIndex_ = samplesIn(t, sampleRate_, SampleRounding::up);
    generated_ = sampleIndex_;
    generatedTime_ = SampleTimes(sampleRate_, generated_);
    generatedUntil_ = timeOfSample(generated_ - 1, sampleRate_);
    square_.fill(0);
    levels_.fill(0);
    level_ = 0;
    filter_.reset();
}

bool SquareWave::silent() const {
    return level_ == 0 && std::all_of(levels_.begin(), levels_.end(), [](float l) { return l == 0; });
}

void SquareWave::addStep(double samplesBefore, double height) {
    // The edge lies samplesBefore (0 up to 1) ahead of sample generated_;
    // the rows either side of that fraction are blended.
    const double position = samplesBefore * stepsPerSample;
    const double whole = std::min(std::floor(position), double{stepsPerSample - 1});
    const double fraction = position - whole;
    const double* row = stepCorrections().data() + static_cast<std::size_t>(whole) * rowLength;
    const std::int64_t firstTouched = generated_ - halfWidth;
    // Nothing is added to samples already given out.
    const auto skipped = static_cast<std::size_t>(std::max<std::int64_t>(0, sampleIndex_ - firstTouched));
    const std::size_t base = slot(firstTouched);
    for (std::size_t k = skipped; k < rowLength; ++k) {
        square_[(base + k) & (ringSize - 1)] += height * (row[k] + fraction * (row[k + rowLength] - row[k]));
    }
}

void SquareWave::advance(double frequency, double from, double to) {
    // Times in samples before generated_, counting down.
    const double cyclesPerSample = frequency * samplePeriod_;
    while (true) {
        const double boundary = highHalf_ ? 0.5 : 1.0;
        const double phase = phase_ + (from - to) * cyclesPerSample;
        if (phase < boundary) {
            phase_ = phase;
            return;
        }
        // Where the phase meets the boundary; at once where rounding carried it past.
        const double reached = std::clamp(from - std::max(0.0, boundary - phase_) / cyclesPerSample, to, from);
        addStep(reached, highHalf_ ? -2.0 : 2.0);
        phase_ = highHalf_ ? 0.5 : 0.0;
        highHalf_ = !highHalf_;
        from = reached;
    }
}

void SquareWave::generate(const std::vector<ToneSpan>& spans, std::vector<ToneSpan>::const_iterator& span) {
    const ProgramTime from = generatedUntil_;
    const ProgramTime to = generatedTime_.now();
    generatedTime_.step();
    generatedUntil_ = to;
    const auto before = [&](ProgramTime t) { return static_cast<double>(to - t) * samplesPerNanosecond_; };
    // The phase runs on from note to note, and holds through silence, so
    // that a change of pitch never cuts a half-wave short.
    while (span != spans.end() && span->end <= from) ++span;
    for (auto s = span; s != spans.end() && s->start < to; ++s) {
        if (s->frequencyHz > 0) {
            advance(s->frequencyHz, std::min(1.0, before(std::max(from, s->start))), before(std::min(to, s->end)));
        }
    }
    while (span != spans.end() && span->end <= to) ++span;
    const bool sounding = span != spans.end() && span->start <= to && span->frequencyHz > 0;
    level_ = sounding ? std::min(1.0f, level_ + rampStep_) : std::max(0.0f, level_ - rampStep_);
    square_[slot(generated_)] += highHalf_ ? 1.0 : -1.0;
    levels_[slot(generated_)] = level_;
    ++generated_;
}

void SquareWave::render(const Speaker& speaker, std::span<std::int16_t> out) {
    if (out.empty()) {
        return;
    }
    const std::int64_t last = sampleIndex_ + std::ssize(out) + lookaheadSamples;
    const std::vector<ToneSpan> spans = speaker.spans(generatedUntil_, timeOfSample(last, sampleRate_) + 1);
    auto span = spans.begin();
    for (std::int16_t& sample : out) {
        while (generated_ <= sampleIndex_ + lookaheadSamples) generate(spans, span);
        const std::size_t s = slot(sampleIndex_);
        const double value = std::clamp(filter_.apply(levels_[s] * peak * square_[s]), -32768.0, 32767.0);
        sample = static_cast<std::int16_t>(value < 0 ? value - 0.5 : value + 0.5);  // to the nearest
        square_[s] = 0;
        levels_[s] = 0;
        ++sampleIndex_;
    }
}

}  // namespace quatro
