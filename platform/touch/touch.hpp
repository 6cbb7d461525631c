#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/display/display.hpp"

namespace quatro {

// A key of the keyboard offered beside the picture, labelled as the game
// labels it ("ENTER", "ESPACO", "1").
struct ScreenKey {
    std::string label;
    std::string key;        // as the keyboard holds it
    std::string does = {};  // what it does on this screen, in words ("COMECAR JOGO", "jogar"); empty if the label says
    bool operator==(const ScreenKey&) const = default;
};

// A place on the picture, in the screen's own pixels, and the keys a tap
// there types.
struct TapArea {
    PixelRect area;
    std::vector<std::string> keys;
    bool operator==(const TapArea&) const = default;
};

// What a pad's left, right and A type on a screen that is steered rather than
// chosen from, such as a cursor moved with one key and confirmed with another.
struct Steering {
    std::vector<std::string> left;
    std::vector<std::string> right;
    std::vector<std::string> press;
    bool operator==(const Steering&) const = default;
};

// What the screen at hand takes, for a person without a keyboard, and what
// it means, for a person who cannot see the picture.
struct Targets {
    std::vector<ScreenKey> keys;
    std::vector<TapArea> areas;
    bool takesText = false;  // the device's own keyboard is wanted, for a name
    std::optional<Steering> steering;
    std::string screen;  // its name ("MENU")
    std::string said;    // the latest thing that happened on it, in words ("ANA: coluna 4"), said once
    // The board where it shows one: its rows from the top, each cell the name
    // of the player whose piece is there, or empty.
    std::vector<std::vector<std::string>> board;
    bool operator==(const Targets&) const = default;
};

// A gamepad's buttons, as both backends name them.
enum class PadButton { up, down, left, right, a, b, start };
// By its name: "up", "down", "left", "right", "a", "b", "start".
std::optional<PadButton> padButtonNamed(std::string_view name);

// A finger or a pad, as a backend receives it.
struct TouchInput {
    enum class Kind { tap, press, pad };
    Kind kind = Kind::tap;
    int x = 0;  // tap: the screen's pixel
    int y = 0;
    std::string label;                // press: the on-screen key's label
    PadButton button = PadButton::a;  // pad
};

// The targets of the screen at hand, and the pad's highlight among its keys.
// The screens set them as they wait; the backends show them and turn a tap,
// an on-screen key or a pad's button into keys of the keyboard, which the
// game takes as it takes any key.
class Touch {
public:
    // Also when they are the same as before: they stand for the screen as it is now.
    void setTargets(Targets targets);
    // The picture they lay on is gone: nothing is offered until the next screen says.
    void clear() { setTargets({}); }
    const Targets& targets() const { return targets_; }
    // Bumped when the targets change, so a backend redraws them only then.
    std::uint64_t changeCount() const { return changes_; }

    // A key is on its way to the game, which may change what a tap should
    // type: the areas take no tap until the screen sets its targets again.
    void keyTyped() { current_ = false; }
    // The keys a tap at pixel (x, y) types: those of the first area holding
    // it; none where no area is, or while the areas wait to be set again.
    std::vector<std::string> keysAt(int x, int y) const;
    // The key of the on-screen key of that label; none when the screen offers no such key.
    std::vector<std::string> pressKey(std::string_view label) const;

    // The keys a pad's button types. B is Esc and Start is Return
    // everywhere; on a steered screen the D-pad's left and right and A steer;
    // elsewhere the D-pad moves the highlight among the on-screen keys
    // (up and left back, down and right on, round at the ends) and A presses
    // the highlighted one; the very first press of those only shows the
    // highlight.
    std::vector<std::string> padPress(PadButton button);
    // The keys of a tap, an on-screen key or a pad's button, as above.
    std::vector<std::string> keysFor(const TouchInput& input);
    // The on-screen key the highlight stands on, once a pad has been used,
    // while the screen offers keys to choose among.
    std::optional<std::size_t> highlighted() const;

private:
    Targets targets_;
    std::uint64_t changes_ = 0;
    std::size_t highlight_ = 0;
    bool padUsed_ = false;
    bool current_ = true;
};

}  // namespace quatro
