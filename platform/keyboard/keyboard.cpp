#include "platform/keyboard/keyboard.hpp"

#include <utility>

namespace quatro {

std::string key::extended(char scanCode) { return std::string{'\0', scanCode}; }

char key::code(const std::string& pressed) { return pressed.empty() ? '\0' : pressed[0]; }

bool Keyboard::type(std::string key) {
    // An empty key would read back as "no key waiting"; there is nothing to queue.
    if (key.empty()) {
        return true;
    }
    if (keys_.size() >= capacity) {
        return false;
    }
    keys_.push_back(std::move(key));
    return true;
}

std::string Keyboard::read() {
    if (keys_.empty()) {
        return {};
    }
    std::string next = std::move(keys_.front());
    keys_.pop_front();
    return next;
}

}  // namespace quatro
