#include "nearest_float.h"

#include <bit>
#include <cmath>
#include <cstdint>

namespace nearestfloat {

namespace {

// Relative error bounds, as powers of two, of the routines the results are taken from. The
// double routines of the C library are within 2 units in the last place (log10; log and pow
// within one), that is within 2^-51 of the value; 2^-50 leaves room to spare. The long double
// ones (64-bit significand) are within a few units of 2^-63; 2^-58 leaves 32 units.
constexpr int kDoubleErrorBits = 50;
constexpr int kLongDoubleErrorBits = 58;

// The floats that the two ends of the interval within 2^-errorBits of `approx` (relatively)
// round to. Rounding is monotonic, so when they are the same float every number in the
// interval rounds to it; when not, the interval holds a midpoint between them and the
// approximation cannot decide. Both ends are exact, the width being a power of two far above
// the unit in the last place of `approx`.
struct Bracket {
  float low = 0.0f;
  float high = 0.0f;
};

template <typename Wide>
Bracket bracketOf(Wide approx, int errorBits) {
  if (approx == 0 || !std::isfinite(approx)) {
    // 0 only for log(1) or a power below the double range, whose float is 0 as well; an
    // infinite or NaN result is the float's too.
    const auto same = static_cast<float>(approx);
    return {same, same};
  }
  const Wide width = std::ldexp(Wide(1), std::ilogb(approx) - errorBits);
  return {static_cast<float>(approx - width), static_cast<float>(approx + width)};
}

// A positive finite value as odd * 2^exponent (odd = 0 for zero).
struct OddTimesPowerOfTwo {
  uint64_t odd = 0;
  int exponent = 0;
};

OddTimesPowerOfTwo splitOdd(double value) {
  int exponent = 0;
  const double fraction = std::frexp(value, &exponent);
  OddTimesPowerOfTwo split;
  split.odd = static_cast<uint64_t>(std::ldexp(fraction, 53));
  split.exponent = exponent - 53;
  if (split.odd == 0) return split;
  const int zeros = std::countr_zero(split.odd);
  split.odd >>= zeros;
  split.exponent += zeros;
  return split;
}

// The whole k-th square root of n (root applied k times), or 0 when n is not such a power.
uint64_t repeatedSquareRoot(uint64_t n, int k) {
  for (int i = 0; i < k; ++i) {
    auto root = static_cast<uint64_t>(std::sqrt(static_cast<double>(n)));
    while (root * root > n) --root;
    while ((root + 1) * (root + 1) <= n) ++root;
    if (root * root != n) return 0;
    n = root;
  }
  return n;
}

// base^power when it is at most `limit`, else limit + 1.
uint64_t boundedPower(uint64_t base, uint64_t power, uint64_t limit) {
  uint64_t result = 1;
  for (uint64_t i = 0; i < power; ++i) {
    result *= base;
    if (result > limit) return limit + 1;
  }
  return result;
}

// Whether x^y is exactly m, for x > 0 and m > 0 with at most 53 significant bits. With
// x = a * 2^e (a odd) and m = p * 2^f (p odd): for a = 1 the power is 2^(e*y), so p must be 1
// and e*y = f. For a > 1 and y > 0, x^y is rational only when y = n / 2^k and a is the 2^k-th
// power of a whole c, and then x^y = c^n * 2^(e*n/2^k); a < 2^24 and c >= 3 leave k <= 3, and
// p < 2^54 leaves n < 34. For a > 1 and y <= 0 the power is 1 or no multiple of a power of two
// (c^-n with c odd and above 1), never equal to m unless y = 0 and m = 1.
bool powerIsExactly(float x, float y, double m) {
  const OddTimesPowerOfTwo base = splitOdd(static_cast<double>(x));
  const OddTimesPowerOfTwo target = splitOdd(m);
  const double wideY = static_cast<double>(y);
  if (base.odd == 1) return target.odd == 1 && base.exponent * wideY == target.exponent;
  if (y == 0.0f) return m == 1.0;
  if (y < 0.0f) return false;
  constexpr int kLargestRootLevel = 3;
  constexpr double kLargestPower = 34;
  for (int k = 0; k <= kLargestRootLevel; ++k) {
    const double n = std::ldexp(wideY, k);
    if (n > kLargestPower) return false;
    if (n != std::floor(n)) continue;
    const uint64_t c = repeatedSquareRoot(base.odd, k);
    if (c == 0) return false;
    const auto whole = static_cast<uint64_t>(n);
    const int64_t shifted = static_cast<int64_t>(base.exponent) * static_cast<int64_t>(whole);
    if (shifted % (int64_t{1} << k) != 0) return false;
    return shifted / (int64_t{1} << k) == target.exponent &&
           boundedPower(c, whole, target.odd) == target.odd;
  }
  return false;
}

// The midpoint between the two floats that `low` and `high` (neighbours) stand for; above the
// largest float the upper one is 2^128.
double midpointBetween(float low, float high) {
  if (std::isinf(high)) return static_cast<double>(low) + std::ldexp(1.0, 103);
  return (static_cast<double>(low) + static_cast<double>(high)) / 2;
}

// A double-double: hi + lo with |lo| at most half a unit in the last place of hi, about 106
// significant bits. The error-free steps below (Knuth's two-sum, the product through fma,
// Dekker's fast two-sum) need every operation rounded on its own: no contraction.
struct DoubleDouble {
  double hi = 0.0;
  double lo = 0.0;
};

DoubleDouble fastTwoSum(double a, double b) {  // |a| >= |b|
  const double sum = a + b;
  return {sum, b - (sum - a)};
}

DoubleDouble twoSum(double a, double b) {
  const double sum = a + b;
  const double bPart = sum - a;
  return {sum, (a - (sum - bPart)) + (b - bPart)};
}

DoubleDouble add(DoubleDouble a, DoubleDouble b) {
  DoubleDouble sum = twoSum(a.hi, b.hi);
  const DoubleDouble low = twoSum(a.lo, b.lo);
  sum = fastTwoSum(sum.hi, sum.lo + low.hi);
  return fastTwoSum(sum.hi, sum.lo + low.lo);
}

DoubleDouble multiply(DoubleDouble a, DoubleDouble b) {
  const double product = a.hi * b.hi;
  const double error = std::fma(a.hi, b.hi, -product);
  return fastTwoSum(product, error + (a.hi * b.lo + a.lo * b.hi));
}

DoubleDouble divide(DoubleDouble a, double b) {
  const double quotient = a.hi / b;
  const double product = quotient * b;
  const double productError = std::fma(quotient, b, -product);
  const double remainder = ((a.hi - product) - productError) + a.lo;
  return fastTwoSum(quotient, remainder / b);
}

DoubleDouble scaled(DoubleDouble a, int power) {
  return {std::ldexp(a.hi, power), std::ldexp(a.lo, power)};
}

// ln 2 to 107 bits (the two parts that fdlibm's and others' double-double logarithms use).
constexpr DoubleDouble kLn2{0x1.62e42fefa39efp-1, 0x1.abc9e3b39803fp-56};

// ln x for a positive finite float, within about 2^-103 of the value (relatively):
// x = 2^k * m with m in [sqrt(1/2), sqrt(2)), ln m = 2 atanh(s) with s = (m - 1)/(m + 1), both
// of them exact in double, |s| <= 0.1716; 24 terms of the series leave less than 2^-120.
DoubleDouble logOf(float x) {
  int k = 0;
  double m = std::frexp(static_cast<double>(x), &k);
  if (m < 0x1.6a09e667f3bcdp-1) {
    m *= 2;
    --k;
  }
  const DoubleDouble s = divide({m - 1.0, 0.0}, m + 1.0);
  const DoubleDouble s2 = multiply(s, s);
  constexpr int kTerms = 24;
  DoubleDouble series = divide({1.0, 0.0}, 2 * kTerms + 1);
  for (int i = kTerms - 1; i >= 0; --i) {
    series = add(divide({1.0, 0.0}, 2 * i + 1), multiply(series, s2));
  }
  const DoubleDouble logM = scaled(multiply(series, s), 1);
  return add(multiply(kLn2, {static_cast<double>(k), 0.0}), logM);
}

// e^a for |a| below a few hundred, within about 2^-100 (relatively): a = k ln 2 + r with
// |r| <= 0.35, e^r = (e^(r/256))^256. e^(r/256) - 1 is kept as u, a Taylor sum of 10 terms
// (the first left out is below 2^-120 of u), so that each squaring, (1 + u)^2 - 1 = 2u + u^2,
// keeps the relative accuracy of u.
DoubleDouble expOf(DoubleDouble a) {
  const double k = std::nearbyint(a.hi / kLn2.hi);
  const DoubleDouble r = add(a, multiply(kLn2, {-k, 0.0}));
  constexpr int kHalvings = 8;
  const DoubleDouble s = scaled(r, -kHalvings);
  DoubleDouble sum{1.0, 0.0};
  for (int n = 10; n >= 2; --n) sum = add({1.0, 0.0}, divide(multiply(s, sum), n));
  DoubleDouble u = multiply(s, sum);
  for (int i = 0; i < kHalvings; ++i) u = add(scaled(u, 1), multiply(u, u));
  return scaled(add({1.0, 0.0}, u), static_cast<int>(k));
}

// Which float x^y rounds to when it lies near `midpoint` (between the floats `low` and
// `high`) but not on it: the side of the midpoint that e^(y ln x) in double-double takes. Its
// error, some 2^-96 of the value with |y ln x| up to 104, decides unless the power lies within
// 2^-90 of the midpoint, which no float pair is known to do.
float sideOfMidpoint(float x, float y, double midpoint, float low, float high) {
  const DoubleDouble power = expOf(multiply(logOf(x), {static_cast<double>(y), 0.0}));
  // power.hi and the midpoint agree to some 50 bits: their difference is exact.
  const double above = (power.hi - midpoint) + power.lo;
  return above > 0 ? high : low;
}

}  // namespace

float nearestLog10(float x) {
  const Bracket fromDouble = bracketOf(std::log10(static_cast<double>(x)), kDoubleErrorBits);
  if (fromDouble.low == fromDouble.high) return fromDouble.low;
  // The double lies next to a float midpoint (for x = 0x1.fddcf4p-98 right on it). A common
  // logarithm is never a midpoint itself, being irrational except at powers of ten, so 11
  // more bits decide.
  return bracketOf(std::log10(static_cast<long double>(x)), kLongDoubleErrorBits).low;
}

float nearestLog(float x) {
  const Bracket fromDouble = bracketOf(std::log(static_cast<double>(x)), kDoubleErrorBits);
  if (fromDouble.low == fromDouble.high) return fromDouble.low;
  // ln x is irrational for every float but 1, never a midpoint: wider precision decides.
  return bracketOf(std::log(static_cast<long double>(x)), kLongDoubleErrorBits).low;
}

float nearestPow(float x, float y) {
  const double approx = std::pow(static_cast<double>(x), static_cast<double>(y));
  const Bracket fromDouble = bracketOf(approx, kDoubleErrorBits);
  if (fromDouble.low == fromDouble.high) return fromDouble.low;
  if (!(x > 0.0f) || !std::isfinite(x) || !std::isfinite(y)) return static_cast<float>(approx);
  // Near a midpoint the power may be the midpoint itself (4097^2 = 16785409 lies half way
  // between two floats): then the tie goes to the even float, as the conversion does.
  const double midpoint = midpointBetween(fromDouble.low, fromDouble.high);
  if (powerIsExactly(x, y, midpoint)) return static_cast<float>(midpoint);
  // Otherwise it lies off the midpoint, by more than double precision can see.
  return sideOfMidpoint(x, y, midpoint, fromDouble.low, fromDouble.high);
}

}  // namespace nearestfloat
