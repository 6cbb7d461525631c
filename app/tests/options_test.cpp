#include "app/options.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/clock/time_of_day.hpp"
#include "testing/file_bytes.hpp"

namespace quatro {
namespace {

// The window starts its clock here and a recording writes it: the time
// written must read back as the very same number.
TEST(LocalTimeOfDay, IsATimeARecordingWritesExactly) {
    for (int i = 0; i < 1000; ++i) {
        const double now = localTimeOfDay();
        ASSERT_GE(now, 0);
        ASSERT_LT(now, 86400);
        ASSERT_EQ(parseTimeOfDay(formatTimeOfDay(now)), now) << formatTimeOfDay(now);
    }
}

// The page's options: the last of each counts, as on the command line, and
// a mistake names the option as the address writes it.
TEST(PageOptions, TakeTheLastValueAndNameTheAddressesOptions) {
    const auto read = [](const std::vector<std::string>& words) {
        return readPageOptions(readArguments(words, pageOptionSpecs()));
    };
    const PageOptions page = read({"--speed", "2", "--speed", "3", "--time", "10:00:00", "--time", "11:00:00",
                                   "--speaker-filter", "off", "--speaker-filter", "on"});
    EXPECT_EQ(page.speed.factor, 3);
    EXPECT_EQ(page.startTimeOfDay, 11 * 3600);
    EXPECT_TRUE(page.speakerFilter);
    EXPECT_FALSE(read({"--speaker-filter", "off"}).speakerFilter);
    EXPECT_FALSE(read({}).speakerFilter);
    EXPECT_EQ(read({"--join", "http://127.0.0.1:4940/#k2m3n4"}).join, "http://127.0.0.1:4940/#k2m3n4");
    EXPECT_EQ(read({}).join, "");
    for (const auto& [words, message] :
         {std::pair<std::vector<std::string>, std::string>{{"--speed", "fast"},
                                                           "?speed= needs a number from 0.01 to 1000, or \"max\""},
          {{"--time", "25:00"}, "?time= needs HH:MM:SS"},
          {{"--speaker-filter", "yes"}, "?speaker-filter= is on or off"},
          {{"--join", "http://127.0.0.1:4940/#k2", "--speed", "2"},
           "?join= plays the host's game at its time and speed: leave out ?time= and ?speed="},
          {{"--time", "10:00:00", "--join", "http://127.0.0.1:4940/#k2"},
           "?join= plays the host's game at its time and speed: leave out ?time= and ?speed="}}) {
        try {
            read(words);
            ADD_FAILURE() << words[1] << " accepted";
        } catch (const UsageError& error) {
            EXPECT_EQ(std::string(error.what()), message);
        }
    }
}

// The options and the keys are told in --help, in the manual page and on the
// pages of docs/: each option the program takes, and each key of the
// README's table, is in every one of them.
class TheOptionsAndKeysAreTold : public testing::Test {
protected:
    static std::string source(const std::string& file) {
        const std::string text = test_support::fileBytes(std::filesystem::path(QUATRO_SOURCE_DIR) / file);
        EXPECT_FALSE(text.empty()) << file;
        return text;
    }
    // As roff writes it: each "-" as "\-".
    static std::string roff(std::string_view text) {
        std::string written;
        for (const char c : text) written += c == '-' ? std::string("\\-") : std::string(1, c);
        return written;
    }
    // Named as a whole word: "--speed" in "--speed=2", not "--speaker" in "--speaker-filter".
    static bool mentions(const std::string& text, const std::string& name) {
        for (std::size_t at = text.find(name); at != std::string::npos; at = text.find(name, at + 1)) {
            const std::size_t end = at + name.size();
            if (end == text.size() || (!std::islower(static_cast<unsigned char>(text[end])) && text[end] != '-')) {
                return true;
            }
        }
        return false;
    }
    const std::string manual = source("packaging/quatro.6.in");
    const std::string docs = source("docs/playing.md") + source("docs/scripts.md");
};

TEST_F(TheOptionsAndKeysAreTold, EveryOptionInTheHelpTheManualAndTheDocs) {
    const std::string help = programUsage();
    for (const OptionSpec& option : programOptionSpecs()) {
        const std::string name = "--" + std::string(option.name);
        EXPECT_TRUE(mentions(help, name)) << name << " is not in --help";
        EXPECT_TRUE(mentions(manual, roff(name))) << name << " is not in the manual page";
        EXPECT_TRUE(mentions(docs, name)) << name << " is not in docs/playing.md or docs/scripts.md";
    }
    const std::string page = source("docs/page.md");
    for (const OptionSpec& option : pageOptionSpecs()) {
        const std::string name = "?" + std::string(option.name) + "=";
        EXPECT_NE(page.find(name), std::string::npos) << name << " is not in docs/page.md";
    }
}

TEST_F(TheOptionsAndKeysAreTold, EveryKeyOfTheReadmeInTheHelpAndTheManual) {
    const std::string readme = source("README.md");
    const std::size_t table = readme.find("| where | keys |");
    ASSERT_NE(table, std::string::npos) << "the README has no table of keys";
    const std::string keys = readme.substr(table, readme.find("\n\n", table) - table);
    // Its keys: F and a number, Ctrl+ or Alt+ and a word, Esc, Space, Return.
    const auto isKey = [](const std::string& word) {
        const auto isDigit = [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; };
        return (word.size() > 1 && word[0] == 'F' && std::all_of(word.begin() + 1, word.end(), isDigit)) ||
               ((word.starts_with("Ctrl+") || word.starts_with("Alt+")) && word.back() != '+') || word == "Esc" ||
               word == "Space" || word == "Return";
    };
    std::set<std::string> named;
    std::string word;
    for (const char c : keys + ' ') {
        if (std::isalnum(static_cast<unsigned char>(c)) || c == '+') {
            word += c;
        } else {
            if (isKey(word)) named.insert(word);
            word.clear();
        }
    }
    EXPECT_GE(named.size(), 9U) << keys;
    const std::string help = programUsage();
    for (const std::string& name : named) {
        EXPECT_TRUE(mentions(help, name)) << name << " is not in --help";
        EXPECT_TRUE(mentions(manual, roff(name))) << name << " is not in the manual page";
    }
}

}  // namespace
}  // namespace quatro
