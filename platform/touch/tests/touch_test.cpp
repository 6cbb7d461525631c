/*
 * Gives a Touch the targets a screen offers, then feeds it taps, key presses and pad buttons and
 * checks the keys each one types. The targets are shared state: taps look in the areas, presses in
 * the keys, and the pad walks a highlight through those same keys unless the targets carry
 * steering. Replacing the targets can move or drop the highlight, so the order of setTargets,
 * clear and padPress matters in the pad tests.
 */
#include "platform/touch/touch.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quatro {
namespace {

using Keys = std::vector<std::string>;

// Strings of one character, by code: 13 is carriage return and 27 is escape.
const std::string enter(1, 13);
const std::string escape(1, 27);

Targets threeKeys() {
    Targets targets;
    // Each pair is a label and the key it types; they are equal here, but a label such as ENTER
    // stands beside a control character.
    targets.keys = {{"1", "1"}, {"2", "2"}, {"3", "3"}};
    return targets;
}

TEST(TouchTaps, TypeTheKeysOfTheFirstAreaHoldingThePixel) {
    Touch touch;
    Targets targets;
    // The areas overlap from x 25 to 29, where the first in the list wins. Left and top edges
    // belong to an area, right and bottom ones do not: x 29 still types "a", while x 30 falls to
    // the second area.
    targets.areas = {{{10, 20, 30, 40}, {"a"}}, {{25, 20, 50, 40}, {"b", enter}}};
    touch.setTargets(targets);
    struct Case {
        int x, y;
        Keys keys;
    };
    for (const Case& c :
         {Case{10, 20, {"a"}}, Case{29, 39, {"a"}}, Case{25, 30, {"a"}}, Case{30, 30, {"b", enter}},
          Case{49, 39, {"b", enter}}, Case{50, 30, {}}, Case{20, 40, {}}, Case{9, 30, {}}, Case{20, 19, {}}}) {
        EXPECT_EQ(touch.keysAt(c.x, c.y), c.keys) << c.x << "," << c.y;
    }
    touch.clear();
    EXPECT_EQ(touch.keysAt(10, 20), Keys{});
}

TEST(TouchKeys, PressOnlyTheKeysTheScreenOffers) {
    Touch touch;
    touch.setTargets(threeKeys());
    EXPECT_EQ(touch.pressKey("2"), Keys{"2"});
    EXPECT_EQ(touch.pressKey("4"), Keys{});
    EXPECT_EQ(touch.pressKey(""), Keys{});
}

// What a backend receives, each kind to its own way of typing.
TEST(TouchInputs, TypeAsTheirKindDoes) {
    Touch touch;
    Targets targets = threeKeys();
    targets.areas = {{{0, 0, 10, 10}, {"t"}}};
    touch.setTargets(targets);
    // All the fields are filled in, so the checks show that the kind alone decides which are read:
    // a tap uses the position, a press the key and a pad input the button.
    TouchInput tap{TouchInput::Kind::tap, 5, 5, "", PadButton::a};
    EXPECT_EQ(touch.keysFor(tap), Keys{"t"});
    tap.x = 10;
    EXPECT_EQ(touch.keysFor(tap), Keys{});
    EXPECT_EQ(touch.keysFor({TouchInput::Kind::press, 5, 5, "3", PadButton::a}), Keys{"3"});
    EXPECT_EQ(touch.keysFor({TouchInput::Kind::pad, 5, 5, "3", PadButton::b}), Keys{escape});
}

TEST(TouchInputs, NamePadButtonsAsThePageSendsThem) {
    EXPECT_EQ(padButtonNamed("up"), PadButton::up);
    EXPECT_EQ(padButtonNamed("down"), PadButton::down);
    EXPECT_EQ(padButtonNamed("left"), PadButton::left);
    EXPECT_EQ(padButtonNamed("right"), PadButton::right);
    EXPECT_EQ(padButtonNamed("a"), PadButton::a);
    EXPECT_EQ(padButtonNamed("b"), PadButton::b);
    EXPECT_EQ(padButtonNamed("start"), PadButton::start);
    // Names match exactly, case included; an unknown one gives no value instead of a default
    // button.
    EXPECT_EQ(padButtonNamed("A"), std::nullopt);
    EXPECT_EQ(padButtonNamed(""), std::nullopt);
}

TEST(TouchTargets, CountAChangeOnlyWhenTheyChange) {
    Touch touch;
    const auto before = touch.changeCount();
    // Empty targets equal the initial ones, so this is no change. Targets are compared by content,
    // which lets a screen set the same ones again without raising the count.
    touch.setTargets({});
    EXPECT_EQ(touch.changeCount(), before);
    touch.setTargets(threeKeys());
    EXPECT_EQ(touch.changeCount(), before + 1);
    touch.setTargets(threeKeys());
    EXPECT_EQ(touch.changeCount(), before + 1);
    touch.clear();
    EXPECT_EQ(touch.changeCount(), before + 2);
}

// A pad's presses one after another, and what each typed and left highlighted.
struct PadStep {
    PadButton button;
    Keys typed;
    std::optional<std::size_t> highlight;
};

void play(Touch& touch, const std::vector<PadStep>& steps) {
    for (std::size_t i = 0; i < steps.size(); ++i) {
        // The press has to come first, since the highlight checked next is the one it leaves
        // behind.
        EXPECT_EQ(touch.padPress(steps[i].button), steps[i].typed) << "press " << i;
        EXPECT_EQ(touch.highlighted(), steps[i].highlight) << "press " << i;
    }
}

TEST(Pad, MovesTheHighlightRoundTheKeysAndPressesTheOneHighlighted) {
    Touch touch;
    touch.setTargets(threeKeys());
    EXPECT_EQ(touch.highlighted(), std::nullopt);  // until a pad is used
    // Right and down step forward, left and up step back, and both wrap: from key 2 right leads to
    // 0, and from 0 left leads to 2. The b and start buttons type escape and enter whatever is
    // highlighted, and leave the highlight where it is.
    play(touch, {{PadButton::a, {}, 0},            // the first press only shows it
                 {PadButton::a, {"1"}, 0},
                 {PadButton::right, {}, 1},
                 {PadButton::down, {}, 2},
                 {PadButton::right, {}, 0},
                 {PadButton::left, {}, 2},
                 {PadButton::a, {"3"}, 2},
                 {PadButton::up, {}, 1},
                 {PadButton::b, {escape}, 1},
                 {PadButton::start, {enter}, 1}});
}

TEST(Pad, KeepsTheHighlightWhileTheSameKeysAreOfferedAndStartsAgainOnOthers) {
    Touch touch;
    touch.setTargets(threeKeys());
    play(touch, {{PadButton::down, {}, 0}, {PadButton::down, {}, 1}});
    Targets moved = threeKeys();
    moved.areas = {{{0, 0, 10, 10}, {"1"}}};
    // The areas differ but the keys do not, so the highlight stays on the second key.
    touch.setTargets(moved);
    EXPECT_EQ(touch.highlighted(), 1u);
    Targets others;
    others.keys = {{"ENTER", enter}, {"ESC", escape}};
    touch.setTargets(others);
    // The pad is already in use, so other keys show a highlight on the first one straight away,
    // without waiting for a press.
    EXPECT_EQ(touch.highlighted(), 0u);
    touch.clear();
    // With no keys on offer there is nothing to highlight or press, yet b still types escape. The
    // empty braces at the end mean no highlight.
    play(touch, {{PadButton::a, {}, std::nullopt}, {PadButton::down, {}, std::nullopt}, {PadButton::b, {escape}, {}}});
}

TEST(Pad, SteersWhereTheScreenSaysAndHighlightsNothing) {
    Touch touch;
    Targets targets = threeKeys();
    // The three lists are what left, right and a type, and a list may hold several keys, as left
    // does here. Steering takes the place of the highlight even though the targets also hold keys,
    // so up and down do nothing.
    targets.steering = Steering{{" ", " "}, {" "}, {enter}};
    touch.setTargets(targets);
    play(touch, {{PadButton::left, {" ", " "}, std::nullopt},
                 {PadButton::right, {" "}, std::nullopt},
                 {PadButton::up, {}, std::nullopt},
                 {PadButton::down, {}, std::nullopt},
                 {PadButton::a, {enter}, std::nullopt},
                 {PadButton::b, {escape}, std::nullopt},
                 {PadButton::start, {enter}, std::nullopt}});
}

}  // namespace
}  // namespace quatro
