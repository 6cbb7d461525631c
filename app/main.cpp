#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/command_line.hpp"
#include "app/options.hpp"
#include "app/scores_command.hpp"
#include "platform/files/whole_file.hpp"
#include "platform/headless/headless_backend.hpp"
#include "platform/host/host.hpp"
#include "platform/signals/stop_signals.hpp"
#ifdef QUATRO_WINDOW
#include "pictures/game_icon.hpp"
#include "platform/network/follower.hpp"
#include "platform/sdl/window_backend.hpp"
#endif
#ifdef QUATRO_NETWORK
#include "platform/network/link_host.hpp"
#include "platform/network/link_partner.hpp"
#include "platform/network/qr_code.hpp"
#endif
#include "screens/flow.hpp"

namespace {

constexpr std::string_view program = "quatro";

// Pictures lie beside the program in the build, and in the data directory
// relative to it once installed, wherever the install was moved.
std::vector<std::filesystem::path> pictureDirectories(const char* argv0) {
    const std::filesystem::path directory = quatro::programFile(argv0).parent_path();
    // lexically_normal folds any ".." by text alone, without looking at the disk, so the second
    // directory need not exist. The program's own directory stands first in the list.
    return {directory, (directory / QUATRO_PICTURES_FROM_PROGRAM).lexically_normal()};
}

int runHeadless(const quatro::ProgramOptions& line, const quatro::Machine::Options& machine) {
    const quatro::FileText script = quatro::readWholeFile(line.script);
    if (!script.text) {
        std::cerr << "quatro: cannot read the script " << line.script.string() << ": " << script.problem << '\n';
        return 2;
    }
    quatro::HeadlessOptions options{machine, line.audioFile, line.speakerFilter, quatro::checkPictures,
                                    line.startTimeOfDay.has_value()};
    options.machine.startTimeOfDay = line.startTimeOfDay.value_or(0);
    return quatro::runHeadless(options, *script.text, quatro::runProgram, std::cout, std::cerr);
}

#ifdef QUATRO_NETWORK
// How long a partner waits for the host's answer before it gives up.
constexpr quatro::ProgramTime hostAnswers = quatro::milliseconds(10000);

// Whether the folder is a site folder: one with the page.
bool holdsThePage(const std::filesystem::path& site) {
    std::error_code problem;
    return std::filesystem::is_regular_file(site / "index.html", problem);
}

// The page the host serves to a browser that joins: the site folder given,
// else one beside the program or its pictures, else the web build's beside
// the program's build (build-web/ beside build/); empty when there is none.
std::filesystem::path siteFolder(const quatro::ProgramOptions& line, const char* argv0) {
    if (!line.site.empty()) return line.site;
    std::vector<std::filesystem::path> candidates;
    for (const std::filesystem::path& directory : pictureDirectories(argv0)) candidates.push_back(directory / "site");
    candidates.push_back(candidates.front().parent_path().parent_path() / "build-web" / "site");
    for (const std::filesystem::path& site : candidates) {
        if (holdsThePage(site)) return site;
    }
    return {};
}

// Listens for a partner; the link goes to stderr and the window's title.
// Nullopt, with the status, when it cannot.
std::optional<int> hostTheGame(const quatro::ProgramOptions& line, const char* argv0,
                               std::optional<quatro::LinkHost>& host, quatro::WindowOptions& options) {
    const std::optional<quatro::LinkAddress> listen = quatro::parseLinkAddress(*line.host);
    if (!listen) return quatro::usageError(program, "--host needs PORT, ADDRESS:PORT or ADDRESS", std::cerr);
    quatro::LinkHostOptions link;
    link.listen = *listen;
    link.site = siteFolder(line, argv0);
    if (!line.site.empty() && !holdsThePage(link.site)) {
        return quatro::usageError(program, "--site needs a site folder, with its index.html", std::cerr);
    }
    link.code = quatro::randomLinkCode();
    link.version = std::string(quatro::programVersion());
    try {
        host.emplace(link);
    } catch (const std::runtime_error& error) {
        std::cerr << "quatro: " << error.what() << '\n';
        return 1;
    }
    options.host = &*host;
    options.hostLink = quatro::linkText(*listen, host->port(), link.code);
    std::cerr << "quatro: waiting for a partner: quatro --join=" << options.hostLink;
    if (link.site.empty()) {
        std::cerr << "\nquatro: no page for a browser to join with (make it with cmake --workflow --preset web,"
                     " or give --site DIR)\n";
    } else {
        std::cerr << " or, in a browser, " << options.hostLink << '\n';
    }
    // For a phone's camera.
    if (quatro::standardErrorIsTerminal()) std::cerr << quatro::qrCodeText(options.hostLink);
    return std::nullopt;
}

// Connects to the host and takes its game's start. Nullopt, with the status, when it cannot.
std::optional<int> joinTheGame(const std::string& given, quatro::StreamInbox& inbox,
                               std::optional<quatro::LinkPartner>& partner, quatro::WindowOptions& options) {
    const std::optional<quatro::ParsedLink> link = quatro::parseLink(given);
    if (!link) return quatro::usageError(program, "--join needs a link http://ADDRESS:PORT/#CODE", std::cerr);
    partner.emplace(*link, std::string(quatro::programVersion()), inbox);
    const std::optional<double> start = inbox.waitForStart(hostAnswers);
    if (!start) {
        const auto ended = inbox.take().ended;
        std::cerr << "quatro: cannot join the game: " << ended.value_or("the host does not answer") << '\n';
        return quatro::linkEndedStatus;
    }
    options.machine.startTimeOfDay = *start;
    options.hostStream = &inbox;
    options.partnerLink = &*partner;
    return std::nullopt;
}

// What a window playing over the network holds while it plays.
struct Links {
    std::optional<quatro::LinkHost> host;
    quatro::StreamInbox inbox;
    std::optional<quatro::LinkPartner> partner;
};

// What the game cost on the network, once it is over.
void sayTraffic(const Links& links) {
    if (!links.host) return;
    const quatro::LinkHost::Traffic traffic = links.host->traffic();
    std::cerr << "quatro: the link sent " << traffic.sent << " bytes to partners and received " << traffic.received
              << '\n';
}
#elif defined(QUATRO_WINDOW)
struct Links {};
void sayTraffic(const Links&) {}
#endif

#ifdef QUATRO_WINDOW
// Plays with a partner over the network, when asked: nullopt, or the status
// when it cannot begin.
std::optional<int> linkUp(const quatro::ProgramOptions& line, const char* argv0, quatro::WindowOptions& options,
                          Links& links) {
    if (!line.host && line.join.empty()) return std::nullopt;
#ifdef QUATRO_NETWORK
    if (line.host) return hostTheGame(line, argv0, links.host, options);
    return joinTheGame(line.join, links.inbox, links.partner, options);
#else
    (void)argv0;
    (void)options;
    (void)links;
    std::cerr << "quatro: this build plays without the network (it was built without Boost: libboost-dev)\n";
    return 2;
#endif
}

int runWindow(const quatro::ProgramOptions& line, const quatro::Machine::Options& machine, const char* argv0) {
    quatro::WindowOptions options;
    options.machine = machine;
    options.machine.startTimeOfDay = quatro::localTimeOfDay();
    options.paced = line.speed.paced;
    options.video.fullscreen = line.fullscreen;
    options.video.scale = line.scale;
    options.video.icon = [] { return quatro::drawIcon(64); };
    options.volume = line.volume;
    options.recordFile = line.recordFile;
    options.speakerFilter = line.speakerFilter;
    options.settingsFile = quatro::settingsFile(std::cerr);
    options.check = quatro::checkPictures;
    Links links;
    if (const auto status = linkUp(line, argv0, options, links)) return *status;
    const int status = quatro::runWindow(options, quatro::runProgram);
    sayTraffic(links);
    return status;
}
#else
int runWindow(const quatro::ProgramOptions&, const quatro::Machine::Options&, const char*) {
    std::cerr << "quatro: this build has no window; play it with --headless --script FILE\n";
    return 2;
}
#endif

int run(const std::vector<std::string>& args, const char* argv0) {
    if (!args.empty() && args[0] == "scores") {
        return quatro::runScoresCommand({args.begin() + 1, args.end()}, std::cout, std::cerr);
    }
    const quatro::Arguments arguments = quatro::readArguments(args, quatro::programOptionSpecs());
    if (const std::optional<int> status =
            quatro::answerStandardOptions(arguments, program, quatro::programUsage(), std::cout, std::cerr)) {
        return *status;
    }
    quatro::ProgramOptions line;
    try {
        line = quatro::readProgramOptions(arguments);
    } catch (const quatro::UsageError& error) {
        return quatro::usageError(program, error.what(), std::cerr);
    }
    const quatro::Machine::Options machine{0, line.speed.factor, pictureDirectories(argv0)};
    quatro::catchStopSignals();
    return line.headless ? runHeadless(line, machine) : runWindow(line, machine, argv0);
}

}  // namespace

int main(int argc, char** argv) {
    return quatro::runHostProgram(argc, argv, [&](const std::vector<std::string>& args) {
        // run() is evaluated as an argument, so the command has finished writing before standard
        // output is closed.
        return quatro::closeStandardOutput(program, run(args, argv[0]), std::cerr);
    });
}
