/*
 * Checks the key table from both sides: script name to key, and key to script name or character.
 * It also checks that no entry can hide another.
 */
#include "platform/keyboard/key_names.hpp"

#include <gtest/gtest.h>

#include <string>

#include "platform/keyboard/keyboard.hpp"

namespace quatro {
namespace {

// A name not found gives "none", so a failed lookup shows up as a mismatch instead of a null
// dereference.
std::string keyNamed(std::string_view name) {
    const NamedKey* named = findNamedKey(name);
    return named == nullptr ? "none" : named->key;
}

TEST(NamedKey, IsTheKeyAScriptNamesAndNothingForAnyOtherName) {
    EXPECT_EQ(keyNamed("Return"), "\r");
    EXPECT_EQ(keyNamed("PgDn"), key::extended(81));
    EXPECT_EQ(keyNamed("F10"), key::extended(68));
    // Near misses: another case, a trailing space or a key past F10 must not match.
    for (const char* name : {"Enter", "return", "", "F11", "Space "}) EXPECT_EQ(findNamedKey(name), nullptr) << name;
}

// As the page's on-screen keys carry them: a named key by its name, any
// other by its character.
TEST(KeyName, IsTheScriptNameOrTheCharacter) {
    EXPECT_EQ(keyName("\r"), "Return");
    EXPECT_EQ(keyName("\x1b"), "Esc");
    EXPECT_EQ(keyName(" "), "Space");
    EXPECT_EQ(keyName(key::extended(key::left)), "Left");
    EXPECT_EQ(keyName("1"), "1");
    EXPECT_EQ(keyName("C"), "C");
    EXPECT_EQ(keyName("\x87"), "\xC3\xA7");  // ç in code page 860
    EXPECT_EQ(findNamedKeyFor("x"), nullptr);
}

// Lookups stop at the first match, so a repeated name or key would make the later entry
// unreachable.
TEST(NamedKey, EachNameAndEachKeyOnce) {
    const auto& keys = namedKeys();
    for (std::size_t i = 0; i < keys.size(); ++i) {
        for (std::size_t j = i + 1; j < keys.size(); ++j) {
            EXPECT_NE(keys[i].name, keys[j].name);
            EXPECT_NE(keys[i].key, keys[j].key);
        }
    }
}

}  // namespace
}  // namespace quatro
