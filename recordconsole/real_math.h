#pragma once
// Single-precision arithmetic whose failures end the run with a message instead of producing an
// infinity or a NaN: every operation checks its operands (and its result) before it counts.
#include <cstdint>

namespace recordconsole {

// The outcomes of a failed single-precision operation, in the order of the console's table.
enum class RealFault : uint8_t {
  none,
  divideByZero,       // a non-zero value divided by zero
  overflow,           // a result beyond the single-precision range
  lnNonPositive,      // logarithm of zero or of a negative value
  negativeBasePower,  // real power of a negative base
  zeroNegativePower,  // zero raised to a negative power
  indefinite,         // an invalid operation, such as zero divided by zero
};

// The state of one calculation: the first failure sticks, and every later operation returns 0.0
// without looking at its operands, so the first operation that fails decides the message.
struct RealCheck {
  RealFault fault = RealFault::none;
  const char* where = "";       // set by the caller before each step of its calculation
  const char* faultWhere = "";  // `where` as it stood when the first failure happened
};

// True when no operation of this calculation has failed yet.
inline bool realOk(const RealCheck& check) {
  return check.fault == RealFault::none;
}

// a + b, a - b, a * b, a / b in single precision; a failure is recorded in `check`.
float realAdd(RealCheck& check, float a, float b);
float realSubtract(RealCheck& check, float a, float b);
float realMultiply(RealCheck& check, float a, float b);
float realDivide(RealCheck& check, float a, float b);

// Common logarithm in single precision, the float nearest to the exact value; x <= 0 fails
// with lnNonPositive.
float realLog10(RealCheck& check, float x);

// |x| (never fails; kept here so that calculations read as one kind of call).
float realAbs(float x);

// x raised to y: e^(y ln x) in double precision, stored in single precision for x > 0; 0.0 or 1.0
// for x = 0 with y > 0 or y = 0; 1.0 for y = 0 with x < 0; every other case with x <= 0 fails.
float powerReal(RealCheck& check, float x, float y);

// The fatal error text and code of a failure (message without the "? Error: " prefix).
const char* realFaultMessage(RealFault fault);
uint16_t realFaultCode(RealFault fault);

}  // namespace recordconsole
