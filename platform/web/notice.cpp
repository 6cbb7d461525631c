/*
 * Wraps each paragraph greedily, word by word, into one shared list of rows.
 */
#include "platform/web/notice.hpp"

#include <string_view>
#include <utility>

namespace quatro {

namespace {

// `columns` must be above zero, or the cutting loop would never shorten the word.
void breakIntoRows(std::string_view paragraph, std::size_t columns, std::vector<std::string>& rows) {
    std::string row;
    std::size_t at = 0;
    while (at < paragraph.size()) {
        const std::size_t space = paragraph.find(' ', at);
        std::string_view word =
            paragraph.substr(at, space == std::string_view::npos ? std::string_view::npos : space - at);
        at = space == std::string_view::npos ? paragraph.size() : space + 1;
        // At 22 columns a 25-character word fills one row and leaves 3 characters, which the next
        // word may join.
        for (; word.size() > columns; word.remove_prefix(columns)) {
            if (!row.empty()) rows.push_back(std::exchange(row, {}));
            rows.emplace_back(word.substr(0, columns));
        }
        // Spaces side by side give empty words, which add nothing to the row.
        if (word.empty()) continue;
        if (!row.empty() && row.size() + 1 + word.size() > columns) rows.push_back(std::exchange(row, {}));
        row += (row.empty() ? "" : " ") + std::string(word);
    }
    // An empty paragraph still adds its own row when it comes first.
    if (!row.empty() || rows.empty()) rows.push_back(row);
}

}  // namespace

std::vector<std::string> noticeRows(const std::vector<std::string>& paragraphs, std::size_t columns) {
    std::vector<std::string> rows;
    for (const std::string& paragraph : paragraphs) {
        if (!rows.empty()) rows.emplace_back();
        breakIntoRows(paragraph, columns, rows);
    }
    return rows;
}

}  // namespace quatro
