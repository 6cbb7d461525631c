/*
 * Writes a short sound into a pipe, which cannot be rewound to fill in the header, and checks the
 * bytes that come out.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/headless/wav_file.hpp"
#include "testing/file_bytes.hpp"

namespace quatro {
namespace {

using quatro::test_support::littleEndian;

// Into a pipe: the samples as they come, the sizes "as long as it lasts".
TEST(WavFile, IntoAPipeIsAStream) {
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    {
        WavWriter writer("/dev/fd/" + std::to_string(ends[1]), 44100);
        writer.append(std::vector<std::int16_t>{1, -1});
        writer.finish();
    }
    ::close(ends[1]);
    // Larger than the 48 bytes expected, so surplus output would show in the count; the few bytes
    // written fit in the pipe without a reader.
    std::string bytes(64, '\0');
    bytes.resize(static_cast<std::size_t>(::read(ends[0], bytes.data(), bytes.size())));
    ::close(ends[0]);
    ASSERT_EQ(bytes.size(), 48u);
    EXPECT_EQ(bytes.substr(0, 4), "RIFF");
    EXPECT_EQ(littleEndian(bytes, 4, 4), 0xFFFFFFFFu);
    EXPECT_EQ(littleEndian(bytes, 40, 4), 0xFFFFFFFFu);
    EXPECT_EQ(bytes.substr(44), std::string("\x01\x00\xFF\xFF", 4));
}

}  // namespace
}  // namespace quatro
