/*
 * Checks parseNumber and wholeNumberText in two ways: against tables of chosen cases, and against
 * the standard library over many generated values. standardParse and standardWhole wrap from_chars
 * and to_chars to give the reference answers. Parsed doubles are compared by their bits, so a lost
 * sign of zero or an error in the last place fails. The generators have fixed seeds.
 */
#include "platform/numbers/number_text.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <optional>
#include <random>
#include <string>

namespace quatro {
namespace {

// The bits of a double, to compare results exactly (-0 apart from 0).
std::uint64_t doubleBits(double value) { return std::bit_cast<std::uint64_t>(value); }

// What the standard library reads: the whole text as one finite number.
std::optional<double> standardParse(const std::string& text) {
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Covers text that is no number at all as well as text with something left over, since `end`
    // stops short in both.
    if (end != text.data() + text.size()) return std::nullopt;
    // Out of range: too small is zero (strtod gives its sign), too large nothing.
    if (error == std::errc::result_out_of_range) {
        // from_chars leaves `value` untouched when the result is out of range, so strtod has to
        // tell which end was passed.
        const double nearest = std::strtod(text.c_str(), nullptr);
        return nearest == 0 ? std::optional(nearest) : std::nullopt;
    }
    if (error != std::errc{} || !std::isfinite(value)) return std::nullopt;
    return value;
}

std::string standardWhole(double value) {
    // Room enough: the largest double has 309 digits before the point, and a sign may precede
    // them.
    char digits[400];
    const auto result = std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed, 0);
    return std::string(digits, result.ptr);
}

TEST(ParseNumber, ReadsDecimalNumbers) {
    const struct {
        const char* text;
        double value;
    } cases[] = {
        {"0", 0.0},
        {"20", 20.0},
        {"0.5", 0.5},
        {"1E8", 1e8},
        {"1e-3", 1e-3},
        {".5", 0.5},
        {"5.", 5.0},
        {"-2.5e+3", -2500.0},
        {"00012", 12.0},
        {"0.1", 0.1},
        {"86400", 86400.0},
        {"1.7976931348623157e308", 1.7976931348623157e308},
        {"4.9e-324", 4.9e-324},
        {"1e-400", 0.0},
        {"2e-324", 0.0},
        {"123456789012345678901234567890", 1.2345678901234568e29},
    };
    for (const auto& c : cases) {
        const std::optional<double> value = parseNumber(c.text);
        ASSERT_TRUE(value.has_value()) << c.text;
        EXPECT_EQ(doubleBits(*value), doubleBits(c.value)) << c.text;
    }
    // A zero equals its negative under ==, so the sign is checked by itself, for a written zero
    // and for one reached by underflow.
    EXPECT_TRUE(std::signbit(parseNumber("-0").value()));
    EXPECT_TRUE(std::signbit(parseNumber("-1e-400").value()));
}

TEST(ParseNumber, RefusesWhatIsNotANumberOrOutOfRange) {
    // Besides malformed text, the list holds numbers too large for a double and, at its end, a
    // digit outside ASCII.
    for (const char* text : {"",    "-",   ".",    "-.",  "e5",    "1e",  "1e+",   "1e-",   "+1",     " 1", "1 ",
                             "inf", "nan", "0x10", "1,5", "1.2.3", "--1", "1e5.5", "1e400", "-1e400", "١"}) {
        EXPECT_FALSE(parseNumber(text).has_value()) << '"' << text << '"';
    }
}

TEST(ParseNumber, AgreesWithTheStandardLibraryBitForBit) {
    std::mt19937 random(9);
    const std::string alphabet = "0123456789.-eE+";
    for (int i = 0; i < 200000; ++i) {
        std::string text(1 + random() % 12, ' ');
        // Drawn from characters that occur in numbers, so the texts include many near misses as
        // well as valid numbers. Whether both sides accept a text is therefore compared before the
        // values are.
        for (char& c : text) c = alphabet[random() % alphabet.size()];
        const std::optional<double> ours = parseNumber(text);
        const std::optional<double> standard = standardParse(text);
        ASSERT_EQ(ours.has_value(), standard.has_value()) << text;
        if (ours) {
            ASSERT_EQ(doubleBits(*ours), doubleBits(*standard)) << text;
        }
    }
    for (int i = 0; i < 100000; ++i) {
        const double value = std::bit_cast<double>(std::uniform_int_distribution<std::uint64_t>()(random));
        // Random bits may also spell an infinity or a NaN, which parseNumber does not read.
        if (!std::isfinite(value)) continue;
        char text[40];
        // Seventeen significant digits identify a double exactly; the seven of "%.6e" give a
        // shorter decimal that usually lies between doubles and must be rounded.
        std::snprintf(text, sizeof text, i % 2 == 0 ? "%.17g" : "%.6e", value);
        ASSERT_EQ(doubleBits(parseNumber(text).value()), doubleBits(standardParse(text).value())) << text;
    }
}

// The ties show the rounding: 0.5 goes to 0, but 1.5 and 2.5 both go to 2. 9007199254740992 is
// 2^53, the first value whose digits come from the limbs and not from a plain shift, and
// 18446744073709551616 is 2^64, one more than 64 bits can hold.
TEST(WholeNumberText, WritesEveryDigitRoundingHalvesToEven) {
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {0.0, "0"},
        {-0.0, "-0"},
        {0.5, "0"},
        {1.5, "2"},
        {2.5, "2"},
        {-2.5, "-2"},
        {-0.4, "-0"},
        {309.0, "309"},
        {static_cast<double>(1e20f), "100000002004087734272"},
        {static_cast<double>(-1e20f), "-100000002004087734272"},
        {9007199254740992.0, "9007199254740992"},
        {18446744073709551616.0, "18446744073709551616"},
        {std::numeric_limits<double>::infinity(), "inf"},
        {-std::numeric_limits<double>::infinity(), "-inf"},
        {std::numeric_limits<double>::quiet_NaN(), "nan"},
    };
    for (const auto& c : cases) EXPECT_EQ(wholeNumberText(c.value), c.text) << c.text;
}

TEST(WholeNumberText, AgreesWithTheStandardLibrary) {
    std::mt19937_64 random(11);
    for (int i = 0; i < 100000; ++i) {
        // This generator yields 64 bits a draw, enough to fill a double, so the values spread over
        // the whole range of exponents.
        const double value = std::bit_cast<double>(random());
        if (!std::isfinite(value)) continue;
        ASSERT_EQ(wholeNumberText(value), standardWhole(value)) << value;
    }
    // The largest double needs the most doublings, 1024 - 53 = 971.
    EXPECT_EQ(wholeNumberText(std::numeric_limits<double>::max()), standardWhole(std::numeric_limits<double>::max()));
    // Few random bit patterns fall between 0.25 and a million, so this walks through that range:
    // 0.25, 0.875, 1.8125 and on, with fractions that have to be rounded.
    for (double value = 0.25; value < 1e6; value = value * 1.5 + 0.5) {
        ASSERT_EQ(wholeNumberText(value), standardWhole(value)) << value;
    }
}

}  // namespace
}  // namespace quatro
