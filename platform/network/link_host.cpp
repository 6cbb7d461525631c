/*
 * Runs the host's side of the link on one TCP port and a thread of its own. A plain HTTP request
 * gets a file of the site folder, and an upgraded one becomes a WebSocket link whose first message
 * must be a hello that passes the checks. What the game streams is posted to the link's thread,
 * recorded there and sent on to the partner. What the partner sends goes the other way, into a
 * list under the mutex, after which the game is woken to take it. The sessions, the history and
 * the partner pointer belong to the link's thread and have no lock.
 */
#include "platform/network/link_host.hpp"

#include <utility>  // before Asio, which needs std::exchange

#include <boost/asio.hpp>
#include <boost/beast.hpp>
#include <deque>
#include <mutex>
#include <random>
#include <stdexcept>
#include <thread>

#include "platform/files/whole_file.hpp"

namespace quatro {

namespace {

// In bytes, set as a limit on a request's header and again on its body.
constexpr std::size_t longestRequest = 8192;

// The type of a file of the site folder, by its extension.
std::string_view contentType(const std::filesystem::path& file) {
    // The comparison is exact, so ".PNG" is not ".png" and falls through to the general binary
    // type.
    const std::string extension = file.extension().string();
    static constexpr std::pair<std::string_view, std::string_view> types[] = {
        {".html", "text/html; charset=utf-8"},
        {".js", "text/javascript"},
        {".webmanifest", "application/manifest+json"},
        {".png", "image/png"},
        {".json", "application/json"},
        {".wasm", "application/wasm"}};
    for (const auto& [known, type] : types) {
        if (known == extension) return type;
    }
    return "application/octet-stream";
}

// The file of the site folder a request's target names: its path alone,
// "/" the page; nullopt for anything that could leave the folder.
std::optional<std::filesystem::path> siteFile(const std::filesystem::path& site, std::string_view target) {
    // "/app.js?v=2" asks for "/app.js". With neither mark in the target, the search gives npos and
    // substr keeps it whole.
    target = target.substr(0, target.find_first_of("?#"));
    if (!target.starts_with('/') || target.find("..") != std::string_view::npos ||
        target.find('\\') != std::string_view::npos || target.find(':') != std::string_view::npos) {
        return std::nullopt;
    }
    if (target == "/") target = "/index.html";
    return site / std::filesystem::path(target.substr(1));
}

}  // namespace

// The alphabet leaves out l, o, 0 and 1, which are easily misread. Its 32 characters over six
// places give 32^6, about a thousand million codes.
std::string randomLinkCode() {
    static constexpr std::string_view letters = "abcdefghijkmnpqrstuvwxyz23456789";
    std::random_device device;
    std::string code;
    // Both ends of the distribution are included, hence the size less one.
    std::uniform_int_distribution<std::size_t> pick(0, letters.size() - 1);
    for (int i = 0; i < 6; ++i) code += letters[pick(device)];
    return code;
}

namespace {

// The machine's address on the local network: the one a datagram to another
// network would leave from. Connecting a UDP socket sends nothing.
std::string localNetworkAddress() {
    boost::asio::io_context io;
    boost::asio::ip::udp::socket probe(io);
    boost::system::error_code problem;
    probe.connect({boost::asio::ip::make_address("192.0.2.1"), 9}, problem);
    // Without a route out, the loopback address still gives a link that works on this machine.
    if (problem) return "127.0.0.1";
    const auto local = probe.local_endpoint(problem);
    return problem ? "127.0.0.1" : local.address().to_string();
}

}  // namespace

// A listening address that stands for every interface cannot be connected to, so a real one takes
// its place. The port is a parameter of its own because the options may ask for port 0, where the
// system picks one. The code comes after "#", a part that browsers keep to themselves and do not
// send with the request.
std::string linkText(const LinkAddress& listen, unsigned short port, const std::string& code) {
    std::string address = listen.address;
    if (address.empty() || address == "0.0.0.0") address = localNetworkAddress();
    return "http://" + address + ":" + std::to_string(port) + "/#" + code;
}

namespace {

namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
namespace net = boost::asio;
using tcp = net::ip::tcp;

}  // namespace

class HostSession;

// Handlers on the link's thread hold plain pointers and references to this state, so it must
// outlive that thread: the destructor of LinkHost joins the thread before the state goes.
struct LinkHost::State {
    explicit State(const LinkHostOptions& given) : options(given) {}

