// The drawing macro on any text, from a start point the first bytes give:
// it draws only in the mode's colours, counts the moves it made, and refuses
// a bad command in one short line.
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

#include <fuzzer/FuzzedDataProvider.h>

#include "fuzz/check.hpp"
#include "platform/display/display.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace quatro;
    FuzzedDataProvider input(data, size);
    Display display;
    display.setScreenMode(input.ConsumeBool() ? 1 : 2);
    // Off the screen too: lines are clipped to it.
    const int x = input.ConsumeIntegralInRange(-700, 1400);
    const int y = input.ConsumeIntegralInRange(-300, 500);
    if (input.ConsumeBool()) {
        display.setPixel(x, y);
    } else {
        display.resetPixel(x, y);
    }
    const std::string macro = input.ConsumeRemainingBytesAsString();
    std::size_t moves = 0;
    for (const char c : macro) moves += std::string_view("UDLREFGHudlrefgh").find(c) != std::string_view::npos;
    try {
        const int lines = display.drawMacro(macro);
        FUZZ_CHECK(lines >= 0 && static_cast<std::size_t>(lines) == moves, "the lines drawn are the moves");
    } catch (const std::invalid_argument& error) {
        const std::string_view message = error.what();
        FUZZ_CHECK(message.find("unknown command") != std::string_view::npos, "the message says what is wrong");
        FUZZ_CHECK(message.size() < 200, "the message is short");
        for (const char c : message)
            FUZZ_CHECK(static_cast<unsigned char>(c) >= 0x20, "the message is one line of text");
    }
    const int mask = display.screenMode() == 1 ? 3 : 1;
    for (const std::uint8_t pixel : display.pixels()) FUZZ_CHECK(pixel <= mask, "a colour outside the mode");
    return 0;
}
