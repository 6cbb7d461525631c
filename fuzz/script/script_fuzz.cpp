// The script reader and the key-name parser on any text: the whole input as
// a script, its first line as a keys line, and all of it as typed text. A
// script is read whole or refused with one short line naming a line of it.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/check.hpp"
#include "platform/codepage/codepage.hpp"
#include "platform/keyboard/typed_text.hpp"
#include "platform/script/script.hpp"

namespace {

using namespace quatro;

void checkRefusal(const ScriptError& error, std::string_view script) {
    const std::string_view message = error.what();
    const auto lines = std::count(script.begin(), script.end(), '\n') + 1;
    constexpr std::string_view head = "script line ";
    FUZZ_CHECK(message.starts_with(head), "the message names the line");
    long long line = 0;
    std::size_t at = head.size();
    while (at < message.size() && message[at] >= '0' && message[at] <= '9' && line <= lines) {
        line = line * 10 + (message[at++] - '0');
    }
    FUZZ_CHECK(line >= 1 && line <= lines, "the refusal names a line of the script");
    FUZZ_CHECK(message.substr(at).starts_with(": "), "the line's number, then what is wrong");
    FUZZ_CHECK(message.size() < 160, "the message is short");
    for (const char c : message) FUZZ_CHECK(static_cast<unsigned char>(c) >= 0x20, "the message is one line of text");
}

void checkKeys(const std::vector<std::string>& keys) {
    FUZZ_CHECK(!keys.empty(), "a keys line types keys");
    for (const std::string& key : keys) {
        // One byte of the code page, or code 0 and a scan code.
        FUZZ_CHECK(key.size() == 1 || (key.size() == 2 && key[0] == 0), "a key as the keyboard holds it");
    }
}

void readScript(std::string_view script) {
    try {
        ProgramTime waited = 0;
        const Script read = parseScript(script);
        if (read.startTimeOfDay) {
            FUZZ_CHECK(*read.startTimeOfDay >= 0 && *read.startTimeOfDay < 86400, "a time of day");
        }
        for (const ScriptCommand& command : read.commands) {
            switch (command.kind) {
                case ScriptCommand::Kind::keys: checkKeys(command.keys); break;
                case ScriptCommand::Kind::wait:
                    FUZZ_CHECK(command.duration >= 0 && command.duration <= fromSeconds(86400),
                               "a wait of up to a day");
                    waited += command.duration;
                    break;
                case ScriptCommand::Kind::shot:
                    FUZZ_CHECK(!command.file.empty() && command.file.back() != ' ', "a shot names a file");
                    break;
                case ScriptCommand::Kind::tap:
                    FUZZ_CHECK(command.x >= 0 && command.x < 640 && command.y >= 0 && command.y < 200,
                               "a tap on a pixel of the screen");
                    break;
                case ScriptCommand::Kind::press:
                    FUZZ_CHECK(!command.label.empty() && command.label.back() != ' ', "a press names a key");
                    break;
                case ScriptCommand::Kind::text: break;
            }
        }
        FUZZ_CHECK(waited <= std::numeric_limits<ProgramTime>::max() / 2, "the waits fit the clock");
    } catch (const ScriptError& error) {
        checkRefusal(error, script);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    readScript(text);
    readScript("keys " + std::string(text.substr(0, text.find('\n'))));

    // Each character (or broken sequence) is typed as one key of the code
    // page that shows it, or dropped.
    const TypedText typed = typeText(text);
    const std::size_t pieces = typed.keys.size() + static_cast<std::size_t>(typed.dropped);
    FUZZ_CHECK(pieces <= size && (size == 0) == (pieces == 0), "each character typed or dropped");
    for (const std::string& key : typed.keys) {
        FUZZ_CHECK(key.size() == 1, "a typed character is one key");
        FUZZ_CHECK(text.find(cp860ToUtf8(key)) != std::string_view::npos, "a key shows a character typed");
    }
    return 0;
}
