#pragma once

#include <memory>
#include <string>

#include "platform/network/follower.hpp"
#include "platform/network/link.hpp"
#include "platform/network/link_host.hpp"
#include "platform/network/protocol.hpp"

namespace quatro {

// The partner's side of the link, on its own thread: connects to the host,
// says hello, and puts the stream into the inbox as it comes; the reason the
// link ended goes there too (the host's refusal or end, or the network's
// failure). Sends what the partner's person types, in order, never waiting.
class LinkPartner : public PartnerLink {
public:
    // Connects at once; the inbox hears how it goes.
    LinkPartner(const ParsedLink& link, const std::string& version, StreamInbox& inbox);
    ~LinkPartner() override;
    LinkPartner(const LinkPartner&) = delete;
    LinkPartner& operator=(const LinkPartner&) = delete;

    void send(const PartnerInput& input) override;
    LinkHost::Traffic traffic() const;

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace quatro
