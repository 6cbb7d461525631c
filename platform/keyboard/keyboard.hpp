#pragma once

#include <cstddef>
#include <deque>
#include <string>

namespace quatro {

// Key codes the game tells apart.
namespace key {
constexpr char backspace = 8;
constexpr char enter = 13;
constexpr char escape = 27;
constexpr char space = 32;
// Keys without a character arrive as "\0" followed by the scan code.
constexpr char up = 72, left = 75, right = 77, down = 80, f1 = 59;  // F1 to F10 are f1 + 0..9
constexpr char home = 71, pageUp = 73, end = 79, pageDown = 81, insert = 82, del = 83;
std::string extended(char scanCode);
// The code a key is told apart by: its first byte, so 0 for a key without a character.
char code(const std::string& pressed);
}  // namespace key

// The type-ahead buffer: up to 15 keys wait to be read. A key is one byte of
// code page 860, or two bytes (0 and the scan code) for a key without one.
class Keyboard {
public:
    static constexpr std::size_t capacity = 15;

    // False (and the key is dropped) when the buffer is full; the caller beeps.
    bool type(std::string key);
    // The next key, or "" when none is waiting. Never waits.
    std::string read();
    bool empty() const { return keys_.empty(); }
    std::size_t size() const { return keys_.size(); }

private:
    std::deque<std::string> keys_;
};

}  // namespace quatro
