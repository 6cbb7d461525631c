#include "pictures/windows_icon.hpp"

#include <cstdint>

#include "platform/numbers/little_endian.hpp"

namespace quatro {

std::string windowsIcon(const std::vector<IconPicture>& pictures) {
    constexpr std::uint32_t headerBytes = 6;
    constexpr std::uint32_t entryBytes = 16;
    std::string out;
    put16(out, 0);  // reserved
    put16(out, 1);  // an icon, not a cursor
    put16(out, static_cast<std::uint32_t>(pictures.size()));
    auto offset = static_cast<std::uint32_t>(headerBytes + entryBytes * pictures.size());
    for (const IconPicture& picture : pictures) {
        // A side of 256 is written as 0.
        const auto side = static_cast<char>(picture.size & 0xFF);
        out.push_back(side);  // width
        out.push_back(side);  // height
        out.push_back(0);     // no palette
        out.push_back(0);     // reserved
        put16(out, 1);        // colour planes
        put16(out, 32);       // bits a pixel
        put32(out, static_cast<std::uint32_t>(picture.png.size()));
        put32(out, offset);
        offset += static_cast<std::uint32_t>(picture.png.size());
    }
    for (const IconPicture& picture : pictures) out += picture.png;
    return out;
}

}  // namespace quatro
