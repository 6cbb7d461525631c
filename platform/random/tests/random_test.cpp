#include "platform/random/random.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <set>
#include <utility>
#include <vector>

namespace quatro {
namespace {

std::uint32_t lcgStep(std::uint32_t state) {
    return static_cast<std::uint32_t>((std::uint64_t{state} * 214013 + 2531011) % (1u << 24));
}

// Clock readings as the game takes them: PC timer ticks since midnight.
constexpr double timerTicksPerSecond = 1193182.0 / 65536.0;
double clockReading(int tick) { return tick / timerTicksPerSecond; }

TEST(Random, FollowsTheGeneratorFromTheSameStartingState) {
    RandomGenerator generator;
    std::uint32_t state = RandomGenerator::initialState;
    for (int i = 0; i < 1000; ++i) {
        state = lcgStep(state);
        const double value = generator.next();
        ASSERT_EQ(value, state / 16777216.0) << "draw " << i;
        ASSERT_GE(value, 0.0);
        ASSERT_LT(value, 1.0);
    }
    EXPECT_EQ(RandomGenerator().next(), RandomGenerator().next());  // every run starts alike
}

TEST(Random, StateIsTwentyFourBits) {
    RandomGenerator generator;
    generator.setState(0xFFFFFFFF);
    EXPECT_EQ(generator.state(), 0xFFFFFFu);
    generator.next();
    EXPECT_LT(generator.state(), 1u << 24);
}

TEST(Random, StartsWithThePlatformsStartUpSequence) {
    RandomGenerator generator;
    for (const double expected : {.1213501, .651861, .8688611, .7297624, .798853}) {
        EXPECT_NEAR(generator.next(), expected, 5e-8);  // as the platform prints its singles
    }
}

struct SingleCase {
    double value;
    std::array<std::uint8_t, 4> bytes;
};

TEST(Seed, TakesTheSeedAsThePlatformsSingle) {
    const std::vector<SingleCase> cases{
        {0.0, {0x00, 0x00, 0x00, 0x00}},
        {-0.0, {0x00, 0x00, 0x00, 0x00}},
        {1.0, {0x00, 0x00, 0x00, 0x81}},
        {-1.0, {0x00, 0x00, 0x80, 0x81}},
        {0.5, {0x00, 0x00, 0x00, 0x80}},
        {10.0, {0x00, 0x00, 0x20, 0x84}},
        {43200.5, {0x80, 0xC0, 0x28, 0x90}},
        // Rounded to 24 bits, ties to even: 1 + 2^-24 is a tie and goes down,
        // 1 + 3 * 2^-24 goes up; 2 - 2^-25 carries into the exponent.
        {1.0 + std::ldexp(1.0, -24), {0x00, 0x00, 0x00, 0x81}},
        {1.0 + 3 * std::ldexp(1.0, -24), {0x02, 0x00, 0x00, 0x81}},
        {2.0 - std::ldexp(1.0, -25), {0x00, 0x00, 0x00, 0x82}},
        // The format's smallest and largest magnitudes, and beyond them.
        {std::ldexp(1.0, -128), {0x00, 0x00, 0x00, 0x01}},
        {std::ldexp(1.0, -130), {0x00, 0x00, 0x00, 0x00}},
        {std::ldexp(2.0 - std::ldexp(1.0, -23), 126), {0xFF, 0xFF, 0x7F, 0xFF}},
        {std::ldexp(1.0, 127), {0xFF, 0xFF, 0x7F, 0xFF}},
        {-1e300, {0xFF, 0xFF, 0xFF, 0xFF}},
        {std::numeric_limits<double>::infinity(), {0xFF, 0xFF, 0x7F, 0xFF}},
    };
    for (const SingleCase& c : cases) {
        EXPECT_EQ(binaryFormatSingle(c.value), c.bytes) << c.value;
    }
}

TEST(Seed, FoldsTheSinglesWordsToASignedNumber) {
    const std::vector<std::pair<double, int>> cases{
        {1.0, -32512}, {43200.5, 20648}, {36000.49, 12401}, {36000.55, 12417}, {0.0, 0}};
    for (const auto& [seed, number] : cases) {
        EXPECT_EQ(seedNumber(seed), number) << seed;
    }
}

TEST(Seed, KeepsTheLowByteStepsAndAddsTheNumberTimes0x43FD00) {
    for (const std::uint32_t start : {0x000000u, 0x123456u, 0xFFFFFFu}) {
        for (const auto& [seed, number] : {std::pair{0.0, 0}, {1.0, -32512}, {43200.5, 20648}}) {
            RandomGenerator generator;
            generator.setState(start);
            generator.seed(seed);
            const auto expected = (std::int64_t{lcgStep(start & 0xFF)} + std::int64_t{number} * 0x43FD00) % (1 << 24);
            EXPECT_EQ(generator.state(), static_cast<std::uint32_t>(expected < 0 ? expected + (1 << 24) : expected))
                << "seed " << seed << " from state " << start;
        }
    }
}

TEST(Seed, DependsOnlyOnTheLowByteOfTheState) {
    RandomGenerator a;
    RandomGenerator b;
    a.setState(0x000042);
    b.setState(0xABCD42);
    a.seed(clockReading(500000));
    b.seed(clockReading(500000));
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(a.next(), b.next());
    }
}

TEST(Seed, WithTheSameClockReadingDoesNotRepeatTheDraw) {
    for (std::uint32_t lowByte = 0; lowByte < 256; ++lowByte) {
        RandomGenerator generator;
        generator.setState(lowByte);
        generator.seed(clockReading(654321));
        const double first = generator.next();
        generator.seed(clockReading(654321));
        EXPECT_NE(generator.next(), first) << "low byte " << lowByte;
    }
}

// As the game seeds: the computer reseeds from the clock, draws r > 0.5 to
// decide to speak, reseeds with the same reading and draws one of ten
// remarks; the end of a game seeds from the clock times ten to draw one of
// three remarks, then from the clock to draw a closing tune (r > 0.5 for the
// first). Whatever the state's low byte, all of them must be possible.
TEST(Seed, ReachesEveryRemarkAndBothClosingTunes) {
    std::set<int> remarks;
    std::set<int> endRemarks;
    std::set<bool> tunes;
    for (int tick = 0; tick < 1573040; tick += 9973) {  // through a whole day
        const double clock = clockReading(tick);
        for (std::uint32_t lowByte = 0; lowByte < 256; ++lowByte) {
            RandomGenerator generator;
            generator.setState(lowByte);
            generator.seed(clock);
            if (generator.next() > 0.5) {
                generator.seed(clock);
                remarks.insert(static_cast<int>(std::floor(generator.next() * 10)) + 1);
            }
            generator.setState(lowByte);
            generator.seed(clock * 10);
            endRemarks.insert(static_cast<int>(generator.next() * 3) + 1);
            generator.seed(clock);
            tunes.insert(generator.next() > 0.5);
        }
    }
    EXPECT_EQ(remarks, (std::set<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    EXPECT_EQ(endRemarks, (std::set<int>{1, 2, 3}));
    EXPECT_EQ(tunes, (std::set<bool>{false, true}));
}

TEST(Seed, DifferentClockReadingsGiveDifferentSequences) {
    // From the start-up state, the first draws after reseeding at a thousand
    // successive ticks, seeded as the game seeds (the clock, and the clock
    // times ten), from the start of each hour: all differ. In the first
    // minutes after midnight the readings are small numbers that share more
    // bits, and a few meet.
    const int readings = 1000;
    for (const double factor : {1.0, 10.0}) {
        for (int hour = 0; hour < 24; ++hour) {
            const int firstTick = static_cast<int>(hour * 3600 * timerTicksPerSecond);
            std::set<double> firstDraws;
            for (int tick = firstTick; tick < firstTick + readings; ++tick) {
                RandomGenerator generator;
                generator.seed(clockReading(tick) * factor);
                firstDraws.insert(generator.next());
            }
            const std::size_t distinct = hour == 0 ? readings * 98 / 100 : readings;
            EXPECT_GE(firstDraws.size(), distinct) << "hour " << hour << ", clock times " << factor;
        }
    }

    // Seeds one step of the platform's single precision apart.
    for (const double seed : {1.0, 43200.5, clockReading(1234567), 0.5}) {
        RandomGenerator a;
        RandomGenerator b;
        a.seed(seed);
        b.seed(std::nextafter(static_cast<float>(seed), 1e9f));
        EXPECT_NE(a.next(), b.next()) << seed;
    }
}

}  // namespace
}  // namespace quatro
