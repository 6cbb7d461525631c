/*
 * Pins the text of the link's messages in both directions: values are written with linkMessage,
 * read back with the reader for their kind, and compared field by field. There are three readers,
 * for the host's stream, the partner's inputs and the opening hello, and each must throw LinkError
 * for text that is not its own, even when another reader would take it. The last test does the
 * same for the address a host listens on, where a refusal is an empty optional instead of an
 * exception.
 */
#include "platform/network/protocol.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <variant>

namespace quatro {
namespace {

TEST(LinkMessages, StreamMessagesReadBackAsWritten) {
    // Values that are easy to lose: 45296.000000125 is 12:34:56 and 125 nanoseconds, compared
    // exactly; "{" also opens key names such as {Return}, so it must survive as a key itself; and
    // the last time is too large for 32 bits.
    const StreamMessage messages[] = {StreamStart{45296.000000125}, StreamKeys{123456789, {"A", "\r", "{", "\x1b"}},
                                      StreamProgress{0}, StreamProgress{987654321012345}};
    for (const StreamMessage& message : messages) {
        const std::string text = linkMessage(message);
        SCOPED_TRACE(text);
        const StreamMessage read = readStreamMessage(text);
        // Stops here when the kind differs, as std::get below would throw on the wrong
        // alternative.
        ASSERT_EQ(read.index(), message.index());
        if (const auto* start = std::get_if<StreamStart>(&message)) {
            EXPECT_EQ(std::get<StreamStart>(read).timeOfDay, start->timeOfDay);
        } else if (const auto* keys = std::get_if<StreamKeys>(&message)) {
            EXPECT_EQ(std::get<StreamKeys>(read).at, keys->at);
            EXPECT_EQ(std::get<StreamKeys>(read).keys, keys->keys);
        } else {
            EXPECT_EQ(std::get<StreamProgress>(read).at, std::get<StreamProgress>(message).at);
        }
    }
}

TEST(LinkMessages, TheStreamIsAFewBytesAKey) {
    // 25 bytes in all: the time, the word and the key's name. Progress is the bare time, 11 bytes
    // here.
    EXPECT_EQ(linkMessage(StreamKeys{12345678901, {"\r"}}), "12345678901 keys {Return}");
    EXPECT_EQ(linkMessage(StreamProgress{12345678901}), "12345678901");
    // 3661.5 s is 1 h, 1 min and 1.5 s; the fraction is written with nine digits even when fewer
    // would do.
    EXPECT_EQ(linkMessage(StreamStart{3661.5}), "time 01:01:01.500000000");
}

TEST(LinkMessages, PartnerInputsReadBackAsWritten) {
    TouchInput tap;
    // The last column taken: "tap 640 0" is among the refused inputs below.
    tap.x = 639;
    tap.y = 199;
    TouchInput press;
    press.kind = TouchInput::Kind::press;
    press.label = "ENTER";
    TouchInput pad;
    pad.kind = TouchInput::Kind::pad;
    pad.button = PadButton::start;
    const std::pair<PartnerInput, std::string> cases[] = {{std::string("a"), "keys a"},
                                                          {std::string("\r"), "keys {Return}"},
                                                          {tap, "tap 639 199"},
                                                          {press, "press ENTER"},
                                                          {pad, "pad start"}};
    for (const auto& [input, text] : cases) {
        EXPECT_EQ(linkMessage(input), text);
        // Reads the expected text and not the one just written, so writer and reader are each held
        // to the same wording.
        const PartnerInput read = readPartnerInput(text);
        ASSERT_EQ(read.index(), input.index()) << text;
        if (const auto* key = std::get_if<std::string>(&input)) {
            EXPECT_EQ(std::get<std::string>(read), *key);
        } else {
            // Compares the fields a kind does not use as well: a tap must come back with its label
            // and button untouched, a press with its x and y.
            const TouchInput& expected = std::get<TouchInput>(input);
            const TouchInput& got = std::get<TouchInput>(read);
            EXPECT_EQ(got.kind, expected.kind) << text;
            EXPECT_EQ(got.x, expected.x) << text;
            EXPECT_EQ(got.y, expected.y) << text;
            EXPECT_EQ(got.label, expected.label) << text;
            EXPECT_EQ(got.button, expected.button) << text;
        }
    }
}

TEST(LinkMessages, HelloNamesTheVersionTheProtocolAndTheCode) {
    const std::string text = linkMessage(LinkHello{"1.0.0", linkProtocol, "abc123"});
    EXPECT_EQ(text, "hello quatro/1.0.0 link/1 abc123");
    const LinkHello hello = readHello(text);
    EXPECT_EQ(hello.version, "1.0.0");
    // A literal 1, like the "link/1" above: raising linkProtocol means changing this test too.
    EXPECT_EQ(hello.protocol, 1);
    EXPECT_EQ(hello.code, "abc123");
}

// Each is refused with a reason, whoever sends it.
TEST(LinkMessages, WhatIsNotAMessageIsRefused) {
    // Longer than the bound by the five characters of "keys ", though otherwise made of plain
    // letters.
    const std::string tooLong = "keys " + std::string(longestLinkMessage, 'a');
    // Refused whichever reader gets them: empty, too long, or holding a line break, a control byte
    // or the byte 0xFF, which UTF-8 never uses. "12 keys a" would be a stream message but for its
    // trailing "\r".
    const std::string refusedByAll[] = {"", tooLong, "keys a\nkeys b", "keys \x01", "12 keys a\r", "\xff"};
    for (const std::string& text : refusedByAll) {
        EXPECT_THROW(readStreamMessage(text), LinkError) << text;
        EXPECT_THROW(readPartnerInput(text), LinkError) << text;
        EXPECT_THROW(readHello(text), LinkError) << text;
    }
    // A time with no known word after it, an hour past 23, text left over after a time of day, and
    // a key without its time, which is a partner's message. The 19-digit time is refused although
    // it would fit a signed 64-bit integer.
    const std::string notOfTheStream[] = {"-1",
                                          "12x",
                                          "12 keys",
                                          "12 wait 1",
                                          "12 shot a.png",
                                          "time 25:00:00",
                                          "time 10:00:00 keys a",
                                          "1234567890123456789",
                                          "keys a"};
    for (const std::string& text : notOfTheStream) EXPECT_THROW(readStreamMessage(text), LinkError) << text;
    // An input carries one key, so "keys ab" fails where a stream message may hold several. "12
    // keys a" fails for its time: that form belongs to the host.
    const std::string notAnInput[] = {"keys ab",   "keys",  "wait 1",        "text",      "shot x.png",
                                      "tap 640 0", "pad x", "time 10:00:00", "12 keys a", "press"};
    for (const std::string& text : notAnInput) EXPECT_THROW(readPartnerInput(text), LinkError) << text;
    // Missing protocol and code, a protocol that is not a number, another program's name, and a
    // missing code.
    const std::string notAHello[] = {"hello quatro/1.0.0", "hello quatro/1.0.0 link/x abc", "hello other/1 link/1 a",
                                     "hello quatro/1.0.0 link/1"};
    for (const std::string& text : notAHello) EXPECT_THROW(readHello(text), LinkError) << text;
}

TEST(LinkAddresses, WhereTheHostListens) {
    // Digits alone are a port and a dotted address alone takes the default port. Once a colon is
    // written both sides must be there, so ":5000" fails while "5000" passes. Port 0 is accepted;
    // 65536 is one past the largest port.
    const std::pair<std::string, std::optional<LinkAddress>> cases[] = {
        {"", LinkAddress{"", defaultLinkPort}},
        {"5000", LinkAddress{"", 5000}},
        {"127.0.0.1:5000", LinkAddress{"127.0.0.1", 5000}},
        {"127.0.0.1", LinkAddress{"127.0.0.1", defaultLinkPort}},
        {"0", LinkAddress{"", 0}},
        {"65536", std::nullopt},
        {"127.0.0.1:", std::nullopt},
        {":5000", std::nullopt},
        {"here:5000", std::nullopt},
        {"256.0.0.1:5000", std::nullopt},
        {"127.0.0:5000", std::nullopt},
        {"127.0.0.1.5:5000", std::nullopt},
        {"127..0.1", std::nullopt},
        {"192.168.1.20", LinkAddress{"192.168.1.20", defaultLinkPort}},
        {"5000x", std::nullopt},
    };
    for (const auto& [text, expected] : cases) {
        const std::optional<LinkAddress> got = parseLinkAddress(text);
        ASSERT_EQ(got.has_value(), expected.has_value()) << text;
        // Refused as expected, so there is no address to compare.
        if (!got) continue;
        EXPECT_EQ(got->address, expected->address) << text;
        EXPECT_EQ(got->port, expected->port) << text;
    }
}

}  // namespace
}  // namespace quatro
