/*
 * Runs a LinkHost on loopback and plays its partner over real sockets from the test's own thread.
 * TestHost turns the host's wake calls into waits with a deadline; TestPartner is a blocking
 * WebSocket client that reports a message, a close or a failure as a string. The host works on a
 * thread of its own, so a test awaits the news of a join or a departure before it relies on
 * joined(). What goes in through keys() and progress() is heard as text by the partner, and what
 * the partner says comes out of takeInputs().
 */
#include "platform/network/link_host.hpp"

#include <gtest/gtest.h>

#include <utility>  // before Asio, which needs std::exchange

#include <boost/asio.hpp>
#include <boost/beast.hpp>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

namespace quatro {
namespace {

namespace beast = boost::beast;
namespace websocket = beast::websocket;
namespace http = beast::http;
namespace net = boost::asio;
using tcp = net::ip::tcp;

// Bounds the waits on the host, so that a missing event fails a test instead of hanging it. It
// does not govern hear(), whose read blocks until a message, a close or an error.
constexpr auto patience = std::chrono::seconds(10);

// A host on loopback, whose news the test awaits as the game would: woken by the link.
class TestHost {
    // Before the host, so that they outlive its thread, which wakes them.
    std::mutex mutex_;
    std::condition_variable woken_;
    // A count and not a flag: a waiter remembers the value it saw and waits for a different one,
    // so nothing has to be reset between waits. Guarded by mutex_.
    int wakes_ = 0;
    // Lines taken from the host while awaiting one that has not come yet. Only the test's thread
    // touches them, so they need no lock.
    std::vector<std::string> news_;

public:
    explicit TestHost(LinkHostOptions options = defaults()) : host(withLoopback(std::move(options))) {
        // Runs on the host's thread, so it only counts and notifies; the news and inputs are
        // fetched later by the test's thread. It captures this, which ties the host to this very
        // object.
        host.setWake([this] {
            std::lock_guard lock(mutex_);
            ++wakes_;
            woken_.notify_all();
        });
    }
    static LinkHostOptions defaults() {
        LinkHostOptions options;
        options.code = "abc234";
        options.version = "1.0.0";
        return options;
    }
    // The news so far, until one holds `text`.
    std::vector<std::string> awaitNews(const std::string& text) {
        const auto deadline = std::chrono::steady_clock::now() + patience;
        for (;;) {
            for (std::string& line : host.takeNews()) news_.push_back(std::move(line));
            for (const std::string& line : news_) {
                // Hands over the whole backlog, with any lines that came after the match in the
                // same batch. A later call therefore sees only news taken from the host after this
                // one.
                if (line.find(text) != std::string::npos) return std::exchange(news_, {});
            }
            std::unique_lock lock(mutex_);
            const int seen = wakes_;
            if (!woken_.wait_until(lock, deadline, [&] { return wakes_ != seen; })) {
                // A failure that does not stop the test: the caller goes on with whatever news had
                // come.
                ADD_FAILURE() << "no news of " << text;
                return std::exchange(news_, {});
            }
        }
    }
    // Gathers inputs over as many wakes as it takes. It may return more than `count`, since a
    // batch is taken whole, and returns fewer without a failure once the deadline passes, so the
    // caller checks the size.
    std::vector<PartnerInput> awaitInputs(std::size_t count) {
        std::vector<PartnerInput> inputs;
        const auto deadline = std::chrono::steady_clock::now() + patience;
        while (inputs.size() < count && std::chrono::steady_clock::now() < deadline) {
            for (PartnerInput& input : host.takeInputs()) inputs.push_back(std::move(input));
            std::unique_lock lock(mutex_);
            const int seen = wakes_;
            // Waits in short slices, so an input that arrives between takeInputs() and the reading
            // of the count is picked up within about 100 ms even if no other wake follows.
            woken_.wait_for(lock, std::chrono::milliseconds(100), [&] { return wakes_ != seen; });
        }
        return inputs;
    }

