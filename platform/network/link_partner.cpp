/*
 * Runs a Boost.Beast WebSocket client as a chain of asynchronous steps on one thread: connect,
 * handshake, hello, then a read that starts the next read for as long as messages are good. The
 * public calls only post work to that thread, so the queue and the flags need no lock; the traffic
 * counts are shared with callers and have a mutex. Whichever way the chain breaks, the reason is
 * put into the inbox, and no further read is started. Destruction posts a last step and joins the
 * thread, so the inbox must outlive the partner.
 */
#include "platform/network/link_partner.hpp"

#include <utility>  // before Asio, which needs std::exchange

#include <boost/asio.hpp>
#include <boost/beast.hpp>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>

namespace quatro {

namespace {

namespace beast = boost::beast;
namespace websocket = beast::websocket;
namespace net = boost::asio;
using tcp = net::ip::tcp;

// How long the host may take to answer, and be silent, before the link is taken for broken.
constexpr auto answerLimit = std::chrono::seconds(10);
constexpr auto silenceLimit = std::chrono::seconds(6);

}  // namespace

// Once the thread runs, everything here but the traffic counts is touched by handlers on it alone.
// The handlers hold a bare `this`, which holds good because the thread is joined before the State
// is freed.
struct LinkPartner::State {
    State(const ParsedLink& given, std::string versionGiven, StreamInbox& inboxGiven)
        : link(given), version(std::move(versionGiven)), inbox(inboxGiven) {}

    void connect() {
        auto& lowest = beast::get_lowest_layer(socket);
        lowest.expires_after(answerLimit);
        // The address must be a numeric one: no name is looked up.
        lowest.async_connect(tcp::endpoint(net::ip::make_address(link.address), link.port),
                             [this](beast::error_code problem) {
                                 if (problem) return failed(problem);
                                 handshake();
                             });
    }

    void handshake() {
        // The TCP stream's own deadline from connect() is lifted, as the WebSocket timeouts set
        // next take over; left on, it would cut the link ten seconds after the connect began.
        beast::get_lowest_layer(socket).expires_never();
        websocket::stream_base::timeout timeout{};
        timeout.handshake_timeout = answerLimit;
        timeout.idle_timeout = silenceLimit;
        timeout.keep_alive_pings = true;
        socket.set_option(timeout);
        socket.read_message_max(longestLinkMessage);
        socket.async_handshake(link.address + ":" + std::to_string(link.port), "/link",
                               [this](beast::error_code problem) {
                                   if (problem) return failed(problem);
                                   // Inputs sent before the handshake is done already wait in the
                                   // queue, so the hello goes in at the front, not the back. No
                                   // write is under way yet, so the front is free to change.
                                   queue.push_front(linkMessage(LinkHello{version, linkProtocol, link.code}));
                                   connected = true;
                                   writeNext();
                                   read();
                               });
    }

    void read() {
        socket.async_read(in, [this](beast::error_code problem, std::size_t size) {
            if (problem) return failed(problem);
            const std::string message = beast::buffers_to_string(in.data());
            in.consume(in.size());
            count(&LinkHost::Traffic::received, size);
            try {
                inbox.add(readStreamMessage(message));
            } catch (const LinkError& error) {
                // The inbox hears the exact fault here; the host gets it as the closing reason.
                // Returning without read() ends the chain, so failed() does not report a second
                // end.
                inbox.end(std::string("the host sent ") + error.what());
                return close(error.what());
            }
            read();
        });
    }

    void failed(beast::error_code problem) {
        if (problem == websocket::error::closed) {
            const std::string reason(socket.reason().reason.c_str());
            return inbox.end(reason.empty() ? "the host ended the link" : "the host says: " + reason);
        }
        inbox.end("the network failed (" + problem.message() + ")");
    }

    void close(const std::string& reason) {
        // A closing frame cannot be started while a write is pending, so the connection is then
        // dropped without a reason.
        if (writing) return beast::get_lowest_layer(socket).close();
        // A WebSocket closing reason may hold 123 bytes at most; 120 stays within it.
        socket.async_close(websocket::close_reason(websocket::close_code::policy_error, reason.substr(0, 120)),
                           [](beast::error_code) {});
    }

    void send(std::string message) {
        queue.push_back(std::move(message));
        if (connected && !writing) writeNext();
    }

    // One write at a time, as Beast requires. The message stays at the front until its write
    // completes, since the buffer only points into it; a deque's push_back leaves that reference
    // valid.
    void writeNext() {
        if (queue.empty()) return;
        writing = true;
        socket.text(true);
        socket.async_write(net::buffer(queue.front()), [this](beast::error_code problem, std::size_t size) {
            writing = false;
            if (problem) return;
            count(&LinkHost::Traffic::sent, size);
            queue.pop_front();
            writeNext();
        });
    }

    void count(std::size_t LinkHost::Traffic::*way, std::size_t bytes) {
        std::lock_guard lock(mutex);
        traffic.*way += bytes;
    }

    void finish() {
        if (!connected || writing) return io.stop();
        socket.async_close(websocket::close_code::normal, [this](beast::error_code) { io.stop(); });
        // Bounds the wait for the host's closing answer to half a second; the handler holds the
        // timer alive until then.
        auto waited = std::make_shared<net::steady_timer>(io, std::chrono::milliseconds(500));
        waited->async_wait([this, waited](beast::error_code) { io.stop(); });
    }

    net::io_context io;
    ParsedLink link;
    std::string version;
    StreamInbox& inbox;
    websocket::stream<beast::tcp_stream> socket{io};
    beast::flat_buffer in;
    std::deque<std::string> queue;  // the hello goes first, once connected
    bool connected = false;
    bool writing = false;
    std::thread thread;
    mutable std::mutex mutex;
    LinkHost::Traffic traffic;
};

LinkPartner::LinkPartner(const ParsedLink& link, const std::string& version, StreamInbox& inbox)
    : state_(std::make_unique<State>(link, version, inbox)) {
    // Posted before the thread starts, because io.run() returns at once when it finds no work.
    net::post(state_->io, [state = state_.get()] { state->connect(); });
    state_->thread = std::thread([state = state_.get()] { state->io.run(); });
}

LinkPartner::~LinkPartner() {
    // When the link has already failed and run() has returned, this is never run and the join
    // returns directly.
    net::post(state_->io, [state = state_.get()] { state->finish(); });
    state_->thread.join();
}

void LinkPartner::send(const PartnerInput& input) {
    net::post(state_->io,
              [state = state_.get(), message = linkMessage(input)]() mutable { state->send(std::move(message)); });
}

LinkHost::Traffic LinkPartner::traffic() const {
    std::lock_guard lock(state_->mutex);
    return state_->traffic;
}

}  // namespace quatro
