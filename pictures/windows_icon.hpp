#pragma once

#include <string>
#include <vector>

namespace quatro {

// One picture of an icon: `size` pixels square, as the bytes of a PNG file.
struct IconPicture {
    int size = 0;
    std::string png;
};

// The bytes of a Windows icon file (.ico) holding the pictures, each stored
// as its PNG (as Windows reads them since Vista), in the order given.
std::string windowsIcon(const std::vector<IconPicture>& pictures);

}  // namespace quatro
