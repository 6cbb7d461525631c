#include "platform/numbers/single_precision.hpp"

#include <cmath>

namespace quatro {

double toSingle(double value) { return static_cast<double>(static_cast<float>(value)); }

// Two singles' product is exact in a double (24 + 24 bits), so rounding it
// once gives the single product.
double singleProduct(double a, double b) { return toSingle(toSingle(a) * toSingle(b)); }

// In float arithmetic, rounded once: a double sum of two singles far apart
// in size would be rounded twice.
double singleSum(double a, double b) { return static_cast<double>(static_cast<float>(a) + static_cast<float>(b)); }

double nearestInteger(double value) { return std::round(value); }

int randomPick(double fraction, int count) { return static_cast<int>(std::floor(singleProduct(fraction, count))); }

}  // namespace quatro
