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
    std::string_view nextText();  // the next item
    double nextNumber();          // the next item read as a number
    std::size_t position() const { return position_; }

private:
    std::size_t position_ = 0;
};

}  // namespace quatro
