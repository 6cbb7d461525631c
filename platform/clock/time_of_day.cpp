#include "platform/clock/time_of_day.hpp"

#include <cstddef>

namespace quatro {

namespace {

// Two digits at `at`, or -1.
int twoDigits(std::string_view text, std::size_t at) {
    if (at + 2 > text.size()) return -1;
    const char tens = text[at];
    const char units = text[at + 1];
    if (tens < '0' || tens > '9' || units < '0' || units > '9') return -1;
    return (tens - '0') * 10 + (units - '0');
}

}  // namespace

std::optional<double> parseTimeOfDay(std::string_view text) {
    const int hours = twoDigits(text, 0);
    const int minutes = twoDigits(text, 3);
    const int seconds = twoDigits(text, 6);
    if (text.size() < 8 || text[2] != ':' || text[5] != ':' || hours < 0 || hours > 23 || minutes < 0 ||
        minutes > 59 || seconds < 0 || seconds > 59) {
        return std::nullopt;
    }
    // The fraction as a whole number of nanoseconds, so that a time written
    // to nine digits reads back as the same number.
    long long nanoseconds = 0;
    if (text.size() > 8) {
        const std::string_view fraction = text.substr(9);
        if (text[8] != '.' || fraction.empty() || fraction.size() > 9) return std::nullopt;
        long long scale = 1'000'000'000;
        for (const char digit : fraction) {
            if (digit < '0' || digit > '9') return std::nullopt;
            scale /= 10;
            nanoseconds += (digit - '0') * scale;
        }
    }
    return hours * 3600.0 + minutes * 60.0 + seconds + static_cast<double>(nanoseconds) / 1e9;
}

}  // namespace quatro
