#pragma once

#include <filesystem>

namespace quatro::test_support {

// Makes `directory` the current one while it lives, for what writes there
// (the window's screenshots, a script's shots by their bare names).
class CurrentDirectory {
public:
    explicit CurrentDirectory(const std::filesystem::path& directory) : saved_(std::filesystem::current_path()) {
        std::filesystem::current_path(directory);
    }
    ~CurrentDirectory() { std::filesystem::current_path(saved_); }
    CurrentDirectory(const CurrentDirectory&) = delete;
    CurrentDirectory& operator=(const CurrentDirectory&) = delete;

private:
    std::filesystem::path saved_;
};

}  // namespace quatro::test_support
