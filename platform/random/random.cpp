#include "platform/random/random.hpp"

#include <cmath>
#include <cstdint>

namespace quatro {

namespace {

constexpr std::uint32_t stateMask = 0xFFFFFF;
constexpr double stateRange = 16777216.0;  // 2^24
constexpr int mantissaBits = 24;           // the leading 1 included
constexpr int exponentBias = 129;

std::uint32_t step(std::uint32_t state) { return (state * 214013u + 2531011u) & stateMask; }

}  // namespace

std::array<std::uint8_t, 4> binaryFormatSingle(double value) {
    const bool negative = std::signbit(value);
    std::uint32_t mantissa = (1u << mantissaBits) - 1;
    int exponent = 255;
    if (std::isfinite(value)) {
        // value = fraction * 2^power, fraction in [0.5, 1): 1.m * 2^(power - 1).
        int power = 0;
        const double fraction = std::frexp(std::abs(value), &power);
        // Rounded to 24 bits, ties to even, as a single-precision rounding.
        const auto rounded = static_cast<std::uint32_t>(std::nearbyint(std::ldexp(fraction, mantissaBits)));
        const bool carried = rounded == 1u << mantissaBits;
        const int biased = power - 1 + exponentBias + (carried ? 1 : 0);
        if (value == 0 || biased <= 0) return {0, 0, 0, 0};
        if (biased <= 255) {
            mantissa = carried ? rounded >> 1 : rounded;
            exponent = biased;
        }
    }
    const auto byte = [](std::uint32_t bits) { return static_cast<std::uint8_t>(bits & 0xFF); };
    // The top bit of the third byte holds the sign in place of the implied 1.
    const std::uint32_t third = (mantissa >> 16 & 0x7F) | (negative ? 0x80 : 0);
    return {byte(mantissa), byte(mantissa >> 8), byte(third), byte(static_cast<std::uint32_t>(exponent))};
}

int seedNumber(double seedValue) {
    const std::array<std::uint8_t, 4> bytes = binaryFormatSingle(seedValue);
    const int low = bytes[0] | bytes[1] << 8;
    const int high = bytes[2] | bytes[3] << 8;
    const int folded = low ^ high;
    return folded >= 0x8000 ? folded - 0x10000 : folded;
}

double RandomGenerator::next() {
    state_ = step(state_);
    return static_cast<double>(state_) / stateRange;
}

void RandomGenerator::seed(double seedValue) {
    // The kept low byte carries on from draw to draw, so two reseeds with the
    // same value start from different states.
    state_ = step(state_ & 0xFF);
    // Unsigned arithmetic wraps modulo 2^32, a multiple of 2^24: a negative
    // number adds its two's complement.
    state_ = (state_ + static_cast<std::uint32_t>(seedNumber(seedValue)) * 0x43FD00u) & stateMask;
}

}  // namespace quatro
