#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace quatro {

// The rows of a notice on the page: each paragraph broken at its spaces
// into rows of at most `columns` characters (one byte each, in the display's
// code page; a word longer than a row is cut), a blank row between
// paragraphs.
std::vector<std::string> noticeRows(const std::vector<std::string>& paragraphs, std::size_t columns);

}  // namespace quatro
