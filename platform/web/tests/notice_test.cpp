#include "platform/web/notice.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quatro {
namespace {

using Rows = std::vector<std::string>;

TEST(NoticeRows, BreakParagraphsAtSpacesWithABlankRowBetween) {
    const struct {
        std::vector<std::string> paragraphs;
        Rows rows;
    } cases[] = {
        {{"QUATRO EM LINHA", "Carregue numa tecla"}, {"QUATRO EM LINHA", "", "Carregue numa tecla"}},
        {{"?speed= needs a number from 0.01 to 1000, or \"max\""},
         {"?speed= needs a number", "from 0.01 to 1000, or", "\"max\""}},
        {{"exactly twenty-two ch"}, {"exactly twenty-two ch"}},
        {{"a 0123456789012345678901234 b"}, {"a", "0123456789012345678901", "234 b"}},
        {{"", "after"}, {"", "", "after"}},
    };
    for (const auto& c : cases) EXPECT_EQ(noticeRows(c.paragraphs, 22), c.rows) << c.paragraphs.front();
}

// The page's own notices: with keys alone, each paragraph on a row of its
// own; with touch too, no word left alone on a row. (Counted in UTF-8 bytes,
// at least as many as the display's characters.)
TEST(NoticeRows, ThePagesNoticesLeaveNoWordAlone) {
    for (const auto& notice : {startNotice(false), endNotice(false)}) {
        EXPECT_EQ(noticeRows(notice, noticeColumns).size(), 2 * notice.size() - 1) << notice.back();
    }
    for (const auto& notice : {startNotice(true), endNotice(true)}) {
        for (const std::string& row : noticeRows(notice, noticeColumns)) {
            EXPECT_TRUE(row.empty() || row.find(' ') != std::string::npos) << row;
        }
    }
}

}  // namespace
}  // namespace quatro