    void tell(std::string line) {
        {
            // The lock ends with this block, since wakeGame takes the same mutex, which cannot be
            // locked twice by one thread.
            std::lock_guard lock(mutex);
            news.push_back(std::move(line));
        }
        wakeGame();
    }
    // Calls a copy of the wake with the mutex free, so that the callback may itself call
    // takeInputs, takeNews or setWake without a deadlock.
    void wakeGame() {
        std::function<void()> wakeNow;
        {
            std::lock_guard lock(mutex);
            wakeNow = wake;
        }
        if (wakeNow) wakeNow();
    }
    // The member pointer picks the total to add to, Traffic::sent or Traffic::received.
    void count(std::size_t Traffic::*way, std::size_t bytes) {
        std::lock_guard lock(mutex);
        traffic.*way += bytes;
    }
    // On the link's thread.
    void stream(std::string message, bool kept);
    void accept();
    // The partner is told the game has ended, and the thread stops.
    void finish();

    // First, so that it goes last, with the handlers that hold the sessions.
    net::io_context io;
    LinkHostOptions options;
    tcp::acceptor acceptor{io};
    std::thread thread;
    // The link's thread's own.
    std::vector<std::string> history;  // the start and every key, for a partner who joins late
    // Replaced rather than collected, as a later time covers the earlier ones; empty until the
    // first announcement.
    std::string progress;              // the latest
    // Set by admit and reset by leave; null while nobody plays. Holding it here is what allows one
    // partner at a time.
    std::shared_ptr<HostSession> partner;
    // Shared with the game's thread.
    mutable std::mutex mutex;
    std::vector<PartnerInput> inputs;
    std::vector<std::string> news;
    std::function<void()> wake;
    Traffic traffic;
    // Mirrors whether partner is set, for the game's thread, which must not read partner itself.
    bool joined = false;
};

// One connection: an HTTP request for the site, or a partner over WebSocket.
class HostSession : public std::enable_shared_from_this<HostSession> {
public:
    HostSession(tcp::socket socket, LinkHost::State& host) : http_(std::move(socket)), host_(host) {}

    // Separate from the constructor because shared_from_this needs a shared_ptr that already owns
    // the session. From here on each pending operation holds such a pointer, and a session that
    // starts no further operation and is not the partner is freed.
    void start() { readRequest(); }

    // A message of the stream, queued; past the limit the partner is cut off.
    void send(const std::string& message) {
        if (cut_) return;
        // The sum counts the message being written as well. With a limit of 1000 and 900 bytes
        // queued, a message of 100 still fits and one of 101 cuts the partner off.
        if (queued_ + message.size() > host_.options.sendLimit) {
            return cutOff("the partner did not keep up and is cut off");
        }
        queued_ += message.size();
        queue_.push_back(message);
        // One write runs at a time; if one is under way, its handler goes on to this message.
        if (!writing_) writeNext();
    }

private:
    void readRequest() {
        // A parser serves for one request, so each request on a kept connection gets a new one.
        // The buffer stays, as it may already hold the start of the next request.
        parser_.emplace();
        parser_->header_limit(longestRequest);
        parser_->body_limit(longestRequest);
        // A connection that sends no full request in this time fails its read, and with no new
        // operation started the session ends.
        http_.expires_after(std::chrono::seconds(30));
        http::async_read(http_, buffer_, *parser_, [self = shared_from_this()](beast::error_code problem, std::size_t) {
            if (!problem) self->onRequest();
        });
    }

    void onRequest() {
        http::request<http::string_body> request = parser_->release();
        if (websocket::is_upgrade(request)) return acceptLink(std::move(request));
        serve(request);
    }

