#include <optional>
#include <string>

#include "app/options.hpp"
#include "platform/web/notice.hpp"
#include "platform/web/web_backend.hpp"
#include "screens/flow.hpp"

// The page's program. The page hands it the options of its address as
// arguments (see readPageOptions): --time HH:MM:SS (the clock's start, by
// default the time of day now), --speed F|max and --speaker-filter on|off.
int main(int argc, char** argv) {
    quatro::PageOptions page;
    try {
        page = quatro::readPageOptions(quatro::readArguments({argv + 1, argv + argc}, quatro::pageOptionSpecs()));
    } catch (const quatro::UsageError& error) {
        quatro::showNotice({"QUATRO EM LINHA", std::string("The page's address: ") + error.what()});
        return 2;
    }
    // Where a finger can play, the page says so.
    const bool touch = quatro::touchPossible();
    quatro::showNotice(quatro::startNotice(touch));
    for (;;) {
        quatro::waitForStart();
        // The pictures lie in the page's own files, in its current folder.
        const int status =
            quatro::runWeb({page.startTimeOfDay.value_or(quatro::localTimeOfDay()), page.speed.factor, {}},
                           page.speed.paced, page.speakerFilter, quatro::runProgram);
        if (status != 0) return status;
        quatro::showNotice(quatro::endNotice(touch));
    }
}
