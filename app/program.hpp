#pragma once

#include <stdexcept>
#include <string_view>

namespace quatro {

// What the command-line program and the web page share: the options both
// take (the page from its address) and the game both run.

struct UsageError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct Speed {
    double factor = 1;
    // False for "max": the work is not held back to real time.
    bool paced = true;
};

// "--speed": a factor from 0.01 to 1000, or "max". Throws UsageError.
Speed parseSpeed(std::string_view text);
// "--time": HH:MM:SS, as seconds since midnight. Throws UsageError.
double parseTimeOption(std::string_view text);
// Seconds since midnight, local time, now, in whole nanoseconds (see
// timeOfDaySeconds), so that a recording writes it exactly.
double localTimeOfDay();

}  // namespace quatro