    void serve(const http::request<http::string_body>& request) {
        // Shared with the write's handler, because async_write works on the response by reference
        // until it is done.
        auto response = std::make_shared<http::response<http::string_body>>();
        response->version(request.version());
        response->keep_alive(request.keep_alive());
        response->set(http::field::server, "quatro");
        std::optional<std::filesystem::path> file;
        if (!host_.options.site.empty())
            file = siteFile(host_.options.site, std::string_view(request.target().data(), request.target().size()));
        // No site folder, a refused target and a file that cannot be read all end up without text,
        // and so as "not found".
        const FileText text = file ? readWholeFile(*file) : FileText{};
        if (request.method() != http::verb::get && request.method() != http::verb::head) {
            response->result(http::status::method_not_allowed);
        } else if (!text.text) {
            response->result(http::status::not_found);
            response->set(http::field::content_type, "text/plain; charset=utf-8");
            response->body() = host_.options.site.empty()
                                   ? "This quatro has no page to serve: play with quatro --join.\n"
                                   : "Not found.\n";
        } else {
            response->result(http::status::ok);
            response->set(http::field::content_type, std::string(contentType(*file)));
            response->set(http::field::cache_control, "no-cache");
            if (request.method() == http::verb::get) response->body() = *text.text;
        }
        response->prepare_payload();
        http::async_write(http_, *response,
                          [self = shared_from_this(), response](beast::error_code problem, std::size_t) {
                              // The next request is read only after this response has gone out, so
                              // responses keep the order of the requests.
                              if (!problem && response->keep_alive()) self->readRequest();
                          });
    }

    void acceptLink(http::request<http::string_body> request) {
        // The connection moves into the WebSocket stream; http_ must not be used after this.
        link_.emplace(std::move(http_));
        // The deadline set for reading the request would otherwise still run and break the link in
        // the middle of a game. The WebSocket stream's own timeouts take over.
        beast::get_lowest_layer(*link_).expires_never();
        websocket::stream_base::timeout timeout{};
        timeout.handshake_timeout = std::chrono::seconds(10);
        timeout.idle_timeout = std::chrono::nanoseconds(host_.options.silenceLimit);
        // Pings go out on a quiet link, so a partner who merely types nothing stays, while one who
        // no longer answers fails the read once the silence limit has passed.
        timeout.keep_alive_pings = true;
        link_->set_option(timeout);
        link_->read_message_max(longestLinkMessage);
        link_->async_accept(request, [self = shared_from_this()](beast::error_code problem) {
            if (!problem) self->read(true);
        });
    }

    void read(bool hello) {
        link_->async_read(in_, [self = shared_from_this(), hello](beast::error_code problem, std::size_t size) {
            self->onRead(problem, size, hello);
        });
    }

    // Handles one message and then asks for the next, so a single read is pending at a time. Each
    // path that refuses, cuts off or ends returns without reading again.
    void onRead(beast::error_code problem, std::size_t size, bool hello) {
        if (problem) return ended(problem);
        const std::string message = beast::buffers_to_string(in_.data());
        in_.consume(in_.size());
        if (hello) {
            try {
                return admit(readHello(message));
            } catch (const LinkError& error) {
                return refuse(error.what());
            }
        }
        host_.count(&LinkHost::Traffic::received, size);
        try {
            PartnerInput input = readPartnerInput(message);
            {
                // Released before wakeGame, which locks the same mutex.
                std::lock_guard lock(host_.mutex);
                host_.inputs.push_back(std::move(input));
            }
            host_.wakeGame();
        } catch (const LinkError& error) {
            // The host's person reads the whole sentence; the partner gets just the error as the
            // closing reason.
            return cutOff(std::string("the partner sent ") + error.what() + " and is cut off", error.what());
        }
        read(false);
    }

    // The version is compared first, so a partner with another build learns that rather than
    // hearing of a wrong code.
    void admit(const LinkHello& hello) {
        if (hello.version != host_.options.version || hello.protocol != linkProtocol) {
            return refuse("another version of quatro (" + hello.version + "; this is " + host_.options.version + ")");
        }
        if (hello.code != host_.options.code) return refuse("a wrong code");
        if (host_.partner) return refuse("a partner is already playing");
        // Set before the history is sent: if the history overruns the send limit, cutOff calls
        // leave, which does nothing for a session that is not the partner.
        host_.partner = shared_from_this();
        {
            std::lock_guard lock(host_.mutex);
            host_.joined = true;
        }
        host_.tell("a partner joined");
        // The start comes first in the history, as the partner's inbox rejects a stream without
        // it. If the game has not started yet there is nothing to send, and the start arrives
        // through stream later.
        for (const std::string& message : host_.history) send(message);
        if (!host_.progress.empty()) send(host_.progress);
        read(false);
    }

