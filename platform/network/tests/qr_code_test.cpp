#include "platform/network/qr_code.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace quatro {
namespace {

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t end = text.find('\n', start);
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

// A link of 30 characters takes a code of 25 modules a side: with the
// margin, 29 block characters a line, two rows of modules a line.
TEST(QrCode, TheLinkDrawnInBlocks) {
    const std::string drawn = qrCodeText("http://127.0.0.1:41729/#ap49is");
#ifndef QUATRO_QRENCODE
    GTEST_SKIP() << "built without libqrencode";
#endif
    const std::vector<std::string> lines = linesOf(drawn);
    ASSERT_EQ(lines.size(), 15u);
    const std::string light = "\u2588";
    std::string margin;
    for (int i = 0; i < 29; ++i) margin += light;
    EXPECT_EQ(lines.front(), margin);
    EXPECT_EQ(lines.back(), margin);
    // Characters of UTF-8: the bytes that begin one.
    const auto characters = [](const std::string& line) {
        return std::count_if(line.begin(), line.end(),
                             [](char c) { return (static_cast<unsigned char>(c) & 0xc0) != 0x80; });
    };
    for (const std::string& line : lines) EXPECT_EQ(characters(line), 29) << line;
    // The finder pattern's top rows in the corner: dark all along, then dark at its ends.
    EXPECT_TRUE(lines[1].starts_with(light + light + " \u2584\u2584\u2584\u2584\u2584 " + light)) << lines[1];
}

}  // namespace
}  // namespace quatro
