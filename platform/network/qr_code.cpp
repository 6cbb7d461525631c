#include "platform/network/qr_code.hpp"

#include <qrencode.h>

#include <memory>
#include <vector>

namespace quatro {

namespace {

// Modules of light around the code, which a reader needs to find it.
constexpr int margin = 2;

}  // namespace

std::string qrCodeText(std::string_view text) {
    const std::string given(text);
    const std::unique_ptr<QRcode, decltype(&QRcode_free)> code(
        QRcode_encodeString(given.c_str(), 0, QR_ECLEVEL_L, QR_MODE_8, 1), &QRcode_free);
    if (!code) return {};
    const int size = code->width + 2 * margin;
    const auto dark = [&](int x, int y) {
        x -= margin;
        y -= margin;
        return x >= 0 && y >= 0 && x < code->width && y < code->width && (code->data[y * code->width + x] & 1) != 0;
    };
    // A light module is a block drawn, so that the code reads dark on light on a dark terminal too.
    static constexpr const char* blocks[] = {"\u2588", "\u2580", "\u2584", " "};  // by top dark, bottom dark
    std::string drawn;
    for (int y = 0; y < size; y += 2) {
        for (int x = 0; x < size; ++x) drawn += blocks[(dark(x, y) ? 2 : 0) + (dark(x, y + 1) ? 1 : 0)];
        drawn += '\n';
    }
    return drawn;
}

}  // namespace quatro
