#include "platform/settings/settings_file.hpp"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "testing/temporary_directory.hpp"

namespace quatro {
namespace {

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
