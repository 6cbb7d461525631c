// Draws the game's pictures:
//   make_pictures DIRECTORY           writes DIRECTORY/ECRAN1 and DIRECTORY/ECRAN2
//                                     in the saved-screen format
//   make_pictures --icons DIRECTORY SIZE...
//                                     writes the icon SIZE pixels square as
//                                     DIRECTORY/SIZExSIZE/apps/quatro.png, as the
//                                     hicolor icon theme lays them out
#include <exception>
#include <filesystem>
#include <iostream>
#include <string>
#include <string_view>

#include "pictures/game_icon.hpp"
#include "pictures/game_pictures.hpp"
#include "platform/capture/png_file.hpp"
#include "platform/display/picture_file.hpp"

namespace {

void writePictures(const std::filesystem::path& directory) {
    quatro::Display display;
    quatro::drawGameScreenPicture(display);
    quatro::savePicture(display, directory / "ECRAN1");
    quatro::drawClosingPicture(display);
    quatro::savePicture(display, directory / "ECRAN2");
}

void writeIcon(const std::filesystem::path& directory, const std::string& sizeText) {
    const int size = std::stoi(sizeText);
    const std::string name = sizeText + "x" + sizeText;
    std::filesystem::create_directories(directory / name / "apps");
    quatro::writeRgbaPng(quatro::drawIcon(size), directory / name / "apps" / "quatro.png");
}

}  // namespace

int main(int argc, char** argv) {
    const bool icons = argc >= 4 && std::string_view(argv[1]) == "--icons";
    if (argc != 2 && !icons) {
        std::cerr << "usage: make_pictures DIRECTORY | make_pictures --icons DIRECTORY SIZE...\n";
        return 2;
    }
    try {
        if (icons) {
            for (int i = 3; i < argc; ++i) writeIcon(argv[2], argv[i]);
        } else {
            writePictures(argv[1]);
        }
    } catch (const std::exception& error) {
        std::cerr << "make_pictures: " << error.what() << '\n';
        return 1;
    }
    return 0;
}
