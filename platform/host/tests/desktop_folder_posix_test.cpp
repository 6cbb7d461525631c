#include "platform/host/host.hpp"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace quatro {
namespace {

// The desktop's rule: a variable naming an absolute path is the folder; an
// empty or relative one is ignored for HOME's own; without a home, none.
TEST(DesktopFolder, TakesAnAbsoluteFolderElseTheHomesOwn) {
    const struct {
        const char* what;
        std::map<std::string, std::string> environment;
        std::optional<std::filesystem::path> folder;
    } cases[] = {
        {"the home's", {{"HOME", "/home/ana"}}, "/home/ana/.local/share"},
        {"the variable's", {{"HOME", "/home/ana"}, {"XDG_DATA_HOME", "/data"}}, "/data"},
        {"empty, ignored", {{"HOME", "/home/ana"}, {"XDG_DATA_HOME", ""}}, "/home/ana/.local/share"},
        {"relative, ignored", {{"HOME", "/home/ana"}, {"XDG_DATA_HOME", "data"}}, "/home/ana/.local/share"},
        {"without a home, the variable's", {{"XDG_DATA_HOME", "/data"}}, "/data"},
        {"no home", {}, std::nullopt},
        {"an empty home", {{"HOME", ""}, {"XDG_DATA_HOME", ""}}, std::nullopt},
        {"no home and a relative folder", {{"XDG_DATA_HOME", "data"}}, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto read = [&](const char* name) -> const char* {
            const auto found = c.environment.find(name);
            return found == c.environment.end() ? nullptr : found->second.c_str();
        };
        EXPECT_EQ(desktopFolder(read, "XDG_DATA_HOME", ".local/share"), c.folder);
    }
}

}  // namespace
}  // namespace quatro
