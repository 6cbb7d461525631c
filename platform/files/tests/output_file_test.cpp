/*
 * Checks that replacing a file is all or nothing: the old bytes stay readable until commit(), and
 * a file that is dropped, discarded or cannot be committed leaves nothing of itself behind. The
 * cases on the fixture work in a folder of their own; comparing its whole list of names with the
 * expected one also catches a leftover temporary file.
 */
#include "platform/files/output_file.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "platform/files/tests/output_folder.hpp"
#include "testing/file_bytes.hpp"

namespace quatro {
namespace {

using test_support::fileBytes;
using OutputFileTest = test_support::OutputFolder;

TEST_F(OutputFileTest, ReplacesARegularFileOnlyWhenCommitted) {
    const auto file = keep("a.wav", "precious");
    OutputFile out(file, "the sound");
    out.write("new bytes");
    EXPECT_TRUE(out.seekable());
    EXPECT_EQ(fileBytes(file), "precious");
    out.commit();
    EXPECT_EQ(fileBytes(file), "new bytes");
    EXPECT_EQ(names(), std::set<std::string>{"a.wav"});
}

TEST_F(OutputFileTest, NotCommittedLeavesWhatWasThere) {
    const auto file = keep("a.wav", "precious");
    {
        // Leaving the scope without commit() runs the destructor, which must drop the half-written
        // temporary file.
        OutputFile out(file, "the sound");
        out.write("half");
    }
    EXPECT_EQ(fileBytes(file), "precious");
    EXPECT_EQ(names(), std::set<std::string>{"a.wav"});
    { OutputFile unused(directory / "new.wav", "the sound"); }
    // A file opened but never written must leave no empty file behind either.
    EXPECT_EQ(names(), std::set<std::string>{"a.wav"});
}

TEST_F(OutputFileTest, CutsBackAndOverwritesInPlace) {
    const auto file = directory / "r.txt";
    OutputFile out(file, "the recording");
    out.write("line 1\nline 2\nli");
    // The text is 16 bytes; cutting to 14 drops the unfinished "li" and keeps two lines of 7 bytes
    // each.
    out.truncate(14);
    out.writeAt(0, "LINE");
    // Goes on at the end, byte 14, not after the four bytes just overwritten at the start.
    out.write("line 3\n");
    out.commit();
    EXPECT_EQ(fileBytes(file), "LINE 1\nline 2\nline 3\n");
}

TEST_F(OutputFileTest, CreatesNewOnlyWhereNothingIs) {
    const auto file = keep("taken.png", "kept");
    OutputFile out;
    EXPECT_FALSE(OutputFile::createNew(file, "the picture", out));
    EXPECT_EQ(fileBytes(file), "kept");
    ASSERT_TRUE(OutputFile::createNew(directory / "free.png", "the picture", out));
    out.write("half");
    // Made under its own name with no temporary one, the file itself has to go here.
    out.discard();
    EXPECT_EQ(names(), std::set<std::string>{"taken.png"});
}

// Names in UTF-8 (wide on Windows), the temporary one beside them as well.
TEST_F(OutputFileTest, ReplacesAFileWhoseNameIsNotAscii) {
    const auto file = keep(u8"canção-ã.wav", "precious");
    OutputFile out(file, "the sound");
    out.write("new bytes");
    EXPECT_EQ(fileBytes(file), "precious");
    out.commit();
    EXPECT_EQ(fileBytes(file), "new bytes");
    EXPECT_EQ(names(), std::set<std::string>{"can\xC3\xA7\xC3\xA3o-\xC3\xA3.wav"});
}

// What takes the name while the file is written (here a folder) stays as it
// is: the commit fails, saying so, and only the temporary file goes.
TEST_F(OutputFileTest, AFailedCommitLeavesWhatIsThereAndRemovesOnlyItsTemporary) {
    const auto file = directory / "a.png";
    OutputFile out(file, "the picture");
    out.write("new bytes");
    // The folder comes after the constructor has found the name free, so the clash shows only at
    // commit().
    std::filesystem::create_directory(file);
    keep("a.png/inside", "precious");
    try {
        out.commit();
        FAIL() << "committed over a folder";
    } catch (const OutputError& error) {
        // Only the start is compared, as the system's reason for the clash may differ between
        // platforms.
        EXPECT_TRUE(std::string(error.what()).starts_with(file.string() + ": cannot write the picture: "))
            << error.what();
    }
    EXPECT_EQ(fileBytes(file / "inside"), "precious");
    EXPECT_EQ(names(), std::set<std::string>{"a.png"});
}

TEST(OutputFile, NamesTheFileWhenItCannotBeOpened) {
    struct Case {
        std::filesystem::path file;
        std::string message;
    };
    for (const Case& c : {
             Case{"/nonexistent-folder/x.wav",
                  "/nonexistent-folder/x.wav: cannot write the sound: No such file or directory"},
             Case{u8"/pasta-ç-inexistente/ã.wav",
                  "/pasta-\xC3\xA7-inexistente/\xC3\xA3.wav: cannot write the sound: No such file or directory"},
         }) {
        try {
            // The missing folder has to be noticed on opening, before anything is written.
            OutputFile out(c.file, "the sound");
            ADD_FAILURE() << "opened " << c.message;
        } catch (const OutputError& error) {
            EXPECT_EQ(std::string(error.what()), c.message);
        }
    }
}

}  // namespace
}  // namespace quatro
