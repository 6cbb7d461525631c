#pragma once

#include <optional>
#include <string_view>

namespace quatro {

// A time of day written HH:MM:SS, with a fraction of a second (.ddd, up to
// nine digits) if wanted, as seconds since midnight; nullopt when it is not
// one (hours 00-23, minutes and seconds 00-59, two digits each).
std::optional<double> parseTimeOfDay(std::string_view text);

}  // namespace quatro
