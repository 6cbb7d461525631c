/*
 * Writes small WAV files with WavWriter and reads them back byte by byte. A finished file must
 * have a correct 44-byte header and its samples in order, however they were split between calls to
 * append. A writer that cannot open its file must say which one, and one destroyed before finish()
 * must leave the directory as it found it.
 */
#include "platform/headless/wav_file.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "testing/file_bytes.hpp"
#include "testing/temporary_directory.hpp"

namespace quatro {
namespace {

using quatro::test_support::fileBytes;
using quatro::test_support::littleEndian;

TEST(WavFile, IsSixteenBitMonoPcmWrittenPieceByPiece) {
    const std::filesystem::path path = std::filesystem::path(::testing::TempDir()) / "wav_file_test.wav";
    const std::vector<std::int16_t> samples{0, 1000, -1000, 32767, -32768};
    {
        WavWriter writer(path, 22050);
        writer.append(std::span(samples).first(2));
        // An empty piece adds nothing and does no harm between two others.
        writer.append({});
        writer.append(std::span(samples).subspan(2));
        writer.finish();
    }
    const std::string bytes = fileBytes(path);
    std::filesystem::remove(path);

    ASSERT_EQ(bytes.size(), 44 + 2 * samples.size());
    EXPECT_EQ(bytes.substr(0, 4), "RIFF");
    // Five samples make a file of 44 + 10 = 54 bytes. This size leaves out the first 8 bytes and
    // is 46; the one at offset 40 counts the samples alone and is 10.
    EXPECT_EQ(littleEndian(bytes, 4, 4), bytes.size() - 8);
    EXPECT_EQ(bytes.substr(8, 8), "WAVEfmt ");
    EXPECT_EQ(littleEndian(bytes, 16, 4), 16u);
    EXPECT_EQ(littleEndian(bytes, 20, 2), 1u);  // PCM
    EXPECT_EQ(littleEndian(bytes, 22, 2), 1u);  // one channel
    EXPECT_EQ(littleEndian(bytes, 24, 4), 22050u);
    EXPECT_EQ(littleEndian(bytes, 28, 4), 44100u);  // bytes a second
    EXPECT_EQ(littleEndian(bytes, 32, 2), 2u);
    EXPECT_EQ(littleEndian(bytes, 34, 2), 16u);
    EXPECT_EQ(bytes.substr(36, 4), "data");
    EXPECT_EQ(littleEndian(bytes, 40, 4), 2 * samples.size());
    for (std::size_t i = 0; i < samples.size(); ++i) {
        EXPECT_EQ(static_cast<std::int16_t>(littleEndian(bytes, 44 + 2 * i, 2)), samples[i]);
    }
}

TEST(WavFile, FailureNamesTheFile) {
    const std::string file = "/nonexistent-directory/out.wav";
    try {
        WavWriter writer(file, 44100);
        FAIL() << "no error";
    } catch (const std::runtime_error& error) {
        EXPECT_NE(std::string(error.what()).find(file), std::string::npos) << error.what();
    }
}

// Written under another name until finished: a file of the name is untouched, and stays.
TEST(WavFile, LeftUnfinishedLeavesWhatWasThere) {
    const test_support::TemporaryDirectory directory;
    const std::filesystem::path path = directory / "old.wav";
    std::ofstream(path, std::ios::binary) << "precious";
    {
        WavWriter writer(path, 44100);
        writer.append(std::vector<std::int16_t>(100, 7));
        // Checked while the writer is still open: the samples so far have not gone into the old
        // file.
        EXPECT_EQ(fileBytes(path), "precious");
    }
    EXPECT_EQ(fileBytes(path), "precious");
    // One entry means the unfinished file was removed along with its writer.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(directory.path()), {}), 1);
}

}  // namespace
}  // namespace quatro
