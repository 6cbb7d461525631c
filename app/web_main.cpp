#include <optional>

#include "app/command_line.hpp"
#include "app/program.hpp"
#include "platform/web/web_backend.hpp"
#include "screens/flow.hpp"

// The page's program. The page hands it the options of its address as
// arguments: --time HH:MM:SS (the clock's start, by default the time of day
// now) and --speed F|max.
int main(int argc, char** argv) {
    constexpr quatro::OptionSpec pageOptions[] = {{"time", 0, true}, {"speed", 0, true}};
    const quatro::Arguments arguments = quatro::readArguments({argv + 1, argv + argc}, pageOptions);
    std::optional<double> startTimeOfDay;
    quatro::Speed speed;
    try {
        if (!arguments.problem.empty()) throw quatro::UsageError(arguments.problem);
        if (const auto time = arguments.value("time")) startTimeOfDay = quatro::parseTimeOption(*time);
        if (const auto given = arguments.value("speed")) speed = quatro::parseSpeed(*given);
    } catch (const quatro::UsageError& error) {
        quatro::showNotice({"quatro:", error.what()});
        return 2;
    }
    // Where a finger can play, the page says so.
    const bool touch = quatro::touchPossible();
    quatro::showNotice({"QUATRO EM LINHA", touch ? "Toque no ecrã ou carregue numa tecla para começar"
                                                 : "Carregue numa tecla para começar"});
    for (;;) {
        quatro::waitForStart();
        // The pictures lie in the page's own files, in its current folder.
        const int status = quatro::runWeb({startTimeOfDay.value_or(quatro::localTimeOfDay()), speed.factor, {}},
                                          speed.paced, quatro::runProgram);
        if (status != 0) return status;
        quatro::showNotice({"O jogo terminou.", touch ? "Toque no ecrã ou carregue numa tecla para começar de novo"
                                                      : "Carregue numa tecla para começar de novo"});
    }
}
