/*
 * Runs small games from scripts, with no window, and checks the status, text, messages, PNG
 * pictures and WAV sound that result. The first tests turn script text into commands with
 * parseScript and back with scriptLine and timeLine, which pins down the syntax. The later ones
 * hand runHeadless a script and a game written as a function on Machine: the script types keys and
 * lets program time pass while the game reads and draws, and its end also stops a game that loops
 * for ever. Status 0 means a completed run, 1 a failure in a check, the game or an output file, 2
 * a bad script.
 */
#include "platform/headless/headless_backend.hpp"
#include "testing/case_name.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/clock/pace.hpp"
#include "platform/clock/time_of_day.hpp"
#include "platform/display/palette.hpp"
#include "platform/display/picture_file.hpp"
#include "platform/keyboard/keyboard.hpp"
#include "platform/script/script.hpp"
#include "platform/speaker/square_wave.hpp"
#include "testing/file_bytes.hpp"
#include "testing/png_reading.hpp"
#include "testing/temporary_directory.hpp"

namespace quatro {
namespace {

// One script line and the keys it must type, one string for each key.
struct KeysCase {
    std::string line;
    std::vector<std::string> keys;
};

class ScriptKeys : public ::testing::TestWithParam<KeysCase> {};

TEST_P(ScriptKeys, GiveTheKeysTheKeyboardHolds) {
    const auto commands = parseScript(GetParam().line).commands;
    // An ASSERT, because the lines below index the first command and must not run on an empty
    // list.
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(commands[0].kind, ScriptCommand::Kind::keys);
    EXPECT_EQ(commands[0].keys, GetParam().keys);
}

// In "{{x}" the doubled brace stands for one "{", while the closing brace needs no doubling, so
// three keys come out. In the last case the "\r" is a line end and types nothing; a Return key has
// to be written {Return}.
INSTANTIATE_TEST_SUITE_P(Lines, ScriptKeys,
                         ::testing::Values(KeysCase{"keys ab", {"a", "b"}}, KeysCase{"keys a b", {"a", " ", "b"}},
                                           KeysCase{"keys {Return}{Esc}{Backspace}{Space}{Tab}",
                                                    {"\r", "\x1b", "\b", " ", "\t"}},
                                           KeysCase{"keys {Up}{Down}{Left}{Right}{Home}{End}",
                                                    {key::extended(72), key::extended(80), key::extended(75),
                                                     key::extended(77), key::extended(71), key::extended(79)}},
                                           KeysCase{"keys {F1}{F10}", {key::extended(59), key::extended(68)}},
                                           KeysCase{"keys {{x}", {"{", "x", "}"}},
                                           KeysCase{"keys \xC3\xA7", {"\x87"}},  // ç, one key in code page 860
                                           KeysCase{"keys 1\r", {"1"}}),
                         test_support::NameBy<&KeysCase::line>{});

// What the window's recordings write reads back as what was written.
TEST(ScriptLine, WritesKeysTheReaderReadsBack) {
    // Covers each way a key is written: plain characters, the brace that must be doubled, named
    // control keys, named extended keys (f1 + 9 is F10), and bytes above 127, which are code page
    // 860 here but UTF-8 in the script.
    const std::vector<std::string> keys{
        "a",    "{", "}",   " ", "\r", "\x1b", "\b", "\t", key::extended(key::up), key::extended(key::f1 + 9),
        "\x87", "#", "\xFF"};
    ScriptCommand command;
    command.kind = ScriptCommand::Kind::keys;
    command.keys = keys;
    const std::string line = scriptLine(command);
    // A space becomes {Space}, since a bare blank at the end of a line is dropped on reading. Byte
    // 0xFF is the no-break space in code page 860, so it comes out as C2 A0.
    EXPECT_EQ(line, "keys a{{}{Space}{Return}{Esc}{Backspace}{Tab}{Up}{F10}\xC3\xA7#\xC2\xA0");
    const auto commands = parseScript(line).commands;
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(commands[0].keys, keys);
}

TEST(ScriptLine, WritesWaitsToTheNanosecond) {
    // Durations are whole nanoseconds, so 12345'678901234 has its digit separator just where the
    // decimal point falls. Trailing zeros are left off: 1500 ms is "1.5", not "1.500000000".
    struct Case {
        ProgramTime duration;
        std::string line;
    };
    for (const Case& c :
         {Case{0, "wait 0"}, Case{1, "wait 0.000000001"}, Case{milliseconds(1500), "wait 1.5"},
          Case{12345'678901234, "wait 12345.678901234"}, Case{86400 * nanosecondsPerSecond, "wait 86400"}}) {
        ScriptCommand command;
        command.kind = ScriptCommand::Kind::wait;
        command.duration = c.duration;
        EXPECT_EQ(scriptLine(command), c.line);
        EXPECT_EQ(parseScript(c.line).commands.at(0).duration, c.duration) << c.line;
    }
    // The fixed seed repeats the same waits on each run, so a failure can be reproduced. Near
    // 86400 neighbouring doubles lie about 1.5e-11 s apart, so even seconds held in a double keep
    // single nanoseconds distinct.
    std::mt19937_64 random(10);
    std::uniform_int_distribution<ProgramTime> anyWait(0, 86400 * nanosecondsPerSecond);
    for (int i = 0; i < 100000; ++i) {
        ScriptCommand command;
        command.kind = ScriptCommand::Kind::wait;
        command.duration = anyWait(random);
        // ASSERT stops at the first mismatch instead of printing up to 100000 of them.
        ASSERT_EQ(parseScript(scriptLine(command)).commands.at(0).duration, command.duration) << scriptLine(command);
    }
}

TEST(ScriptLine, WritesShotsTextAndTheStartTime) {
    ScriptCommand shot;
    shot.kind = ScriptCommand::Kind::shot;
    shot.file = "quatro-0001.png";
    EXPECT_EQ(scriptLine(shot), "shot quatro-0001.png");
    // A command with nothing set is a text command, so its kind need not be given.
    EXPECT_EQ(scriptLine(ScriptCommand{}), "text");
    // 51,123,456,789 ns after midnight is 51.123456789 s. The time line adds no command;
    // parseScript returns it as startTimeOfDay, and the comparison is exact, so the nine decimals
    // must read back as the very same double.
    const double start = timeOfDaySeconds(51'123'456'789);
    EXPECT_EQ(timeLine(start), "time 00:00:51.123456789");
    EXPECT_EQ(parseScript(timeLine(start)).startTimeOfDay, start);
}

TEST(ScriptLine, WritesTapsAndPressesTheReaderReadsBack) {
    // 639 and 199 are the largest coordinates a tap accepts, as the bad lines further down show
    // for 640 and 200.
    for (const std::string line : {"tap 0 0", "tap 639 199", "tap 17 3", "press ENTER", "press 1"}) {
        const auto commands = parseScript(line).commands;
        ASSERT_EQ(commands.size(), 1u);
        EXPECT_EQ(scriptLine(commands[0]), line);
    }
    // The round trip above would still pass if reading and writing both swapped x and y, so the
    // fields are checked on their own.
    const ScriptCommand tap = parseScript("tap 12 34").commands.at(0);
    EXPECT_EQ(tap.kind, ScriptCommand::Kind::tap);
    EXPECT_EQ(tap.x, 12);
    EXPECT_EQ(tap.y, 34);
    const ScriptCommand press = parseScript("press ESPACO").commands.at(0);
    EXPECT_EQ(press.kind, ScriptCommand::Kind::press);
    EXPECT_EQ(press.label, "ESPACO");
}

TEST(ScriptLine, RefusesWhatNoLineCanHold) {
    ScriptCommand keys;
    keys.kind = ScriptCommand::Kind::keys;
    // An extended key with no written form, a newline, which would end the line, and two
    // characters in one string, which would read back as two keys.
    for (const std::string& key : {key::extended(87), std::string("\n"), std::string("ab")}) {
        keys.keys = {key};
        EXPECT_THROW(scriptLine(keys), std::invalid_argument);
    }
    ScriptCommand wait;
    wait.kind = ScriptCommand::Kind::wait;
    // One nanosecond over the longest wait; 86400 s itself is accepted above.
    wait.duration = 86400 * nanosecondsPerSecond + 1;
    EXPECT_THROW(scriptLine(wait), std::invalid_argument);
}

// A line that must be refused, and a piece of the message that must explain why.
struct BadLine {
    std::string line;
    std::string complaint;
};

class BadScript : public ::testing::TestWithParam<BadLine> {};

TEST_P(BadScript, EndsWithStatus2NamingTheLineBeforeAnythingRuns) {
    const std::string script = "# a good start\n\nkeys 1\n" + GetParam().line + "\nwait 1\n";
    std::ostringstream out;
    std::ostringstream err;
    bool ran = false;
    const int status = runHeadless(
        {}, script, [&](Machine&) { ran = true; }, out, err);
    EXPECT_EQ(status, 2);
    // The whole script is parsed before the game starts, so the good line ahead of the bad one has
    // no effect either.
    EXPECT_FALSE(ran);
    EXPECT_NE(err.str().find("line 4"), std::string::npos) << err.str();
    EXPECT_NE(err.str().find(GetParam().complaint), std::string::npos) << err.str();
    EXPECT_EQ(out.str(), "");
}

// "time 10:00:00" is well formed and fails only because it stands after a keys command. The string
// holding a NUL is built with its length, 12, because a plain literal would end at the NUL and
// leave "shot a", a valid line.
INSTANTIATE_TEST_SUITE_P(
    Lines, BadScript,
    ::testing::Values(BadLine{"jump 3", "unknown command"}, BadLine{"wait", "seconds"}, BadLine{"wait -1", "seconds"},
                      BadLine{"wait 2x", "seconds"}, BadLine{"wait nan", "seconds"}, BadLine{"wait 1e10", "seconds"},
                      BadLine{"keys {Enter}", "{Enter}"}, BadLine{"keys {Return", "{{"}, BadLine{"keys", "no keys"},
                      BadLine{"keys \xE2\x82\xAC", "cannot be typed"},  // €
                      BadLine{"keys \xFF", "cannot be typed"}, BadLine{"shot", "file name"},
                      BadLine{"text now", "text"}, BadLine{"time 25:00:00", "HH:MM:SS"}, BadLine{"tap", "X from 0"},
                      BadLine{"tap 10", "X from 0"}, BadLine{"tap 640 0", "639"}, BadLine{"tap 0 200", "199"},
                      BadLine{"tap -1 0", "X from 0"}, BadLine{"tap 1.5 2", "X from 0"},
                      BadLine{"tap 1 2 3", "X from 0"}, BadLine{"tap x 2", "X from 0"}, BadLine{"press", "label"},
                      BadLine{"time 10:00:00", "before the other commands"},
                      BadLine{std::string("shot a\0b.png", 12), "a\\x00b.png"},
                      BadLine{"shot a\x1b[2J.png", "without control characters"}),
    test_support::NameBy<&BadLine::line>{});

using quatro::test_support::fileBytes;
using quatro::test_support::readPng;

// Lines as editors write them: with blanks at the end, CRLF line ends, and a
// UTF-8 byte-order mark at the start of the file. A blank that ends a keys
// line is dropped too: {Space} types one there.
TEST(ScriptLines, ReadTheSameWithTrailingBlanksCrlfAndAByteOrderMark) {
    const std::string plain = "keys ab\nwait 1.5\ntext\nshot a.png\n";
    for (const std::string& variant :
         {std::string("keys ab \nwait 1.5 \ntext\t\nshot a.png  \n"),
          std::string("keys ab\r\nwait 1.5\r\ntext\r\nshot a.png\r\n"),
          std::string("keys ab \t\r\nwait 1.5 \r\ntext \r\nshot a.png \r\n"), "\xEF\xBB\xBF" + plain}) {
        SCOPED_TRACE(variant);
        const auto expected = parseScript(plain).commands;
        const auto commands = parseScript(variant).commands;
        ASSERT_EQ(commands.size(), expected.size());
        // Fields that a command does not use are compared too, so they must keep the same defaults
        // however the line was written.
        for (std::size_t i = 0; i < commands.size(); ++i) {
            EXPECT_EQ(commands[i].kind, expected[i].kind) << i;
            EXPECT_EQ(commands[i].keys, expected[i].keys) << i;
            EXPECT_EQ(commands[i].duration, expected[i].duration) << i;
            EXPECT_EQ(commands[i].file, expected[i].file) << i;
        }
    }
}

// A wait too short for a double to tell from nothing is nothing.
TEST(ScriptLines, ReadAWaitTooShortToTellFromNothingAsNothing) {
    // 1e-400 is below the smallest double. The second is 1e-310, which a double can hold only with
    // reduced precision; both come to 0 ns rather than to an error.
    const auto commands = parseScript("wait 1e-400\nwait 0.0000000001e-300\n").commands;
    ASSERT_EQ(commands.size(), 2u);
    EXPECT_EQ(commands[0].duration, 0);
    EXPECT_EQ(commands[1].duration, 0);
}

// The program clock holds about 292 years of nanoseconds; a script's waits
// may add up to half of that, leaving the game room to run past the last.
TEST(ScriptLines, WaitsAddUpToAtMostHalfWhatTheClockHolds) {
    std::string script;
    for (int day = 1; day <= 53375; ++day) script += "wait 86400\n";
    EXPECT_EQ(parseScript(script).commands.size(), 53375u);
    script += "wait 86400\n";
    // Caught by hand because EXPECT_THROW checks the type but not the message.
    try {
        parseScript(script);
        FAIL() << "accepted";
    } catch (const ScriptError& error) {
        EXPECT_NE(std::string(error.what()).find("line 53376"), std::string::npos) << error.what();
        EXPECT_NE(std::string(error.what()).find("add up"), std::string::npos) << error.what();
    }
}

// A bad word is shown cut to a readable length, with bytes that are not
// text (NUL among them) written out, in one line.
TEST(ScriptLines, MessagesShowABadWordReadably) {
    struct Case {
        std::string line;
        std::string shown;
    };
    // The cut comes at 24 characters as shown: 23 a's and one ç fit, and so do six written-out
    // bytes of four characters each. C2 85 is valid UTF-8 but encodes a control character, so it
    // is written out as well. Only the first byte-order mark is skipped; the second becomes part
    // of the word.
    const std::vector<Case> cases{
        {std::string(1000000, 'x'), "\"xxxxxxxxxxxxxxxxxxxxxxxx...\""},
        {"keys {" + std::string(1000000, 'y') + "}", "{yyyyyyyyyyyyyyyyyyyyyyyy...}"},
        {std::string("ke\0ys ab", 8), "\"ke\\x00ys\""},
        {std::string("keys {Re\0turn}", 15), "{Re\\x00turn}"},
        {"jump\x1b[2J", "\"jump\\x1b[2J\""},
        // Cut between characters, not inside one; bytes that are no UTF-8 written out.
        {std::string(23, 'a') + "\xC3\xA7\xC3\xA7", "\"" + std::string(23, 'a') + "\xC3\xA7...\""},
        {std::string(1000, '\x84'), "unknown command \"\\x84\\x84\\x84\\x84\\x84\\x84...\""},
        {"\xC3(\xC2\x85", "unknown command \"\\xc3(\\xc2\\x85\""},
        // A second byte-order mark, which shows as nothing.
        {"\xEF\xBB\xBF\xEF\xBB\xBFwait 1", "unknown command \"\\xef\\xbb\\xbfwait\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        std::ostringstream out;
        std::ostringstream err;
        EXPECT_EQ(runHeadless(
                      {}, c.line + "\n", [](Machine&) {}, out, err),
                  2);
        const std::string message = err.str();
        // This also rules out an empty message, for which the one-line check below would hold:
        // npos equals a size of 0 minus 1.
        EXPECT_NE(message.find(c.shown), std::string::npos) << message;
        EXPECT_LT(message.size(), 100u) << message;
        EXPECT_EQ(message.find('\n'), message.size() - 1) << "one line";
    }
}

// Echoes typed keys as text until Return, then marks three pixels and waits
// for keys for ever, playing a note for each; the script ends the run.
void echoGame(Machine& m, int mode) {
    m.setScreenMode(mode);
    // Return is tested before printing, so it ends the echo without reaching the screen.
    for (std::string key = m.waitKey(); key != "\r"; key = m.waitKey()) m.printText(key, false);
    for (int colour = 1; colour <= 3; ++colour)
        m.display().putPixel(99 + colour, 100, static_cast<std::uint8_t>(colour));
    // The loop has no exit of its own, so the run can end only from inside one of these Machine
    // calls.
    for (;;) {
        m.waitKey();
        m.playMusic("MBT200L8CEG");
    }
}

// GoogleTest builds a new fixture for each test, so the directory starts empty and the streams
// start clear.
class HeadlessRun : public ::testing::Test {
protected:
    // Plays echoGame in the given screen mode and returns the status. Both streams are emptied
    // first, so a test may call it repeatedly and see only the last run's output; tests that call
    // runHeadless themselves get no such clearing.
    int run(const std::string& script, int mode, const HeadlessOptions& options = {}) {
        out.str("");
        err.str("");
        return runHeadless(
            options, script, [mode](Machine& m) { echoGame(m, mode); }, out, err);
    }

    quatro::test_support::TemporaryDirectory directory;
    std::ostringstream out;
    std::ostringstream err;
};

TEST_F(HeadlessRun, TypesWaitsPrintsTheTextGridAndTakesAShot) {
    const auto shot = directory / "screen.png";
    // The wait gives the game time to echo the keys and draw its pixels before the text and the
    // picture are taken.
    ASSERT_EQ(run("keys AB\xC3\xA7{Return}\nwait 1\ntext\nshot " + shot.string() + "\n", 1), 0) << err.str();

    // The three pixels lie in cell (13, 13), which then shows no character.
    std::string expected = "--- screen\nAB\xC3\xA7" + std::string(37, ' ') + "\n";
    // Cells are 8 pixels square, and 100 / 8 = 12 both across and down, which is column 13 and row
    // 13 counted from 1. A cell whose pixels match no character prints as "#", so the row is 12
    // blanks, "#" and 27 blanks, 40 in all.
    for (int row = 2; row <= 25; ++row) {
        expected += row == 13 ? std::string(12, ' ') + "#" + std::string(27, ' ') + "\n" : std::string(40, ' ') + "\n";
    }
    EXPECT_EQ(out.str(), expected);

    const auto png = readPng(shot);
    EXPECT_EQ(png.width, 320);
    EXPECT_EQ(png.height, 200);
    ASSERT_EQ(png.rgba.size(), 320u * 200u * 4u);
    // x = 99 was never drawn and shows the background; the next three are light cyan, light
    // magenta and white.
    EXPECT_EQ(png.at(99, 100), (Rgb{0x00, 0x00, 0x00}));
    EXPECT_EQ(png.at(100, 100), (Rgb{0x55, 0xFF, 0xFF}));
    EXPECT_EQ(png.at(101, 100), (Rgb{0xFF, 0x55, 0xFF}));
    EXPECT_EQ(png.at(102, 100), (Rgb{0xFF, 0xFF, 0xFF}));
}

// Offers "a" beside the picture and a tap on its left half that types "b"
// and "c", then prints each key it reads.
void offeringGame(Machine& m) {
    Targets targets;
    targets.keys = {{"A", "a"}};
    // The area holds x from 0 to 159 and y from 0 to 199; the edges at 160 and 200 are outside it.
    targets.areas = {{{0, 0, 160, 200}, {"b", "c"}}};
    for (;;) {
        m.setTargets(targets);
        m.printText(m.waitKey(), false);
    }
}

TEST_F(HeadlessRun, TapsAndPressesTypeWhatTheScreenOffersThere) {
    // The tap at 159,199 is just inside the area and types "b" and "c"; the one at 160,0 is just
    // outside. "press B" and "press a" match no label, since the label is "A" and case counts;
    // "press A" types "a".
    const std::string script =
        "wait 1\ntap 159 199\nwait 1\ntap 160 0\npress B\npress a\nwait 1\npress A\ntap 0 0\nwait 1\ntext\n";
    ASSERT_EQ(runHeadless({}, script, offeringGame, out, err), 0) << err.str();
    // The tap after the press found its key still waiting, and typed nothing.
    EXPECT_EQ(out.str().substr(0, 15), "--- screen\nbca ");
}

TEST_F(HeadlessRun, ShowsTheWideModeAtItsOwnSize) {
    const auto shot = directory / "wide.png";
    ASSERT_EQ(run("keys x{Return}\nwait 1\ntext\nshot " + shot.string() + "\n", 2), 0) << err.str();
    std::istringstream lines(out.str());
    std::string line;
    std::getline(lines, line);
    EXPECT_EQ(line, "--- screen");
    int rows = 0;
    while (std::getline(lines, line)) {
        ++rows;
        // size() counts bytes, which equals columns here because the screen holds only "x", blanks
        // and the "#" of the drawn cell, each one byte in UTF-8.
        EXPECT_EQ(line.size(), 80u);
    }
    EXPECT_EQ(rows, 25);
    const auto png = readPng(shot);
    EXPECT_EQ(png.width, 640);
    // Colours keep the mode's one bit: 1 and 3 show white, 2 black.
    EXPECT_EQ(png.at(100, 100), (Rgb{0xFF, 0xFF, 0xFF}));
    // Colour 2 is binary 10, so its low bit is 0 and the pixel is black; 1 and 3 have that bit
    // set.
    EXPECT_EQ(png.at(101, 100), (Rgb{0x00, 0x00, 0x00}));
    EXPECT_EQ(png.at(102, 100), (Rgb{0xFF, 0xFF, 0xFF}));
}

TEST_F(HeadlessRun, SameScriptGivesByteIdenticalTextPictureAndSound) {
    // Return ends the echo, and each of the keys 1, 2 and 3 then starts music, so the sound file
    // has notes to compare.
    const std::string script =
        "keys hi{Return}\nwait 0.5\nkeys 123\nwait 2\ntext\nshot " + (directory / "shot.png").string() + "\n";
    HeadlessOptions options;
    options.audioFile = directory / "sound.wav";
    std::vector<std::string> texts;
    std::vector<std::string> pictures;
    std::vector<std::string> sounds;
    for (int round = 0; round < 2; ++round) {
        ASSERT_EQ(run(script, 1, options), 0) << err.str();
        texts.push_back(out.str());
        pictures.push_back(fileBytes(directory / "shot.png"));
        sounds.push_back(fileBytes(directory / "sound.wav"));
        // Removed so that the second round has to write its own files; leftovers from the first
        // would make the comparison pass by themselves.
        std::filesystem::remove(directory / "shot.png");
        std::filesystem::remove(directory / "sound.wav");
    }
    EXPECT_EQ(texts[0], texts[1]);
    EXPECT_EQ(pictures[0], pictures[1]);
    EXPECT_EQ(sounds[0], sounds[1]);
    // 2.5 s of 16-bit samples, and the notes are in them.
    EXPECT_GT(sounds[0].size(), 200000u);
    EXPECT_NE(sounds[0].find_first_not_of('\0', 44), std::string::npos);
}

TEST(ScriptTime, SetsTheStartTimeUnlessTheCommandLineGaveOne) {
    struct Case {
        bool fixed;
        double expected;
    };
    // The option says 3600, one in the morning, and the script says 10:00:00, which is 36000 s.
    // With startTimeFixed the option wins.
    for (const Case c : {Case{false, 36000}, Case{true, 3600}}) {
        HeadlessOptions options;
        options.machine.startTimeOfDay = 3600;
        options.startTimeFixed = c.fixed;
        // No clock shows -1, so a game that never ran would fail the check below.
        double seen = -1;
        std::ostringstream out;
        std::ostringstream err;
        const int status = runHeadless(
            options, "# a session\ntime 10:00:00\nwait 1\n", [&](Machine& m) { seen = m.clockSeconds(); }, out, err);
        EXPECT_EQ(status, 0) << err.str();
        EXPECT_NEAR(seen, c.expected, 0.06) << c.fixed;  // the clock counts in timer ticks
    }
}

// Each wait ends at the previous one's end plus its length, so a command runs
// at the sum of the waits before it, reached within the one operation that
// passes it, however many waits there are.
TEST_F(HeadlessRun, WaitsEndAtTheSumOfTheWaitsBeforeThem) {
    std::string script;
    // A hundred waits of 0.1 s put the key at 10 s. If each wait were counted from the operation
    // that noticed the previous one's end, 70 ms operations would stretch every wait to 0.14 s and
    // the key would come at 14 s.
    for (int i = 0; i < 100; ++i) script += "wait 0.1\n";
    script += "keys x\nwait 1\n";
    for (const int counts : {3, 90, 280}) {  // operations of 0.75, 22.5 and 70 ms
        SCOPED_TRACE(counts);
        const ProgramTime operation = cost::pauseCount * counts;
        ProgramTime typedAt = -1;
        const auto game = [&](Machine& m) {
            while (m.keyboard().empty()) m.pauseCount(counts);
            typedAt = m.now();
            // Goes on spending program time, so that the script's last wait can pass and end the
            // run.
            for (;;) m.pauseCount(counts);
        };
        EXPECT_EQ(runHeadless({}, script, game, out, err), 0) << err.str();
        // Pauses of 70 ms counted from zero first pass 10 s at 143 * 70 ms = 10.01 s, inside the
        // limit of 10.07 s.
        EXPECT_GE(typedAt, fromSeconds(10.0));
        EXPECT_LT(typedAt, fromSeconds(10.0) + operation);
    }
}

TEST_F(HeadlessRun, APictureFarLargerThanASavedScreenEndsTheRunNamingIt) {
    const auto big = directory / "BIGPICTURE";
    const std::vector<std::uint8_t> screen = encodePicture(Display());
    // The stream is a temporary, closed at the end of this statement, so the bytes are in the file
    // before it is resized below.
    std::ofstream(big, std::ios::binary)
        .write(reinterpret_cast<const char*>(screen.data()), static_cast<std::streamsize>(screen.size()));
    // The file begins as a valid saved screen, so only its size can be the reason for refusing it.
    std::filesystem::resize_file(big, std::uintmax_t{1} << 30);  // a saved screen, then 1 GiB of nothing
    HeadlessOptions options;
    options.machine.pictureDirectories = {directory.path()};
    bool loaded = false;
    const auto game = [&](Machine& m) {
        m.loadScreenImage("BIGPICTURE");
        loaded = true;
    };
    // Status 1, not 2: the script is good and the game failed while running.
    EXPECT_EQ(runHeadless(options, "wait 1\n", game, out, err), 1);
    EXPECT_FALSE(loaded);
    EXPECT_NE(err.str().find(big.string() + ": too large"), std::string::npos) << err.str();
    EXPECT_EQ(err.str().find('\n'), err.str().size() - 1) << "one line";
}

TEST_F(HeadlessRun, TheGameEndingItselfEndsTheRunAndTheRestShowsTheFinalScreen) {
    std::ostringstream output;
    std::ostringstream errors;
    // The game returns after one key, long before the five seconds are over. The commands left are
    // still carried out, and text prints the screen as the game left it.
    const int status = runHeadless(
        {}, "keys q\nwait 5\ntext\n",
        [](Machine& m) {
            m.setScreenMode(1);
            m.printText(m.waitKey(), true);
        },
        output, errors);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(output.str().substr(0, 12), "--- screen\nq");
}

// Five minutes of music: by their end the speaker has forgotten the first,
// with or without a sound file, which has them all.
TEST_F(HeadlessRun, TheSpeakerForgetsWhatHasPlayed) {
    for (const bool recorded : {false, true}) {
        SCOPED_TRACE(recorded ? "recorded" : "not recorded");
        HeadlessOptions options;
        if (recorded) options.audioFile = directory / "minutes.wav";
        bool checked = false;
        // Tells whether any tone falls between the two times, given in seconds; spans of 0 Hz are
        // silence and do not count.
        const auto sounds = [](const Speaker& speaker, double from, double to) {
            for (const ToneSpan& span : speaker.spans(fromSeconds(from), fromSeconds(to)))
                if (span.frequencyHz > 0) return true;
            return false;
        };
        const auto game = [&](Machine& m) {
            for (;;) {
                m.playMusic("MBT120L4MLCDEFGAB");  // waits for room in the queue
                // Late enough for the first minute to be dropped, and still before the script ends
                // at 300 s. The check is made once, at the first call that returns after that
                // point.
                if (!checked && m.now() >= fromSeconds(250)) {
                    EXPECT_FALSE(sounds(m.speaker(), 0, 60)) << "the first minute is forgotten";
                    EXPECT_TRUE(sounds(m.speaker(), toSeconds(m.now()), toSeconds(m.now()) + 1)) << "the rest plays on";
                    checked = true;
                }
            }
        };
        ASSERT_EQ(runHeadless(options, "wait 300\n", game, out, err), 0) << err.str();
        // Without this, a game that never got to 250 s would skip both checks and still pass.
        EXPECT_TRUE(checked);
        if (recorded) {
            const std::string wav = fileBytes(options.audioFile);
            // 300 s * 44100 samples * 2 bytes = 26,460,000 bytes of samples after the 44-byte
            // header.
            ASSERT_EQ(wav.size(), 44u + 2u * 300u * 44100u);
            EXPECT_EQ(test_support::littleEndian(wav, 40, 4), 2u * 300u * 44100u);
            // A note sounds at the start and at the end.
            EXPECT_NE(wav.find_first_not_of('\0', 44), std::string::npos);
            // The last 44100 bytes are 22050 samples, the final half second.
            EXPECT_NE(wav.substr(wav.size() - 44100).find_first_not_of('\0'), std::string::npos);
        }
    }
}

TEST_F(HeadlessRun, ASoundAskedForWhereTheRecordingHasGotToIsRecordedWhole) {
    // The menu's tone, asked for at a wait: the recording has read the
    // schedule no further than the present, so the tone sounds from its
    // first sample, as a render of the whole schedule has it.
    Speaker speaker;
    const std::filesystem::path file = directory / "tone.wav";
    const ProgramTime now = milliseconds(300);
    const ProgramTime end = milliseconds(400);
    {
        SoundRecording recording(file, end);
        // The order matters: the recording is brought up to 300 ms first, and only then is a tone
        // scheduled to start at that same moment. A recording that had read past 300 ms would have
        // written silence over the tone's start.
        recording.record(speaker, now);
        speaker.playTone(1800, 1, now);
        recording.finish(speaker, end);
    }
    // Multiplied before dividing, since 400 ms in whole seconds would be 0; the result is 17640
    // samples at 44100 a second.
    std::vector<std::int16_t> whole(static_cast<std::size_t>(end * SoundRecording::sampleRate / nanosecondsPerSecond));
    SquareWave(SoundRecording::sampleRate).render(speaker, whole);
    const std::string wav = fileBytes(file);
    ASSERT_EQ(wav.size(), 44 + 2 * whole.size());
    std::vector<std::int16_t> recorded(whole.size());
    for (std::size_t i = 0; i < recorded.size(); ++i) {
        // littleEndian gives an unsigned number; the cast brings back the sign, so 0xFFFF becomes
        // -1.
        recorded[i] = static_cast<std::int16_t>(test_support::littleEndian(wav, 44 + 2 * i, 2));
    }
    EXPECT_EQ(recorded, whole);
}

TEST_F(HeadlessRun, TheSpeakerFilterTakesTheBassOffTheSoundFile) {
    // Octave 0's C, 33 Hz, far below the small speaker's resonance.
    const auto loudness = [&](bool speakerFilter) {
        HeadlessOptions options;
        options.audioFile = directory / "low.wav";
        options.speakerFilter = speakerFilter;
        const auto game = [](Machine& m) {
            // A whole note at 60 beats a minute lasts 4 s, longer than the 2 s run, so the note
            // sounds to the end of the file.
            m.playMusic("MBT60L1O0C");
            for (;;) m.waitKey();
        };
        EXPECT_EQ(runHeadless(options, "wait 2\n", game, out, err), 0) << err.str();
        const std::string wav = fileBytes(options.audioFile);
        double power = 0;
        for (std::size_t at = 44; at + 1 < wav.size(); at += 2) {
            const auto sample = static_cast<std::int16_t>(test_support::littleEndian(wav, at, 2));
            power += static_cast<double>(sample) * sample;
        }
        // Total power in decibels. Both files are equally long, so the difference is one of level
        // alone; 6 dB less is about a quarter of the power.
        return 10 * std::log10(power);
    };
    // Only the square wave's upper harmonics come through.
    EXPECT_LT(loudness(true), loudness(false) - 6);
}

// What can stop the game before it starts is checked before any file is
// opened: nothing is written, and what was there stays.
TEST_F(HeadlessRun, AFailedCheckOpensNoFile) {
    std::ofstream(directory / "old.wav", std::ios::binary) << "precious";
    HeadlessOptions options;
    options.audioFile = directory / "old.wav";
    options.check = [](Machine&) { throw PictureError("ECRAN2: too short"); };
    bool ran = false;
    // The shot comes before any wait, so it would be taken at once if the run got as far as its
    // commands.
    const std::string script = "shot " + (directory / "first.png").string() + "\nwait 1\n";
    EXPECT_EQ(runHeadless(
                  options, script, [&](Machine&) { ran = true; }, out, err),
              1);
    EXPECT_FALSE(ran);
    EXPECT_EQ(err.str(), "quatro: ECRAN2: too short\n");
    EXPECT_EQ(fileBytes(directory / "old.wav"), "precious");
    // Only old.wav is there: no picture, and no half-written sound file under another name.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(directory.path()), {}), 1);
}

TEST_F(HeadlessRun, AFileThatCannotBeWrittenEndsTheRunWithItsMessage) {
    const auto missing = directory / "missing";
    struct Case {
        std::string script;
        std::filesystem::path audioFile;
        std::string complaint;
    };
    // An empty audioFile records no sound. A day of sound is 86400 * 44100 * 2 = 7,620,480,000
    // bytes, beyond the 4,294,967,295 that a 32-bit size can give.
    const std::vector<Case> cases{
        {"keys {Return}\nwait 1\nshot " + (missing / "x.png").string() + "\n", {}, "x.png"},
        {"keys {Return}\nwait 1\n", missing / "x.wav", "x.wav"},
        // A day of sound is more than a WAV file can hold.
        {"keys {Return}\nwait 86400\n", directory / "long.wav", "too long"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        HeadlessOptions options;
        options.audioFile = c.audioFile;
        EXPECT_EQ(run(c.script, 1, options), 1);
        EXPECT_NE(err.str().find(c.complaint), std::string::npos) << err.str();
    }
    // A recording that fails part way leaves nothing under its final name.
    EXPECT_FALSE(std::filesystem::exists(directory / "long.wav"));
}

}  // namespace
}  // namespace quatro
