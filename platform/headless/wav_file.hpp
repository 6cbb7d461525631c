#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <span>
#include <string>

namespace quatro {

// A 16-bit mono PCM file written as the samples come: finish() fills in the
// sizes in its header. A file left unfinished (the run failed) is removed.
class WavWriter {
public:
    // What the header's 32-bit sizes can count: about 13.5 hours at 44.1 kHz.
    static constexpr std::int64_t mostSamples = (0xFFFFFFFFll - 36) / 2;

    // Creates the file; throws std::runtime_error naming it when it cannot.
    WavWriter(std::filesystem::path file, int sampleRate);
    ~WavWriter();
    WavWriter(const WavWriter&) = delete;
    WavWriter& operator=(const WavWriter&) = delete;

    // Each throws std::runtime_error naming the file when it cannot be
    // written, or when the samples would be more than it can count.
    void append(std::span<const std::int16_t> samples);
    void finish();

private:
    void write(const std::string& bytes);
    void discard();  // closes and removes the file

    std::filesystem::path file_;
    int sampleRate_;
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> out_;
    std::int64_t samples_ = 0;
};

}  // namespace quatro
