#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iostream>
#include <mutex>
#include <set>
#include <string>
#include <thread>

#include "platform/files/output_file.hpp"
#include "platform/files/tests/output_folder.hpp"
#include "platform/host/host_signals.hpp"
#include "testing/file_bytes.hpp"
#include "testing/file_size_limit.hpp"

// What only POSIX can make: a full disk (a limit of a file's size), links,
// pipes, devices.
namespace quatro {
namespace {

using test_support::fileBytes;
using OutputFileTest = test_support::OutputFolder;

mode_t modeOf(const std::filesystem::path& file) {
    struct stat status {};
    ::stat(file.c_str(), &status);
    return status.st_mode & 07777;
}

uid_t ownerOf(const std::filesystem::path& file) {
    struct stat status {};
    ::stat(file.c_str(), &status);
    return status.st_uid;
}

// The umask, as a new file gets its mode from it.
mode_t currentUmask() {
    const mode_t mask = ::umask(022);
    ::umask(mask);
    return mask;
}

// Runs `check` in a process of its own as a user other than root, who may
// not write what root alone may; true when it returns true.
bool asAnotherUser(const std::function<bool()>& check) {
    const pid_t child = ::fork();
    if (child == 0) {
        constexpr id_t nobody = 65534;
        const bool dropped = ::getuid() != 0 || (::setgid(nobody) == 0 && ::setuid(nobody) == 0);
        std::_Exit(dropped && check() ? 0 : 1);
    }
    int status = 0;
    return child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// What the shell would refuse to write is refused, with the system's reason,
// and left as it was.
TEST_F(OutputFileTest, RefusesAFileThisUserMayNotWrite) {
    std::filesystem::permissions(directory.path(), std::filesystem::perms::all);
    const auto file = keep("keep.wav", "precious");
    ::chmod(file.c_str(), 0444);
    EXPECT_TRUE(asAnotherUser([&] {
        try {
            OutputFile out(file, "the sound");
            out.write("new");
            out.commit();
        } catch (const OutputError& error) {
            const std::string expected = file.string() + ": cannot write the sound: Permission denied";
            if (error.what() == expected) return true;
            std::cerr << error.what() << '\n';
        }
        return false;
    }));
    EXPECT_EQ(fileBytes(file), "precious");
    EXPECT_EQ(modeOf(file), 0444);
    EXPECT_EQ(names(), std::set<std::string>{"keep.wav"});
}

// Through a chain of links the file at its end is replaced, keeping its
// mode and owner; a link to nothing yet makes the file it names, with the
// umask's mode. The links stay.
TEST_F(OutputFileTest, WritesWhereTheLinksLeadKeepingTheModeAndOwner) {
    std::filesystem::create_directory(directory / "elsewhere");
    const auto victim = keep("elsewhere/victim.txt", "old");
    ::chmod(victim.c_str(), 0600);
    const bool root = ::getuid() == 0;
    if (root) {
        ASSERT_EQ(::chown(victim.c_str(), 65534, 65534), 0);
    }
    std::filesystem::create_symlink("elsewhere/victim.txt", directory / "middle.wav");
    std::filesystem::create_symlink("middle.wav", directory / "link.wav");
    std::filesystem::create_symlink("elsewhere/new.txt", directory / "new.wav");
    for (const char* name : {"link.wav", "new.wav"}) {
        OutputFile out(directory / name, "the sound");
        out.write(name);
        out.commit();
    }
    EXPECT_EQ(fileBytes(victim), "link.wav");
    EXPECT_EQ(modeOf(victim), 0600);
    if (root) {
        EXPECT_EQ(ownerOf(victim), 65534u);
    }
    EXPECT_EQ(fileBytes(directory / "elsewhere/new.txt"), "new.wav");
    EXPECT_EQ(modeOf(directory / "elsewhere/new.txt"), 0666 & ~currentUmask());
    for (const char* link : {"link.wav", "middle.wav", "new.wav"})
        EXPECT_TRUE(std::filesystem::is_symlink(directory / link)) << link;
    EXPECT_EQ(test_support::namesIn(directory / "elsewhere"), (std::set<std::string>{"new.txt", "victim.txt"}));
}

// A descriptor the program was given is written as it is: appending where
// it appends, and from the position it shares with what else writes to it.
TEST_F(OutputFileTest, WritesAGivenDescriptorAsItIs) {
    struct Case {
        int flags;
        std::string expected;
    };
    for (const Case& c : {Case{O_WRONLY | O_APPEND, "before|written|after"}, Case{O_WRONLY, "before|written|after"}}) {
        const auto file = keep("log.bin", "before|");
        const int descriptor = ::open(file.c_str(), c.flags);
        ASSERT_GE(descriptor, 0);
        if ((c.flags & O_APPEND) == 0) ::lseek(descriptor, 0, SEEK_END);
        {
            OutputFile out("/dev/fd/" + std::to_string(descriptor), "the sound");
            EXPECT_FALSE(out.seekable());
            out.write("written|");
            out.commit();
        }
        ASSERT_EQ(::write(descriptor, "after", 5), 5);
        ::close(descriptor);
        EXPECT_EQ(fileBytes(file), c.expected) << c.flags;
        EXPECT_EQ(names(), std::set<std::string>{"log.bin"});
    }
}

// The temporary name stays short, so that any name the folder takes works.
TEST_F(OutputFileTest, WritesNamesAsLongAsTheFolderTakes) {
    for (const std::size_t length : {243, 250, 255}) {
        const auto file = directory / (std::string(length - 4, 'a') + ".wav");
        OutputFile out(file, "the sound");
        out.write("sound");
        out.commit();
        EXPECT_EQ(fileBytes(file), "sound") << length;
    }
}

// A pipe that nobody empties holds a write until a stop signal comes, and
// then no longer: the write gives way to the stop.
TEST_F(OutputFileTest, AStopSignalEndsAWriteThatWaitsOnAFullPipe) {
    catchStopSignals();
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    ::fcntl(ends[1], F_SETFL, O_NONBLOCK);
    const std::string piece(4096, 'x');
    while (::write(ends[1], piece.data(), piece.size()) > 0) {
    }
    ::fcntl(ends[1], F_SETFL, 0);
    std::mutex lock;
    std::condition_variable changed;
    bool writeEnded = false;
    std::thread stopper([&] {
        ::kill(::getpid(), SIGTERM);
        // Should the write not give way, the pipe loses its reader, and the write fails otherwise.
        std::unique_lock held(lock);
        if (!changed.wait_for(held, std::chrono::seconds(10), [&] { return writeEnded; })) ::close(ends[0]);
    });
    OutputFile out("/dev/fd/" + std::to_string(ends[1]), "the sound");
    EXPECT_THROW(out.write(piece), OutputStopped);
    {
        const std::lock_guard held(lock);
        writeEnded = true;
    }
    changed.notify_all();
    stopper.join();
    EXPECT_EQ(lastStopSignal(), SIGTERM);
    ::close(ends[1]);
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
