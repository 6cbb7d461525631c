#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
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
    file.write(settings, {.muted = true});
    EXPECT_EQ(err.str(), "");
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_NE(test_support::fileBytes(kept).find("muted=yes\n"), std::string::npos) << test_support::fileBytes(kept);
    struct stat status {};
    ASSERT_EQ(::stat(kept.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0600u);
    EXPECT_EQ(test_support::namesIn(directory.path()),
              (std::set<std::string>{"dotfiles-settings.txt", "settings.txt"}));
}

// The most memory the test has held so far, in bytes.
long long peakMemory() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<long long>(usage.ru_maxrss) * 1024;  // Linux counts it in KiB
}

// A one-line file of 1 GiB (sparse, so that it costs no disk): read no
// further than settings go, said in one short line, and written afresh; it
// once took 3 GB of memory and gave a line of 1 GB.
TEST(SettingsFile, ReadsNoFurtherThanSettingsGoInAHugeFile) {
    const test_support::TemporaryDirectory folder;
    const std::filesystem::path path = folder / "settings.txt";
    std::ofstream(path) << "muted=\x1b[2J";
    std::filesystem::resize_file(path, 1LL << 30);
    std::ostringstream err;
    EXPECT_EQ(SettingsFile(path, err).read(), Settings{});
    const std::string said = err.str();
    EXPECT_EQ(std::ranges::count(said, '\n'), 1) << said;
    EXPECT_LT(said.size(), 300u) << said;
    EXPECT_NE(said.find("is damaged (longer than 4096 bytes)"), std::string::npos) << said;
    EXPECT_LT(peakMemory(), 256LL << 20);
    EXPECT_EQ(std::filesystem::file_size(path), settingsText({}).size());
}

}  // namespace
}  // namespace quatro
