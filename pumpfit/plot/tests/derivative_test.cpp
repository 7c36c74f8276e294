// Bourdet's derivative of the data and the model's derivative against an exact limit and a
// case worked by hand.
#include "plot/derivative.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "plot/plot_data.h"
#include "plot/tests/plot_support.h"

namespace pumpfit {
namespace {

using namespace pumpfit::fixtures;

// t = 1, 2, 5, 10, 20 with uneven steps in ln t.
const std::vector<double> handTimes{1.0, 2.0, 5.0, 10.0, 20.0};
const std::vector<double> handDrawdowns{0.10, 0.20, 0.40, 0.50, 0.65};

TEST(BourdetTest, NeighboursAtTheNextPairWhenTheyAreFarEnough) {
  // L = 0.2 (0.46 in ln t): every step here is larger, so the next pairs are the neighbours.
  // At t = 2: dl = ln 2, dr = ln 2.5, slopes 0.1/ln 2 and 0.2/ln 2.5,
  //   s' = (0.1 ln2.5/ln2 + 0.2 ln2/ln2.5) / ln 5 = 0.1761404.
  // At t = 10: dl = ln 2, dr = ln 2, slopes 0.1/ln2 and 0.15/ln2: s' = 0.125/ln 2 = 0.1803369.
  const std::vector<DerivativePoint> d = bourdetDerivative(handTimes, handDrawdowns, 0.2);
  ASSERT_EQ(d.size(), 3u);  // none at the ends
  EXPECT_EQ(d[0].index, 1);
  EXPECT_NEAR(d[0].value, 0.1761404, 1e-6);
  EXPECT_EQ(d[2].index, 3);
  EXPECT_NEAR(d[2].value, 0.1803369, 1e-6);
}

TEST(BourdetTest, WiderSmoothingReachesFurtherNeighbours) {
  // L = 0.35 (0.806 in ln t): only t = 5 has a neighbour that far on both sides, t = 2 on the
  // left (ln 2.5) and t = 20 on the right (ln 4; t = 10 is only ln 2 away):
  //   s' = (0.2 ln4/ln2.5 + 0.25 ln2.5/ln4) / ln 10 = 0.2031757.
  const std::vector<DerivativePoint> d = bourdetDerivative(handTimes, handDrawdowns, 0.35);
  ASSERT_EQ(d.size(), 1u);
  EXPECT_EQ(d[0].index, 2);
  EXPECT_DOUBLE_EQ(d[0].time, 5.0);
  EXPECT_NEAR(d[0].value, 0.2031757, 1e-6);
}

TEST(BourdetTest, UnsortedTimesAndTimesAtZeroGiveTheSortedResult) {
  std::vector<double> t{10.0, 0.0, 1.0, 20.0, 2.0, 5.0};
  std::vector<double> s{0.50, 0.0, 0.10, 0.65, 0.20, 0.40};
  const std::vector<DerivativePoint> d = bourdetDerivative(t, s, 0.2);
  const std::vector<DerivativePoint> sorted = bourdetDerivative(handTimes, handDrawdowns, 0.2);
  ASSERT_EQ(d.size(), sorted.size());
  for (size_t i = 0; i < d.size(); ++i) {
    EXPECT_DOUBLE_EQ(d[i].time, sorted[i].time);
    EXPECT_DOUBLE_EQ(d[i].value, sorted[i].value);
    EXPECT_DOUBLE_EQ(t[d[i].index], d[i].time);
  }
}

TEST(BourdetTest, RepeatedTimesDoNotDivideByZero) {
  const std::vector<double> t{1.0, 2.0, 2.0, 4.0, 8.0};
  const std::vector<double> s{0.1, 0.2, 0.21, 0.3, 0.4};
  for (double cycles : {0.0, 0.2}) {
    for (const DerivativePoint& d : bourdetDerivative(t, s, cycles)) {
      EXPECT_TRUE(std::isfinite(d.value)) << d.time;
    }
  }
}

// Theis: ds/d ln t = Q/(4 pi T) exp(-u) exactly (the derivative of W(u) is -exp(-u)/u), so
// the late derivative tends to Q/(4 pi T).
TEST(BourdetTest, TheisDataReachTheLatePlateau) {
  const TheisCase c;
  const double radius = 30.0;
  const Well well = theisWell(c, "w", radius, logTimes(10.0, 1e7, 60));
  std::vector<double> t, s;
  for (const Point& p : well.points) {
    t.push_back(p.time);
    s.push_back(p.drawdown);
  }
  const double plateau = c.rate / (4.0 * std::numbers::pi * c.transmissivity);
  int late = 0;
  for (const DerivativePoint& d : bourdetDerivative(t, s, 0.2)) {
    const double u = radius * radius * c.storativity / (4.0 * c.transmissivity * d.time);
    // Differences over 0.2 cycles: the error is of the order of the curvature, below 1 % from
    // u < 0.05 on and vanishing with u.
    if (u < 0.05) {
      EXPECT_NEAR(d.value, plateau * std::exp(-u), 0.01 * plateau) << d.time;
    }
    if (u < 1e-4) {
      EXPECT_NEAR(d.value, plateau, 2e-4 * plateau) << d.time;
      ++late;
    }
  }
  EXPECT_GE(late, 10);
}

TEST(ModelDerivativeTest, FollowsTheExactTheisDerivativeEverywhere) {
  const TheisCase c;
  const pumpfit::Test test = theisTest(c, {theisWell(c, "w", 30.0, logTimes(10.0, 1e6, 30))});
  const PlotData plot = makePlotData(test, theisResult(c, test), theisModel(c, test), {});
  const PlotLine& line = plot.wells[0].fittedDerivative;
  ASSERT_GT(line.time.size(), 100u);
  const double plateau = c.rate / (4.0 * std::numbers::pi * c.transmissivity);
  for (size_t i = 0; i < line.time.size(); ++i) {
    const double u = 30.0 * 30.0 * c.storativity / (4.0 * c.transmissivity * line.time[i]);
    const double exact = plateau * std::exp(-u);
    // Central differences over h = 1 % of ln t err by h^2/6 (u^2 - u) relative: below 7e-4
    // while u < 7, that is down to a thousandth of the plateau.
    if (exact < 1e-3 * plateau) continue;
    EXPECT_NEAR(line.value[i], exact, 1e-3 * exact + 1e-9) << line.time[i];
  }
}

}  // namespace
}  // namespace pumpfit
