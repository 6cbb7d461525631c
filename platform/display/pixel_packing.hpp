#pragma once

#include <cstddef>
#include <cstdint>

namespace quatro {

// How the colour adapter packs a scan line into bytes of its memory: four
// pixels a byte in mode 1 (two bits each), eight in mode 2 (one bit each),
// the leftmost pixel in the high bits. Fill tiles are bytes packed the same way.
class PixelPacking {
public:
    explicit constexpr PixelPacking(int mode) : pixelsPerByte_(mode == 1 ? 4 : 8), bits_(mode == 1 ? 2 : 1) {}

    constexpr int pixelsPerByte() const { return pixelsPerByte_; }
    // The byte of its scan line that holds pixel x.
    constexpr std::size_t byteOf(int x) const { return static_cast<std::size_t>(x / pixelsPerByte_); }
    // The colour of pixel x in the byte that holds it.
    constexpr std::uint8_t colourIn(std::uint8_t byte, int x) const {
        return static_cast<std::uint8_t>(byte >> shift(x) & ((1 << bits_) - 1));
    }
    // The bits that put the colour at pixel x of its byte.
    constexpr std::uint8_t bitsOf(std::uint8_t colour, int x) const {
        return static_cast<std::uint8_t>(colour << shift(x));
    }

private:
    constexpr int shift(int x) const { return 8 - bits_ * (x % pixelsPerByte_ + 1); }

    int pixelsPerByte_;
    int bits_;
};

}  // namespace quatro
