#include "platform/numbers/single_precision.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace quatro {
namespace {

// The generator's fraction for a state: state / 2^24, a single exactly.
double fractionOf(int state) { return state / 16777216.0; }

// Clock readings as the game takes them: PC timer ticks since midnight.
double clockReading(int tick) { return tick / (1193182.0 / 65536.0); }

struct PickCase {
    int state;
    int count;
    int pick;   // as the platform draws it
    int exact;  // floor of the exact product
};

// The three states of the generator that the single rounding moves onto the
// next choice, and their neighbours, which it leaves alone.
TEST(RandomPick, RoundsTheProductToASingleBeforeDroppingItsFraction) {
    const PickCase cases[] = {
        {13981013, 6, 5, 4},  {13981012, 6, 4, 4},  {13981014, 6, 5, 5},  {11744051, 10, 7, 6},
        {11744050, 10, 6, 6}, {15099494, 10, 9, 8}, {15099493, 10, 8, 8}, {15099495, 10, 9, 9},
        {0, 7, 0, 0},         {16777215, 7, 6, 6},  {16777215, 2, 1, 1},  {8388608, 3, 1, 1},
    };
    for (const PickCase& c : cases) {
        const double fraction = fractionOf(c.state);
        EXPECT_EQ(static_cast<int>(std::floor(fraction * c.count)), c.exact) << c.state;
        EXPECT_EQ(randomPick(fraction, c.count), c.pick) << c.state << " of " << c.count;
    }
}

// The end of game's seed, the clock times 10: at 21:30:00.05 the reading
// rounds to the single 77400.0546875 and the product to 774000.5625, where
// the exact product rounds to 774000.5.
TEST(SingleProduct, RoundsTheFactorsAndTheProduct) {
    const double reading = clockReading(1409185);
    EXPECT_EQ(toSingle(reading), 77400.0546875);
    EXPECT_EQ(toSingle(reading * 10), 774000.5);
    EXPECT_EQ(singleProduct(reading, 10), 774000.5625);
    EXPECT_EQ(singleProduct(0.1, 3), 0.300000011920928955078125);  // 0.1 itself rounded first
    EXPECT_EQ(singleProduct(-2.5, 4), -10.0);
}

// The platform's halves go away from zero: CINT(2.5) is 3 and CINT(4.5) is
// 5, and the remarks of 29 and 33 letters centre on 21 - 14.5 and 21 - 16.5.
TEST(NearestInteger, TakesHalvesAwayFromZero) {
    const struct {
        double value;
        double nearest;
    } cases[] = {
        {2.5, 3},
        {4.5, 5},
        {21 - 29 / 2.0, 7},
        {21 - 33 / 2.0, 5},
        {537.5, 538},
        {-2.5, -3},
        {-0.5, -1},
        {0.5, 1},
        {2.4999999, 2},
        {3.5000001, 4},
        {-1.2, -1},
        {0.0, 0},
        {1E10 + 0.5, 1E10 + 1},
    };
    for (const auto& c : cases) EXPECT_EQ(nearestInteger(c.value), c.nearest) << c.value;
}

// The title's spark at the generator's state 1845489 (its 7398th step): A is
// 50 x that fraction, 5.4999856949 as a single, and X + A at X = 300 the
// single 305.5, which the screen takes to 306 where the double 305.4999858
// gives 305.
TEST(SingleSum, RoundsTheTermsAndTheSum) {
    const double a = singleProduct(50, fractionOf(1845489));
    const struct {
        double a, b, sum;
    } cases[] = {
        {300, a, 305.5},         {300, -a, 294.5}, {16777216, 1, 16777216},  // halves to even in the single sum
        {16777216, 3, 16777220}, {1, 1E-10, 1},    {0.1, 0.2, 0.300000011920928955078125},
        {110, -25 * 0.5, 97.5},
    };
    for (const auto& c : cases) EXPECT_EQ(singleSum(c.a, c.b), c.sum) << c.a << " + " << c.b;
    EXPECT_EQ(nearestInteger(singleSum(300, a)), 306);
    EXPECT_EQ(nearestInteger(300 + 50 * fractionOf(1845489)), 305);
}

// The clock reading as a single: at tick 39144 (2149.9999 s) the reading
// rounds to 2150, whose quarter 537.5 is nearest to 538.
TEST(SingleProduct, TakesTheClockAsASingle) {
    EXPECT_EQ(singleProduct(clockReading(39144), 0.25), 537.5);
    EXPECT_EQ(nearestInteger(singleProduct(clockReading(39144), 0.25)), 538);
    EXPECT_EQ(singleProduct(clockReading(76613), 0.25), 1052);
}

}  // namespace
}  // namespace quatro
