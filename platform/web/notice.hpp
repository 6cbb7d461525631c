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

// The width of a notice's rows: the display's 40 columns but the two at its
// edges, where a character would wrap the row.
constexpr std::size_t noticeColumns = 38;

// What the page shows before the first game, and after each one; `touch`:
// where a finger can play, it says so.
inline std::vector<std::string> startNotice(bool touch) {
    return {"QUATRO EM LINHA",
            touch ? "Toque no ecrã ou carregue numa tecla para começar" : "Carregue numa tecla para começar"};
}
inline std::vector<std::string> endNotice(bool touch) {
    return {"O jogo terminou.",
            touch ? "Toque no ecrã ou carregue numa tecla para recomeçar" : "Carregue numa tecla para recomeçar"};
}

}  // namespace quatro
