#pragma once

#include <array>
#include <cstddef>

namespace quatro {

// An array counted from 1, as the game counts its columns, rows, players and
// patterns: items[1] .. items[Size]. Read with an int, as the game's loops
// count.
template <typename T, int Size>
struct OneBased {
    std::array<T, Size> items{};

    T& operator[](int index) { return items[slot(index)]; }
    const T& operator[](int index) const { return items[slot(index)]; }
    auto begin() { return items.begin(); }
    auto end() { return items.end(); }
    auto begin() const { return items.begin(); }
    auto end() const { return items.end(); }
    void fill(const T& value) { items.fill(value); }
    bool operator==(const OneBased&) const = default;

private:
    static constexpr std::size_t slot(int index) { return static_cast<std::size_t>(index - 1); }
};

}  // namespace quatro
