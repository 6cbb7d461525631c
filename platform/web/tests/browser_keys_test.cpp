/*
 * Checks the browser key table from both sides: as a list, for missing or repeated entries, and
 * through the lookup, for the key each value gives.
 */
#include "platform/web/browser_keys.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "platform/keyboard/keyboard.hpp"
#include "testing/named_key_map.hpp"

namespace quatro {
namespace {

TEST(BrowserNamedKeys, MapEveryNamedKeyOnceEachFromItsOwnKey) {
    std::vector<std::string_view> names;
    std::vector<std::string_view> browserKeys;
    for (const auto& [browserKey, name] : browserNamedKeys()) {
        names.push_back(name);
        browserKeys.push_back(browserKey);
    }
    test_support::expectEveryNamedKeyOnce(names);
    std::sort(browserKeys.begin(), browserKeys.end());
    // Sorting has put equal values side by side, so adjacent_find reaching the end means no
    // browser value is repeated.
    EXPECT_EQ(std::adjacent_find(browserKeys.begin(), browserKeys.end()), browserKeys.end());
}

TEST(BrowserNamedKeys, GiveTheKeyboardsKeysAndNothingForACharacter) {
    const auto key = [](std::string_view browserKey) {
        const NamedKey* named = namedKeyForBrowserKey(browserKey);
        // A null result becomes "none", so that found and missing keys compare alike as strings.
        return named == nullptr ? std::string("none") : named->key;
    };
    EXPECT_EQ(key("Enter"), "\r");
    EXPECT_EQ(key(" "), " ");
    EXPECT_EQ(key("PageDown"), key::extended(key::pageDown));
    EXPECT_EQ(key("F10"), key::extended(static_cast<char>(key::f1 + 9)));
    // "Return" is a script name, not a browser value, so it finds nothing although "Enter" does.
    for (const char* other : {"a", "Return", "F11", "Shift", ""}) EXPECT_EQ(key(other), "none") << other;
}

}  // namespace
}  // namespace quatro
