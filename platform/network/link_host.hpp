#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/clock/program_time.hpp"
#include "platform/network/link.hpp"
#include "platform/network/protocol.hpp"

namespace quatro {

struct LinkHostOptions {
    LinkAddress listen;
    std::string code;     // what the link's partner must give
    std::string version;  // the program's: a partner of another is refused
    // The site folder served over HTTP on the same port; empty: none.
    std::filesystem::path site;
    // What may wait to be sent to the partner; past it, the partner is cut off.
    std::size_t sendLimit = 1 << 20;
    // How long the partner may be silent (ping unanswered) before it is cut off.
    ProgramTime silenceLimit = milliseconds(6000);
};

// The host's side of the link: a WebSocket server, on its own thread, that
// streams the game to one partner at a time and takes in its keys, and an
// HTTP server of the site folder on the same port. The game never waits on
// it: what the game sends is queued, and a partner that does not keep up is
// cut off. A partner that joins late is sent the whole stream from its start.
class LinkHost : public HostLink {
public:
    // Listens at once. Throws std::runtime_error when it cannot.
    explicit LinkHost(const LinkHostOptions& options);
    ~LinkHost() override;
    LinkHost(const LinkHost&) = delete;
    LinkHost& operator=(const LinkHost&) = delete;

    // The port listened on (the one given, or the system's choice for 0).
    unsigned short port() const;
    void setWake(std::function<void()> wake) override;
    void start(double timeOfDay) override;
    void keys(ProgramTime at, const std::vector<std::string>& keys) override;
    void progress(ProgramTime at) override;
    std::vector<PartnerInput> takeInputs() override;
    std::vector<std::string> takeNews() override;
    bool joined() const override;

    // What has gone each way, in bytes of messages.
    struct Traffic {
        std::size_t sent = 0;
        std::size_t received = 0;
    };
    Traffic traffic() const;

private:
    struct State;
    friend class HostSession;
    std::unique_ptr<State> state_;
};

// A link to give a partner: http://ADDRESS:PORT/#CODE, with the address given
// or else the machine's own on the local network (127.0.0.1 when it has none).
std::string linkText(const LinkAddress& listen, unsigned short port, const std::string& code);
// A short random code for a link.
std::string randomLinkCode();

}  // namespace quatro
