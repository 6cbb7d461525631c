/*
 * Builds an icon from two short strings standing in for PNG data and reads the header and
 * directory back field by field. windowsIcon copies the bytes without looking into them, so any
 * text will do.
 */
#include "pictures/windows_icon.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace quatro {
namespace {

// Reads `count` bytes as a little-endian number, starting from the last, which is the highest.
// Bytes 2, 0 give 2. The unsigned cast keeps a byte above 127 from turning negative and filling
// the upper bits.
std::uint32_t number(const std::string& bytes, std::size_t at, int count) {
    std::uint32_t value = 0;
    for (int i = count - 1; i >= 0; --i) value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

TEST(WindowsIcon, DirectoryNamesEachPictureItsSideSizeAndPlaceAndThePicturesFollowInOrder) {
    const std::string icon = windowsIcon({{16, "small"}, {256, "large picture"}});
    EXPECT_EQ(number(icon, 0, 2), 0u);
    EXPECT_EQ(number(icon, 2, 2), 1u);  // an icon
    EXPECT_EQ(number(icon, 4, 2), 2u);  // two pictures
    struct Entry {
        int side;  // as written: 256 is 0
        std::uint32_t bytes;
        std::uint32_t offset;
    };
    // The pictures start after the 6-byte header and two 16-byte entries, at 38. The second
    // follows the 5 bytes of "small", at 43.
    const Entry entries[] = {{16, 5, 6 + 2 * 16}, {0, 13, 6 + 2 * 16 + 5}};
    for (std::size_t i = 0; i < std::size(entries); ++i) {
        const std::size_t at = 6 + 16 * i;
        EXPECT_EQ(number(icon, at, 1), static_cast<std::uint32_t>(entries[i].side)) << i;
        EXPECT_EQ(number(icon, at + 1, 1), static_cast<std::uint32_t>(entries[i].side)) << i;
        EXPECT_EQ(number(icon, at + 4, 2), 1u) << i;
        EXPECT_EQ(number(icon, at + 6, 2), 32u) << i;
        EXPECT_EQ(number(icon, at + 8, 4), entries[i].bytes) << i;
        EXPECT_EQ(number(icon, at + 12, 4), entries[i].offset) << i;
    }
    EXPECT_EQ(icon.substr(6 + 2 * 16), "smalllarge picture");
}

}  // namespace
}  // namespace quatro
