#include "app/program.hpp"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <ctime>
#include <optional>
#include <string>

#include "platform/clock/program_time.hpp"
#include "platform/clock/time_of_day.hpp"
#include "platform/host/host.hpp"
#include "platform/numbers/number_text.hpp"

namespace quatro {

Speed parseSpeed(std::string_view text) {
    if (text == "max") return {1, false};
    const std::optional<double> factor = parseNumber(text);
    // Beyond these bounds the clock's costs would round to nothing or overflow.
    if (!factor || !(*factor >= 0.01 && *factor <= 1000)) {
        throw UsageError("--speed needs a number from 0.01 to 1000, or \"max\"");
    }
    return {*factor, true};
}

double parseTimeOption(std::string_view text) {
    const std::optional<double> time = parseTimeOfDay(text);
    if (!time) throw UsageError("--time needs HH:MM:SS");
    return *time;
}

// In whole nanoseconds, so that a recording writes the very time the
// window's clock started at and reads it back as the same number.
double localTimeOfDay() {
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    const std::tm local = localTime(seconds);
    const std::int64_t fraction =
        std::chrono::duration_cast<std::chrono::nanoseconds>(now - std::chrono::system_clock::from_time_t(seconds))
            .count();
    const std::int64_t wholeSeconds = local.tm_hour * 3600 + local.tm_min * 60 + std::min(local.tm_sec, 59);
    return timeOfDaySeconds(wholeSeconds * nanosecondsPerSecond +
                            std::clamp<std::int64_t>(fraction, 0, nanosecondsPerSecond - 1));
}

}  // namespace quatro
