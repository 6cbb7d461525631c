#pragma once

#include <string_view>
#include <vector>

#include "platform/keyboard/key_names.hpp"

namespace quatro {

// The browser's `key` value of each named key, by its script name.
struct BrowserNamedKey {
    std::string_view browserKey;
    std::string_view name;
};
const std::vector<BrowserNamedKey>& browserNamedKeys();

// The named key of a browser `key` value, or nullptr: a character, which
// comes through the page's text field instead.
const NamedKey* namedKeyForBrowserKey(std::string_view browserKey);

}  // namespace quatro
