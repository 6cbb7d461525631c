#pragma once

#include <array>
#include <cstdint>

namespace quatro {

// The platform's BASIC generator, a 24-bit linear congruential generator:
//   state = (state * 214013 + 2531011) mod 2^24, value = state / 2^24.
// It starts from the same state at every program start.
class RandomGenerator {
public:
    static constexpr std::uint32_t initialState = 0x4FC752;

    double next();  // 0 <= value < 1
    // Keeps the low byte of the state, steps once, then adds n * 0x43FD00
    // (mod 2^24), where n is the seed's single-precision bytes folded to a
    // signed 16-bit number (seedNumber): reseeding with the same clock reading
    // does not repeat the previous draw.
    void seed(double seedValue);
    std::uint32_t state() const { return state_; }
    void setState(std::uint32_t s) { state_ = s & 0xFFFFFF; }

private:
    std::uint32_t state_ = initialState;
};

// A number as the platform holds it in single precision (Microsoft Binary
// Format): three mantissa bytes, lowest first, the sign in the top bit of the
// third, then the exponent biased by 129, the mantissa's leading 1 implied;
// zero is four zero bytes. Rounded to the nearest single; beyond the format's
// range it keeps its sign at the largest magnitude (as the platform's
// overflow does), below it it is zero.
std::array<std::uint8_t, 4> binaryFormatSingle(double value);

// The reseed's number: the 16-bit little-endian words of bytes 0-1 and 2-3
// of the seed's single, XORed and read as signed.
int seedNumber(double seedValue);

}  // namespace quatro
