// The exact decimal value of a single-precision number and its rounding to a number of digits,
// a first dropped digit of 5 or more rounding away from zero. The rounding works on decimal
// digits rather than on binary arithmetic, so that it is exact: the value stored for 2.675 is
// 2.67499995..., and rounds to 2.67 at two decimals, as its exact value says.
#pragma once

#include <string>

namespace decimal {

// A non-negative number 0.d1d2d3... x 10^exponent; no digits is zero (exponent 0).
struct ExactDecimal {
  std::string digits;  // no leading zero, no trailing zeros
  int exponent = 0;
};

// The exact decimal expansion of |value|; a value that is not finite gives zero.
ExactDecimal exactDecimal(float value);
// The digits of |value|.
ExactDecimal exactDecimal(int value);

// Keeps `count` significant digits, a first dropped digit of 5 or more rounding up; a carry may
// add a digit in front (9.9996 -> 10.000). A count of 0 keeps nothing but may round up to one
// unit of the place before the first digit; a negative count gives zero.
void roundToSignificant(ExactDecimal& number, int count);

// Rounds to `decimals` places after the point (a negative number of places rounds to tens,
// hundreds, ...).
void roundToPlaces(ExactDecimal& number, int decimals);

// The n-th significant digit (counted from 1), '0' outside the stored ones.
char digitAt(const ExactDecimal& number, int n);

// The digit of the place 10^-place (place 1 is the first after the point, place 0 the units,
// -1 the tens), '0' where the number has none.
char digitAtPlace(const ExactDecimal& number, int place);

}  // namespace decimal
