#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string_view>
#include <vector>

#include "platform/keyboard/key_names.hpp"

namespace quatro::test_support {

// A backend's map of its host's keys to the named keys, by their script
// names: every named key once, and nothing else.
inline void expectEveryNamedKeyOnce(std::vector<std::string_view> mapped) {
    std::vector<std::string_view> named;
    for (const NamedKey& key : namedKeys()) named.push_back(key.name);
    std::sort(mapped.begin(), mapped.end());
    std::sort(named.begin(), named.end());
    EXPECT_EQ(mapped, named);
}

}  // namespace quatro::test_support
