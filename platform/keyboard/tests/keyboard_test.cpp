/*
 * Checks the type-ahead buffer through its public calls: keys come out in the order they went in,
 * a full buffer refuses more, and an empty one reads as "". Each test starts with its own
 * keyboard, so none depends on another.
 */
#include "platform/keyboard/keyboard.hpp"

#include <gtest/gtest.h>

#include <string>

namespace quatro {
namespace {

TEST(Keyboard, ReadsKeysInTheOrderTyped) {
    Keyboard keyboard;
    EXPECT_TRUE(keyboard.type("a"));
    EXPECT_TRUE(keyboard.type(key::extended(key::left)));
    EXPECT_TRUE(keyboard.type(std::string(1, key::enter)));
    EXPECT_EQ(keyboard.size(), 3u);
    EXPECT_EQ(keyboard.read(), "a");
    EXPECT_EQ(keyboard.read(), key::extended(key::left));
    EXPECT_EQ(keyboard.read(), "\r");
    EXPECT_TRUE(keyboard.empty());
}

TEST(Keyboard, ReadsNothingWhenEmpty) {
    Keyboard keyboard;
    EXPECT_EQ(keyboard.read(), "");
    keyboard.type("x");
    keyboard.read();
    EXPECT_EQ(keyboard.read(), "");
}

TEST(Keyboard, HoldsFifteenKeysAndDropsTheNext) {
    Keyboard keyboard;
    for (std::size_t i = 0; i < Keyboard::capacity; ++i) {
        // The keys are 'a' to 'o', all different, so a lost or reordered one would show.
        EXPECT_TRUE(keyboard.type(std::string(1, static_cast<char>('a' + i))));
    }
    EXPECT_FALSE(keyboard.type("z"));
    EXPECT_EQ(keyboard.size(), 15u);

    EXPECT_EQ(keyboard.read(), "a");  // the dropped key never arrives...
    EXPECT_TRUE(keyboard.type("y"));  // ...and a read makes room for one
    EXPECT_FALSE(keyboard.type("z"));
    std::string rest;
    while (!keyboard.empty()) {
        rest += keyboard.read();
    }
    // With "a" read, "b" to "o" and the late "y" remain; neither refused "z" is among them.
    EXPECT_EQ(rest, "bcdefghijklmnoy");
}

// Queued, an empty key would look the same as no key waiting.
TEST(Keyboard, IgnoresAnEmptyKey) {
    Keyboard keyboard;
    keyboard.type("");
    EXPECT_TRUE(keyboard.empty());
}

TEST(Keyboard, ExtendedKeyIsZeroThenScanCode) {
    const std::string up = key::extended(key::up);
    ASSERT_EQ(up.size(), 2u);
    EXPECT_EQ(up[0], '\0');
    EXPECT_EQ(up[1], 72);
    // Strings compare byte by byte, and the leading 0 is below '0', which is 48.
    EXPECT_LT(up, "0");  // sorts below every digit
}

}  // namespace
}  // namespace quatro
