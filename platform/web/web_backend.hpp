#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/machine/machine.hpp"
#include "platform/network/follower.hpp"
#include "platform/web/page_link.hpp"

namespace quatro {

// The game in a browser page (page.html): the screen on its canvas, keys
// from its text field and key events, the screen's targets as on-screen keys
// beside it, taps on it and gamepads, the speaker through its audio context.

// Paragraphs of text (UTF-8) centred on the canvas in the game's font, each
// broken into rows at its spaces (see noticeRows): the page's own screens
// around the game.
void showNotice(const std::vector<std::string>& lines);

// Whether the device has a touch screen, so that the page may be played by touch.
bool touchPossible();

// Sleeps until the first key or click, which the page keeps for itself: it
// lets the page sound, and no game sees it.
void waitForStart();

// The host's game that the page follows as its partner: the link, and its
// stream as it comes.
struct PageFollows {
    PageLink& link;
    StreamInbox& inbox;
};

// Waits, the page running meanwhile, at most `longest` for the start of the
// host's game: nullopt when it has not come (the inbox says why, if the link ended).
std::optional<double> awaitHostStart(const PageFollows& follows, ProgramTime longest);

// Runs `game` on the page, on a machine of those options; unpaced ("max"),
// the work is not held back to real time; the sound goes through the
// speaker filter if asked. With `follows`, the game is the host's, followed
// from its stream, and what the person types goes to the host. Returns the
// exit status: 0 when the game ends, 1 with the message on the canvas when a
// picture cannot be read, linkEndedStatus with the last picture and the
// notice when the link to the host ends, or the status of a ProgramExit
// thrown by the game.
int runWeb(const Machine::Options& options, bool paced, bool speakerFilter, const std::function<void(Machine&)>& game,
           const PageFollows* follows = nullptr);

}  // namespace quatro
