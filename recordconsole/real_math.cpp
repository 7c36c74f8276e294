#include "real_math.h"

#include <cfloat>
#include <cmath>

#include "nearest_float.h"

namespace recordconsole {

namespace {

// Records the first failure only; later ones are consequences of it.
float fail(RealCheck& check, RealFault fault) {
  if (check.fault == RealFault::none) {
    check.fault = fault;
    check.faultWhere = check.where;
  }
  return 0.0f;
}

// A computed single-precision result becomes a failure when it left the finite range.
float checked(RealCheck& check, float result) {
  if (std::isnan(result)) return fail(check, RealFault::indefinite);
  if (std::isinf(result)) return fail(check, RealFault::overflow);
  return result;
}

bool operandsBad(RealCheck& check, float a, float b) {
  if (!realOk(check)) return true;
  if (std::isnan(a) || std::isnan(b)) {
    fail(check, RealFault::indefinite);
    return true;
  }
  return false;
}

// Half way between FLT_MAX and 2^128: a double at or above it rounds to infinity as a float.
const double kFloatOverflowEdge = static_cast<double>(FLT_MAX) + std::ldexp(1.0, 103);

}  // namespace

float realAdd(RealCheck& check, float a, float b) {
  if (operandsBad(check, a, b)) return 0.0f;
  return checked(check, a + b);
}

float realSubtract(RealCheck& check, float a, float b) {
  if (operandsBad(check, a, b)) return 0.0f;
  return checked(check, a - b);
}

float realMultiply(RealCheck& check, float a, float b) {
  if (operandsBad(check, a, b)) return 0.0f;
  return checked(check, a * b);
}

float realDivide(RealCheck& check, float a, float b) {
  if (operandsBad(check, a, b)) return 0.0f;
  if (b == 0.0f) return fail(check, a == 0.0f ? RealFault::indefinite : RealFault::divideByZero);
  return checked(check, a / b);
}

float realLog10(RealCheck& check, float x) {
  if (!realOk(check)) return 0.0f;
  if (std::isnan(x)) return fail(check, RealFault::indefinite);
  if (x <= 0.0f) return fail(check, RealFault::lnNonPositive);
  // The float nearest to the exact logarithm: the C library's float routine is off by one
  // float for 1.4 % of the arguments, which shows in the last printed digit of a depth.
  return checked(check, nearestfloat::nearestLog10(x));
}

float realAbs(float x) {
  return std::fabs(x);
}

float powerReal(RealCheck& check, float x, float y) {
  if (operandsBad(check, x, y)) return 0.0f;
  if (x == 0.0f) {
    if (y > 0.0f) return 0.0f;
    if (y == 0.0f) return 1.0f;
    return fail(check, RealFault::zeroNegativePower);
  }
  if (x < 0.0f) {
    if (y == 0.0f) return 1.0f;
    return fail(check, RealFault::negativeBasePower);
  }
  // Wider precision inside the power, single precision for the stored result: the power is
  // defined as e^(y ln x) in double, rounded once to a float, not as the exact power.
  const double wide = std::exp(static_cast<double>(y) * std::log(static_cast<double>(x)));
  if (wide >= kFloatOverflowEdge) return fail(check, RealFault::overflow);
  return static_cast<float>(wide);
}

const char* realFaultMessage(RealFault fault) {
  switch (fault) {
    case RealFault::none:
      return "";
    case RealFault::divideByZero:
      return "REAL divide by zero";
    case RealFault::overflow:
      return "REAL math overflow";
    case RealFault::lnNonPositive:
      return "LN of non-positive argument";
    case RealFault::negativeBasePower:
      return "negative REAL to REAL power";
    case RealFault::zeroNegativePower:
      return "REAL zero to negative power";
    case RealFault::indefinite:
      return "REAL Indefinite (uninitialized or previous error)";
  }
  return "";
}

uint16_t realFaultCode(RealFault fault) {
  switch (fault) {
    case RealFault::none:
      return 0;
    case RealFault::divideByZero:
      return 2100;
    case RealFault::overflow:
      return 2101;
    case RealFault::lnNonPositive:
      return 2105;
    case RealFault::negativeBasePower:
      return 2133;
    case RealFault::zeroNegativePower:
      return 2134;
    case RealFault::indefinite:
      return 2136;
  }
  return 0;
}

}  // namespace recordconsole
