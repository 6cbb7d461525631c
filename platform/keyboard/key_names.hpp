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
// The named key that is that key, or nullptr.
const NamedKey* findNamedKeyFor(const std::string& key);
// The key's name in scripts without braces ("Return", "Esc"), or for any
// other key its character in UTF-8 ("1", "C").
std::string keyName(const std::string& key);

}  // namespace quatro