    // Refused, with the reason as the link's closing reason.
    void refuse(const std::string& reason) {
        host_.tell("refused a partner: " + reason);
        closing(reason);
    }

    void cutOff(const std::string& news, const std::string& reason = "too slow") {
        // Makes the news and the closing happen once, even if both sending and reading find cause
        // to cut off.
        if (cut_) return;
        host_.tell(news);
        // Gives up the partner's place before closing, so that the stream stops coming here, a new
        // partner can join, and the read that then fails reports nothing more.
        leave();
        closing(reason);
    }

public:
    // Closes the link with the reason, then calls `closed`; at once, without
    // the reason, while a message is still being written (the partner stalled).
    void closing(
        const std::string& reason, std::function<void()> closed = [] {}) {
        // Set first, so that nothing queued is written any more and later calls of send return at
        // once.
        cut_ = true;
        if (writing_) {
            beast::error_code ignored;
            beast::get_lowest_layer(*link_).socket().close(ignored);
            // Here `closed` runs before this method returns, not later from a handler.
            return closed();
        }
        // A WebSocket control frame carries at most 125 bytes, two of them the close code, which
        // leaves 123 for the reason; 120 keeps within that.
        websocket::close_reason why(websocket::close_code::policy_error, reason.substr(0, 120));
        link_->async_close(why,
                           [self = shared_from_this(), closed = std::move(closed)](beast::error_code) { closed(); });
    }

private:
    void ended(beast::error_code problem) {
        // A connection that never became the partner, or was already cut off, ends without news.
        if (host_.partner.get() != this) return;
        const bool closed = problem == websocket::error::closed;
        leave();
        host_.tell(closed ? "the partner left" : "the partner's link failed (" + problem.message() + ")");
    }

    void leave() {
        if (host_.partner.get() != this) return;
        host_.partner.reset();
        std::lock_guard lock(host_.mutex);
        host_.joined = false;
    }

    void writeNext() {
        // Messages still queued when the link is cut are dropped with the session.
        if (queue_.empty() || cut_) return;
        writing_ = true;
        link_->text(true);
        // The buffer refers to the string's own bytes, so the front must stay in place until the
        // handler runs. Adding to the back of a deque does not move it.
        link_->async_write(net::buffer(queue_.front()),
                           [self = shared_from_this()](beast::error_code problem, std::size_t size) {
                               self->writing_ = false;
                               if (problem) return;
                               self->host_.count(&LinkHost::Traffic::sent, size);
                               // Taken off only once written, which keeps queued_ equal to the
                               // total size of what queue_ holds.
                               self->queued_ -= self->queue_.front().size();
                               self->queue_.pop_front();
                               self->writeNext();
                           });
    }

