#include "platform/network/qr_code.hpp"

namespace quatro {

// Built without libqrencode: the link alone.
std::string qrCodeText(std::string_view) { return {}; }

}  // namespace quatro
