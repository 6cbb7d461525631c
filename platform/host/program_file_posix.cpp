#include <algorithm>
#include <cstdlib>
#include <string_view>

#include "platform/host/host.hpp"

namespace quatro {

// POSIX has no call that names the running program: a name with a slash is
// where it was started from, one without is looked up as the shell did, in
// PATH. A port may ask its system instead (_NSGetExecutablePath on macOS,
// sysctl's KERN_PROC_PATHNAME on FreeBSD).
std::filesystem::path programFile(const char* argv0) {
    std::error_code error;
    const std::string_view name = argv0;
    const char* path = std::getenv("PATH");
    if (name.find('/') == std::string_view::npos && path != nullptr) {
        for (std::string_view folders = path; !folders.empty();) {
            const std::size_t colon = std::min(folders.find(':'), folders.size());
            const std::filesystem::path candidate = std::filesystem::path(folders.substr(0, colon)) / name;
            if (std::filesystem::is_regular_file(candidate, error)) return std::filesystem::absolute(candidate, error);
            folders.remove_prefix(std::min(colon + 1, folders.size()));
        }
    }
    return std::filesystem::absolute(name, error);
}

}  // namespace quatro
