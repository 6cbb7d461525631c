// The picture decoder on any bytes, in both modes: a refused picture leaves
// the screen as it was, and an accepted one is a screen that saves and loads
// back unchanged.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "fuzz/check.hpp"
#include "platform/display/display.hpp"
#include "platform/display/picture_file.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace quatro;
    const std::vector<std::uint8_t> bytes(data, data + size);
    for (const int mode : {1, 2}) {
        Display display;
        display.setScreenMode(mode);
        display.locateCursor(12, 10);
        display.printText("KEEP", false);  // something for a refusal to keep
        const std::vector<std::uint8_t> before = display.pixels();
        const std::uint64_t changes = display.changeCount();
        try {
            decodePicture(bytes, display, "FUZZ");
        } catch (const PictureError& error) {
            FUZZ_CHECK(display.pixels() == before, "a refused picture changed the screen");
            FUZZ_CHECK(display.changeCount() == changes, "a refused picture counted as a change");
            FUZZ_CHECK(std::string_view(error.what()).starts_with("FUZZ: "), "the message names the file");
            continue;
        }
        const int mask = mode == 1 ? 3 : 1;
        for (const std::uint8_t pixel : display.pixels()) FUZZ_CHECK(pixel <= mask, "a colour outside the mode");
        Display again;
        again.setScreenMode(mode);
        decodePicture(encodePicture(display), again, "AGAIN");
        FUZZ_CHECK(again.pixels() == display.pixels(), "the screen does not save and load back unchanged");
    }
    return 0;
}
