#include "screens/flow.hpp"

#include "screens/screens.hpp"

namespace quatro {

namespace {

Screen show(Session& session, Screen screen) {
    switch (screen) {
        case Screen::title: return startUp(session);
        case Screen::menu: return mainMenu(session);
        case Screen::instructions: return showInstructions(session);
        case Screen::setup: return setupGame(session);
        case Screen::game: return runTurnLoop(session);
        case Screen::endOfGame: return endOfGame(session);
        case Screen::exit: break;
    }
    return Screen::exit;
}

}  // namespace

void checkPictures(Machine& machine) {
    machine.loadScreenImage("ECRAN1");
    machine.loadScreenImage("ECRAN2");
    machine.clearScreen();
}

void runProgram(Machine& machine) {
    checkPictures(machine);
    Session session(machine);
    // Each screen returns before the next one starts, so the stack stays flat
    // however many games are played.
    for (Screen next = Screen::title; next != Screen::exit; next = show(session, next)) {
    }
}

}  // namespace quatro
