#include "platform/random/random.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <set>

namespace quatro {
namespace {

std::uint32_t lcgStep(std::uint32_t state) {
    return static_cast<std::uint32_t>((std::uint64_t{state} * 214013 + 2531011) % (1u << 24));
}

// Clock readings as the game takes them: PC timer ticks since midnight.
double clockReading(int tick) {
    return tick / 18.2;
}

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

TEST(Seed, KeepsTheLowByteStepsAndAddsTheFoldedSeed) {
    for (const std::uint32_t start : {0x000000u, 0x123456u, 0xFFFFFFu}) {
        RandomGenerator generator;
        generator.setState(start);
        generator.seed(0.0);  // all bits zero: nothing to add
        EXPECT_EQ(generator.state(), lcgStep(start & 0xFF));

        // 1.0 is 0x3FF0'0000'0000'0000: only the top word is set, and it
        // folds in rotated left by 15 bits, to 0x1FF8.
        generator.setState(start);
        generator.seed(1.0);
        EXPECT_EQ(generator.state(), (lcgStep(start & 0xFF) + 0x1FF8u * 0x43FD00u) % (1u << 24));

        // 2^-1074 has only the lowest bit set, which folds in unrotated.
        generator.setState(start);
        generator.seed(std::ldexp(1.0, -1074));
        EXPECT_EQ(generator.state(), (lcgStep(start & 0xFF) + 0x43FD00u) % (1u << 24));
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

// The computer reseeds, draws r > 0.5 to decide to speak, reseeds with the
// same clock reading and draws one of ten remarks: all ten must be possible.
TEST(Seed, SecondDrawAfterAnEqualReseedReachesTheWholeRange) {
    std::set<int> remarks;
    std::set<int> halves;
    for (int tick = 0; tick < 1573040; tick += 9973) {  // through a whole day
        for (std::uint32_t lowByte = 0; lowByte < 256; ++lowByte) {
            RandomGenerator generator;
            generator.setState(lowByte);
            generator.seed(clockReading(tick));
            if (generator.next() <= 0.5) {
                continue;
            }
            generator.seed(clockReading(tick));
            const double second = generator.next();
            remarks.insert(static_cast<int>(std::floor(second * 10)) + 1);
            halves.insert(second > 0.5);
        }
    }
    EXPECT_EQ(halves.size(), 2u);
    EXPECT_EQ(remarks.size(), 10u);
}

TEST(Seed, DifferentClockReadingsGiveDifferentSequences) {
    // From one state, the first draws after reseeding at a thousand successive
    // ticks, in several hours of the day (the first minute included, where
    // readings share the most bits). The seed keeps sixteen bits, so a few
    // may meet, as few as for random seeds.
    const int readings = 1000;
    for (const int firstTick : {0, 5000, 20000, 100000, 800000, 1500000}) {
        std::set<double> firstDraws;
        for (int tick = firstTick; tick < firstTick + readings; ++tick) {
            RandomGenerator generator;
            generator.seed(clockReading(tick));
            firstDraws.insert(generator.next());
        }
        EXPECT_GE(firstDraws.size(), readings * 98 / 100) << "from tick " << firstTick;
    }

    // Seeds a single bit apart.
    for (const double seed : {1.0, 43200.5, clockReading(1234567), 0.0}) {
        RandomGenerator a;
        RandomGenerator b;
        a.seed(seed);
        b.seed(std::nextafter(seed, 1e9));
        EXPECT_NE(a.next(), b.next()) << seed;
    }
}

}  // namespace
}  // namespace quatro
