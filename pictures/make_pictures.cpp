// Draws the game's two pictures and saves them in the saved-screen format:
//   make_pictures DIRECTORY   writes DIRECTORY/ECRAN1 and DIRECTORY/ECRAN2
#include <exception>
#include <filesystem>
#include <iostream>

#include "pictures/game_pictures.hpp"
#include "platform/display/picture_file.hpp"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: make_pictures DIRECTORY\n";
        return 2;
    }
    const std::filesystem::path directory = argv[1];
    try {
        quatro::Display display;
        quatro::drawGameScreenPicture(display);
        quatro::savePicture(display, directory / "ECRAN1");
        quatro::drawClosingPicture(display);
        quatro::savePicture(display, directory / "ECRAN2");
    } catch (const std::exception& error) {
        std::cerr << "make_pictures: " << error.what() << '\n';
        return 1;
    }
    return 0;
}
