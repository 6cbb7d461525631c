/*
 * Turns a tap, an on-screen key's label or a pad's button into keyboard keys. keysFor sends each
 * input to keysAt, pressKey or padPress, which read the targets last given to setTargets. keysAt
 * also needs current_, which keyTyped clears and setTargets restores. The highlight is an index
 * into the targets' keys, and changes_ counts what a backend has to redraw.
 */
#include "platform/touch/touch.hpp"

#include <algorithm>
#include <utility>

#include "platform/keyboard/keyboard.hpp"

namespace quatro {

namespace {

// Equal labels mean an equal count too, since std::equal with both ends given compares lengths, so
// a highlight kept on this answer still indexes a key.
bool sameLabels(const std::vector<ScreenKey>& a, const std::vector<ScreenKey>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const ScreenKey& x, const ScreenKey& y) { return x.label == y.label; });
}

// Right and bottom are exclusive: left 8 and right 16 hold x from 8 to 15.
bool holds(const PixelRect& rect, int x, int y) {
    return x >= rect.left && x < rect.right && y >= rect.top && y < rect.bottom;
}

}  // namespace

void Touch::setTargets(Targets targets) {
    // Set before the comparison, so that unchanged targets still let the areas take taps again
    // after keyTyped.
    current_ = true;
    if (targets == targets_) return;
    // The highlight stays where it is while the same keys are offered.
    if (!sameLabels(targets.keys, targets_.keys)) highlight_ = 0;
    targets_ = std::move(targets);
    ++changes_;
}

std::vector<std::string> Touch::keysAt(int x, int y) const {
    if (!current_) return {};
    for (const TapArea& area : targets_.areas) {
        if (holds(area.area, x, y)) return area.keys;
    }
    return {};
}

std::vector<std::string> Touch::pressKey(std::string_view label) const {
    for (const ScreenKey& key : targets_.keys) {
        if (key.label == label) return {key.key};
    }
    return {};
}

std::vector<std::string> Touch::keysFor(const TouchInput& input) {
    switch (input.kind) {
        case TouchInput::Kind::tap: return keysAt(input.x, input.y);
        case TouchInput::Kind::press: return pressKey(input.label);
        case TouchInput::Kind::pad: break;
    }
    return padPress(input.button);
}

std::optional<PadButton> padButtonNamed(std::string_view name) {
    static constexpr std::pair<std::string_view, PadButton> buttons[] = {
        {"up", PadButton::up}, {"down", PadButton::down}, {"left", PadButton::left},  {"right", PadButton::right},
        {"a", PadButton::a},   {"b", PadButton::b},       {"start", PadButton::start}};
    for (const auto& [buttonName, button] : buttons) {
        if (buttonName == name) return button;
    }
    return std::nullopt;
}

std::vector<std::string> Touch::padPress(PadButton button) {
    const bool firstUse = !padUsed_;
    if (firstUse) {
        padUsed_ = true;
        ++changes_;  // the highlight appears
    }
    if (button == PadButton::b) return {std::string(1, key::escape)};
    if (button == PadButton::start) return {std::string(1, key::enter)};
    // With no highlight to show here, even the first press types; up and down type nothing.
    if (const auto& steering = targets_.steering) {
        if (button == PadButton::left) return steering->left;
        if (button == PadButton::right) return steering->right;
        if (button == PadButton::a) return steering->press;
        return {};
    }
    // The first press only shows where the highlight stands, so that A never
    // presses a key the person has not seen chosen.
    const std::size_t count = targets_.keys.size();
    if (firstUse || count == 0) return {};
    if (button == PadButton::a) return {targets_.keys[highlight_].key};
    const bool back = button == PadButton::up || button == PadButton::left;
    // Adding count - 1 steps back without taking the unsigned index below zero: of 4 keys, back
    // from 0 gives 3 % 4 = 3, and on from 3 gives 4 % 4 = 0.
    highlight_ = (highlight_ + (back ? count - 1 : 1)) % count;
    ++changes_;
    return {};
}

std::optional<std::size_t> Touch::highlighted() const {
    if (!padUsed_ || targets_.steering || targets_.keys.empty()) return std::nullopt;
    return highlight_;
}

}  // namespace quatro
