#include "platform/headless/wav_file.hpp"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <stdexcept>

namespace quatro {

namespace {

// RIFF fields are little-endian whatever the host.
void put16(std::string& out, std::uint32_t value) {
    out.push_back(static_cast<char>(value & 0xFF));
    out.push_back(static_cast<char>((value >> 8) & 0xFF));
}

void put32(std::string& out, std::uint32_t value) {
    put16(out, value & 0xFFFF);
    put16(out, value >> 16);
}

[[noreturn]] void fail(const std::string& file) {
    throw std::runtime_error("cannot write " + file + ": " + std::strerror(errno));
}

}  // namespace

void writeWav(const std::string& file, std::span<const std::int16_t> samples, int sampleRate) {
    constexpr std::uint32_t bytesPerSample = 2;
    const auto dataBytes = static_cast<std::uint32_t>(samples.size() * bytesPerSample);
    const auto rate = static_cast<std::uint32_t>(sampleRate);

    std::string bytes;
    bytes.reserve(44 + dataBytes);
    bytes += "RIFF";
    put32(bytes, 36 + dataBytes);
    bytes += "WAVEfmt ";
    put32(bytes, 16);  // size of the format chunk
    put16(bytes, 1);   // PCM
    put16(bytes, 1);   // mono
    put32(bytes, rate);
    put32(bytes, rate * bytesPerSample);  // bytes a second
    put16(bytes, bytesPerSample);         // bytes a frame
    put16(bytes, 16);                     // bits a sample
    bytes += "data";
    put32(bytes, dataBytes);
    for (const std::int16_t sample : samples) {
        put16(bytes, static_cast<std::uint16_t>(sample));
    }

    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> out(std::fopen(file.c_str(), "wb"), std::fclose);
    if (!out) {
        fail(file);
    }
    if (std::fwrite(bytes.data(), 1, bytes.size(), out.get()) != bytes.size() || std::fflush(out.get()) != 0) {
        fail(file);
    }
}

}  // namespace quatro
