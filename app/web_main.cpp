#include <optional>
#include <string>

#include "app/command_line.hpp"
#include "app/options.hpp"
#include "platform/network/protocol.hpp"
#include "platform/web/notice.hpp"
#include "platform/web/web_backend.hpp"
#include "screens/flow.hpp"

namespace {

// How long the page waits for the host's answer before it gives up.
constexpr quatro::ProgramTime hostAnswers = quatro::milliseconds(10000);

// Plays the host's game of the link as its partner, once: its status.
int joinTheGame(const quatro::PageOptions& page, bool touch) {
    const std::optional<quatro::ParsedLink> link = quatro::parseLink(page.join);
    if (!link) {
        quatro::showNotice({"QUATRO EM LINHA", "The page's address: ?join= needs a link http://ADDRESS:PORT/#CODE"});
        return 2;
    }
    quatro::showNotice({"QUATRO EM LINHA", "A entrar no jogo de " + link->address + "..."});
    quatro::PageLink partner(*link, std::string(quatro::programVersion()));
    quatro::StreamInbox inbox;
    const quatro::PageFollows follows{partner, inbox};
    const std::optional<double> start = quatro::awaitHostStart(follows, hostAnswers);
    if (!start) {
        const std::string why = inbox.take().ended.value_or("the host does not answer");
        quatro::showNotice({"QUATRO EM LINHA", "N\u00e3o foi poss\u00edvel entrar no jogo:", why});
        return quatro::linkEndedStatus;
    }
    const int status = quatro::runWeb({*start, 1, {}}, true, page.speakerFilter, quatro::runProgram, &follows);
    if (status == 0) quatro::showNotice({quatro::endNotice(touch).front()});
    return status;
}

}  // namespace

// The page's program. The page hands it the options of its address as
// arguments (see readPageOptions): --time HH:MM:SS (the clock's start, by
// default the time of day now), --speed F|max, --speaker-filter on|off and
// --join LINK (the partner of the host's game at LINK).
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
    if (!page.join.empty()) {
        quatro::waitForStart();
        return joinTheGame(page, touch);
    }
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
