#pragma once

#include <cstdint>
#include <string>

namespace quatro {

// The numbers of the binary files the program writes (WAV's RIFF fields, a
// Windows icon's directory): little-endian whatever the host.
inline void put16(std::string& out, std::uint32_t value) {
    out.push_back(static_cast<char>(value & 0xFF));
    out.push_back(static_cast<char>((value >> 8) & 0xFF));
}

inline void put32(std::string& out, std::uint32_t value) {
    put16(out, value & 0xFFFF);
    put16(out, value >> 16);
}

}  // namespace quatro
