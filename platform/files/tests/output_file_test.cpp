#include "platform/files/output_file.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

#include "testing/file_bytes.hpp"
#include "testing/file_size_limit.hpp"
#include "testing/temporary_directory.hpp"

namespace quatro {
namespace {

using test_support::fileBytes;

class OutputFileTest : public ::testing::Test {
protected:
    std::filesystem::path keep(const std::string& name, const std::string& bytes) {
        std::ofstream(directory / name, std::ios::binary) << bytes;
        return directory / name;
    }
    std::vector<std::string> names() const {
        std::vector<std::string> found;
        for (const auto& entry : std::filesystem::directory_iterator(directory.path())) {
            found.push_back(entry.path().filename().string());
        }
        return found;
    }
    test_support::TemporaryDirectory directory;
};

TEST_F(OutputFileTest, ReplacesARegularFileOnlyWhenCommitted) {
    const auto file = keep("a.wav", "precious");
    OutputFile out(file, "the sound");
    out.write("new bytes");
    EXPECT_TRUE(out.seekable());
    EXPECT_EQ(fileBytes(file), "precious");
    out.commit();
    EXPECT_EQ(fileBytes(file), "new bytes");
    EXPECT_EQ(names(), std::vector<std::string>{"a.wav"});
}

TEST_F(OutputFileTest, NotCommittedLeavesWhatWasThere) {
    const auto file = keep("a.wav", "precious");
    {
        OutputFile out(file, "the sound");
        out.write("half");
    }
    EXPECT_EQ(fileBytes(file), "precious");
    EXPECT_EQ(names(), std::vector<std::string>{"a.wav"});
    { OutputFile unused(directory / "new.wav", "the sound"); }
    EXPECT_EQ(names(), std::vector<std::string>{"a.wav"});
}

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
    EXPECT_EQ(names(), std::vector<std::string>{"a.png"});
}

TEST_F(OutputFileTest, CutsBackAndOverwritesInPlace) {
    const auto file = directory / "r.txt";
    OutputFile out(file, "the recording");
    out.write("line 1\nline 2\nli");
    out.truncate(14);
    out.writeAt(0, "LINE");
    out.write("line 3\n");
    out.commit();
    EXPECT_EQ(fileBytes(file), "LINE 1\nline 2\nline 3\n");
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

TEST_F(OutputFileTest, CreatesNewOnlyWhereNothingIs) {
    const auto file = keep("taken.png", "kept");
    OutputFile out;
    EXPECT_FALSE(OutputFile::createNew(file, "the picture", out));
    EXPECT_EQ(fileBytes(file), "kept");
    ASSERT_TRUE(OutputFile::createNew(directory / "free.png", "the picture", out));
    out.write("half");
    out.discard();
    EXPECT_EQ(names(), std::vector<std::string>{"taken.png"});
}

TEST(OutputFile, NamesTheFileWhenItCannotBeOpened) {
    try {
        OutputFile out("/nonexistent-folder/x.wav", "the sound");
        FAIL() << "opened";
    } catch (const OutputError& error) {
        EXPECT_EQ(std::string(error.what()),
                  "/nonexistent-folder/x.wav: cannot write the sound: No such file or directory");
    }
}

}  // namespace
}  // namespace quatro
