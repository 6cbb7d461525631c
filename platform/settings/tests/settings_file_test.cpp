/*
 * Runs SettingsFile on real files in temporary folders and compares the settings it returns, the
 * bytes left on disk and what it says on a string stream. Reading can itself write, since a
 * damaged text is replaced with the defaults, so tests look at the file after a read too. Writing
 * first reads the file again and merges into it, which lets two objects on one path take turns
 * without losing changes. The flag that silences repeated write failures lives in the object, so
 * the test of failing writes keeps to one object.
 */
#include "platform/settings/settings_file.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "testing/file_bytes.hpp"
#include "testing/temporary_directory.hpp"

namespace quatro {
namespace {

using test_support::fileBytes;
using test_support::namesIn;

// Counts line ends, so a last line without one is not counted.
std::size_t lines(const std::string& text) { return static_cast<std::size_t>(std::ranges::count(text, '\n')); }

const ChangedSettings everything{true, true, true, true};

TEST(SettingsFile, WithNoFileGivesTheDefaultsAndWritesNothing) {
    const test_support::TemporaryDirectory folder;
    std::ostringstream err;
    SettingsFile file(folder / "settings.txt", err);
    EXPECT_EQ(file.read(), Settings{});
    EXPECT_EQ(err.str(), "");
    EXPECT_TRUE(namesIn(folder.path()).empty());
}

TEST(SettingsFile, ReadsBackWhatItWroteAndLeavesNoOtherFile) {
    const test_support::TemporaryDirectory folder;
    // Stands at a name a writer might pick for its temporary file, and must survive both writes.
    std::ofstream(folder / "settings.txt.new") << "another program's";
    std::ostringstream err;
    const Settings settings{true, 30, true, WindowSize{1000, 750}};
    // This write finds no file and puts down the whole text; the next finds settings there and
    // goes through the merge, which adds the window line the defaults lack.
    SettingsFile(folder / "settings.txt", err).write({}, everything);
    SettingsFile(folder / "settings.txt", err).write(settings, everything);
    EXPECT_EQ(SettingsFile(folder / "settings.txt", err).read(), settings);
    EXPECT_EQ(fileBytes(folder / "settings.txt"), settingsText(settings));
    EXPECT_EQ(fileBytes(folder / "settings.txt.new"), "another program's");
    EXPECT_EQ(namesIn(folder.path()), (std::set<std::string>{"settings.txt", "settings.txt.new"}));
    EXPECT_EQ(err.str(), "");
}

TEST(SettingsFile, IgnoresADamagedFileSaysSoOnceAndWritesItAfresh) {
    const test_support::TemporaryDirectory folder;
    // The first line is good, but volume=loud spoils the whole text, so muted=yes is lost as well.
    std::ofstream(folder / "settings.txt") << "muted=yes\nvolume=loud\n";
    std::ostringstream err;
    EXPECT_EQ(SettingsFile(folder / "settings.txt", err).read(), Settings{});
    EXPECT_EQ(lines(err.str()), 1u) << err.str();
    EXPECT_NE(err.str().find("settings.txt is damaged (line 2: volume needs"), std::string::npos) << err.str();
    EXPECT_EQ(fileBytes(folder / "settings.txt"), settingsText({}));
    EXPECT_EQ(namesIn(folder.path()), std::set<std::string>{"settings.txt"});
}

// Another version's settings are kept as they were and said nothing of,
// when read and when written over.
TEST(SettingsFile, KeepsWhatAnotherVersionWrote) {
    const test_support::TemporaryDirectory folder;
    const std::string newer = "# mine\nmuted=yes\nmusic=off\n\x1b[2J=1\r\nvolume=30\n";
    // Binary mode keeps the line ends as given, since the test compares bytes.
    std::ofstream(folder / "settings.txt", std::ios::binary) << newer;
    std::ostringstream err;
    SettingsFile file(folder / "settings.txt", err);
    EXPECT_EQ(file.read(), (Settings{true, 30, false, {}}));
    // A read that succeeds returns before it writes anything.
    EXPECT_EQ(fileBytes(folder / "settings.txt"), newer);
    file.write({true, 40, false, {}}, {.volume = true});
    EXPECT_EQ(fileBytes(folder / "settings.txt"), "# mine\nmuted=yes\nmusic=off\n\x1b[2J=1\r\nvolume=40\n");
    EXPECT_EQ(err.str(), "");
}

// Two windows at once: each writes only what it changed, over what the
// other has written since (one mutes, the other turns the volume down, the
// first is resized: the volume stays down).
TEST(SettingsFile, TwoRunsAtOnceKeepEachOthersChanges) {
    const test_support::TemporaryDirectory folder;
    std::ostringstream err;
    SettingsFile first(folder / "settings.txt", err);
    SettingsFile second(folder / "settings.txt", err);
    // Both read before either writes, so second's copy still has the sound on; its write flags
    // volume alone and so cannot undo the mute.
    Settings firstKept = first.read();
    Settings secondKept = second.read();
    firstKept.muted = true;
    first.write(firstKept, {.muted = true});
    secondKept.volume = 90;
    second.write(secondKept, {.volume = true});
    // firstKept still holds volume 100, and the flag for window alone keeps the stored 90.
    firstKept.window = WindowSize{1000, 750};
    first.write(firstKept, {.window = true});
    EXPECT_EQ(SettingsFile(folder / "settings.txt", err).read(), (Settings{true, 90, false, WindowSize{1000, 750}}));
    EXPECT_EQ(err.str(), "");
}

// Not a file it can read: said, and what is there stays as it is.
TEST(SettingsFile, SaysWhatItCannotReadOrWriteAndChangesNothingElse) {
    const test_support::TemporaryDirectory folder;
    std::filesystem::create_directory(folder / "settings.txt");
    std::ofstream(folder / "settings.txt" / "inside") << "kept";
    std::ostringstream err;
    SettingsFile file(folder / "settings.txt", err);
    EXPECT_EQ(file.read(), Settings{});
    // The read has already said two lines, one for reading and one for failing to write the
    // defaults, so this second failed write adds none.
    file.write({true, 50, false, {}}, everything);
    const std::string said = err.str();
    EXPECT_EQ(lines(said), 2u) << said;
    EXPECT_NE(said.find("cannot read the settings file"), std::string::npos) << said;
    EXPECT_NE(said.find("(not a regular file)"), std::string::npos) << said;
    EXPECT_NE(said.find("settings.txt: cannot write the settings: not a regular file; the settings are not kept"),
              std::string::npos)
        << said;
    EXPECT_EQ(fileBytes(folder / "settings.txt" / "inside"), "kept");
    EXPECT_EQ(namesIn(folder.path()), std::set<std::string>{"settings.txt"});
}

}  // namespace
}  // namespace quatro
