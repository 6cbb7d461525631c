#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <cstddef>
#include <sstream>
#include <string>
#include <string_view>
#include <type_traits>

namespace quatro::test_support {

// A parameterised case's name, the same in every build: its place in the list,
// then up to 40 bytes of a text that tells it, each byte a test name cannot
// hold as '_'. The place keeps two cases apart that read alike.
inline std::string caseName(std::size_t index, std::string_view text) {
    std::string name = std::to_string(index) + "_";
    for (const char c : text.substr(0, 40)) {
        name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    }
    return name;
}

// For INSTANTIATE_TEST_SUITE_P: each case named by itself (a number or a text),
// or by one member of it, NameBy<&Case::member>.
template <auto member = nullptr>
struct NameBy {
    template <class Case>
    std::string operator()(const ::testing::TestParamInfo<Case>& info) const {
        if constexpr (std::is_null_pointer_v<decltype(member)>) {
            return caseName(info.index, text(info.param));
        } else {
            return caseName(info.index, text(info.param.*member));
        }
    }

private:
    template <class T>
    static std::string text(const T& value) {
        if constexpr (std::is_convertible_v<const T&, std::string_view>) {
            return std::string(std::string_view(value));
        } else {
            std::ostringstream out;
            out << value;
            return out.str();
        }
    }
};

}  // namespace quatro::test_support
