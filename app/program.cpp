#include "app/program.hpp"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <optional>
#include <sstream>
#include <string>

#include "platform/numbers/number_text.hpp"
#include "screens/flow.hpp"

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

double parseTimeOfDay(std::string_view text) {
    int hours = 0;
    int minutes = 0;
    int seconds = 0;
    char colon1 = 0;
    char colon2 = 0;
    std::istringstream in{std::string(text)};
    in >> hours >> colon1 >> minutes >> colon2 >> seconds;
    if (!in || in.peek() != EOF || text.size() != 8 || colon1 != ':' || colon2 != ':' || hours < 0 || hours > 23 ||
        minutes < 0 || minutes > 59 || seconds < 0 || seconds > 59) {
        throw UsageError("--time needs HH:MM:SS");
    }
    return hours * 3600.0 + minutes * 60.0 + seconds;
}

double localTimeOfDay() {
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&seconds, &local);
    const double fraction = std::chrono::duration<double>(now - std::chrono::system_clock::from_time_t(seconds)).count();
    return local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec + std::max(0.0, fraction);
}

void playGame(Machine& machine) {
    checkPictures(machine);
    runGame(machine);
}

}  // namespace quatro