    LinkHost host;

private:
    static LinkHostOptions withLoopback(LinkHostOptions options) {
        // Port 0 lets the system choose a free port, which the tests then read from host.port().
        // This replaces any listen address the caller's options held.
        options.listen = {"127.0.0.1", 0};
        return options;
    }
};

// A partner of the test's own, over a plain WebSocket.
class TestPartner {
public:
    explicit TestPartner(unsigned short port, int receiveBuffer = 0) {
        tcp::socket& socket = link_.next_layer();
        socket.open(tcp::v4());
        // Set between open and connect, so that the small buffer already holds when the connection
        // is made; 0 keeps the system's size.
        if (receiveBuffer != 0) socket.set_option(net::socket_base::receive_buffer_size(receiveBuffer));
        socket.connect({net::ip::make_address("127.0.0.1"), port});
        link_.handshake("127.0.0.1", "/link");
        link_.read_message_max(1 << 20);
    }
    void say(const std::string& message) {
        link_.text(true);
        link_.write(net::buffer(message));
    }
    void hello(const std::string& code = "abc234", const std::string& version = "1.0.0") {
        say(linkMessage(LinkHello{version, linkProtocol, code}));
    }
    // The next message, or "closed: REASON".
    std::string hear() {
        beast::flat_buffer in;
        beast::error_code problem;
        link_.read(in, problem);
        // The reason is a fixed-capacity string of Beast's own, hence the conversion before it is
        // joined to the prefix.
        if (problem == websocket::error::closed) return "closed: " + std::string(link_.reason().reason.c_str());
        if (problem) return "failed: " + problem.message();
        return beast::buffers_to_string(in.data());
    }
    // Every message until the one that is `last`.
    std::vector<std::string> hearUntil(const std::string& last) {
        std::vector<std::string> heard;
        // The closing or failure text ends the loop too and is kept as the last element; without
        // that check a cut link would be read again and again.
        do heard.push_back(hear());
        while (heard.back() != last && !heard.back().starts_with("closed") && !heard.back().starts_with("failed"));
        return heard;
    }
    websocket::stream<tcp::socket>& link() { return link_; }

private:
    // Declared before link_, which is built on it. It is never run, as every call on the link here
    // is synchronous.
    net::io_context io_;
    websocket::stream<tcp::socket> link_{io_};
};

TEST(LinkHost, ThePartnerHearsTheStreamAndTheHostTakesItsKeys) {
    TestHost test;
    test.host.start(3600);
    // Given before anyone has joined: the host keeps them and sends them, after the start time, to
    // the partner who comes later. 3600 seconds read as 01:00:00.
    test.host.keys(1000, {"a", "\r"});
    test.host.progress(2000);
    TestPartner partner(test.host.port());
    partner.hello();
    test.awaitNews("a partner joined");
    EXPECT_TRUE(test.host.joined());
    EXPECT_EQ(partner.hearUntil("2000"),
              (std::vector<std::string>{"time 01:00:00.000000000", "1000 keys a{Return}", "2000"}));
    test.host.keys(3000, {"1"});
    EXPECT_EQ(partner.hear(), "3000 keys 1");
    partner.say("keys {Esc}");
    partner.say("tap 10 20");
    const std::vector<PartnerInput> inputs = test.awaitInputs(2);
    ASSERT_EQ(inputs.size(), 2u);
    EXPECT_EQ(std::get<std::string>(inputs[0]), "\x1b");
    EXPECT_EQ(std::get<TouchInput>(inputs[1]).y, 20);
    EXPECT_GT(test.host.traffic().sent, 0u);
    // Counts the text of the two inputs alone, 10 + 9 = 19 bytes: neither the hello nor the
    // WebSocket framing is in it.
    EXPECT_EQ(test.host.traffic().received, std::string("keys {Esc}tap 10 20").size());
}

// Each refused with the reason on both sides, and the partner already playing plays on.
TEST(LinkHost, WhoCannotPlayIsRefused) {
    TestHost test;
    test.host.start(0);
    TestPartner playing(test.host.port());
    playing.hello();
    test.awaitNews("a partner joined");
    // The first hello is valid in itself and fails only because the place is taken. The others
    // arrive while it is taken too, yet get their own reasons, so those faults are reported ahead
    // of the busy place.
    const std::pair<std::string, std::string> cases[] = {
        {linkMessage(LinkHello{"1.0.0", linkProtocol, "abc234"}), "a partner is already playing"},
        {linkMessage(LinkHello{"1.0.0", linkProtocol, "wrong1"}), "a wrong code"},
        {linkMessage(LinkHello{"0.9.0", linkProtocol, "abc234"}), "another version of quatro (0.9.0; this is 1.0.0)"},
        {linkMessage(LinkHello{"1.0.0", linkProtocol + 1, "abc234"}), "another version of quatro"},
        {"keys a", "not a partner of quatro"},
    };
    for (const auto& [hello, reason] : cases) {
        TestPartner refused(test.host.port());
        refused.say(hello);
        // Compares only as much as the case spells out (8 is the length of "closed: "), since the
        // protocol mismatch gives just the beginning of its reason.
        EXPECT_EQ(refused.hear().substr(0, 8 + reason.size()), "closed: " + reason) << hello;
        test.awaitNews("refused a partner: " + reason);
    }
    EXPECT_TRUE(test.host.joined());
    test.host.progress(5);
    EXPECT_EQ(playing.hearUntil("5").back(), "5");
}

// Once the partner has left, another joins and hears the whole game from its start.
TEST(LinkHost, APartnerWhoJoinsLateHearsTheWholeStream) {
    TestHost test;
    test.host.start(0);
    {
        TestPartner first(test.host.port());
        first.hello();
        test.awaitNews("a partner joined");
        test.host.keys(10, {"x"});
        EXPECT_EQ(first.hearUntil("10 keys x").back(), "10 keys x");
        first.link().close(websocket::close_code::normal);
    }
    // The host learns of the close on its own thread; without this wait the check below could run
    // before it has let the partner go.
    test.awaitNews("the partner left");
    EXPECT_FALSE(test.host.joined());
    // Played while nobody is joined, and still part of what the second partner hears.
    test.host.keys(20, {"y"});
    test.host.progress(30);
    TestPartner second(test.host.port());
    second.hello();
    EXPECT_EQ(second.hearUntil("30"),
              (std::vector<std::string>{"time 00:00:00.000000000", "10 keys x", "20 keys y", "30"}));
}

// What is not a partner's message ends that link with the reason; the host takes the next partner.
TEST(LinkHost, ABadMessageEndsThePartnersLink) {
    TestHost test;
    test.host.start(0);
    const std::pair<std::string, std::string> cases[] = {
        {"wait 5", "closed: a message that is not a key, a tap or a press"},
        {"keys \x01", "closed: a message with control bytes"},
        {std::string(1000, 'a'), "closed: "},  // past the bound, refused as it is read
    };
    for (const auto& [message, heard] : cases) {
        TestPartner partner(test.host.port());
        partner.hello();
        test.awaitNews("a partner joined");
        partner.say(message);
        // The stream's opening messages may come before the close, so the check is on the last
        // thing heard.
        const std::vector<std::string> got = partner.hearUntil("");
        EXPECT_EQ(got.back().substr(0, heard.size()), heard) << message;
        // Loose on purpose of the wording, which differs by case. The wait also frees the place: a
        // hello sent too early in the next round would meet "a partner is already playing".
        test.awaitNews("the partner");
        EXPECT_FALSE(test.host.joined());
    }
    EXPECT_TRUE(test.host.takeInputs().empty());
}

// The game is never held: a partner that reads nothing is cut off, whether
// by what waits to be sent or by its silence.
TEST(LinkHost, APartnerThatStopsReadingIsCutOff) {
    struct Case {
        std::size_t sendLimit;
        ProgramTime silenceLimit;
        std::string news;
    };
    // Each case puts the other limit out of reach: 60 s of silence is longer than the loop's 10 s,
    // and 1 << 30 bytes is far more than the 16384 that trip the first case.
    const Case cases[] = {{16384, milliseconds(60000), "did not keep up"}, {1 << 30, milliseconds(300), "failed"}};
    for (const Case& limits : cases) {
        LinkHostOptions options = TestHost::defaults();
        options.sendLimit = limits.sendLimit;
        options.silenceLimit = limits.silenceLimit;
        TestHost test(options);
        test.host.start(0);
        // Never reads after its hello. The 4096-byte buffer fills soon, so the data backs up on
        // the host's side.
        TestPartner stalled(test.host.port(), 4096);
        stalled.hello();
        test.awaitNews("a partner joined");
        const auto started = std::chrono::steady_clock::now();
        // Floods the host until it drops the partner; the time limit ends the loop if it does not,
        // and the checks below then fail.
        for (ProgramTime at = 1; test.host.joined() && std::chrono::steady_clock::now() - started < patience; ++at) {
            test.host.progress(at);
            if (at % 1000 == 0) std::this_thread::yield();
        }
        test.awaitNews(limits.news);
        EXPECT_FALSE(test.host.joined());
    }
}

// One port: a browser's requests for the site folder, and the link beside them.
TEST(LinkHost, ServesItsSiteFolderOnTheSamePort) {
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / ("quatro-site-" + randomLinkCode());
    const std::filesystem::path site = folder / "site";
    ASSERT_FALSE(std::filesystem::exists(folder));
    std::filesystem::create_directories(site);
    std::ofstream(site / "index.html") << "<p>quatro</p>";
    // A real file just outside the site, so that the 404 for "/../outside.txt" shows a refusal to
    // leave the folder and not merely a missing file.
    std::ofstream(site.parent_path() / "outside.txt") << "not for the network";
    LinkHostOptions options = TestHost::defaults();
    options.site = site;
    TestHost test(options);
    const auto get = [&](const std::string& target) {
        net::io_context io;
        beast::tcp_stream stream(io);
        stream.connect(tcp::endpoint(net::ip::make_address("127.0.0.1"), test.host.port()));
        // Beast sends the target as given, so the ".." reaches the host unresolved. 11 stands for
        // HTTP/1.1.
        http::request<http::empty_body> request{http::verb::get, target, 11};
        request.set(http::field::host, "127.0.0.1");
        http::write(stream, request);
        beast::flat_buffer buffer;
        http::response<http::string_body> response;
        http::read(stream, buffer, response);
        return std::pair(response.result_int(), response.body());
    };
    EXPECT_EQ(get("/"), std::pair(200u, std::string("<p>quatro</p>")));
    EXPECT_EQ(get("/index.html?join=x"), std::pair(200u, std::string("<p>quatro</p>")));
    EXPECT_EQ(get("/../outside.txt").first, 404u);
    EXPECT_EQ(get("/missing.js").first, 404u);
    // Only now does the game start: the pages above were served before it.
    test.host.start(0);
    TestPartner partner(test.host.port());
    partner.hello();
    EXPECT_EQ(partner.hear(), "time 00:00:00.000000000");
    std::filesystem::remove_all(folder);
}

TEST(LinkAddresses, ALinkReadsBackAsWritten) {
    // The port in the link is the second argument, not the address's own 0, which names no port a
    // partner could reach.
    const std::string link = linkText({"127.0.0.1", 0}, 4941, "k2m3n4");
    EXPECT_EQ(link, "http://127.0.0.1:4941/#k2m3n4");
    const std::optional<ParsedLink> parsed = parseLink(link);
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->address, "127.0.0.1");
    EXPECT_EQ(parsed->port, 4941);
    EXPECT_EQ(parsed->code, "k2m3n4");
    // In turn: no scheme, no code part, an empty code, another scheme, and a name where a numeric
    // address belongs.
    for (const std::string notALink : {"127.0.0.1:4941/#k2", "http://127.0.0.1:4941/", "http://127.0.0.1:4941/#",
                                       "https://127.0.0.1:4941/#k2", "http://host:4941/#k2"}) {
        EXPECT_FALSE(parseLink(notALink)) << notALink;
    }
    EXPECT_NE(randomLinkCode(), randomLinkCode());
    EXPECT_EQ(randomLinkCode().size(), 6u);
}

}  // namespace
}  // namespace quatro
