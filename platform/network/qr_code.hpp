#pragma once

#include <string>
#include <string_view>

namespace quatro {

// The text as a QR code for a terminal, two rows of modules to a line of
// block characters, dark on light with its quiet margin; empty when the
// build has no QR encoder (libqrencode) or the text is too long for one.
std::string qrCodeText(std::string_view text);

}  // namespace quatro
