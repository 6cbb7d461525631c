#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

#include "platform/files/output_file.hpp"

namespace quatro {

// A 16-bit mono PCM file written as the samples come (see OutputFile): into
// a file, finish() fills in the sizes in its header and puts it in place, and
// one left unfinished (the run failed) is removed; into a pipe or a device,
// a stream whose header gives both sizes as 0xFFFFFFFF, "as long as it lasts".
class WavWriter {
public:
    // What the header's 32-bit sizes can count: about 13.5 hours at 44.1 kHz.
    static constexpr std::int64_t mostSamples = (0xFFFFFFFFll - 36) / 2;

    // Opens the file; throws OutputError naming it when it cannot.
    WavWriter(const std::filesystem::path& file, int sampleRate);

    // Each throws std::runtime_error naming the file when it cannot be
    // written, or when the samples would be more than it can count.
    void append(std::span<const std::int16_t> samples);
    void finish();

private:
    OutputFile out_;
    int sampleRate_;
    std::int64_t samples_ = 0;
};

}  // namespace quatro
