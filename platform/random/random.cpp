#include "platform/random/random.hpp"

#include <cstdint>

#include "platform/numbers/number_text.hpp"

namespace quatro {

namespace {

constexpr std::uint32_t stateMask = 0xFFFFFF;
constexpr double stateRange = 16777216.0;  // 2^24

std::uint32_t step(std::uint32_t state) {
    return (state * 214013u + 2531011u) & stateMask;
}

std::uint32_t rotateLeft16(std::uint64_t word, int bits) {
    const auto w = static_cast<std::uint32_t>(word & 0xFFFF);
    return ((w << bits) | (w >> (16 - bits))) & 0xFFFF;
}

// The seed's 64 bits (IEEE double) as four 16-bit words, bits 0-15, 16-31,
// 32-47 and 48-63, rotated left by 0, 5, 10 and 15 bits and XORed together.
// Clock readings in timer ticks have mantissas whose low bits repeat every
// 12 bits; without the rotations their words cancel out and nearby readings
// often fold to the same number.
std::uint32_t foldSeed(double seedValue) {
    const auto bits = doubleBits(seedValue);
    return rotateLeft16(bits, 0) ^ rotateLeft16(bits >> 16, 5) ^ rotateLeft16(bits >> 32, 10) ^
           rotateLeft16(bits >> 48, 15);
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
