/*
 * Turns the link's messages into text and back, and reads the addresses and links that users give.
 * Each reader first passes the message through checkText, then picks the form by its opening word
 * or number, and leaves keys, taps and presses to the script parser, so that the link and scripts
 * share one syntax. Faults in messages are thrown as LinkError, while a bad address or link gives
 * nullopt. The functions keep no state: whether messages come in the right order is for the caller
 * to check.
 */
#include "platform/network/protocol.hpp"

#include <algorithm>
#include <charconv>
#include <optional>

#include "platform/clock/time_of_day.hpp"
#include "platform/numbers/number_text.hpp"
#include "platform/script/script.hpp"

namespace quatro {

namespace {

constexpr std::string_view helloWord = "hello quatro/";
constexpr std::string_view protocolWord = " link/";

// Printable text within the bound: no line ends, no control bytes, so that
// it reads as one line of a script.
void checkText(std::string_view message) {
    if (message.size() > longestLinkMessage) throw LinkError("a message too long");
    for (const char c : message) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) throw LinkError("a message with control bytes");
    }
}

// A program time in nanoseconds: digits only, at most 18 of them.
std::optional<ProgramTime> readTime(std::string_view text) {
    // Eighteen digits stay below 10^18 ns, some 31 years, which a signed 64-bit number holds.
    // from_chars takes a minus sign, so "-5" gets as far as the last check and is refused there;
    // "12x" stops before its end and is refused too.
    if (text.empty() || text.size() > 18) return std::nullopt;
    ProgramTime at = 0;
    const auto [end, problem] = std::from_chars(text.data(), text.data() + text.size(), at);
    if (problem != std::errc{} || end != text.data() + text.size() || at < 0) return std::nullopt;
    return at;
}

// The message as one script line that holds the one command it should.
ScriptCommand readScriptLine(std::string_view line, std::string_view what) {
    Script script;
    try {
        script = parseScript(line);
    } catch (const ScriptError&) {
        // ScriptError becomes LinkError, the one kind of error that callers of the readers have to
        // catch.
        throw LinkError("a message that is not " + std::string(what));
    }
    // A script line may also set the start time, or hold no command at all; neither counts as a
    // message here.
    if (script.startTimeOfDay || script.commands.size() != 1)
        throw LinkError("a message that is not " + std::string(what));
    return script.commands.front();
}

// A whole number of at most `largest`, digits only.
std::optional<unsigned> readWhole(std::string_view text, unsigned largest) {
    unsigned value = 0;
    const auto [end, problem] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Overflow shows as a problem, trailing text as an early end. With a largest of 65535, "65535"
    // passes, while "65536", "80x" and "-1" do not.
    if (text.empty() || problem != std::errc{} || end != text.data() + text.size() || value > largest) {
        return std::nullopt;
    }
    return value;
}

// Four numbers from 0 to 255 with dots between.
bool isIpv4Address(std::string_view text) {
    for (int part = 0; part < 4; ++part) {
        // The last part takes all that is left, so a fifth number is refused: "1.2.3.4.5" leaves
        // "4.5", which is not a whole number.
        const std::size_t dot = part < 3 ? text.find('.') : text.size();
        if (dot == std::string_view::npos || dot > 3 || !readWhole(text.substr(0, dot), 255)) return false;
        // remove_prefix past the end is undefined, and the last part has no dot after it to skip,
        // hence the min.
        text.remove_prefix(std::min(dot + 1, text.size()));
    }
    return text.empty();
}

// These names go over the wire and are read back by padButtonNamed, so both must agree.
std::string_view padButtonName(PadButton button) {
    switch (button) {
        case PadButton::up: return "up";
        case PadButton::down: return "down";
        case PadButton::left: return "left";
        case PadButton::right: return "right";
        case PadButton::a: return "a";
        case PadButton::b: return "b";
        case PadButton::start: break;
    }
    return "start";
}

}  // namespace

// Version 1.2 with protocol 1 and code ab gives "hello quatro/1.2 link/1 ab". A version must not
// contain " link/", since readHello cuts at the first one.
std::string linkMessage(const LinkHello& hello) {
    return std::string(helloWord) + hello.version + std::string(protocolWord) + std::to_string(hello.protocol) + ' ' +
           hello.code;
}

// The three forms stay apart for readStreamMessage: the start by its word, keys by the space after
// their time, progress by being a bare number, as "1500".
std::string linkMessage(const StreamMessage& message) {
    if (const auto* start = std::get_if<StreamStart>(&message)) return timeLine(start->timeOfDay);
    if (const auto* keys = std::get_if<StreamKeys>(&message)) {
        ScriptCommand command;
        command.kind = ScriptCommand::Kind::keys;
        command.keys = keys->keys;
        return std::to_string(keys->at) + ' ' + scriptLine(command);
    }
    return std::to_string(std::get<StreamProgress>(message).at);
}

