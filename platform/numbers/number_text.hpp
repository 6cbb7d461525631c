#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quatro {

// Numbers read from and written as text, the same on every platform: the
// C++ library of the web build has neither floating-point std::from_chars
// nor std::to_chars with a precision.

// A decimal number: an optional "-", digits with an optional "." and
// fraction (at least one digit in all), an optional exponent ("e" or "E", an
// optional sign, digits). Nothing else: no blanks, "+", "inf", "nan" or hex.
// The nearest double (halves to even), zero for one too small for a double;
// nullopt when the text is not such a number or its value is too large for one.
std::optional<double> parseNumber(std::string_view text);

// A whole number from low to high written in full (digits, an optional "-"
// before them), or nullopt.
std::optional<int> wholeNumber(std::string_view text, int low, int high);

// The value rounded to a whole number (halves to even), written in full
// without an exponent: -1E20 as a float is "-100000002004087734272".
std::string wholeNumberText(double value);

// A number as the machine's BASIC prints it: a blank for the sign (or "-"),
// the digits, a trailing blank. Whole numbers show no decimal point; others
// show up to seven significant digits with no zero before the point.
std::string printedNumberText(double value);

}  // namespace quatro
