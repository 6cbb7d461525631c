#pragma once

#include <cstddef>
#include <string_view>

namespace quatro {

// The program's constant texts and numbers: one list of items in order. A
// reader can be set to the start of any table and reads on from one table
// into the next (the weights are read straight after the patterns).
enum class Table {
    patterns,          // 30 texts: player 1's fifteen, then player 2's
    weights,           // 15 numbers
    separators,        // 12 positions of the lines string's diagonal separators
    instructionLines,  // 17 lines and one empty entry
    remarks,           // the computer's ten remarks, in two records
    remarkSets,        // ten sets of nine texts: DT, D0, D1, D2, C0, C1, C2, H0, H1, H2
};

class TableReader {
public:
    explicit TableReader(Table start = Table::patterns) { restore(start); }
    void restore(Table table);
    // Both throw std::out_of_range past the last item; nextNumber throws
    // std::invalid_argument on an item that is not a number.
    std::string_view nextText();  // the next item
    double nextNumber();          // the next item read as a number
    std::size_t position() const { return position_; }

private:
    std::size_t position_ = 0;
};

// The end-of-game remark sets: each set holds three remarks of three lines.
constexpr int remarkSetCount = 10;
constexpr int remarksPerSet = 3;
constexpr int linesPerRemark = 3;

// A reader at line 1 of remark `remarkNumber` (1..3) of set `set` (0..9, in
// table order: 0 DT, 1..3 D0..D2, 4..6 C0..C2, 7..9 H0..H2).
TableReader remarkSetReader(int set, int remarkNumber);

}  // namespace quatro
