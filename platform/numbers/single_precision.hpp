#pragma once

namespace quatro {

// The platform's BASIC holds its numbers in single precision and rounds every
// result to the nearest single (halves to even); its CINT, and its drawing
// statements' coordinates, take the nearest integer with halves away from
// zero. The game computes in double precision and takes the platform's
// rounding where it changes what the game does: its random draws and its
// reseed from the clock, the marquee's clock test, the remarks' centring and
// the title's sparks. Every such step goes through these.

// The nearest single.
double toSingle(double value);

// a x b as the platform computes it: each rounded to a single, then the
// product rounded to a single.
double singleProduct(double a, double b);

// a + b as the platform computes it: each rounded to a single, then the sum
// rounded to a single (300 + 5.4999858 is 305.5).
double singleSum(double a, double b);

// The platform's nearest integer: halves away from zero (2.5 is 3, 4.5 is 5,
// -2.5 is -3).
double nearestInteger(double value);

// Which of `count` choices a random fraction (0 <= fraction < 1) picks,
// 0 .. count - 1: floor(fraction x count), the product first rounded to a
// single, so that a fraction just below a choice's edge may round onto it.
int randomPick(double fraction, int count);

}  // namespace quatro
