// The link's messages on any text: the whole input as the partner's hello,
// a message of the stream and a partner's input, and its lines as a stream
// into the partner's inbox. Each is read, or refused with a LinkError whose
// reason is one short line; what is read writes back to a message that
// reads the same, and the inbox keeps the stream in order.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

#include "fuzz/check.hpp"
#include "platform/network/follower.hpp"
#include "platform/network/protocol.hpp"

namespace {

using namespace quatro;

void checkReason(const LinkError& error) {
    const std::string_view reason = error.what();
    FUZZ_CHECK(!reason.empty() && reason.size() < 120, "a reason that fits a closing frame");
    for (const char c : reason) FUZZ_CHECK(static_cast<unsigned char>(c) >= 0x20, "a reason of one line");
}

// Read, written and read again: the same message.
template <class Read>
void readBack(std::string_view text, Read read) {
    try {
        const auto message = read(text);
        FUZZ_CHECK(text.size() <= longestLinkMessage, "a message within the bound");
        const std::string written = linkMessage(message);
        FUZZ_CHECK(linkMessage(read(written)) == written, "a message reads back as written");
    } catch (const LinkError& error) {
        checkReason(error);
    }
}

void stream(std::string_view text) {
    StreamInbox inbox;
    ProgramTime reached = 0;
    ProgramTime lastKeys = 0;
    for (std::size_t start = 0; start <= text.size();) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        try {
            inbox.add(readStreamMessage(text.substr(start, end - start)));
        } catch (const LinkError& error) {
            checkReason(error);
            return;
        }
        const StreamInbox::Taken taken = inbox.take();
        for (const StreamKeys& keys : taken.keys) {
            FUZZ_CHECK(keys.at > reached && keys.at >= lastKeys, "keys after what was announced");
            FUZZ_CHECK(!keys.keys.empty(), "keys to type");
            lastKeys = keys.at;
        }
        FUZZ_CHECK(taken.reached >= reached, "the stream never goes back");
        reached = taken.reached;
        start = end + 1;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    readBack(text, readHello);
    readBack(text, readStreamMessage);
    readBack(text, readPartnerInput);
    stream(text);
    return 0;
}
