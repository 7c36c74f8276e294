// The axes: ranges, ticks and labels, and where a value lands.
#include "plot/axis.h"

#include <gtest/gtest.h>

namespace pumpfit {
namespace {

// Checks how an axis is built from data limits and read back. decadeRange and linearRange turn a
// lowest and a highest value into an AxisRange, and axisFraction and axisTicks take such a range
// to place values and ticks. The later tests write their ranges by hand as low end, high end, log
// flag and step, so they don't depend on the two range functions. The step is 0 in the log ranges
// written here.
TEST(AxisTest, DecadeRangeHoldsTheValuesInWholeDecades) {
  struct Case {
    double lo, hi, wantLo, wantHi;
  } cases[] = {
      {2.0, 500.0, 1.0, 1000.0},
      {1.0, 1000.0, 1.0, 1000.0},  // values on a decade open no extra decade
      {0.03, 0.03, 0.01, 0.1},     // one value: one decade
      {1e-5, 2e-5, 1e-5, 1e-4},
      {0.15, 7.3, 0.1, 10.0},
  };
  for (const Case& c : cases) {
    const AxisRange r = decadeRange(c.lo, c.hi);
    EXPECT_TRUE(r.log);
    EXPECT_DOUBLE_EQ(r.lo, c.wantLo) << c.lo << " " << c.hi;
    EXPECT_DOUBLE_EQ(r.hi, c.wantHi) << c.lo << " " << c.hi;
  }
}

TEST(AxisTest, LinearRangeTakesRoundSteps) {
  // Both ends move outward to a multiple of the step: 1.7 goes up to 2.0 with step 0.5, and 0.013
  // to 0.02 with step 0.01.
  struct Case {
    double lo, hi, wantLo, wantHi, wantStep;
  } cases[] = {
      {0.0, 1.7, 0.0, 2.0, 0.5},
      {-0.013, 0.013, -0.02, 0.02, 0.01},  // symmetric stays symmetric
      {2.0, 2.0, 1.0, 3.0, 0.5},           // no width: widened around the value
      {0.0, 0.0, -1.0, 1.0, 0.5},
  };
  for (const Case& c : cases) {
    const AxisRange r = linearRange(c.lo, c.hi);
    EXPECT_FALSE(r.log);
    // An absolute tolerance, because some expected ends are 0, where EXPECT_DOUBLE_EQ leaves
    // almost no room for rounding.
    EXPECT_NEAR(r.lo, c.wantLo, 1e-12) << c.lo << " " << c.hi;
    EXPECT_NEAR(r.hi, c.wantHi, 1e-12) << c.lo << " " << c.hi;
    EXPECT_NEAR(r.step, c.wantStep, 1e-12) << c.lo << " " << c.hi;
  }
}

TEST(AxisTest, FractionIsLogarithmicOnLogAxes) {
  EXPECT_NEAR(axisFraction(AxisRange{1.0, 1000.0, true, 0.0}, 10.0), 1.0 / 3.0, 1e-12);
  EXPECT_NEAR(axisFraction(AxisRange{1.0, 1000.0, true, 0.0}, 1000.0), 1.0, 1e-12);
  // Linear: (0.01 + 0.02) / 0.04 = 0.75.
  EXPECT_NEAR(axisFraction(AxisRange{-0.02, 0.02, false, 0.01}, 0.01), 0.75, 1e-12);
}

std::vector<std::string> labels(const AxisRange& range) {
  std::vector<std::string> out;
  for (const AxisTick& t : axisTicks(range)) {
    // Ticks with an empty label are dropped, so the expected lists hold labelled ticks alone, in
    // axis order.
    if (!t.label.empty()) out.push_back(t.label);
  }
  return out;
}

TEST(AxisTest, TicksAreLabelledOneWayPerAxis) {
  using V = std::vector<std::string>;
  EXPECT_EQ(labels({1.0, 1000.0, true, 0.0}), (V{"1", "10", "100", "1000"}));
  // Two decades or fewer: 2 and 5 labelled too.
  EXPECT_EQ(labels({0.1, 10.0, true, 0.0}), (V{"0.1", "0.2", "0.5", "1", "2", "5", "10"}));
  // Beyond 0.001 .. 1000: every decade as a power, none as plain digits.
  EXPECT_EQ(labels({10.0, 1e5, true, 0.0}), (V{"10<sup>1</sup>", "10<sup>2</sup>", "10<sup>3</sup>",
                                               "10<sup>4</sup>", "10<sup>5</sup>"}));
  // Two decades wide like 0.1 .. 10, yet 2 and 5 stay unlabelled once the decades are set as
  // powers.
  EXPECT_EQ(labels({1e-5, 1e-3, true, 0.0}),
            (V{"10<sup>\u22125</sup>", "10<sup>\u22124</sup>", "10<sup>\u22123</sup>"}));
  EXPECT_EQ(labels({-0.02, 0.02, false, 0.01}),
            (V{"\u22120.02", "\u22120.01", "0.00", "0.01", "0.02"}));
}

TEST(AxisTest, MinorTicksFallBetweenTheMajorOnes) {
  const std::vector<AxisTick> log = axisTicks({1.0, 100.0, true, 0.0});
  // ASSERT stops the test here, since log[9] below would overrun a shorter list.
  ASSERT_EQ(log.size(), 19u);  // 1, 2..9, 10, 20..90, 100
  EXPECT_DOUBLE_EQ(log[1].value, 2.0);
  EXPECT_FALSE(log[1].major);
  EXPECT_DOUBLE_EQ(log[9].value, 10.0);
  EXPECT_TRUE(log[9].major);
  const std::vector<AxisTick> linear = axisTicks({0.0, 1.0, false, 0.5});
  // Two steps of 0.5, each cut in five: 2 * 5 + 1 ticks, 0.1 apart.
  ASSERT_EQ(linear.size(), 11u);
  EXPECT_NEAR(linear[1].value, 0.1, 1e-12);
  EXPECT_FALSE(linear[1].major);
}

TEST(AxisTest, LinearLabelsShowTheStepsDecimalsAndNoNegativeZero) {
  EXPECT_EQ(linearLabel(0.5, 0.5), "0.5");
  // Rounded to one decimal this is zero, but plain formatting would keep the sign.
  EXPECT_EQ(linearLabel(-1e-17, 0.1), "0.0");
  EXPECT_EQ(linearLabel(20.0, 10.0), "20");
  EXPECT_EQ(linearLabel(-0.005, 0.005), "\u22120.005");
}

}  // namespace
}  // namespace pumpfit
