// Single-precision logarithms and powers that are the float nearest to the exact value of their
// float arguments (a tie going to the even float), where the C library's float routines are off
// by one float for some arguments. Each result is first taken from the double routine; only
// when the double's error bound leaves two floats possible is a wider computation asked.
#pragma once

namespace nearestfloat {

// The float nearest to log10(x), for x > 0 and finite. Other arguments give what the double
// routine gives, rounded (-infinity for 0, NaN below 0, infinity for infinity).
float nearestLog10(float x);

// The float nearest to ln(x), for x > 0 and finite; other arguments as nearestLog10.
float nearestLog(float x);

// The float nearest to x raised to y, for x > 0 and y finite: infinity when the exact power is
// at or beyond the overflow edge (half a unit above the largest float), 0 or a subnormal
// below the normal range. Other arguments give what the double routine gives, rounded.
float nearestPow(float x, float y);

}  // namespace nearestfloat
