/*
 * Checks two things apart from each other: the bitmap of each glyph, and the conversion between
 * UTF-8 and code page 860 that turns text into glyph codes. The font tests read a glyph's row
 * bytes as bit masks through lit and litCount, and their accented letters first pass through
 * utf8ToCp860, so a conversion fault can surface as a font failure. The code page tests touch no
 * glyph and are the ones to read first when both groups fail. The tests share no changing state
 * and need no order.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "platform/codepage/codepage.hpp"
#include "platform/display/font.hpp"

namespace quatro {
namespace {

// The top bit is the leftmost pixel: column 0 tests 0x80, column 7 tests 0x01. Column 8 shifts the
// mask to zero and reads as unlit, but a column of -1 would be an undefined shift.
bool lit(const font::Glyph& glyph, int row, int column) {
    return (glyph[static_cast<std::size_t>(row)] & (0x80u >> column)) != 0;
}

int litCount(const font::Glyph& glyph) {
    int count = 0;
    for (int row = 0; row < font::cellSize; ++row)
        for (int column = 0; column < font::cellSize; ++column) count += lit(glyph, row, column);
    return count;
}

std::string printableAscii() {
    std::string text;
    // Stopping at 126 also ends the loop where char is signed: a bound of 127 would always hold.
    for (char c = 32; c <= 126; ++c) text += c;
    return text;
}

const std::string portuguese = "áàâãéêíóôõúüçÁÀÂÃÉÊÍÓÔÕÚÜÇºª«»";

TEST(Font, DrawsEveryCharacterTheGameAndItsPlayersType) {
    const std::string bytes = printableAscii() + utf8ToCp860(portuguese);
    for (const char c : bytes) {
        // Codes from 0x80 up are negative where char is signed, so the cast comes before any use
        // as a code.
        const auto byte = static_cast<unsigned char>(c);
        EXPECT_TRUE(font::hasGlyph(byte)) << "byte " << int{byte};
        EXPECT_EQ(litCount(font::glyph(byte)) == 0, byte == ' ') << "byte " << int{byte};
    }
}

TEST(Font, EveryGlyphLeavesItsRightColumnBlank) {
    for (int byte = 0; byte < 256; ++byte) {
        const auto b = static_cast<unsigned char>(byte);
        if (!font::hasGlyph(b)) continue;
        for (int row = 0; row < font::cellSize; ++row)
            EXPECT_FALSE(lit(font::glyph(b), row, 7)) << "byte " << byte << " row " << row;
    }
}

TEST(Font, CapitalsAndDigitsStandSevenRowsHighAndOnlyDescendersUseTheBottomRow) {
    for (const char c : std::string("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789")) {
        const font::Glyph& glyph = font::glyph(static_cast<unsigned char>(c));
        // Index 0 and index 6 both in use, with index 7 empty, make exactly seven rows. This holds
        // Q's tail above the bottom row too.
        EXPECT_NE(glyph[0], 0) << c << " reaches the top row";
        EXPECT_NE(glyph[6], 0) << c << " stands on row 7";
        EXPECT_EQ(glyph[7], 0) << c;
    }
    for (const char c : std::string("gjpqy,")) EXPECT_NE(font::glyph(static_cast<unsigned char>(c))[7], 0) << c;
    for (const char c : std::string("acemnorsuvwxz")) EXPECT_EQ(font::glyph(static_cast<unsigned char>(c))[7], 0) << c;
}

// In 640-wide mode a pixel is less than half as wide as it is tall: a tilde
// of one-pixel strokes shows as two dots, an umlaut. Each tilde is a wave of
// strokes at least two pixels wide over both top rows, kept off its letter
// by a blank row.
TEST(Font, TildesAreWavesOfBroadStrokesClearOfTheirLetter) {
    for (const char c : utf8ToCp860("ãõÃÕ")) {
        const font::Glyph& glyph = font::glyph(static_cast<unsigned char>(c));
        for (int row = 0; row < 2; ++row) {
            EXPECT_NE(glyph[static_cast<std::size_t>(row)], 0) << "byte " << (c & 0xFF) << " row " << row;
            for (int column = 0; column < font::cellSize; ++column) {
                // The test for column 0 comes first so that lit never gets column -1. A row of
                // 0x50 has two lone pixels and fails; 0x60 has one pair and passes.
                const bool alone = lit(glyph, row, column) && (column == 0 || !lit(glyph, row, column - 1)) &&
                                   !lit(glyph, row, column + 1);
                EXPECT_FALSE(alone) << "byte " << (c & 0xFF) << " row " << row << " column " << column;
            }
        }
        EXPECT_EQ(glyph[2], 0) << "byte " << (c & 0xFF);
    }
}

TEST(Font, EachGlyphNamesItsOwnCharacter) {
    for (int byte = 0; byte < 256; ++byte) {
        const auto b = static_cast<unsigned char>(byte);
        // Code 0 has no glyph, but its blank cell equals the space and reads back as one. Two
        // glyphs with the same bitmap would fail here, as one would read back as the other.
        const int shown = font::hasGlyph(b) ? byte : byte == 0 ? ' ' : -1;
        EXPECT_EQ(font::characterOf(font::glyph(b)), shown) << "byte " << byte;
    }
}

TEST(Font, BytesWithoutAGlyphShowAVisibleBoxThatIsNoCharacter) {
    for (const int code : {0x01, 0x9E, 0xB0, 0xE0, 0xFF}) {
        const auto byte = static_cast<unsigned char>(code);
        EXPECT_FALSE(font::hasGlyph(byte));
        EXPECT_GT(litCount(font::glyph(byte)), 10) << "byte " << int{byte};
        EXPECT_EQ(font::characterOf(font::glyph(byte)), -1);
    }
}

// A key without a character types code 0 first; it shows as a blank cell.
TEST(Font, CodeZeroIsBlank) {
    EXPECT_FALSE(font::hasGlyph(0));
    EXPECT_EQ(litCount(font::glyph(0)), 0);
}

TEST(CodePage, PlacesCharactersWhereCodePage860HasThem) {
    const std::pair<const char*, int> cases[] = {
        {"A", 0x41}, {"~", 0x7E}, {"Ç", 0x80}, {"ü", 0x81}, {"é", 0x82}, {"ã", 0x84}, {"Á", 0x86}, {"Ê", 0x89},
        {"Ã", 0x8E}, {"É", 0x90}, {"À", 0x91}, {"õ", 0x94}, {"Ú", 0x96}, {"Õ", 0x99}, {"Ü", 0x9A}, {"₧", 0x9E},
        {"Ó", 0x9F}, {"á", 0xA0}, {"ú", 0xA3}, {"ª", 0xA6}, {"º", 0xA7}, {"«", 0xAE}, {"»", 0xAF}, {"░", 0xB0},
        {"│", 0xB3}, {"╬", 0xCE}, {"█", 0xDB}, {"▀", 0xDF}, {"α", 0xE0}, {"ß", 0xE1}, {"√", 0xFB}, {"■", 0xFE},
    };
    for (const auto& [utf8, byte] : cases) {
        EXPECT_EQ(utf8ToCp860(utf8), std::string(1, static_cast<char>(byte))) << utf8;
        EXPECT_EQ(cp860ToUtf8(std::string(1, static_cast<char>(byte))), utf8) << utf8;
    }
}

TEST(CodePage, EveryByteSurvivesTheRoundTrip) {
    std::string all;
    // Zero is among the bytes, so both conversions must go by length and not stop at a terminator.
    for (int byte = 0; byte < 256; ++byte) all += static_cast<char>(byte);
    EXPECT_EQ(utf8ToCp860(cp860ToUtf8(all)), all);
}

TEST(CodePage, CharactersOutsideItBecomeQuestionMarks) {
    // A whole character becomes one mark however many bytes it has, while the broken E2 82 gives
    // one mark for each byte and the A after it survives. The split literals keep A from being
    // read as a hex digit.
    const std::pair<std::string, std::string> cases[] = {
        {"€", "?"},
        {"JOÃO€", "JO\x8EO?"},
        {"\xC3", "?"},  // cut short
        {"\xFF"
         "A",
         "?A"},  // not UTF-8 at all
        {"\xE2\x82"
         "A",
         "?"
         "?"
         "A"},
        {"ÿ中", "??"},
    };
    for (const auto& [utf8, expected] : cases) EXPECT_EQ(utf8ToCp860(utf8), expected) << utf8;
}

TEST(CodePage, SingleCodepointsForKeys) {
    EXPECT_EQ(cp860FromCodepoint(U'a'), 'a');
    EXPECT_EQ(cp860FromCodepoint(U'\r'), 13);
    EXPECT_EQ(cp860FromCodepoint(U'ç'), 0x87);
    // The result must stay an int: as a signed char, 0xFF would equal the -1 that means no such
    // character.
    EXPECT_EQ(cp860FromCodepoint(U'\u00A0'), 0xFF);
    EXPECT_EQ(cp860FromCodepoint(U'€'), -1);
    EXPECT_EQ(cp860FromCodepoint(U'ÿ'), -1);
}

}  // namespace
}  // namespace quatro
