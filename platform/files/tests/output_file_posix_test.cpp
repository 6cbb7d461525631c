#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <string>

#include "platform/files/output_file.hpp"
#include "platform/files/tests/output_folder.hpp"
#include "testing/file_bytes.hpp"
#include "testing/file_size_limit.hpp"

// What only POSIX can make: a full disk (a limit of a file's size), links,
// pipes, devices.
namespace quatro {
namespace {

using test_support::fileBytes;
using OutputFileTest = test_support::OutputFolder;

TEST_F(OutputFileTest, AFailedWriteSaysWhyAndLeavesWhatWasThere) {
    const auto file = keep("a.png", "precious");
    {
        const test_support::FileSizeLimit limit(4);
        OutputFile out(file, "the picture");
        try {
            out.write("more than four bytes");
            FAIL() << "the write went through";
        } catch (const OutputError& error) {
            EXPECT_EQ(std::string(error.what()), file.string() + ": cannot write the picture: File too large");
        }
    }
    EXPECT_EQ(fileBytes(file), "precious");
    EXPECT_EQ(names(), std::set<std::string>{"a.png"});
}

// Through a link the file it leads to is replaced; the link stays.
TEST_F(OutputFileTest, WritesThroughALink) {
    const auto target = keep("target.wav", "old");
    std::filesystem::create_symlink(target, directory / "link.wav");
    OutputFile out(directory / "link.wav", "the sound");
    out.write("new");
    out.commit();
    EXPECT_TRUE(std::filesystem::is_symlink(directory / "link.wav"));
    EXPECT_EQ(fileBytes(target), "new");
}

// No path without links leads to a file open but deleted: it is written as
// it is, and the link to it (as /dev/stdout may be) stays.
TEST_F(OutputFileTest, WritesThroughALinkToAFileNoPathReaches) {
    const auto deleted = keep("deleted.txt", "");
    const int descriptor = ::open(deleted.c_str(), O_WRONLY);
    ASSERT_GE(descriptor, 0);
    std::filesystem::remove(deleted);
    const auto link = directory / "stdout";
    std::filesystem::create_symlink("/proc/self/fd/" + std::to_string(descriptor), link);
    {
        OutputFile out(link, "the sound");
        EXPECT_FALSE(out.seekable());
        out.write("through");
        out.commit();
    }
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(::lseek(descriptor, 0, SEEK_END), 7);
    ::close(descriptor);
}

// A pipe is written as a stream and, failed or not, never removed.
TEST_F(OutputFileTest, StreamsToAPipeAndLeavesItThere) {
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    const std::filesystem::path writeEnd = "/dev/fd/" + std::to_string(ends[1]);
    {
        OutputFile out(writeEnd, "the sound");
        EXPECT_FALSE(out.seekable());
        out.write("streamed");
    }
    EXPECT_TRUE(std::filesystem::exists(writeEnd));
    ::close(ends[1]);
    char read[16] = {};
    EXPECT_EQ(::read(ends[0], read, sizeof read), 8);
    EXPECT_EQ(std::string(read), "streamed");
    ::close(ends[0]);
}

TEST_F(OutputFileTest, ADeviceThatFailsIsKept) {
    {
        OutputFile out("/dev/full", "the sound");
        EXPECT_THROW(out.write("bytes"), OutputError);
    }
    EXPECT_TRUE(std::filesystem::exists("/dev/full"));
}

}  // namespace
}  // namespace quatro
