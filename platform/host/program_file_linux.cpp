#include "platform/host/host.hpp"

namespace quatro {

std::filesystem::path programFile(const char* argv0) {
    std::error_code error;
    std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) self = std::filesystem::absolute(argv0, error);
    return self;
}

}  // namespace quatro
