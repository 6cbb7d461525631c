#include "platform/headless/wav_file.hpp"

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>
#include <utility>

#include "platform/host/host.hpp"
#include "platform/numbers/little_endian.hpp"

namespace quatro {

namespace {

constexpr std::uint32_t bytesPerSample = 2;

// The header of a file of `dataBytes` bytes of samples.
std::string header(std::uint32_t dataBytes, int sampleRate) {
    const auto rate = static_cast<std::uint32_t>(sampleRate);
    std::string bytes = "RIFF";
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
    return bytes;
}

[[noreturn]] void fail(const std::filesystem::path& file) {
    throw std::runtime_error("cannot write " + file.string() + ": " + std::strerror(errno));
}

}  // namespace

WavWriter::WavWriter(std::filesystem::path file, int sampleRate)
    : file_(std::move(file)), sampleRate_(sampleRate), out_(openFile(file_, "wb"), std::fclose) {
    if (!out_) fail(file_);
    // The sizes stay zero until finish().
    write(header(0, sampleRate_));
}

WavWriter::~WavWriter() {
    if (out_) discard();
}

void WavWriter::append(std::span<const std::int16_t> samples) {
    if (samples_ + std::ssize(samples) > mostSamples) {
        throw std::runtime_error(file_.string() + ": the run's sound is too long for a WAV file (over 13 hours)");
    }
    std::string bytes;
    bytes.reserve(samples.size() * bytesPerSample);
    for (const std::int16_t sample : samples) {
        put16(bytes, static_cast<std::uint16_t>(sample));
    }
    write(bytes);
    samples_ += std::ssize(samples);
}

void WavWriter::finish() {
    if (std::fseek(out_.get(), 0, SEEK_SET) != 0) fail(file_);
    write(header(static_cast<std::uint32_t>(samples_ * bytesPerSample), sampleRate_));
    if (std::fclose(out_.release()) != 0) {
        const int closeError = errno;
        discard();
        errno = closeError;
        fail(file_);
    }
}

void WavWriter::discard() {
    out_.reset();
    std::error_code ignored;
    std::filesystem::remove(file_, ignored);
}

void WavWriter::write(const std::string& bytes) {
    if (std::fwrite(bytes.data(), 1, bytes.size(), out_.get()) != bytes.size()) fail(file_);
}

}  // namespace quatro
