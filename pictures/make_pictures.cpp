// Draws the game's pictures:
//   make_pictures DIRECTORY           writes DIRECTORY/ECRAN1 and DIRECTORY/ECRAN2
//                                     in the saved-screen format
//   make_pictures --icons DIRECTORY SIZE...
//                                     writes the icon SIZE pixels square as
//                                     DIRECTORY/SIZExSIZE/apps/quatro.png, as the
//                                     hicolor icon theme lays them out
//   make_pictures --windows-icon FILE.ico DIRECTORY SIZE...
//                                     gathers those icons, already drawn in
//                                     DIRECTORY, into one Windows icon file
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "pictures/game_icon.hpp"
#include "pictures/game_pictures.hpp"
#include "pictures/windows_icon.hpp"
#include "platform/capture/png_file.hpp"
#include "platform/display/picture_file.hpp"

namespace {

// One display serves both pictures, so each must be saved before the next is drawn over it.
void writePictures(const std::filesystem::path& directory) {
    quatro::Display display;
    quatro::drawGameScreenPicture(display);
    quatro::savePicture(display, directory / "ECRAN1");
    quatro::drawClosingPicture(display);
    quatro::savePicture(display, directory / "ECRAN2");
}

// Shared by the writer and the reader of icons, so both agree on the path: "48" gives
// DIRECTORY/48x48/apps/quatro.png. The size stays as typed, so the same text has to be given to
// both runs.
std::filesystem::path iconFile(const std::filesystem::path& directory, const std::string& sizeText) {
    return directory / (sizeText + "x" + sizeText) / "apps" / "quatro.png";
}

void writeIcon(const std::filesystem::path& directory, const std::string& sizeText) {
    const std::filesystem::path file = iconFile(directory, sizeText);
    // Creates any missing parent directories and accepts ones that already exist.
    std::filesystem::create_directories(file.parent_path());
    // std::stoi throws on text that does not start with a number, which main reports as a failure.
    quatro::writeRgbaPng(quatro::drawIcon(std::stoi(sizeText)), file);
}

// Reads every icon into memory before opening the output, so a missing size stops the run with the
// old icon file untouched.
void writeWindowsIcon(const std::filesystem::path& file, const std::filesystem::path& directory,
                      const std::vector<std::string>& sizes) {
    std::vector<quatro::IconPicture> pictures;
    for (const std::string& size : sizes) {
        std::ifstream in(iconFile(directory, size), std::ios::binary);
        std::string png{std::istreambuf_iterator<char>(in), {}};
        // A file that opens but holds nothing is refused as well, since it has no picture to pack.
        if (!in.is_open() || png.empty())
            throw std::runtime_error(iconFile(directory, size).string() + ": cannot read");
        pictures.push_back({std::stoi(size), std::move(png)});
    }
    // Written beside the target under another name, then renamed, so a failed write never leaves a
    // half-written icon under the final name.
    const std::filesystem::path temporary = file.string() + ".new";
    std::ofstream out(temporary, std::ios::binary);
    out << quatro::windowsIcon(pictures);
    // Closing flushes the buffered bytes, so the test below also catches errors that appear only
    // then, such as a full disk.
    out.close();
    if (!out) throw std::runtime_error(temporary.string() + ": cannot write");
    std::filesystem::rename(temporary, file);
}

}  // namespace

int main(int argc, char** argv) {
    // The minimum counts include the program name and at least one SIZE: --icons DIRECTORY 48
    // makes argc 4.
    const bool icons = argc >= 4 && std::string_view(argv[1]) == "--icons";
    const bool windowsIcon = argc >= 5 && std::string_view(argv[1]) == "--windows-icon";
    if (argc != 2 && !icons && !windowsIcon) {
        std::cerr << "usage: make_pictures DIRECTORY | make_pictures --icons DIRECTORY SIZE... |\n"
                     "       make_pictures --windows-icon FILE.ico DIRECTORY SIZE...\n";
        return 2;
    }
    try {
        if (windowsIcon) {
            // The braces build the vector from the range argv[4] up to the end, one string for
            // each SIZE.
            writeWindowsIcon(argv[2], argv[3], {argv + 4, argv + argc});
        } else if (icons) {
            // Icons are written one by one, so those finished before a failure stay on disk.
            for (int i = 3; i < argc; ++i) writeIcon(argv[2], argv[i]);
        } else {
            writePictures(argv[1]);
        }
    } catch (const std::exception& error) {
        // Status 1 means the work failed, while 2 above means the arguments were wrong.
        std::cerr << "make_pictures: " << error.what() << '\n';
        return 1;
    }
    return 0;
}
