#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/settings/settings_file.hpp"
#include "testing/file_bytes.hpp"
#include "testing/temporary_directory.hpp"

namespace quatro {
namespace {

// A settings file kept elsewhere under a link (in a folder of dotfiles) is
// written where the link leads, and keeps its mode; the link stays.
TEST(SettingsFile, ALinkedFileIsWrittenWhereTheLinkLeadsAndKeepsItsMode) {
    const test_support::TemporaryDirectory directory;
    const auto kept = directory / "dotfiles-settings.txt";
    std::ofstream(kept) << "muted=no\n";
    ::chmod(kept.c_str(), 0600);
    const auto link = directory / "settings.txt";
    std::filesystem::create_symlink(kept, link);
    std::ostringstream err;
    SettingsFile file(link, err);
    Settings settings = file.read();
    settings.muted = true;
    file.write(settings);
    EXPECT_EQ(err.str(), "");
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_NE(test_support::fileBytes(kept).find("muted=yes\n"), std::string::npos) << test_support::fileBytes(kept);
    struct stat status {};
    ASSERT_EQ(::stat(kept.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0600u);
    EXPECT_EQ(test_support::namesIn(directory.path()),
              (std::set<std::string>{"dotfiles-settings.txt", "settings.txt"}));
}

}  // namespace
}  // namespace quatro