std::string linkMessage(const PartnerInput& input) {
    ScriptCommand command;
    if (const auto* key = std::get_if<std::string>(&input)) {
        command.kind = ScriptCommand::Kind::keys;
        command.keys = {*key};
        return scriptLine(command);
    }
    const TouchInput& touch = std::get<TouchInput>(input);
    switch (touch.kind) {
        case TouchInput::Kind::tap:
            command.kind = ScriptCommand::Kind::tap;
            command.x = touch.x;
            command.y = touch.y;
            break;
        case TouchInput::Kind::press:
            command.kind = ScriptCommand::Kind::press;
            command.label = touch.label;
            break;
        // Written directly, not through scriptLine; readPartnerInput likewise takes it out before
        // the script parser sees it.
        case TouchInput::Kind::pad: return "pad " + std::string(padButtonName(touch.button));
    }
    return scriptLine(command);
}

// Only splits the hello into its parts. Version, protocol and code are not compared with the
// host's own here, so a partner of another protocol number is still read and the caller can tell
// why it does not fit.
LinkHello readHello(std::string_view message) {
    checkText(message);
    if (!message.starts_with(helloWord)) throw LinkError("not a partner of quatro");
    message.remove_prefix(helloWord.size());
    const std::size_t link = message.find(protocolWord);
    if (link == std::string_view::npos) throw LinkError("not a partner of quatro");
    LinkHello hello;
    hello.version = std::string(message.substr(0, link));
    message.remove_prefix(link + protocolWord.size());
    const std::size_t space = message.find(' ');
    const std::optional<int> protocol = wholeNumber(message.substr(0, space), 0, 1000000);
    // Without a space there is no code; this must be checked before space + 1 is used, as npos + 1
    // would wrap to 0.
    if (!protocol || space == std::string_view::npos) throw LinkError("not a partner of quatro");
    hello.protocol = *protocol;
    // All after the first space is the code, even if empty or with more spaces in it.
    hello.code = std::string(message.substr(space + 1));
    return hello;
}

StreamMessage readStreamMessage(std::string_view message) {
    checkText(message);
    if (message.starts_with("time ")) {
        const std::optional<double> time = parseTimeOfDay(message.substr(5));
        if (!time) throw LinkError("a start that is not a time of day");
        return StreamStart{*time};
    }
    const std::size_t space = message.find(' ');
    // With no space, substr(0, npos) is the whole message, so "1500" is read as a time and
    // returned as progress just below.
    const std::optional<ProgramTime> at = readTime(message.substr(0, space));
    if (!at) throw LinkError("a message that is not of the stream");
    if (space == std::string_view::npos) return StreamProgress{*at};
    const ScriptCommand keys = readScriptLine(message.substr(space + 1), "keys");
    if (keys.kind != ScriptCommand::Kind::keys || keys.keys.empty()) {
        throw LinkError("a message that is not keys");
    }
    return StreamKeys{*at, keys.keys};
}

PartnerInput readPartnerInput(std::string_view message) {
    checkText(message);
    if (message.starts_with("pad ")) {
        TouchInput press;
        press.kind = TouchInput::Kind::pad;
        const std::optional<PadButton> button = padButtonNamed(message.substr(4));
        if (!button) throw LinkError("a pad's button that is none");
        press.button = *button;
        return press;
    }
    const ScriptCommand command = readScriptLine(message, "a key, a tap or a press");
    TouchInput touch;
    switch (command.kind) {
        case ScriptCommand::Kind::keys:
            // A PartnerInput holds a single key, so several keys in one line are refused rather
            // than cut to the first.
            if (command.keys.size() != 1) throw LinkError("a message of more keys than one");
            return command.keys.front();
        case ScriptCommand::Kind::tap:
            // The kind is left at TouchInput's default, which must therefore stay the tap.
            touch.x = command.x;
            touch.y = command.y;
            return touch;
        case ScriptCommand::Kind::press:
            touch.kind = TouchInput::Kind::press;
            touch.label = command.label;
            return touch;
        default: break;
    }
    throw LinkError("a message that is not a key, a tap or a press");
}

std::optional<LinkAddress> parseLinkAddress(std::string_view text) {
    LinkAddress listen{{}, defaultLinkPort};
    const std::size_t colon = text.rfind(':');
    const std::string_view port = colon == std::string_view::npos ? text : text.substr(colon + 1);
    const bool portOnly = colon == std::string_view::npos && !port.empty() &&
                          port.find_first_not_of("0123456789") == std::string_view::npos;
    if (colon != std::string_view::npos || portOnly) {
        const auto value = readWhole(port, 65535);
        if (!value) return std::nullopt;
        listen.port = static_cast<unsigned short>(*value);
    }
    if (!portOnly) listen.address = std::string(text.substr(0, colon));
    if (colon != std::string_view::npos && listen.address.empty()) return std::nullopt;
    if (!listen.address.empty() && !isIpv4Address(listen.address)) return std::nullopt;
    return listen;
}

std::optional<ParsedLink> parseLink(std::string_view text) {
    constexpr std::string_view scheme = "http://";
    if (!text.starts_with(scheme)) return std::nullopt;
    text.remove_prefix(scheme.size());
    const std::size_t hash = text.find("/#");
    if (hash == std::string_view::npos) return std::nullopt;
    ParsedLink link;
    link.code = std::string(text.substr(hash + 2));
    const auto listen = parseLinkAddress(text.substr(0, hash));
    if (!listen || listen->address.empty() || link.code.empty() ||
        link.code.find_first_of(" \t") != std::string::npos) {
        return std::nullopt;
    }
    link.address = listen->address;
    link.port = listen->port;
    return link;
}

}  // namespace quatro
