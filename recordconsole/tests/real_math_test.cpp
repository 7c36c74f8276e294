#include "real_math.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>

namespace recordconsole {

namespace {

enum class Op { add, subtract, multiply, divide, log10, power };

struct MathCase {
  Op op;
  float a;
  float b;
  RealFault fault;
  float result;  // when fault is none
};

float apply(RealCheck& check, Op op, float a, float b) {
  switch (op) {
    case Op::add:
      return realAdd(check, a, b);
    case Op::subtract:
      return realSubtract(check, a, b);
    case Op::multiply:
      return realMultiply(check, a, b);
    case Op::divide:
      return realDivide(check, a, b);
    case Op::log10:
      return realLog10(check, a);
    case Op::power:
      return powerReal(check, a, b);
  }
  return 0.0f;
}

TEST(RealMath, EachOperationGivesItsOutcome) {
  const MathCase cases[] = {
      {Op::add, 1.5f, 2.25f, RealFault::none, 3.75f},
      {Op::add, FLT_MAX, FLT_MAX, RealFault::overflow, 0.0f},
      {Op::subtract, -FLT_MAX, FLT_MAX, RealFault::overflow, 0.0f},
      {Op::multiply, 1.0e20f, 1.0e20f, RealFault::overflow, 0.0f},
      {Op::multiply, 1.0e-30f, 1.0e-30f, RealFault::none, 0.0f},  // underflow is silent
      {Op::divide, 1.0f, 0.0f, RealFault::divideByZero, 0.0f},
      {Op::divide, -1.0f, -0.0f, RealFault::divideByZero, 0.0f},
      {Op::divide, 0.0f, 0.0f, RealFault::indefinite, 0.0f},
      {Op::divide, 1.0e30f, 1.0e-30f, RealFault::overflow, 0.0f},
      {Op::divide, 7.0f, 2.0f, RealFault::none, 3.5f},
      {Op::log10, 1000.0f, 0.0f, RealFault::none, 3.0f},
      {Op::log10, 0.0f, 0.0f, RealFault::lnNonPositive, 0.0f},
      {Op::log10, -0.0f, 0.0f, RealFault::lnNonPositive, 0.0f},
      {Op::log10, -5.0f, 0.0f, RealFault::lnNonPositive, 0.0f},
      {Op::power, 2.0f, 2.0f, RealFault::none, 4.0f},
      {Op::power, 100.0f, 2.0f, RealFault::none, 10000.0f},
      {Op::power, 0.0f, 2.5f, RealFault::none, 0.0f},
      {Op::power, 0.0f, 0.0f, RealFault::none, 1.0f},
      {Op::power, 0.0f, -1.0f, RealFault::zeroNegativePower, 0.0f},
      {Op::power, -3.0f, 0.0f, RealFault::none, 1.0f},
      {Op::power, -3.0f, 2.0f, RealFault::negativeBasePower, 0.0f},  // even a square
      {Op::power, 10.0f, 39.0f, RealFault::overflow, 0.0f},
      {Op::power, 10.0f, 38.0f, RealFault::none, 1.0e38f},
      {Op::power, 10.0f, -50.0f, RealFault::none, 0.0f},
  };
  for (const MathCase& c : cases) {
    RealCheck check;
    const float result = apply(check, c.op, c.a, c.b);
    EXPECT_EQ(check.fault, c.fault) << static_cast<int>(c.op) << " " << c.a << " " << c.b;
    if (c.fault == RealFault::none) {
      EXPECT_EQ(result, c.result) << static_cast<int>(c.op) << " " << c.a << " " << c.b;
    }
  }
}

TEST(RealMath, PowerJustBelowAndAboveTheSinglePrecisionRange) {
  RealCheck below;
  EXPECT_EQ(powerReal(below, FLT_MAX, 1.0f), FLT_MAX);
  EXPECT_TRUE(realOk(below));
  RealCheck above;
  powerReal(above, 2.0f, 128.0f);
  EXPECT_EQ(above.fault, RealFault::overflow);
}

// The common logarithm is the float nearest to the exact value, where the C library's float
// routine gives the neighbouring float for each of these (log10(227.5) = 2.35698140099...,
// whose float below, 2.3569812774658203, is what that routine returns). 0x1.fddcf4p-98 is the
// one float whose logarithm in double precision lands exactly on a midpoint between two floats.
TEST(RealMath, LogarithmIsTheNearestFloat) {
  const struct {
    float x;
    float nearest;
  } cases[] = {
      {227.5f, 2.3569815158843994f},
      {103972768.0f, 8.016919136047363f},  // a pumping time of a long period
      {3605.96484375f, 3.557021379470825f},
      {2930.672119140625f, 3.4669673442840576f},
      {0x1.fddcf4p-98f, -29.20172691345215f},  // -0x1.d33a46p+4, not -0x1.d33a44p+4
  };
  for (const auto& c : cases) {
    RealCheck check;
    EXPECT_EQ(realLog10(check, c.x), c.nearest) << c.x;
    EXPECT_TRUE(realOk(check));
  }
}

TEST(RealMath, TheFirstFailureDecidesAndNamesItsStep) {
  RealCheck check;
  check.where = "step 1";
  realDivide(check, 0.0f, 0.0f);
  check.where = "step 2";
  EXPECT_EQ(realDivide(check, 1.0f, 0.0f), 0.0f);
  EXPECT_EQ(realLog10(check, -1.0f), 0.0f);
  EXPECT_EQ(realAdd(check, 1.0f, 2.0f), 0.0f);  // nothing counts after a failure
  EXPECT_EQ(check.fault, RealFault::indefinite);
  EXPECT_STREQ(check.faultWhere, "step 1");
}

TEST(RealMath, MessagesAndCodes) {
  struct Case {
    RealFault fault;
    const char* message;
    uint16_t code;
  };
  const Case cases[] = {
      {RealFault::divideByZero, "REAL divide by zero", 2100},
      {RealFault::overflow, "REAL math overflow", 2101},
      {RealFault::lnNonPositive, "LN of non-positive argument", 2105},
      {RealFault::negativeBasePower, "negative REAL to REAL power", 2133},
      {RealFault::zeroNegativePower, "REAL zero to negative power", 2134},
      {RealFault::indefinite, "REAL Indefinite (uninitialized or previous error)", 2136},
  };
  for (const Case& c : cases) {
    EXPECT_STREQ(realFaultMessage(c.fault), c.message);
    EXPECT_EQ(realFaultCode(c.fault), c.code);
  }
}

}  // namespace

}  // namespace recordconsole
