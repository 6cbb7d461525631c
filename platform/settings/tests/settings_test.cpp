/*
 * Checks the settings logic on plain strings and values, with no file involved: text to settings
 * and back, merging changes into a stored text, stepping the volume, and deciding what a run
 * keeps. Most tests walk a table of cases and print the input on failure, so a new rule usually
 * needs just one more row. The expected problem texts and merged texts are compared whole, so a
 * change of wording, line order or line ends shows up here. The keeper test is the exception: its
 * steps build on one another and must stay in order.
 */
#include "platform/settings/settings.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quatro {
namespace {

TEST(SettingsText, IsReadBackAsWritten) {
    // Covers a text with no window line, and the limits the reader must still accept: volume 0,
    // the smallest window 320x240 and a side of 16384.
    for (const Settings& settings : {Settings{}, Settings{true, 0, true, WindowSize{320, 240}},
                                     Settings{false, 70, false, WindowSize{1283, 16384}}}) {
        const std::string text = settingsText(settings);
        const SettingsRead read = readSettings(text);
        EXPECT_EQ(read.problem, "") << text;
        EXPECT_EQ(read.settings, settings) << text;
    }
    // The offset of "muted" in the defaults' text cuts off whatever comes before the first
    // setting, so the comparison covers the four lines, their order and their spelling. It relies
    // on that beginning being equally long in both texts.
    EXPECT_EQ(settingsText({true, 70, false, WindowSize{1000, 750}}).substr(settingsText({}).find("muted")),
              "muted=yes\nvolume=70\nfullscreen=no\nwindow=1000x750\n");
}

TEST(ReadSettings, TakesCommentsBlankLinesAndMissingSettings) {
    struct Case {
        std::string text;
        Settings settings;
    };
    // The last line needs no line end, a carriage return before the line end is not part of the
    // value, and the settings may come in another order than settingsText writes them.
    for (const Case& c : {Case{"", {}}, Case{"# nothing set\n\n", {}}, Case{"volume=35", {false, 35, false, {}}},
                          Case{"fullscreen=yes\r\nmuted=yes\r\n", {true, 100, true, {}}},
                          Case{"window=640x480\n", {false, 100, false, WindowSize{640, 480}}}}) {
        const SettingsRead read = readSettings(c.text);
        EXPECT_EQ(read.problem, "") << c.text;
        EXPECT_EQ(read.settings, c.settings) << c.text;
    }
}

// A damaged text is worth nothing as a whole: the defaults, and where it is
// wrong, with the wrong value or line shown as readable text in one line.
TEST(ReadSettings, NamesTheFirstDamagedLineAndKeepsNothing) {
    struct Case {
        std::string text;
        std::string problem;
    };
    // The limits are spelled out rather than built from smallestWindow and largestWindowSide, so
    // changing those constants fails here until the text is changed too.
    const std::string needsSize = "window needs WIDTHxHEIGHT, from 320x240 to 16384x16384, not ";
    for (const Case& c : {
             Case{"volume=101\n", "line 1: volume needs a whole number from 0 to 100, not \"101\""},
             Case{"muted=yes\nvolume=-5\n", "line 2: volume needs a whole number from 0 to 100, not \"-5\""},
             Case{"volume= 50\n", "line 1: volume needs a whole number from 0 to 100, not \" 50\""},
             Case{"muted=maybe\n", "line 1: muted needs yes or no, not \"maybe\""},
             Case{"# ok\nfullscreen=\n", "line 2: fullscreen needs yes or no, not \"\""},
             Case{"window=319x240\n", "line 1: " + needsSize + "\"319x240\""},
             Case{"window=960\n", "line 1: " + needsSize + "\"960\""},
             Case{"window=960x720x2\n", "line 1: " + needsSize + "\"960x720x2\""},
             Case{"muted=yes\nvolume\n", "line 2: not name=value: \"volume\""},
             Case{"\x89PNG\r\n", "line 1: not name=value: \"\\x89PNG\""},
             Case{"volume=50\nmuted=no\nvolume=60\n", "line 3: volume given twice"},
             Case{"muted=no\n" + std::string(largestSettingsText, '#'), "longer than 4096 bytes"},
             // A terminal's escapes are shown, not sent; a long line is cut.
             Case{"volume=\x1b[2J\x1b]0;title\x07\n",
                  "line 1: volume needs a whole number from 0 to 100, not \"\\x1b[2J\\x1b]0;title\\x07\""},
             Case{"muted=" + std::string(3000, 'y') + "\n",
                  "line 1: muted needs yes or no, not \"" + std::string(40, 'y') + "...\""},
             Case{std::string(3000, '\x1b') + "\n",
                  "line 1: not name=value: \"\\x1b\\x1b\\x1b\\x1b\\x1b\\x1b\\x1b\\x1b\\x1b\\x1b...\""},
         }) {
        const SettingsRead read = readSettings(c.text);
        EXPECT_EQ(read.problem, c.problem) << c.text;
        // Good lines before the damaged one do not count either: muted=yes ahead of volume=-5
        // still leaves muted at no.
        EXPECT_EQ(read.settings, Settings{}) << c.text;
    }
}

// Names another version writes are passed over, and said nothing of.
TEST(ReadSettings, PassesOverNamesItDoesNotKnow) {
    struct Case {
        std::string text;
        Settings settings;
    };
    // Names are matched by case, so Volume=50 leaves the volume at 100. An empty name counts as an
    // unknown one, and an unknown name may be repeated, unlike a known one.
    for (const Case& c :
         {Case{"Volume=50\n", {}}, Case{"muted=yes\nmusic=off\nvolume=30\n", {true, 30, false, {}}},
          Case{"\x1b[2J=1\nfullscreen=yes\n", {false, 100, true, {}}}, Case{"=\nscale=2\nscale=3\n", {}}}) {
        const SettingsRead read = readSettings(c.text);
        EXPECT_EQ(read.problem, "") << c.text;
        EXPECT_EQ(read.settings, c.settings) << c.text;
    }
}

// What a run changed, written over the stored text: the rest stays as it was.
TEST(MergedSettingsText, WritesTheChangedSettingsOverWhatIsStored) {
    // These values differ from the stored ones in the table, so a setting written without its flag
    // would show: in the first case volume stays 90 and does not become 40.
    const Settings settings{true, 40, true, WindowSize{1000, 750}};
    struct Case {
        std::string stored;
        ChangedSettings changed;
        std::string merged;
    };
    // A replaced line keeps its own line end, as the carriage return after volume=40 shows. A
    // stored text without a final line end gets one before a line is added, or the two would run
    // together, and a replaced last line gains one. A commented-out #volume=3 is not taken for the
    // setting.
    for (const Case& c : {
             Case{"# mine\nmuted=no\nmusic=off\nvolume=90\n",
                  {.muted = true},
                  "# mine\nmuted=yes\nmusic=off\nvolume=90\n"},
             Case{"volume=90\r\nmuted=no\r\n", {.volume = true}, "volume=40\r\nmuted=no\r\n"},
             Case{"music=off", {.window = true}, "music=off\nwindow=1000x750\n"},
             Case{"", {.fullscreen = true, .window = true}, "fullscreen=yes\nwindow=1000x750\n"},
             Case{"#volume=3\nvolume=3", {.volume = true}, "#volume=3\nvolume=40\n"},
             Case{"window=640x480\nmuted=no\n", {}, "window=640x480\nmuted=no\n"},
         }) {
        EXPECT_EQ(mergedSettingsText(c.stored, settings, c.changed), c.merged) << c.stored;
    }
    // A window size no longer known takes its line away.
    EXPECT_EQ(mergedSettingsText("window=640x480\nmuted=no\n", Settings{}, {.window = true}), "muted=no\n");
    // All of them changed over the defaults' text: the text of all of them.
    EXPECT_EQ(mergedSettingsText(settingsText({}), settings, {true, true, true, true}), settingsText(settings));
}

TEST(SteppedVolume, MovesInStepsOfTenWithinTheRange) {
    struct Case {
        int percent, steps, expected;
    };
    // From between two steps, the first step goes to the nearest ten that way: 75 goes up to 80,
    // not 85, and down to 70. From a full ten it moves by ten, and the ends hold at 0 and 100.
    for (const Case& c : {Case{100, -1, 90}, Case{100, 1, 100}, Case{0, -1, 0}, Case{0, 1, 10}, Case{75, 1, 80},
                          Case{75, -1, 70}, Case{70, -1, 60}, Case{5, -1, 0}, Case{95, 1, 100}, Case{40, -3, 10}}) {
        EXPECT_EQ(steppedVolume(c.percent, c.steps), c.expected) << c.percent << " " << c.steps;
    }
}

TEST(PressSoundKey, MutesOrStepsTheVolumeAndTurnsTheSoundOn) {
    struct Case {
        Settings before;
        SoundKey key;
        Settings after;
    };
    // Muting leaves the volume alone, so unmuting returns to 70. The volume keys step and unmute
    // together: muted at 70, down gives 60 with the sound on. At 100, up changes nothing.
    for (const Case& c : {Case{{false, 70, false, {}}, SoundKey::mute, {true, 70, false, {}}},
                          Case{{true, 70, false, {}}, SoundKey::mute, {false, 70, false, {}}},
                          Case{{true, 70, false, {}}, SoundKey::volumeDown, {false, 60, false, {}}},
                          Case{{false, 100, false, {}}, SoundKey::volumeUp, {false, 100, false, {}}},
                          Case{{true, 0, false, {}}, SoundKey::volumeUp, {false, 10, false, {}}}}) {
        Settings settings = c.before;
        pressSoundKey(settings, c.key);
        EXPECT_EQ(settings, c.after) << static_cast<int>(c.key) << " from " << c.before.volume;
    }
}

TEST(VolumeText, SaysTheVolumeOrThatTheSoundIsOff) {
    EXPECT_EQ(volumeText({false, 70, false, {}}), "volume 70%");
    // The volume is still 70 here, but is left out of the text while muted.
    EXPECT_EQ(volumeText({true, 70, false, {}}), "som desligado");
}

// The kept settings say volume 40; this run's command line said 90.
TEST(SettingsKeeper, KeepsWhatThePlayerChangesAndNotWhatTheCommandLineGave) {
    // Both lists grow together in the callback, so their last entries belong to the same store
    // call.
    std::vector<Settings> stored;
    std::vector<ChangedSettings> changes;
    const Settings kept{false, 40, false, WindowSize{640, 480}};
    Settings run = kept;
    run.volume = 90;
    run.fullscreen = true;
    SettingsKeeper keeper(kept, run, [&](const Settings& s, const ChangedSettings& changed) {
        stored.push_back(s);
        changes.push_back(changed);
    });
    EXPECT_EQ(keeper.run(), run);

    keeper.change([](Settings& s) { s.muted = true; });
    ASSERT_EQ(stored.size(), 1u);
    // The player's mute is stored over the kept settings, so volume 40 and no full screen go out,
    // not the run's 90 and full screen.
    EXPECT_EQ(stored.back(), (Settings{true, 40, false, WindowSize{640, 480}}));
    EXPECT_TRUE(changes.back().muted);
    EXPECT_FALSE(changes.back().volume || changes.back().fullscreen || changes.back().window);
    EXPECT_TRUE(keeper.run().muted);
    EXPECT_EQ(keeper.run().volume, 90);

    keeper.change([](Settings& s) { s.window = WindowSize{1000, 750}; });
    EXPECT_TRUE(changes.back().window && !changes.back().muted);
    // Once the player changes the volume the command line gave, it is kept: the stored 40 becomes
    // 80.
    keeper.change([](Settings& s) { s.volume = 80; });
    EXPECT_EQ(stored.back(), (Settings{true, 80, false, WindowSize{1000, 750}}));
    EXPECT_TRUE(changes.back().volume && !changes.back().window);

    // Nothing changed, or only back to what is kept: nothing to store.
    keeper.change([](Settings& s) { s.volume = 80; });
    // Full screen goes from on to off in the run, but the kept value was off all along, so the
    // store is not called.
    keeper.change([](Settings& s) {
        s.fullscreen = false;
        s.window = WindowSize{1000, 750};
    });
    // The mute, the window and the volume made one store each; the last two changes added none.
    EXPECT_EQ(stored.size(), 3u);
    EXPECT_EQ(keeper.kept(), stored.back());
}

}  // namespace
}  // namespace quatro
