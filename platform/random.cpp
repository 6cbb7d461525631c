#include "platform/random.hpp"

#include <bit>
#include <cstdint>

namespace quatro {

namespace {

constexpr std::uint32_t stateMask = 0xFFFFFF;
constexpr double stateRange = 16777216.0;  // 2^24

std::uint32_t step(std::uint32_t state) {
    return (state * 214013u + 2531011u) & stateMask;
}

// The seed's 64 bits (IEEE double) XORed together as four 16-bit words:
// bits 0-15 ^ 16-31 ^ 32-47 ^ 48-63. Clock readings differ mostly in the
// low mantissa bits, which the fold keeps.
std::uint32_t foldSeed(double seedValue) {
    const auto bits = std::bit_cast<std::uint64_t>(seedValue);
    return static_cast<std::uint32_t>((bits ^ (bits >> 16) ^ (bits >> 32) ^ (bits >> 48)) & 0xFFFF);
}

}  // namespace

double RandomGenerator::next() {
    state_ = step(state_);
    return static_cast<double>(state_) / stateRange;
}

void RandomGenerator::seed(double seedValue) {
    // The kept low byte carries on from draw to draw, so two reseeds with the
    // same value start from different states.
    state_ = step(state_ & 0xFF);
    state_ = (state_ + foldSeed(seedValue) * 0x43FD00u) & stateMask;
}

}  // namespace quatro
