// The logarithms and powers against MPFR's correctly rounded values: a few million arguments
// spread over every binade of the floats (tools/float_sweep checks every float), the powers
// whose exact value is a midpoint between two floats, and the exponents of step-drawdown fits.
#include "nearest_float.h"

#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <random>

#include "mpfr_oracle.h"

namespace nearestfloat {

namespace {

// Arguments per binade: its first and last ones, and random ones between them.
constexpr uint32_t kPerBinade = 8192;
constexpr uint32_t kEdgeArguments = 16;

// Calls `check` with arguments spread over every binade of the positive finite floats,
// subnormals (the binade of exponent field 0) included.
template <typename Check>
void forSpreadArguments(Check check) {
  std::mt19937 random(20261231);
  constexpr uint32_t kSignificand = (1u << 23) - 1;
  for (uint32_t field = 0; field < 255; ++field) {
    const uint32_t base = field << 23;
    for (uint32_t i = 0; i < kPerBinade; ++i) {
      uint32_t low = random() & kSignificand;
      if (i < kEdgeArguments) low = i;
      if (i >= kEdgeArguments && i < 2 * kEdgeArguments) low = kSignificand - (i - kEdgeArguments);
      if (base + low == 0) continue;  // zero has no logarithm
      check(std::bit_cast<float>(base + low));
    }
  }
}

// Bit patterns, so that a mismatch shows both floats exactly.
::testing::AssertionResult sameFloat(float result, float nearest, const char* function, float x,
                                     float y = 0.0f) {
  if (std::bit_cast<uint32_t>(result) == std::bit_cast<uint32_t>(nearest)) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << function << "(" << std::hexfloat << x << ", " << y
                                       << ") = " << result << ", nearest " << nearest;
}

TEST(NearestFloatSweepRecorded, Log10OverEveryBinade) {
  int wrong = 0;
  forSpreadArguments([&](float x) {
    const auto same = sameFloat(nearestLog10(x), mpfrLog10(x), "log10", x);
    if (!same && ++wrong <= 10) ADD_FAILURE() << same.message();
  });
  EXPECT_EQ(wrong, 0);
}

TEST(NearestFloatSweepRecorded, LogOverEveryBinade) {
  int wrong = 0;
  forSpreadArguments([&](float x) {
    const auto same = sameFloat(nearestLog(x), mpfrLog(x), "log", x);
    if (!same && ++wrong <= 10) ADD_FAILURE() << same.message();
  });
  EXPECT_EQ(wrong, 0);
}

// 10^y for y of both signs over every binade: most give 0, a subnormal, a normal float or
// infinity; the tiny ones give 1 or its neighbours.
TEST(NearestFloatSweepRecorded, PowersOfTenOverEveryBinade) {
  int wrong = 0;
  forSpreadArguments([&](float magnitude) {
    for (const float y : {magnitude, -magnitude}) {
      const auto same = sameFloat(nearestPow(10.0f, y), mpfrPow(10.0f, y), "pow", 10.0f, y);
      if (!same && ++wrong <= 10) ADD_FAILURE() << same.message();
    }
  });
  EXPECT_EQ(wrong, 0);
}

// x^y for x over every binade and y chosen so that x^y spreads over the whole range of floats
// and a little beyond it (log2 of the power from -155 to 135).
TEST(NearestFloatSweepRecorded, PowersOverEveryBinadeOfTheBase) {
  std::mt19937 random(31122026);
  std::uniform_real_distribution<double> log2OfPower(-155.0, 135.0);
  int wrong = 0;
  forSpreadArguments([&](float x) {
    if (x == 1.0f) return;
    const auto y = static_cast<float>(log2OfPower(random) / std::log2(static_cast<double>(x)));
    const auto same = sameFloat(nearestPow(x, y), mpfrPow(x, y), "pow", x, y);
    if (!same && ++wrong <= 10) ADD_FAILURE() << same.message();
  });
  EXPECT_EQ(wrong, 0);
}

// Powers that are exactly half way between two floats: a^2 for odd a of 13 bits has 25
// significant bits (4097^2 = 16785409), c^3 = (c^2)^1.5 for odd c from 257 to 321 too, and
// 2^-150 lies half way between 0 and the smallest subnormal. The tie goes to the even float.
TEST(NearestFloatPow, ExactMidpointsGoToTheEvenFloat) {
  int cases = 0;
  for (int e = -70; e <= 50; e += 7) {
    for (uint32_t a = 4097; a < 5793; a += 2) {
      const float x = std::ldexp(static_cast<float>(a), e);
      const double square = static_cast<double>(x) * static_cast<double>(x);  // exact
      EXPECT_TRUE(sameFloat(nearestPow(x, 2.0f), static_cast<float>(square), "pow", x, 2.0f));
      ++cases;
    }
  }
  for (int j = -40; j <= 40; j += 3) {
    for (uint32_t c = 257; c < 322; c += 2) {
      const float x = std::ldexp(static_cast<float>(c * c), 2 * j);
      const double cube = std::ldexp(static_cast<double>(c * c * c), 3 * j);  // exact
      EXPECT_TRUE(sameFloat(nearestPow(x, 1.5f), static_cast<float>(cube), "pow", x, 1.5f));
      ++cases;
    }
  }
  EXPECT_GT(cases, 10000);
  EXPECT_EQ(nearestPow(0x1p-75f, 2.0f), 0.0f);
  EXPECT_EQ(nearestPow(0x1p-50f, 3.0f), 0.0f);
  EXPECT_EQ(nearestPow(0x1.8p-74f, 2.0f), 0x1p-147f);  // 4.5 * 2^-149, a subnormal midpoint
  EXPECT_EQ(nearestPow(0x1.8p-75f, 2.0f), 0x1p-149f);  // 1.125 * 2^-149
}

// The powers of a step-drawdown fit: discharges from 1 to 100000 raised to every exponent
// P, 1 + P and 2P that a search can reach between 0.5 and 5 in steps of 0.001.
TEST(NearestFloatPow, ExponentsOfAStepDrawdownFit) {
  std::mt19937 random(2240);
  std::uniform_real_distribution<float> discharge(1.0f, 100000.0f);
  int wrong = 0;
  for (int step = 500; step <= 5000; ++step) {
    const float p = static_cast<float>(step) * 0.001f;
    for (const float y : {p, 1.0f + p, 2.0f * p}) {
      for (int i = 0; i < 16; ++i) {
        const float q = discharge(random);
        const auto same = sameFloat(nearestPow(q, y), mpfrPow(q, y), "pow", q, y);
        if (!same && ++wrong <= 10) ADD_FAILURE() << same.message();
      }
    }
  }
  EXPECT_EQ(wrong, 0);
}

// Powers that lie off a midpoint by less than double precision can resolve (found by a search
// of 2^29 pairs): the double result cannot tell which float is nearer.
TEST(NearestFloatPow, PowersNextToAMidpoint) {
  const struct {
    float x;
    float y;
  } cases[] = {
      {0x1.329f04p+0f, 0x1.333334p-2f}, {0x1.399556p+6f, 0x1.19999ap+0f},
      {0x1.62c4ccp+3f, 0x1.333334p-2f}, {0x1.fffffep+3f, 0.5f},
      {0x1.fffffep+7f, 0.5f},
  };
  for (const auto& c : cases) {
    EXPECT_TRUE(sameFloat(nearestPow(c.x, c.y), mpfrPow(c.x, c.y), "pow", c.x, c.y));
  }
}

TEST(NearestFloatPow, EdgesOfTheRange) {
  EXPECT_EQ(nearestPow(2.0f, 128.0f), INFINITY);
  EXPECT_EQ(nearestPow(FLT_MAX, 1.0f), FLT_MAX);
  EXPECT_EQ(nearestPow(10.0f, 38.0f), 1.0e38f);
  EXPECT_EQ(nearestPow(10.0f, -50.0f), 0.0f);
  EXPECT_EQ(nearestPow(2.0f, -149.0f), 0x1p-149f);
  EXPECT_EQ(nearestPow(3.0f, 0.0f), 1.0f);
  EXPECT_EQ(nearestPow(1.0f, 1.0e30f), 1.0f);
}

}  // namespace

}  // namespace nearestfloat
