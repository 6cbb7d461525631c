/*
 * Carries the partner's messages between the program and the page's quatroPage object through
 * small JavaScript functions. The constructor opens the link and sends the hello ahead of any
 * input; takeInto() then polls for what has come. Once ended_ is set, by either side's ending,
 * nothing more is sent, taken or closed.
 */
#include "platform/web/page_link.hpp"

#include <emscripten.h>

#include <cstddef>
#include <string>
#include <string_view>

namespace quatro {

namespace {

// clang-format off
EM_JS(void, pageOpenLink, (const char* address), { quatroPage.openLink(UTF8ToString(address)); });
EM_JS(void, pageSendLink, (const char* text), { quatroPage.sendLink(UTF8ToString(text)); });
// The next message into `buffer`, cut to fit: its whole length in UTF-8;
// -1 when none is waiting, -2 for one that is not text.
EM_JS(int, pageTakeLinkMessage, (char* buffer, int size), {
    const text = quatroPage.takeLinkMessage();
    if (text === undefined) return -1;
    if (text === null) return -2;
    stringToUTF8(text, buffer, size);
    return lengthBytesUTF8(text);
});
// Why the link ended into `buffer`, cut to fit; 0 while it lasts.
EM_JS(int, pageLinkEnded, (char* buffer, int size), {
    const why = quatroPage.linkEnded();
    if (why === null) return 0;
    stringToUTF8(why, buffer, size);
    return Math.max(1, lengthBytesUTF8(why));
});
EM_JS(void, pageCloseLink, (const char* why), { quatroPage.closeLink(UTF8ToString(why)); });
// clang-format on

}  // namespace

PageLink::PageLink(const ParsedLink& link, const std::string& version) {
    pageOpenLink(("ws://" + link.address + ":" + std::to_string(link.port) + "/link").c_str());
    pageSendLink(linkMessage(LinkHello{version, linkProtocol, link.code}).c_str());
}

PageLink::~PageLink() {
    if (!ended_) pageCloseLink("the partner left");
}

void PageLink::send(const PartnerInput& input) {
    if (!ended_) pageSendLink(linkMessage(input).c_str());
}

void PageLink::takeInto(StreamInbox& inbox) {
    // One byte more than the longest message, for the zero that stringToUTF8 writes at the end.
    char buffer[longestLinkMessage + 1];
    for (int length; !ended_ && (length = pageTakeLinkMessage(buffer, sizeof buffer)) != -1;) {
        try {
            if (length == -2) throw LinkError("a message that is not text");
            // The length is that of the whole message, not of the cut copy, so this must come
            // before the view below, which would otherwise run past the buffer.
            if (static_cast<std::size_t>(length) > longestLinkMessage) throw LinkError("a message too long");
            inbox.add(readStreamMessage(std::string_view(buffer, static_cast<std::size_t>(length))));
        } catch (const LinkError& error) {
            // Sets ended_, which stops the loop and skips the check below, so the inbox is ended
            // once.
            close(error.what(), inbox);
        }
    }
    char why[128];
    // Asked only after the waiting messages are taken, so they reach the inbox before its end.
    if (!ended_ && pageLinkEnded(why, sizeof why) > 0) {
        ended_ = true;
        inbox.end(why);
    }
}

void PageLink::close(const std::string& why, StreamInbox& inbox) {
    pageCloseLink(why.c_str());
    ended_ = true;
    inbox.end("the host sent " + why);
}

}  // namespace quatro
