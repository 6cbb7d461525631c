#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/clock/program_time.hpp"
#include "platform/network/protocol.hpp"

namespace quatro {

// The host's link as its game sees it: what the game streams, from the
// game's thread, never waiting; what the partner sent, and news of the link.
class HostLink {
public:
    virtual ~HostLink() = default;
    // Called from the link's thread when there is news or input to take.
    virtual void setWake(std::function<void()> wake) = 0;
    virtual void start(double timeOfDay) = 0;
    virtual void keys(ProgramTime at, const std::vector<std::string>& keys) = 0;
    virtual void progress(ProgramTime at) = 0;
    // What the partner has sent since the last take.
    virtual std::vector<PartnerInput> takeInputs() = 0;
    // What happened to the link since the last take, one line each, for the
    // person at the host: a partner joined, left, was refused or cut off.
    virtual std::vector<std::string> takeNews() = 0;
    // Whether a partner is playing now.
    virtual bool joined() const = 0;
};

// The partner's link as its game sees it: what its person types, taps and
// presses goes to the host, in order, never waiting.
class PartnerLink {
public:
    virtual ~PartnerLink() = default;
    virtual void send(const PartnerInput& input) = 0;
};

}  // namespace quatro
