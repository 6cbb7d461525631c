#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quatro {

// The keys that are typed by name: those without a character of their own
// (arrows, function keys, ...) and those the game tells apart by their code
// (Return, Esc, Backspace, Space, Tab). One table for the script reader, the
// help text and the backends, each of which maps its host's keys to these names.
struct NamedKey {
    std::string_view name;  // as a script writes it, between braces: {Return}
    std::string key;        // the key as the keyboard holds it
};

const std::vector<NamedKey>& namedKeys();
// The key of that script name, or nullptr.
const NamedKey* findNamedKey(std::string_view name);

}  // namespace quatro
