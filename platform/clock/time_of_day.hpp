#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quatro {

// A time of day written HH:MM:SS, with a fraction of a second (.ddd, up to
// nine digits) if wanted, as seconds since midnight; nullopt when it is not
// one (hours 00-23, minutes and seconds 00-59, two digits each).
std::optional<double> parseTimeOfDay(std::string_view text);

// Whole nanoseconds since midnight as seconds, the way parseTimeOfDay makes
// them, so that a time kept to the nanosecond reads back as the same number.
double timeOfDaySeconds(std::int64_t nanoseconds);

// Seconds since midnight (below 86400) as HH:MM:SS.nnnnnnnnn, to the nearest
// nanosecond: what parseTimeOfDay reads back as the same number when the
// seconds came from timeOfDaySeconds.
std::string formatTimeOfDay(double seconds);

}  // namespace quatro
