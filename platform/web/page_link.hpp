#pragma once

#include <string>

#include "platform/network/follower.hpp"
#include "platform/network/link.hpp"
#include "platform/network/protocol.hpp"

namespace quatro {

// The partner's link on the page: the browser's WebSocket to the host
// (page/link.js), whose messages the program takes in at its turns. The
// page has one thread: what comes waits in the page until then.
class PageLink : public PartnerLink {
public:
    // Opens the WebSocket to the host of `link` and says hello.
    PageLink(const ParsedLink& link, const std::string& version);
    // Closes it, if the host has not.
    ~PageLink() override;
    PageLink(const PageLink&) = delete;
    PageLink& operator=(const PageLink&) = delete;

    void send(const PartnerInput& input) override;
    // Puts what has come into the inbox, and the link's end once it has
    // ended. A message that cannot be read, or that breaks the stream's
    // order, closes the link with the reason, as the window's link does.
    void takeInto(StreamInbox& inbox);

private:
    void close(const std::string& why, StreamInbox& inbox);
    bool ended_ = false;
};

}  // namespace quatro
