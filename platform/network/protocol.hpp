#pragma once

#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/clock/program_time.hpp"
#include "platform/touch/touch.hpp"

namespace quatro {

// What the host and its partner say to each other over the link, one
// WebSocket text message each. The host streams what a recording holds as it
// happens: the time of day its clock started at, each key with the program
// time at which it reached the game, and how far its program time has come,
// so that the partner's copy of the game may follow up to there. The partner
// sends what its person types, taps and presses; the host takes it as its own.
//
//   partner, first: hello quatro/VERSION link/PROTOCOL CODE
//   host:           time HH:MM:SS.fffffffff      the start, first
//                   AT keys TEXT                 keys that reached the game at AT (ns)
//                   AT                           the host's program time has reached AT
//   partner:        keys TEXT | tap X Y | press LABEL | pad BUTTON
// TEXT and the others are written as in scripts. Any message may be at most
// longestLinkMessage bytes of printable text; anything else ends the link.

constexpr int linkProtocol = 1;
constexpr std::size_t longestLinkMessage = 512;

// A message that cannot be read: its text says why, as the closing reason.
struct LinkError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct LinkHello {
    std::string version;  // the program's
    int protocol = linkProtocol;
    std::string code;
};

struct StreamStart {
    double timeOfDay = 0;  // whole nanoseconds (see timeOfDaySeconds)
};
struct StreamKeys {
    ProgramTime at = 0;
    std::vector<std::string> keys;
};
struct StreamProgress {
    ProgramTime at = 0;
};
using StreamMessage = std::variant<StreamStart, StreamKeys, StreamProgress>;

// A key as the keyboard holds it, or a finger or a pad for the host's screen to turn into keys.
using PartnerInput = std::variant<std::string, TouchInput>;

std::string linkMessage(const LinkHello& hello);
std::string linkMessage(const StreamMessage& message);
std::string linkMessage(const PartnerInput& input);

// Each throws LinkError.
LinkHello readHello(std::string_view message);
StreamMessage readStreamMessage(std::string_view message);
PartnerInput readPartnerInput(std::string_view message);

// Where the host listens, as --host gives it.
struct LinkAddress {
    std::string address;  // an IPv4 address; empty: every address of the machine
    unsigned short port = 0;
};

// The port the host takes when none is given.
constexpr unsigned short defaultLinkPort = 4940;

// "PORT", "ADDRESS:PORT", "ADDRESS" or "" (every address, the default port);
// nullopt when it is none of them.
std::optional<LinkAddress> parseLinkAddress(std::string_view text);

// A link to the host, http://ADDRESS:PORT/#CODE, read back: nullopt when it is not one.
struct ParsedLink {
    std::string address;
    unsigned short port = 0;
    std::string code;
};
std::optional<ParsedLink> parseLink(std::string_view text);

}  // namespace quatro
