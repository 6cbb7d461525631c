/*
 * Finds the keyboard's named key for a browser `key` value in two steps: the table pairs the value
 * with a script name, and findNamedKey looks that name up.
 */
#include "platform/web/browser_keys.hpp"

#include <algorithm>

namespace quatro {

const std::vector<BrowserNamedKey>& browserNamedKeys() {
    // Built on the first call and kept from then on, so the returned reference stays valid.
    static const std::vector<BrowserNamedKey> keys{
        {"Enter", "Return"},   {"Escape", "Esc"},     {"Backspace", "Backspace"},
        {" ", "Space"},        {"Tab", "Tab"},        {"ArrowUp", "Up"},
        {"ArrowDown", "Down"}, {"ArrowLeft", "Left"}, {"ArrowRight", "Right"},
        {"Home", "Home"},      {"End", "End"},        {"PageUp", "PgUp"},
        {"PageDown", "PgDn"},  {"Insert", "Ins"},     {"Delete", "Del"},
        {"F1", "F1"},          {"F2", "F2"},          {"F3", "F3"},
        {"F4", "F4"},          {"F5", "F5"},          {"F6", "F6"},
        {"F7", "F7"},          {"F8", "F8"},          {"F9", "F9"},
        {"F10", "F10"},
    };
    return keys;
}

const NamedKey* namedKeyForBrowserKey(std::string_view browserKey) {
    const auto& keys = browserNamedKeys();
    const auto found =
        std::find_if(keys.begin(), keys.end(), [&](const BrowserNamedKey& k) { return k.browserKey == browserKey; });
    // A value outside the table, such as "F11", ends here without a lookup by name.
    return found == keys.end() ? nullptr : findNamedKey(found->name);
}

}  // namespace quatro
