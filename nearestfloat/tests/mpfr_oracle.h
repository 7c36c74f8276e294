// The correctly rounded single-precision values of the functions of nearest_float.h, from
// MPFR's arbitrary-precision routines (the oracle of the tests and of the sweep tool): each is
// computed with 24 significant bits, the float's exponent range and its subnormals, rounded
// once to nearest with ties to even.
#pragma once

namespace nearestfloat {

// log10(x), ln(x) and x^y as the nearest float; overflow gives infinity, as the float rounding
// of the exact value does. Safe to call from several threads at once.
float mpfrLog10(float x);
float mpfrLog(float x);
float mpfrPow(float x, float y);

}  // namespace nearestfloat
