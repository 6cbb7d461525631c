#include "platform/clock/time_of_day.hpp"

#include <cmath>
#include <cstddef>
#include <cstdio>

#include "platform/clock/program_time.hpp"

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
    if (text.size() < 8 || text[2] != ':' || text[5] != ':' || hours < 0 || hours > 23 || minutes < 0 || minutes > 59 ||
        seconds < 0 || seconds > 59) {
        return std::nullopt;
    }
    // The fraction as a whole number of nanoseconds, so that a time written
    // to nine digits reads back as the same number.
    std::int64_t nanoseconds = 0;
    if (text.size() > 8) {
        const std::string_view fraction = text.substr(9);
        if (text[8] != '.' || fraction.empty() || fraction.size() > 9) return std::nullopt;
        std::int64_t scale = nanosecondsPerSecond;
        for (const char digit : fraction) {
            if (digit < '0' || digit > '9') return std::nullopt;
            scale /= 10;
            nanoseconds += (digit - '0') * scale;
        }
    }
    return timeOfDaySeconds((hours * 3600 + minutes * 60 + seconds) * nanosecondsPerSecond + nanoseconds);
}

double timeOfDaySeconds(std::int64_t nanoseconds) {
    return static_cast<double>(nanoseconds / nanosecondsPerSecond) +
           static_cast<double>(nanoseconds % nanosecondsPerSecond) / static_cast<double>(nanosecondsPerSecond);
}

std::string formatTimeOfDay(double seconds) {
    // The whole seconds and the fraction apart, so that the nanoseconds are
    // not lost to the 53 bits of the sum.
    const double whole = std::floor(seconds);
    auto total = static_cast<std::int64_t>(whole) * nanosecondsPerSecond +
                 std::llround((seconds - whole) * static_cast<double>(nanosecondsPerSecond));
    const std::int64_t fraction = total % nanosecondsPerSecond;
    total /= nanosecondsPerSecond;
    char text[32];
    std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld.%09lld", static_cast<long long>(total / 3600),
                  static_cast<long long>(total / 60 % 60), static_cast<long long>(total % 60),
                  static_cast<long long>(fraction));
    return text;
}

}  // namespace quatro
