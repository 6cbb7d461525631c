#pragma once

#include <cstdint>

namespace quatro {

// The classic 24-bit linear congruential generator:
//   state = (state * 214013 + 2531011) mod 2^24, value = state / 2^24.
// It starts from the same state at every program start.
class RandomGenerator {
public:
    static constexpr std::uint32_t initialState = 0x50000;

    double next();  // 0 <= value < 1
    // Keeps the low byte of the state, steps once, then adds a 16-bit number
    // folded from the seed's bits times 0x43FD00 (mod 2^24): reseeding with
    // the same clock reading does not repeat the previous draw.
    void seed(double seedValue);
    std::uint32_t state() const { return state_; }
    void setState(std::uint32_t s) { state_ = s & 0xFFFFFF; }

private:
    std::uint32_t state_ = initialState;
};

}  // namespace quatro
