#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "testing/temporary_directory.hpp"

namespace quatro::test_support {

// A folder of the test's own to write files into, and what it then holds.
class OutputFolder : public ::testing::Test {
protected:
    std::filesystem::path keep(const std::filesystem::path& name, const std::string& bytes) {
        std::ofstream(directory / name, std::ios::binary) << bytes;
        return directory / name;
    }
    // The names in the folder, in UTF-8 on every system.
    std::vector<std::string> names() const {
        std::vector<std::string> found;
        for (const auto& entry : std::filesystem::directory_iterator(directory.path())) {
            const std::u8string name = entry.path().filename().u8string();
            found.emplace_back(name.begin(), name.end());
        }
        return found;
    }
    TemporaryDirectory directory;
};

}  // namespace quatro::test_support
