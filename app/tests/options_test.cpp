#include "app/options.hpp"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/clock/time_of_day.hpp"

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
    for (const auto& [words, message] :
         {std::pair<std::vector<std::string>, std::string>{{"--speed", "fast"},
                                                           "?speed= needs a number from 0.01 to 1000, or \"max\""},
          {{"--time", "25:00"}, "?time= needs HH:MM:SS"},
          {{"--speaker-filter", "yes"}, "?speaker-filter= is on or off"}}) {
        try {
            read(words);
            ADD_FAILURE() << words[1] << " accepted";
        } catch (const UsageError& error) {
            EXPECT_EQ(std::string(error.what()), message);
        }
    }
}

}  // namespace
}  // namespace quatro
