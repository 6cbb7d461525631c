/*
 * Checks saved screens as bytes in memory, through encodePicture and decodePicture, and as files,
 * through savePicture and loadPicture. Fixed bytes and offsets are tested as well as round trips,
 * because a layout wrong in the same way in both directions would still come back unchanged. Tests
 * that touch the disk use the PictureFile fixture, which makes its directory before each test and
 * removes it afterwards. The refusal tests also compare the display before and after, since a load
 * that fails must leave the screen as it was.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/display/picture_file.hpp"

namespace quatro {
namespace {

constexpr std::size_t headerSize = 7;

// A screen that uses every colour in every position of a video memory byte.
Display patterned(int mode) {
    Display display;
    display.setScreenMode(mode);
    const int colours = mode == 1 ? 4 : 2;
    for (int y = 0; y < Display::height; ++y)
        for (int x = 0; x < display.width(); ++x)
            display.putPixel(x, y, static_cast<std::uint8_t>((x * 5 + y * 3 + x / 7) % colours));
    return display;
}

class PictureFile : public testing::Test {
protected:
    // The process id keeps test programs running at the same time out of each other's files.
    std::filesystem::path directory =
        std::filesystem::temp_directory_path() / ("quatro-picture-test-" + std::to_string(getpid()));

    void SetUp() override { std::filesystem::create_directories(directory); }
    void TearDown() override { std::filesystem::remove_all(directory); }

    // The stream closes on return, so the bytes are written out before the caller loads the file.
    std::filesystem::path write(const std::string& name, const std::vector<std::uint8_t>& bytes) {
        const std::filesystem::path file = directory / name;
        std::ofstream out(file, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return file;
    }
};

TEST(PictureFormat, HasTheHeaderAndTheSizeOfTheColourScreensMemory) {
    const std::vector<std::uint8_t> bytes = encodePicture(Display());
    ASSERT_EQ(bytes.size(), headerSize + 16384);
    // After the mark 0xFD come three 16-bit fields, low byte first: segment 0xB800, offset 0 and
    // length 0x4000, which is 16384.
    EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + headerSize),
              (std::vector<std::uint8_t>{0xFD, 0x00, 0xB8, 0x00, 0x00, 0x00, 0x40}));
}

TEST(PictureFormat, LaysScanLinesAndPixelsOutAsTheColourAdapterDoes) {
    struct Case {
        int mode, x, y, colour;
        std::size_t offset;  // in the memory dump
        std::uint8_t byte;
    };
    // Even lines start at 0 and odd lines at 0x2000, 80 bytes a line, with four pixels a byte in
    // mode 1 and eight in mode 2. Pixel (5, 2) in mode 1 lies at 1 * 80 + 5 / 4 = 81, second in
    // its byte, so colour 2 becomes 2 << 4 = 0x20.
    const Case cases[] = {
        {1, 0, 0, 3, 0, 0xC0},
        {1, 3, 0, 1, 0, 0x01},
        {1, 5, 2, 2, 81, 0x20},
        {1, 319, 199, 3, 0x2000 + 99 * 80 + 79, 0x03},
        {1, 0, 1, 2, 0x2000, 0x80},
        {2, 0, 0, 1, 0, 0x80},
        {2, 9, 3, 1, 0x2000 + 80 + 1, 0x40},
        {2, 639, 198, 1, 99 * 80 + 79, 0x01},
    };
    for (const Case& c : cases) {
        // A fresh display for each case, as the loop below expects every byte but one to be zero.
        Display display;
        display.setScreenMode(c.mode);
        display.putPixel(c.x, c.y, static_cast<std::uint8_t>(c.colour));
        const std::vector<std::uint8_t> bytes = encodePicture(display);
        for (std::size_t at = headerSize; at < bytes.size(); ++at) {
            EXPECT_EQ(bytes[at], at == headerSize + c.offset ? c.byte : 0)
                << "mode " << c.mode << " pixel (" << c.x << ", " << c.y << ") byte " << at - headerSize;
        }
    }
}

TEST_F(PictureFile, SavedAndLoadedBackUnchangedInBothModes) {
    for (const int mode : {1, 2}) {
        const Display original = patterned(mode);
        const std::filesystem::path file = directory / ("SCREEN" + std::to_string(mode));
        savePicture(original, file);
        EXPECT_EQ(std::filesystem::file_size(file), headerSize + 16384);
        Display loaded;
        // The file does not record the mode, so it must be set before loading: a byte of 0x80 is
        // one lit pixel in mode 2 but colour 2 in mode 1.
        loaded.setScreenMode(mode);
        loadPicture(file, loaded);
        EXPECT_EQ(loaded.pixels(), original.pixels()) << "mode " << mode;
    }
}

TEST(PictureDecoding, AcceptsAnEndOfFileByteAnyLengthFieldAndADumpOfJustTheLinesUsed) {
    const Display original = patterned(1);
    const std::vector<std::uint8_t> full = encodePicture(original);
    std::vector<std::uint8_t> withEndOfFile = full;
    withEndOfFile.push_back(0x1A);
    std::vector<std::uint8_t> otherLength = full;
    // The field now says 0x3F40 while 0x4000 bytes follow; linesOnly has the reverse mismatch.
    // Neither may be refused.
    otherLength[5] = 0x40;
    otherLength[6] = 0x3F;
    // The last byte in use ends scan line 199 at 0x3F3F.
    const std::vector<std::uint8_t> linesOnly(full.begin(), full.begin() + headerSize + 0x3F40);
    for (const auto& bytes : {withEndOfFile, otherLength, linesOnly}) {
        Display loaded;
        decodePicture(bytes, loaded, "PICTURE");
        EXPECT_EQ(loaded.pixels(), original.pixels()) << bytes.size() << " bytes";
    }
}

TEST_F(PictureFile, BadFilesAreRefusedNamingTheFileAndWhatIsWrongAndTheScreenStays) {
    const std::vector<std::uint8_t> good = encodePicture(patterned(1));
    struct Case {
        const char* name;
        std::function<void(std::vector<std::uint8_t>&)> spoil;
        const char* fault;
    };
    // CUT is one byte short of the smallest dump accepted, 0x3F40 bytes, and HUGE is one byte over
    // the 65536 that still load. Keep both at the edge if a limit moves.
    const Case cases[] = {
        {"EMPTY", [](auto& b) { b.clear(); }, "too short"},
        {"HEADER", [](auto& b) { b.resize(headerSize); }, "too short"},
        {"CUT", [](auto& b) { b.resize(headerSize + 0x3F3F); }, "too short"},
        {"TEXT", [](auto& b) { b[0] = 'P'; }, "not a saved screen"},
        {"MONO", [](auto& b) { b[2] = 0xB0; }, "0xB000"},
        {"OFFSET", [](auto& b) { b[3] = 0x10; }, "0x10"},
        // Far larger than any saved screen: refused before it is read.
        {"HUGE", [](auto& b) { b.resize(65537); }, "too large"},
    };
    for (const Case& c : cases) {
        std::vector<std::uint8_t> bytes = good;
        c.spoil(bytes);
        const std::filesystem::path file = write(c.name, bytes);
        // The display starts with another mode and pattern than the file holds, so a partly
        // applied load would show in its pixels.
        Display display = patterned(2);
        const std::vector<std::uint8_t> before = display.pixels();
        // The count also catches a load that changed the screen and then put it back.
        const std::uint64_t changes = display.changeCount();
        try {
            loadPicture(file, display);
            ADD_FAILURE() << c.name << " was accepted";
        } catch (const PictureError& error) {
            const std::string message = error.what();
            EXPECT_NE(message.find(file.string()), std::string::npos) << message;
            EXPECT_NE(message.find(c.fault), std::string::npos) << message;
        }
        EXPECT_EQ(display.pixels(), before) << c.name;
        EXPECT_EQ(display.changeCount(), changes) << c.name;
    }
}

TEST_F(PictureFile, AFileOfUpTo64KiBLoadsFromItsFirstBytes) {
    const Display original = patterned(1);
    std::vector<std::uint8_t> bytes = encodePicture(original);
    // The dump ends at byte 16391; the 0xFF bytes after it would light pixels if they were taken
    // for picture data.
    bytes.resize(65536, 0xFF);
    Display loaded;
    loadPicture(write("PADDED", bytes), loaded);
    EXPECT_EQ(loaded.pixels(), original.pixels());
}

TEST_F(PictureFile, AMissingFileIsRefusedNamingItAndTheScreenStays) {
    Display display = patterned(1);
    const std::vector<std::uint8_t> before = display.pixels();
    // The second path exists but is a directory, so finding the name is not enough to accept it.
    for (const std::filesystem::path& file : {directory / "ECRAN1", directory}) {
        try {
            loadPicture(file, display);
            ADD_FAILURE() << file << " was accepted";
        } catch (const PictureError& error) {
            EXPECT_NE(std::string(error.what()).find(file.string()), std::string::npos) << error.what();
        }
    }
    EXPECT_EQ(display.pixels(), before);
}

TEST_F(PictureFile, AFileThatCannotBeWrittenIsReported) {
    // The folder "missing" is never made, so savePicture must report the failure and not create
    // parent folders itself.
    EXPECT_THROW(savePicture(Display(), directory / "missing" / "ECRAN1"), PictureError);
}

}  // namespace
}  // namespace quatro
