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

}  // namespace
}  // namespace quatro
