#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "testing/temporary_directory.hpp"

namespace quatro::test_support {

// A folder of the test's own to write files into, and what it then holds.
class OutputFolder : public ::testing::Test {
protected:
    std::filesystem::path keep(const std::filesystem::path& name, const std::string& bytes) {
        std::ofstream(directory / name, std::ios::binary) << bytes;
        return directory / name;
    }
    std::set<std::string> names() const { return namesIn(directory.path()); }
    TemporaryDirectory directory;
};

}  // namespace quatro::test_support
