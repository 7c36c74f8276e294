// The interpolated curve against the routes of its nodes (the time-domain curve, the early-time
// inversion) at times between the nodes.
#include "core/fast_curve.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "moench.h"

namespace pumpfit {
namespace {

using typecurves::NeumanCase;
using typecurves::Observation;

NeumanCase makeCase(double beta, double sigma, bool full, double pumpTop, Observation kind,
                    double z1, double z2) {
  NeumanCase c;
  c.beta = beta;
  c.sigma = sigma;
  c.geometry.fullPenetration = full;
  c.geometry.pumpTop = pumpTop;
  c.geometry.observation = kind;
  c.geometry.obsTop = z1;
  c.geometry.obsBottom = z2;
  return c;
}

// Over five decades from ts = 0.1, at 300 times that fall everywhere between nodes, for beta
// from 0.003 to 10 (where the curves bend fastest) and the three kinds of observation. The
// pumped screen of the partial case starts at the water table, so that its drawdown is well
// above rounding at ts = 0.1.
TEST(FastCurve, InterpolationErrorBelowOnePartInAMillion) {
  const NeumanCase cases[] = {
      makeCase(0.003, 1e-3, true, 0, Observation::wholeThickness, 0, 1),
      makeCase(0.1, 1e-2, true, 0, Observation::wholeThickness, 0, 1),
      makeCase(10.0, 0.3, true, 0, Observation::wholeThickness, 0, 1),
      makeCase(1.0, 1e-4, false, 0, Observation::piezometer, 0.5, 0),
      makeCase(10.0, 1e-2, false, 0, Observation::piezometer, 0.5, 0),
      makeCase(0.3, 1e-2, false, 0, Observation::screen, 0.2, 0.6),
  };
  const int n = 300;
  std::vector<double> ts(n), exact(n);
  for (int i = 0; i < n; ++i) ts[i] = 0.1 * std::pow(1e5, (i + 0.37) / n);
  for (const NeumanCase& c : cases) {
    CurveGrid grid;
    buildCurve(c, ts.front(), ts.back(), grid);
    typecurves::neumanTimeCurve(c, ts.data(), n, exact.data());
    double worst = 0.0, at = 0.0;
    for (int i = 0; i < n; ++i) {
      const double error = std::fabs(curveValue(grid, ts[i]) / exact[i] - 1.0);
      if (error > worst) worst = error, at = ts[i];
    }
    EXPECT_LT(worst, 1e-6) << "beta " << c.beta << " sigma " << c.sigma << " at ts " << at;
  }
}

// The slope of the interpolant against a central difference of the curve itself.
TEST(FastCurve, SlopeOfTheInterpolant) {
  const NeumanCase c = makeCase(0.3, 1e-2, true, 0, Observation::wholeThickness, 0, 1);
  CurveGrid grid;
  buildCurve(c, 0.1, 1e4, grid);
  for (double ts : {0.2, 3.7, 55.0, 2e3}) {
    const double h = 1e-3;
    double t[2] = {ts * std::exp(-h), ts * std::exp(h)}, s[2];
    typecurves::neumanTimeCurve(c, t, 2, s);
    double slope = 0.0;
    curveValue(grid, ts, &slope);
    EXPECT_NEAR(slope, std::log(s[1] / s[0]) / (2 * h), 1e-5) << "ts " << ts;
  }
}

// Before the grid's first node the curve goes on as Theis's W(1/(4 ts)) scaled to meet it:
// continuous there, with the slope of W, and close to the curve itself, whose early form is
// the fixed-water-table limit that W approaches as ts falls. A coarse grid (for a start)
// begins at kCurveEarliest; a fine one at kCurveFloor, where W itself underflows.
TEST(FastCurve, BeforeTheFirstNodeTheCurveFollowsTheis) {
  const NeumanCase c = makeCase(0.3, 1e-3, true, 0, Observation::wholeThickness, 0, 1);
  CurveGrid coarse, fine;
  buildCurve(c, 1e-3, 10.0, coarse, 8);
  buildCurve(c, 1e-4, 10.0, fine);
  const double first = kCurveEarliest;
  EXPECT_NEAR(curveValue(coarse, first * (1 - 1e-9)) / curveValue(coarse, first * (1 + 1e-9)), 1.0,
              1e-7);
  const double scale = curveValue(coarse, first) / typecurves::theisW(0.25 / first);
  for (double ts : {0.02, 0.01}) {
    double slope = 0.0;
    const double value = curveValue(coarse, ts, &slope);
    const double u = 0.25 / ts;
    EXPECT_NEAR(value / (scale * typecurves::theisW(u)), 1.0, 1e-12) << "ts " << ts;
    EXPECT_NEAR(slope, std::exp(-u) / typecurves::theisW(u), 1e-9) << "ts " << ts;
    EXPECT_NEAR(value / typecurves::fixedWaterTableDrawdown(c, ts), 1.0, 0.05) << "ts " << ts;
  }
  // Below the floor, in logarithms: W(1/(4 ts)) at ts = 2e-4 is e^-1250.
  const double floor = kCurveFloor;
  EXPECT_NEAR(std::log(curveValue(fine, floor * (1 - 1e-9))),
              std::log(curveValue(fine, floor * (1 + 1e-9))), 1e-6);
  double slope = 0.0;
  EXPECT_EQ(curveValue(fine, 2e-4, &slope), std::numeric_limits<double>::min());
  EXPECT_NEAR(slope, 1250.0, 1.0);
}

// From kCurveFloor to kCurveEarliest the nodes come from the early-time inversion: the
// interpolant at times between them against that route at the times themselves, for full
// penetration and a piezometer, and the whole range proved.
TEST(FastCurve, EarlyNodesInterpolateToOnePartInAMillion) {
  const NeumanCase cases[] = {
      makeCase(20.8, 5e-3, true, 0, Observation::wholeThickness, 0, 1),
      makeCase(0.003, 1e-3, true, 0, Observation::wholeThickness, 0, 1),
      makeCase(8.5, 5e-3, false, 0, Observation::piezometer, 0.6, 0),
  };
  for (const NeumanCase& c : cases) {
    CurveGrid grid;
    buildCurve(c, 4e-4, 1.0, grid);
    EXPECT_LE(grid.provedFrom, 4e-4) << "beta " << c.beta;
    double worst = 0.0, at = 0.0;
    for (int i = 0; i < 60; ++i) {
      const double ts = 4e-4 * std::pow(0.1 / 4e-4, (i + 0.37) / 60);
      const double exact = typecurves::earlyLogDrawdown({c, {}}, ts);
      const double error = std::fabs(std::log(curveValue(grid, ts)) - exact);
      if (error > worst) worst = error, at = ts;
    }
    EXPECT_LT(worst, 1e-6) << "beta " << c.beta << " at ts " << at;
  }
}

// The grid of gradual drainage against typecurves' moenchCurve at the times themselves, at 300
// times between nodes over seven decades from ts = 3e-3 (the early-time inversion below 0.05,
// drawdowns down to 1e-42): one and three drainage constants, a piezometer, a pumping well of
// finite radius with storage and skin seen from an observation well, the pumped well itself,
// and a slow piezometer. The error in ln sD, that is relative, stays below one part in a
// million (measured at most 2.3e-8).
TEST(FastCurve, GradualDrainageInterpolatesToOnePartInAMillion) {
  struct Row {
    const char* name;
    typecurves::MoenchCase c;
  };
  std::vector<Row> rows;
  auto add = [&](const char* name, NeumanCase aquifer, auto&& options) {
    typecurves::MoenchCase c{aquifer, {}};
    options(c.options);
    rows.push_back({name, c});
  };
  const NeumanCase full = makeCase(0.83, 5e-3, true, 0, Observation::wholeThickness, 0, 1);
  const NeumanCase piezometer = makeCase(0.3, 1e-2, false, 0, Observation::piezometer, 0.2, 0);
  add("one constant", full, [](auto& o) { o.drainageCount = 1, o.alpha[0] = 1.9; });
  add("three constants", full, [](auto& o) {
    o.drainageCount = 3, o.alpha[0] = 0.05, o.alpha[1] = 5.0, o.alpha[2] = 500.0;
  });
  add("piezometer", piezometer, [](auto& o) { o.drainageCount = 1, o.alpha[0] = 20.0; });
  add("storage and skin", full, [](auto& o) {
    o.drainageCount = 1, o.alpha[0] = 1.9, o.wellRadius = 0.01, o.wellStorage = 500.0;
    o.skin = 2.0;
  });
  add("pumped well", makeCase(1e-4, 2e-2, true, 0, Observation::wholeThickness, 0, 1), [](auto& o) {
    o.drainageCount = 1, o.alpha[0] = 10.0, o.inPumpedWell = true, o.wellRadius = 1.0;
    o.wellStorage = 100.0, o.skin = 2.5;
  });
  add("slow piezometer", piezometer,
      [](auto& o) { o.drainageCount = 1, o.alpha[0] = 2.0, o.observationLag = 0.5; });
  const int n = 300;
  std::vector<double> ts(n), exact(n);
  for (int i = 0; i < n; ++i) ts[i] = 3e-3 * std::pow(1e7, (i + 0.37) / n);
  for (const Row& row : rows) {
    CurveGrid grid;
    buildMoenchCurve(row.c, ts.front(), ts.back(), grid);
    typecurves::moenchCurve(row.c, ts.data(), n, exact.data());
    double worst = 0.0, at = 0.0;
    for (int i = 0; i < n; ++i) {
      const double error = std::fabs(std::log(curveValue(grid, ts[i]) / exact[i]));
      if (error > worst) worst = error, at = ts[i];
    }
    EXPECT_LT(worst, 1e-6) << row.name << " at ts " << at;
  }
}

// A piezometer below the pumped screen at small beta: the early series cancels, and the grid
// says from where on it is proved.
TEST(FastCurve, UnprovedEarlyPartIsReported) {
  const NeumanCase c = makeCase(0.01, 5e-3, false, 0, Observation::piezometer, 0.7, 0);
  NeumanCase below = c;
  below.geometry.pumpBottom = 0.4;
  CurveGrid grid;
  buildCurve(below, 1e-3, 100.0, grid);
  EXPECT_GT(grid.provedFrom, 1e-3);
  EXPECT_LT(grid.provedFrom, 100.0);
}

}  // namespace
}  // namespace pumpfit
