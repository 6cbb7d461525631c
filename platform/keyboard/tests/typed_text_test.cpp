/*
 * Runs typeText over a table of UTF-8 texts and compares both the keys and the dropped count, so a
 * broken sequence may neither go uncounted nor swallow the letter after it.
 */
#include "platform/keyboard/typed_text.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quatro {
namespace {

TEST(TypeText, GivesAKeyForEachCharacterOfTheCodePageAndCountsTheRest) {
    const struct {
        const char* what;
        std::string utf8;
        std::vector<std::string> keys;
        int dropped;
    } cases[] = {
        {"plain letters", "ok", {"o", "k"}, 0},
        {"a letter of the code page", "\xC3\xA1", {"\xA0"}, 0},          // á
        {"a character the code page lacks", "a\xE2\x82\xAC", {"a"}, 1},  // €
        {"a sequence cut short", "\xC3", {}, 1},
        {"a sequence broken by a letter", "\xC3z", {"z"}, 1},
        {"stray continuation bytes, one each", "\x80\x80", {}, 2},
        {"a letter spelt longer than it need be", "\xC1\x81", {}, 1},
    };
    for (const auto& c : cases) {
        const TypedText typed = typeText(c.utf8);
        // EXPECT lets the loop go on after a failure, so `what` is needed to tell which row
        // failed.
        EXPECT_EQ(typed.keys, c.keys) << c.what;
        EXPECT_EQ(typed.dropped, c.dropped) << c.what;
    }
}

}  // namespace
}  // namespace quatro