    beast::tcp_stream http_;
    LinkHost::State& host_;
    beast::flat_buffer buffer_;
    std::optional<http::request_parser<http::string_body>> parser_;
    std::optional<websocket::stream<beast::tcp_stream>> link_;
    beast::flat_buffer in_;
    std::deque<std::string> queue_;
    std::size_t queued_ = 0;
    bool writing_ = false;
    // Never cleared: a session that was refused, cut off or closed does not come back.
    bool cut_ = false;
};

// Records the message whether or not a partner is there, so that one who joins later can replay
// the game from its start. Sending comes first because the message is then moved away.
void LinkHost::State::stream(std::string message, bool kept) {
    if (partner) partner->send(message);
    if (kept) {
        history.push_back(std::move(message));
    } else {
        progress = std::move(message);
    }
}

void LinkHost::State::accept() {
    acceptor.async_accept([this](beast::error_code problem, tcp::socket socket) {
        // Closing the acceptor in finish aborts the pending accept, and this ends the loop. After
        // another error it simply accepts again.
        if (problem == net::error::operation_aborted) return;
        if (!problem) std::make_shared<HostSession>(std::move(socket), *this)->start();
        accept();
    });
}

// A moment for the partner to hear it, no more.
void LinkHost::State::finish() {
    beast::error_code ignored;
    acceptor.close(ignored);
    if (!partner) return io.stop();
    // Whichever comes first, the close or this timer, stops the thread, so a partner who does not
    // answer delays the end by half a second at most. The handler holds the timer, which would be
    // cancelled if it were destroyed.
    auto waited = std::make_shared<net::steady_timer>(io, std::chrono::milliseconds(500));
    waited->async_wait([this, waited](beast::error_code) { io.stop(); });
    partner->closing("the host ended the game", [this] { io.stop(); });
}

LinkHost::LinkHost(const LinkHostOptions& options) : state_(std::make_unique<State>(options)) {
    try {
        // An empty address listens on every IPv4 interface. Text that is no address throws a
        // system_error as well, and so gets the same message below as a port in use.
        const net::ip::address address = options.listen.address.empty() ? net::ip::address(net::ip::address_v4::any())
                                                                        : net::ip::make_address(options.listen.address);
        const tcp::endpoint endpoint(address, options.listen.port);
        state_->acceptor.open(endpoint.protocol());
        state_->acceptor.set_option(net::socket_base::reuse_address(true));
        state_->acceptor.bind(endpoint);
        state_->acceptor.listen();
    } catch (const boost::system::system_error& error) {
        throw std::runtime_error(
            "cannot listen for a partner at " +
            (options.listen.address.empty() ? std::string("port ") : options.listen.address + ":") +
            std::to_string(options.listen.port) + ": " + error.code().message());
    }
    // Before the thread starts, because io.run returns as soon as it has no work; the pending
    // accept keeps it going.
    state_->accept();
    state_->thread = std::thread([state = state_.get()] { state->io.run(); });
}

LinkHost::~LinkHost() {
    // Posted rather than called, since the acceptor and the partner belong to the link's thread.
    // The join then waits until finish has stopped it.
    net::post(state_->io, [state = state_.get()] { state->finish(); });
    state_->thread.join();
}

// The port really bound, which differs from the one in the options when that was 0.
unsigned short LinkHost::port() const { return state_->acceptor.local_endpoint().port(); }

void LinkHost::setWake(std::function<void()> wake) {
    std::lock_guard lock(state_->mutex);
    state_->wake = std::move(wake);
}

void LinkHost::start(double timeOfDay) {
    // The message is made on the calling thread, so only a finished string crosses over. The
    // lambda is mutable so that the string can be moved on into the history.
    net::post(state_->io, [state = state_.get(), message = linkMessage(StreamStart{timeOfDay})]() mutable {
        state->stream(std::move(message), true);
    });
}

void LinkHost::keys(ProgramTime at, const std::vector<std::string>& keys) {
    net::post(state_->io, [state = state_.get(), message = linkMessage(StreamKeys{at, keys})]() mutable {
        // Kept, since a partner who joins late needs every key to arrive at the same game.
        state->stream(std::move(message), true);
    });
}

void LinkHost::progress(ProgramTime at) {
    net::post(state_->io, [state = state_.get(), message = linkMessage(StreamProgress{at})]() mutable {
        state->stream(std::move(message), false);
    });
}

std::vector<PartnerInput> LinkHost::takeInputs() {
    std::lock_guard lock(state_->mutex);
    // Hands over the whole list and leaves an empty one, so each input is taken once, in the order
    // it came.
    return std::exchange(state_->inputs, {});
}

std::vector<std::string> LinkHost::takeNews() {
    std::lock_guard lock(state_->mutex);
    return std::exchange(state_->news, {});
}

bool LinkHost::joined() const {
    std::lock_guard lock(state_->mutex);
    return state_->joined;
}

// A copy of the totals since the host began, across all partners. They count stream messages sent
// and inputs received, not the hello or the site's pages.
LinkHost::Traffic LinkHost::traffic() const {
    std::lock_guard lock(state_->mutex);
    return state_->traffic;
}

}  // namespace quatro
