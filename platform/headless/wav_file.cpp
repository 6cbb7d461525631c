#include "platform/headless/wav_file.hpp"

#include <optional>
#include <stdexcept>
#include <string>

#include "platform/numbers/little_endian.hpp"

namespace quatro {

namespace {

constexpr std::uint32_t bytesPerSample = 2;

// The sizes a stream gives: as long as it lasts.
constexpr std::uint32_t unknownSize = 0xFFFFFFFF;

// The header of a file of `dataBytes` bytes of samples; of a stream without them.
std::string header(std::optional<std::uint32_t> dataBytes, int sampleRate) {
    const auto rate = static_cast<std::uint32_t>(sampleRate);
    std::string bytes = "RIFF";
    put32(bytes, dataBytes ? 36 + *dataBytes : unknownSize);
    bytes += "WAVEfmt ";
    put32(bytes, 16);  // size of the format chunk
    put16(bytes, 1);   // PCM
    put16(bytes, 1);   // mono
    put32(bytes, rate);
    put32(bytes, rate * bytesPerSample);  // bytes a second
    put16(bytes, bytesPerSample);         // bytes a frame
    put16(bytes, 16);                     // bits a sample
    bytes += "data";
    put32(bytes, dataBytes.value_or(unknownSize));
    return bytes;
}

}  // namespace

WavWriter::WavWriter(const std::filesystem::path& file, int sampleRate)
    : out_(file, "the sound"), sampleRate_(sampleRate) {
    // A file's sizes stay zero until finish().
    out_.write(header(out_.seekable() ? std::optional<std::uint32_t>(0) : std::nullopt, sampleRate_));
}

void WavWriter::append(std::span<const std::int16_t> samples) {
    if (samples_ + std::ssize(samples) > mostSamples) {
        throw std::runtime_error(out_.file().string() + ": the run's sound is too long for a WAV file (over 13 hours)");
    }
    std::string bytes;
    bytes.reserve(samples.size() * bytesPerSample);
    for (const std::int16_t sample : samples) {
        put16(bytes, static_cast<std::uint16_t>(sample));
    }
    out_.write(bytes);
    samples_ += std::ssize(samples);
}

void WavWriter::finish() {
    if (out_.seekable()) out_.writeAt(0, header(static_cast<std::uint32_t>(samples_ * bytesPerSample), sampleRate_));
    out_.commit();
}

}  // namespace quatro
