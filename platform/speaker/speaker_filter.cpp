/*
 * Designs a second-order high-pass and low-pass section and runs samples through them. The
 * constructor fixes the coefficients for one sample rate; afterwards only each section's two state
 * values change, so samples must arrive in order.
 */
#include "platform/speaker/speaker_filter.hpp"

#include <cmath>
#include <numbers>

namespace quatro {

namespace {

// Below this the state has died away; kept, it would sink into subnormal
// numbers, which cost many times a normal operation.
constexpr double restingState = 1e-12;

struct Shape {
    double cosine;
    double alpha;
};

Shape shapeOf(int sampleRate, double hertz, double q) {
    const double w = 2 * std::numbers::pi * hertz / sampleRate;
    return {std::cos(w), std::sin(w) / (2 * q)};
}

}  // namespace

double SpeakerFilter::Section::apply(double x) {
    const double y = b0 * x + z1;
    // Uses the old z2, so it must come before the next line.
    z1 = b1 * x - a1 * y + z2;
    z2 = b2 * x - a2 * y;
    // Both must be tiny: one alone may just be crossing zero.
    if (std::abs(z1) < restingState && std::abs(z2) < restingState) z1 = z2 = 0;
    return y;
}

SpeakerFilter::Section SpeakerFilter::lowPass(int sampleRate, double hertz, double q) {
    const auto [c, alpha] = shapeOf(sampleRate, hertz, q);
    const double a0 = 1 + alpha;
    // Dividing by a0 here spares apply a division; a constant input settles at gain 1.
    return {(1 - c) / 2 / a0, (1 - c) / a0, (1 - c) / 2 / a0, -2 * c / a0, (1 - alpha) / a0};
}

SpeakerFilter::Section SpeakerFilter::highPass(int sampleRate, double hertz, double q) {
    const auto [c, alpha] = shapeOf(sampleRate, hertz, q);
    const double a0 = 1 + alpha;
    // The first three sum to zero, so a constant input dies away.
    return {(1 + c) / 2 / a0, -(1 + c) / a0, (1 + c) / 2 / a0, -2 * c / a0, (1 - alpha) / a0};
}

SpeakerFilter::SpeakerFilter(int sampleRate, bool on)
    : on_(on),
      highPass_(highPass(sampleRate, highPassHertz, highPassQ)),
      lowPass_(lowPass(sampleRate, lowPassHertz, lowPassQ)) {}

void SpeakerFilter::reset() {
    highPass_.z1 = highPass_.z2 = 0;
    lowPass_.z1 = lowPass_.z2 = 0;
}

}  // namespace quatro
