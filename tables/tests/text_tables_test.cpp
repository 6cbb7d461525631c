/*
 * Pins down the contents and layout of the constant tables through the same TableReader the
 * program uses. Because a reader runs on from one table into the next, a single item too many or
 * too few shifts what follows, so the tests check table sizes and starts as well as texts. The two
 * helpers read a table from its start with a reader of their own, which leaves readers in the
 * tests where they were.
 */
#include "tables/text_tables.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

namespace quatro {
namespace {

// The texts are copied into strings, so that a test can alter them, as the pattern test does.
std::vector<std::string> readTexts(Table table, int count) {
    TableReader reader(table);
    std::vector<std::string> texts;
    for (int i = 0; i < count; ++i) texts.emplace_back(reader.nextText());
    return texts;
}

// An item that does not parse throws out of here and fails the calling test.
std::vector<double> readNumbers(Table table, int count) {
    TableReader reader(table);
    std::vector<double> numbers;
    for (int i = 0; i < count; ++i) numbers.push_back(reader.nextNumber());
    return numbers;
}

// Each table ends where the next begins, so reading runs on across them.
TEST(TextTables, TablesFollowOneAnotherWithTheirSizes) {
    // Five rows cover the gaps between six tables; the last table has no successor and is measured
    // by reading to its end.
    const struct {
        Table table;
        std::size_t size;
        Table next;
    } cases[] = {
        {Table::patterns, 30, Table::weights},
        {Table::weights, 15, Table::separators},
        {Table::separators, 12, Table::instructionLines},
        {Table::instructionLines, 18, Table::remarks},
        {Table::remarks, 10, Table::remarkSets},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TableReader(c.table).position() + c.size, TableReader(c.next).position())
            << static_cast<int>(c.table);
    }
    TableReader reader(Table::remarkSets);
    // The 90 reads must all succeed and the next must throw, which fixes the end of the list from
    // both sides.
    for (int i = 0; i < 90; ++i) reader.nextText();
    EXPECT_THROW(reader.nextText(), std::out_of_range);
}

TEST(TextTables, WeightsAreReadStraightAfterThePatterns) {
    TableReader reader(Table::patterns);
    for (int i = 0; i < 30; ++i) reader.nextText();
    // This reader was never set to the weights: 30 reads from item 0 leave it on item 30, the
    // first weight.
    EXPECT_EQ(reader.nextNumber(), 1E8);
    EXPECT_EQ(readNumbers(Table::weights, 15),
              (std::vector<double>{1E8, 1E4, 1E4, 1E4, 1E4, 100, 100, 100, 100, 100, 100, 1, 1, 1, 1}));
}

TEST(TextTables, RestoreGoesBackToTheTableStart) {
    TableReader reader(Table::instructionLines);
    reader.nextText();
    reader.nextText();
    // The reader stands two items into the table here, so a restore that did nothing would fail
    // the comparison.
    reader.restore(Table::instructionLines);
    EXPECT_EQ(reader.position(), TableReader(Table::instructionLines).position());
}

TEST(TextTables, TextIsNotReadAsANumber) {
    TableReader reader(Table::instructionLines);
    EXPECT_THROW(reader.nextNumber(), std::invalid_argument);
}

// Player 2's patterns are player 1's with the other digit; every pattern is
// four cells of blanks and the digit, and the fifteen are all different.
TEST(TextTables, PatternsOfBothPlayersMatch) {
    const std::vector<std::string> patterns = readTexts(Table::patterns, 30);
    // Items i and i + 15 are a pair: \" 111\" must have \" 222\" as its partner. Four cells of
    // blank or digit allow 16 patterns, so fifteen different ones leave out just one; the weights
    // below show that it is the blank one.
    for (std::size_t i = 0; i < 15; ++i) {
        std::string mirrored = patterns[i];
        for (char& c : mirrored) c = c == '1' ? '2' : c;
        EXPECT_EQ(patterns[i + 15], mirrored);
        EXPECT_EQ(patterns[i].size(), 4u);
        EXPECT_EQ(patterns[i].find_first_not_of(" 1"), std::string::npos) << patterns[i];
        for (std::size_t j = 0; j < i; ++j) EXPECT_NE(patterns[i], patterns[j]);
    }
    // Weight classes follow the number of pieces in the pattern.
    const std::vector<double> weights = readNumbers(Table::weights, 15);
    // Indexed by the number of pieces: \"1 11\" has three, so its weight must be 1E4. The 0 stands
    // for a pattern with no piece, which no weight in the table matches.
    const double weightByPieces[] = {0, 1, 100, 1E4, 1E8};
    for (std::size_t i = 0; i < 15; ++i) {
        const auto pieces = static_cast<std::size_t>(std::count(patterns[i].begin(), patterns[i].end(), '1'));
        EXPECT_EQ(weights[i], weightByPieces[pieces]) << patterns[i];
    }
}

// Neighbouring positions less one give the cells between them: 103 - 98 - 1 = 4, then 5, 6, 6, 5,
// 4, and again 4, 5, 6, 6, 5. These are the lengths of the diagonals of at least four cells on a
// board of 7 columns and 6 rows.
TEST(TextTables, SeparatorsAreTheDiagonalRunEnds) {
    EXPECT_EQ(readNumbers(Table::separators, 12),
              (std::vector<double>{98, 103, 109, 116, 123, 129, 134, 139, 145, 152, 159, 165}));
}

// Every line fits the 71 columns that the page blanks; the last entry is empty.
TEST(TextTables, InstructionLinesFitThePage) {
    const std::vector<std::string> lines = readTexts(Table::instructionLines, 18);
    std::size_t longest = 0;
    for (const std::string& line : lines) longest = std::max(longest, line.size());
    // An exact match, not a limit, so shortening the longest lines fails as well as lengthening
    // one.
    EXPECT_EQ(longest, 71u);
    EXPECT_EQ(lines[1].size(), 71u);
    EXPECT_EQ(lines[5].size(), 71u);
    EXPECT_EQ(lines[16], "  Para voltar ao menu basta premir ESC.");
    EXPECT_EQ(lines[17], "");
}

TEST(TextTables, RemarksHaveTheirLengths) {
    const std::vector<std::string> remarks = readTexts(Table::remarks, 10);
    // Only lengths are compared, in table order; a rewording must update its entry here unless the
    // length stays the same.
    const std::size_t lengths[] = {29, 32, 31, 33, 36, 36, 22, 16, 35, 17};
    for (std::size_t n = 0; n < 10; ++n) EXPECT_EQ(remarks[n].size(), lengths[n]) << remarks[n];
}

TEST(TextTables, RemarkSetReaderFindsEachRemark) {
    const std::vector<std::string> all = readTexts(Table::remarkSets, 90);
    for (int set = 0; set < remarkSetCount; ++set) {
        for (int remark = 1; remark <= remarksPerSet; ++remark) {
            TableReader reader = remarkSetReader(set, remark);
            // The expected place is worked out apart from the reader's own sum: set 8, remark 3
            // gives 72 + 6 = 78.
            const auto first = static_cast<std::size_t>(set * 9 + (remark - 1) * 3);
            for (std::size_t line = 0; line < 3; ++line) EXPECT_EQ(reader.nextText(), all[first + line]);
        }
    }
    // An empty first line is an item like the others and must be returned, not skipped.
    TableReader h1 = remarkSetReader(8, 3);
    EXPECT_EQ(h1.nextText(), "");
    EXPECT_EQ(h1.nextText(), "   SEM COMENTARIOS!");
    EXPECT_EQ(h1.nextText(), "");
    EXPECT_EQ(remarkSetReader(0, 1).position(), TableReader(Table::remarkSets).position());
    EXPECT_EQ(remarkSetReader(9, 3).nextText(), "LEMBRE-ME PARA EU TER UMA");
    // Sets count from 0 and remarks from 1, so 10 and 4 are the first values past the end.
    EXPECT_THROW(remarkSetReader(10, 1), std::out_of_range);
    EXPECT_THROW(remarkSetReader(0, 4), std::out_of_range);
    EXPECT_THROW(remarkSetReader(-1, 1), std::out_of_range);
}

}  // namespace
}  // namespace quatro
