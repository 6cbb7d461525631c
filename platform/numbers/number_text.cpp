/*
 * Converts between numbers and text without depending on the host's locale for reading.
 * parseNumber checks the grammar itself, rewrites the number without a decimal point and leaves
 * the rounding to strtod. wholeNumberText works on the double's mantissa and exponent in integer
 * arithmetic, so large values come out with every digit exact. The functions share no state, and
 * the two that read report a refusal as nullopt.
 */
#include "platform/numbers/number_text.hpp"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace quatro {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Exponents beyond this overflow or underflow whatever the digits are.
constexpr long long exponentBound = 100000;

}  // namespace

std::optional<double> parseNumber(std::string_view text) {
    std::size_t at = 0;
    // Appends the run of digits at `at` to `into`, moves `at` past it and returns its length,
    // which may be 0.
    const auto digitsFrom = [&](std::string& into) {
        const std::size_t start = at;
        while (at < text.size() && isDigit(text[at])) into += text[at++];
        return at - start;
    };
    // The digits without the point, and where the point stood: the value is
    // digits x 10^(exponent - fraction length). Written so, with no point,
    // the C library reads it the same in every locale.
    std::string digits = text.substr(0, 1) == "-" ? "-" : "";
    at = digits.size();
    std::size_t count = digitsFrom(digits);
    long long scale = 0;
    if (at < text.size() && text[at] == '.') {
        ++at;
        const std::size_t fraction = digitsFrom(digits);
        count += fraction;
        scale = -static_cast<long long>(fraction);
    }
    // Counted over both sides of the point, so "5." and ".5" pass while "." and "-" do not.
    if (count == 0) return std::nullopt;
    if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
        ++at;
        const bool negative = at < text.size() && text[at] == '-';
        if (at < text.size() && (text[at] == '-' || text[at] == '+')) ++at;
        std::string exponentDigits;
        if (digitsFrom(exponentDigits) == 0) return std::nullopt;
        long long exponent = 0;
        // Capped at every digit, so an exponent of any length cannot overflow the long long.
        for (const char c : exponentDigits) exponent = std::min(exponentBound, exponent * 10 + (c - '0'));
        scale += negative ? -exponent : exponent;
    }
    if (at != text.size()) return std::nullopt;
    // "-2.5e+3" has the digits "-25" and the scale -1 + 3 = 2, and is read as "-25e2".
    const std::string canonical = digits + "e" + std::to_string(scale);
    // strtod sets errno on a range error but does not clear it on success.
    errno = 0;
    const double value = std::strtod(canonical.c_str(), nullptr);
    // Too large; one too small for a double is its nearest, zero.
    if (errno == ERANGE && std::isinf(value)) return std::nullopt;
    return value;
}

std::string wholeNumberText(double value) {
    if (std::isnan(value)) return std::signbit(value) ? "-nan" : "nan";
    if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
    // Taken from the value before rounding, so -0.4 gives "-0".
    const std::string sign = std::signbit(value) ? "-" : "";
    // Whole, so mantissa x 2^shift exactly with a 53-bit mantissa.
    int exponent = 0;
    const double fraction = std::frexp(std::fabs(std::nearbyint(value)), &exponent);
    const auto mantissa = static_cast<std::uint64_t>(std::ldexp(fraction, 53));
    const int shift = exponent - 53;
    // 309 is 309/512 x 2^9: the mantissa is 309 x 2^44, the shift -44, and shifting right by 44
    // gives 309 back. Zero has the shift -53, still less than the 64 bits of the type.
    if (shift <= 0) return sign + std::to_string(mantissa >> -shift);
    // Larger: doubled shift times in base 10^9, least significant limb first.
    constexpr std::uint64_t limbBase = 1'000'000'000;
    std::vector<std::uint64_t> limbs{mantissa % limbBase, mantissa / limbBase % limbBase,
                                     mantissa / limbBase / limbBase};
    // Sixteen doublings at a time fit easily: a limb is below 2^30, so the product stays below
    // 2^46 and the carry cannot overflow 64 bits.
    for (int doubled = 0; doubled < shift; doubled += 16) {
        const int bits = std::min(16, shift - doubled);
        std::uint64_t carry = 0;
        for (auto& limb : limbs) {
            const std::uint64_t product = (limb << bits) + carry;
            limb = product % limbBase;
            carry = product / limbBase;
        }
        for (; carry > 0; carry /= limbBase) limbs.push_back(carry % limbBase);
    }
    while (limbs.size() > 1 && limbs.back() == 0) limbs.pop_back();
    std::string text = sign + std::to_string(limbs.back());
    for (auto limb = limbs.rbegin() + 1; limb != limbs.rend(); ++limb) {
        const std::string part = std::to_string(*limb);
        // Limbs below the top one need their leading zeros: 1 and 5 make "1000000005", not "15".
        text += std::string(9 - part.size(), '0') + part;
    }
    return text;
}

// from_chars takes no blank or "+" and reports a number too large for an int; comparing `end`
// refuses trailing text such as "12a".
std::optional<int> wholeNumber(std::string_view text, int low, int high) {
    int number = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (text.empty() || error != std::errc{} || end != text.data() + text.size() || number < low || number > high) {
        return std::nullopt;
    }
    return number;
}

std::string printedNumberText(double value) {
    const double magnitude = std::abs(value);
    std::string digits;
    // Whole numbers below 1e15 fit a long long and skip %G, which would turn 12345678 into
    // 1.234568E+07.
    if (magnitude < 1e15 && magnitude == std::floor(magnitude)) {
        digits = std::to_string(static_cast<long long>(magnitude));
    } else {
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, "%.7G", magnitude);
        digits = buffer;
        // 0.25 prints as " .25 " and -0.25 as "-.25 ".
        if (digits.starts_with("0.")) digits.erase(0, 1);
    }
    return (value < 0 ? "-" : " ") + digits + " ";
}

}  // namespace quatro
