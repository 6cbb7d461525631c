/*
 * Gives Xlib a folder to keep its compose table in when it has none. composeCacheFolder() makes
 * the choice from what it is passed and a look at the disk, changing nothing;
 * keepComposeTableCached() passes it the real environment and acts on the answer.
 */
#include "platform/sdl/compose_cache.hpp"

#include <cstdlib>
#include <system_error>

#include "platform/host/host.hpp"
#include "platform/host/user.hpp"

namespace quatro {

std::optional<std::filesystem::path> composeCacheFolder(const std::function<const char*(const char*)>& environment,
                                                        bool root, const std::filesystem::path& globalCache) {
    const char* home = environment("HOME");
    // XCOMPOSECACHE counts as set even when empty; an empty HOME counts as no home.
    if (root || environment("XCOMPOSECACHE") != nullptr || home == nullptr || *home == '\0') return std::nullopt;
    std::error_code error;
    const std::filesystem::path own = std::filesystem::path(home) / ".compose-cache";
    // With the error code, a folder that is missing or cannot be examined gives false instead of
    // throwing.
    if (std::filesystem::is_directory(globalCache, error) || std::filesystem::is_directory(own, error)) {
        return std::nullopt;
    }
    // Where the desktop's conventions put a user's caches.
    return *desktopFolder(environment, "XDG_CACHE_HOME", ".cache") / "quatro" / "compose";
}

void keepComposeTableCached() {
#ifdef QUATRO_X11
    const auto folder = composeCacheFolder([](const char* name) { return std::getenv(name); }, runsAsAdministrator(),
                                           "/var/cache/libx11/compose");
    if (!folder) return;
    std::error_code error;
    std::filesystem::create_directories(*folder, error);
    // A folder that already exists is no error; one that cannot be made leaves the variable alone.
    if (!error) setEnvironmentDefault("XCOMPOSECACHE", *folder);
#endif
}

}  // namespace quatro
