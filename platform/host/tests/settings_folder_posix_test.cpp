#include "platform/host/host.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "testing/current_directory.hpp"
#include "testing/environment.hpp"
#include "testing/temporary_directory.hpp"

namespace quatro {
namespace {

using test_support::TemporaryDirectory;

// The settings' file by the environment, in a folder of the test's own,
// which is also the current folder (where a relative XDG_DATA_HOME would
// land). The environment is the test's own while it runs.
class SettingsFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* name : {"XDG_DATA_HOME", "HOME"}) {
            if (const char* value = std::getenv(name)) saved_.emplace_back(name, value);
            test_support::unsetEnvironment(name);
        }
    }
    void TearDown() override {
        for (const char* name : {"XDG_DATA_HOME", "HOME"}) test_support::unsetEnvironment(name);
        for (const auto& [name, value] : saved_) test_support::setEnvironment(name.c_str(), value.c_str());
    }

    // XDG_DATA_HOME and HOME as given, each unset where not.
    static void useEnvironment(const std::optional<std::string>& dataHome, const std::optional<std::string>& home) {
        for (const auto& [name, value] : {std::pair{"XDG_DATA_HOME", dataHome}, {"HOME", home}}) {
            if (value) {
                test_support::setEnvironment(name, value->c_str());
            } else {
                test_support::unsetEnvironment(name);
            }
        }
    }

    const TemporaryDirectory folder;
    const test_support::CurrentDirectory inFolder{folder.path()};

private:
    std::vector<std::pair<std::string, std::string>> saved_;
};

// An empty or relative XDG_DATA_HOME is ignored (it made /quatro at the root,
// or quatro in the current folder); without a home, or with a file for the
// folder, one line says that the settings are not kept.
TEST_F(SettingsFileTest, FollowsTheDesktopsRuleAndSaysOnceWhenThereIsNone) {
    std::ofstream(folder / "a file") << "not a folder";
    const std::string home = (folder / "home").string();
    const struct {
        const char* what;
        std::optional<std::string> dataHome, home;
        std::filesystem::path file;  // empty: none, and said
    } cases[] = {
        {"the home's", std::nullopt, home, folder / "home/.local/share/quatro/settings.txt"},
        {"the variable's", (folder / "data").string(), home, folder / "data/quatro/settings.txt"},
        {"an empty one", "", home, folder / "home/.local/share/quatro/settings.txt"},
        {"a relative one", "relative", home, folder / "home/.local/share/quatro/settings.txt"},
        {"no home", std::nullopt, std::nullopt, {}},
        {"an empty one and no home", "", std::nullopt, {}},
        {"a file", (folder / "a file").string(), home, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        useEnvironment(c.dataHome, c.home);
        std::ostringstream err;
        EXPECT_EQ(settingsFile(err), c.file);
        const std::string said = err.str();
        EXPECT_EQ(std::ranges::count(said, '\n'), c.file.empty() ? 1 : 0) << said;
        if (c.file.empty()) {
            EXPECT_TRUE(said.ends_with("; the settings are not kept\n")) << said;
        } else {
            EXPECT_TRUE(std::filesystem::is_directory(c.file.parent_path()));
        }
        EXPECT_FALSE(std::filesystem::exists(folder / "relative")) << "made in the current folder";
    }
}

}  // namespace
}  // namespace quatro
