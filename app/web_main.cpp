#include <optional>
#include <string>
#include <string_view>

#include "app/program.hpp"
#include "platform/web/web_backend.hpp"
#include "screens/flow.hpp"

// The page's program. The page hands it the options of its address as
// arguments: --time HH:MM:SS (the clock's start, by default the time of day
// now) and --speed F|max.
int main(int argc, char** argv) {
    std::optional<double> startTimeOfDay;
    quatro::Speed speed;
    try {
        for (int i = 1; i < argc; i += 2) {
            const std::string_view option = argv[i];
            if (i + 1 == argc) throw quatro::UsageError(std::string(option) + " needs a value");
            if (option == "--time") {
                startTimeOfDay = quatro::parseTimeOption(argv[i + 1]);
            } else if (option == "--speed") {
                speed = quatro::parseSpeed(argv[i + 1]);
            } else {
                throw quatro::UsageError("unknown option " + std::string(option));
            }
        }
    } catch (const quatro::UsageError& error) {
        quatro::showNotice({"quatro:", error.what()});
        return 2;
    }
    quatro::showNotice({"QUATRO EM LINHA", "Carregue numa tecla para começar"});
    for (;;) {
        quatro::waitForStart();
        // The pictures lie in the page's own files, in its current folder.
        const int status = quatro::runWeb({startTimeOfDay.value_or(quatro::localTimeOfDay()), speed.factor, {}},
                                          speed.paced, quatro::runProgram);
        if (status != 0) return status;
        quatro::showNotice({"O jogo terminou.", "Carregue numa tecla para começar de novo"});
    }
}
