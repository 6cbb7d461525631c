/*
 * Runs the line editor on a scripted machine and checks both the answer it returns and the echo it
 * leaves on the screen. The fixture prints marks and then a prompt; each test hands its keys to
 * type, which queues them and runs enterText to its end. The result is compared with the
 * TextEntry, and the echo with row 10 of the display, where the surviving marks show how far the
 * printing reached.
 */
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/keyboard/keyboard.hpp"
#include "screens/tests/scripted_backend.hpp"
#include "screens/text_entry.hpp"
#include "testing/text_grid.hpp"

namespace quatro {
namespace {

using test_support::backspaceKey;
using test_support::enterKey;
using test_support::escapeKey;
using test_support::ScriptedBackend;
using test_support::textRow;

// A prompt "NOME DO JOGADOR <ABC>" from row 10, column 20 of the mode 2 screen,
// then the keys. Marks after the prompt show what the echo printed over.
class TextEntryTest : public ::testing::Test {
protected:
    TextEntryTest() : backend(fromSeconds(5)), machine(backend, {}) {
        machine.setScreenMode(2);
        machine.locateCursor(10, 42);
        machine.printText("ZZZZZZZZZZZZ", false);
        // The prompt is printed last because enterText takes its position from the cursor: 21
        // characters from column 20 leave it at column 41, so the echo starts at 42, on the first
        // mark.
        machine.locateCursor(10, 20);
        machine.printText("NOME DO JOGADOR <ABC>", false);
    }

    // The keys must include Return or Esc, since enterText leaves its loop on no other key.
    TextEntry type(const std::vector<std::string>& keys, int maxLength) {
        for (const std::string& k : keys) backend.keyAt(0, k);
        return enterText(machine, maxLength);
    }

    std::string echo(int width) const {
        return textRow(machine.display(), 10).substr(41, static_cast<std::size_t>(width));
    }

    ScriptedBackend backend;
    Machine machine;
};

TEST_F(TextEntryTest, EchoesOneColumnAfterThePrompt) {
    const TextEntry entry = type({"R", "U", "I", enterKey}, 10);
    EXPECT_EQ(entry.entryRow, 10);
    EXPECT_EQ(entry.entryColumn, 42);
    ASSERT_TRUE(entry.text);
    EXPECT_EQ(*entry.text, "RUI");
    // From column 20: 21 cells of prompt, the gap, RUI, the trailing blank and the first surviving
    // mark make 27.
    EXPECT_EQ(textRow(machine.display(), 10).substr(19, 27), "NOME DO JOGADOR <ABC> RUI Z");
}

struct EditCase {
    const char* name;
    std::vector<std::string> keys;
    int maxLength;
    std::string result;
    std::string echo;  // from the entry column, 12 cells
};

class TextEntryEdits : public TextEntryTest, public ::testing::WithParamInterface<EditCase> {};

TEST_P(TextEntryEdits, GiveTheTextAndItsEcho) {
    const EditCase& c = GetParam();
    const TextEntry entry = type(c.keys, c.maxLength);
    // Tests the optional, not the string, so an empty answer ended by Return passes.
    ASSERT_TRUE(entry.text);
    EXPECT_EQ(*entry.text, c.result);
    EXPECT_EQ(echo(12), c.echo);
}

// Each key but Return and Esc reprints the whole text plus one blank, even a dropped one. A, B,
// Backspace prints "A ", "AB ", "A ", which leaves two blanks before nine marks.
INSTANTIATE_TEST_SUITE_P(
    Keys, TextEntryEdits,
    ::testing::Values(EditCase{"ReturnAtOncePrintsNothing", {enterKey}, 10, "", "ZZZZZZZZZZZZ"},
                      EditCase{"SecondKeyDroppedAtTheLimit", {"C", "J", enterKey}, 1, "C", "C ZZZZZZZZZZ"},
                      EditCase{"BackspaceThenAnother", {"C", backspaceKey, "J", enterKey}, 1, "J", "J ZZZZZZZZZZ"},
                      EditCase{"BackspaceOnEmptyEchoesABlank", {backspaceKey, enterKey}, 10, "", " ZZZZZZZZZZZ"},
                      EditCase{
                          "TrailingBlankWipesTheDeleted", {"A", "B", backspaceKey, enterKey}, 10, "A", "A  ZZZZZZZZZ"},
                      EditCase{"TenCharactersThenDropped",
                               {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "X", enterKey},
                               10,
                               "0123456789",
                               "0123456789 Z"},
                      EditCase{"LowerCaseAndPunctuationKept", {"j", "-", "!", enterKey}, 10, "j-!", "j-! ZZZZZZZZ"}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(TextEntryTest, EscDiscardsTheTypedText) {
    const TextEntry entry = type({"A", "B", escapeKey}, 10);
    EXPECT_FALSE(entry.text);
    EXPECT_EQ(entry.entryColumn, 42);
}

}  // namespace
}  // namespace quatro
