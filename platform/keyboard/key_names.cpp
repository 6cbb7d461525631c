/*
 * Keeps one table pairing script names with keys in the form the keyboard buffer holds, and
 * searches it in either direction. Both finders scan from the front and hand out pointers into the
 * table. A key without an entry is named by its character instead.
 */
#include "platform/keyboard/key_names.hpp"

#include <algorithm>

#include "platform/codepage/codepage.hpp"
#include "platform/keyboard/keyboard.hpp"

namespace quatro {

const std::vector<NamedKey>& namedKeys() {
    // Built on the first call and const from then on, so pointers into it stay valid while the
    // program runs.
    static const std::vector<NamedKey> keys = [] {
        std::vector<NamedKey> list{
            {"Return", std::string(1, key::enter)},
            {"Esc", std::string(1, key::escape)},
            {"Backspace", std::string(1, key::backspace)},
            {"Space", std::string(1, key::space)},
            {"Tab", std::string(1, '\t')},
            {"Up", key::extended(key::up)},
            {"Down", key::extended(key::down)},
            {"Left", key::extended(key::left)},
            {"Right", key::extended(key::right)},
            {"Home", key::extended(key::home)},
            {"End", key::extended(key::end)},
            {"PgUp", key::extended(key::pageUp)},
            {"PgDn", key::extended(key::pageDown)},
            {"Ins", key::extended(key::insert)},
            {"Del", key::extended(key::del)},
        };
        static constexpr std::string_view functionKeys[] = {"F1", "F2", "F3", "F4", "F5",
                                                            "F6", "F7", "F8", "F9", "F10"};
        for (int i = 0; i < 10; ++i) {
            // The scan codes run on from F1's 59, so F10, at i = 9, gets 68.
            list.push_back({functionKeys[i], key::extended(static_cast<char>(key::f1 + i))});
        }
        return list;
    }();
    return keys;
}

const NamedKey* findNamedKey(std::string_view name) {
    const auto& keys = namedKeys();
    // The match is exact, case included: "return" finds nothing.
    const auto found = std::find_if(keys.begin(), keys.end(), [&](const NamedKey& k) { return k.name == name; });
    return found == keys.end() ? nullptr : &*found;
}

const NamedKey* findNamedKeyFor(const std::string& key) {
    const auto& keys = namedKeys();
    const auto found = std::find_if(keys.begin(), keys.end(), [&](const NamedKey& k) { return k.key == key; });
    return found == keys.end() ? nullptr : &*found;
}

std::string keyName(const std::string& key) {
    const NamedKey* named = findNamedKeyFor(key);
    // Byte 13 gives "Return", while "C" has no entry and comes back as itself.
    return named != nullptr ? std::string(named->name) : cp860ToUtf8(key);
}

}  // namespace quatro
