/*
 * Checks composeCacheFolder() row by row against a table of environments, root or not, and
 * machine-wide cache folders. Real folders in a temporary directory stand for the homes and the
 * global cache, and a lookup in the row's own map takes the place of the process environment, so a
 * row's inputs don't depend on the variables the test is run with.
 */
#include "platform/sdl/compose_cache.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include "testing/temporary_directory.hpp"

namespace quatro {
namespace {

using test_support::TemporaryDirectory;

// Whether Xlib is given a compose cache of ours: only where it would keep
// the table in none of its own, and then in the user's cache folder.
TEST(ComposeCacheFolder, IsOursOnlyWhereXlibWouldKeepTheTableNowhere) {
    const TemporaryDirectory directory;
    const std::filesystem::path home = directory / "home";
    const std::filesystem::path homeWithCache = directory / "cached";
    const std::filesystem::path global = directory / "global";
    std::filesystem::create_directories(home);
    std::filesystem::create_directories(homeWithCache / ".compose-cache");
    std::filesystem::create_directories(global);
    // Never created, so a row that passes it has no machine-wide cache; only "the machine's" row
    // passes a folder that exists.
    const std::filesystem::path none = directory / "no such folder";
    const struct {
        const char* what;
        std::map<std::string, std::string> environment;
        bool root;
        std::filesystem::path globalCache;
        // Empty where no folder of ours is expected; otherwise the full path, which need not exist
        // yet: the test makes neither .cache nor caches.
        std::optional<std::filesystem::path> folder;
    } cases[] = {
        {"a user's first start", {{"HOME", home.string()}}, false, none, home / ".cache/quatro/compose"},
        {"the desktop's cache folder",
         {{"HOME", home.string()}, {"XDG_CACHE_HOME", (directory / "caches").string()}},
         false,
         none,
         directory / "caches/quatro/compose"},
        {"a relative cache folder, which the desktop's conventions ignore",
         {{"HOME", home.string()}, {"XDG_CACHE_HOME", "caches"}},
         false,
         none,
         home / ".cache/quatro/compose"},
        {"one the user named", {{"HOME", home.string()}, {"XCOMPOSECACHE", "/elsewhere"}}, false, none, std::nullopt},
        {"the user's own", {{"HOME", homeWithCache.string()}}, false, none, std::nullopt},
        {"the machine's", {{"HOME", home.string()}}, false, global, std::nullopt},
        {"root, whom Xlib keeps none for", {{"HOME", home.string()}}, true, none, std::nullopt},
        {"no home", {}, false, none, std::nullopt},
        {"an empty home", {{"HOME", ""}}, false, none, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A name missing from the map reads as null, like getenv, which keeps "no home" distinct
        // from an empty HOME. The pointer stays valid because the row owns the string.
        const auto read = [&](const char* name) -> const char* {
            const auto found = c.environment.find(name);
            return found == c.environment.end() ? nullptr : found->second.c_str();
        };
        EXPECT_EQ(composeCacheFolder(read, c.root, c.globalCache), c.folder);
    }
}

}  // namespace
}  // namespace quatro
