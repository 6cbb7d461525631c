#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/display/picture_file.hpp"
#include "testing/temporary_directory.hpp"

namespace quatro {
namespace {

// What is there but is no file to read says why, in plain words.
TEST(PictureFile, WhatCannotBeReadSaysWhy) {
    const test_support::TemporaryDirectory directory;
    std::filesystem::create_symlink("LOOP", directory / "LOOP");
    ::mkfifo((directory / "FIFO").c_str(), 0644);
    // Root reads any file, except where the kernel itself refuses it (a setting that can only be written).
    std::filesystem::path unreadable = "/proc/sys/vm/drop_caches";
    if (::geteuid() != 0) {
        unreadable = directory / "LOCKED";
        std::ofstream{unreadable};
        std::filesystem::permissions(unreadable, std::filesystem::perms::none);
    }
    const struct {
        std::filesystem::path file;
        std::string message;
    } cases[] = {
        {directory / "LOOP", ": cannot be read: Too many levels of symbolic links"},
        {directory / "FIFO", ": not a regular file"},
        {directory.path(), ": not a regular file"},
        {"/dev/zero", ": not a regular file"},
        {unreadable, ": cannot be read: Permission denied"},
    };
    for (const auto& c : cases) {
        Display display;
        try {
            loadPicture(c.file, display);
            ADD_FAILURE() << c.file << " was accepted";
        } catch (const PictureError& error) {
            EXPECT_EQ(std::string(error.what()), c.file.string() + c.message);
        }
    }
}

}  // namespace
}  // namespace quatro
