// The interpolated curve against the time-domain curve itself at times between the nodes.
#include "core/fast_curve.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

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
// the fixed-water-table limit that W approaches as ts falls.
TEST(FastCurve, EarlyTimesFollowTheis) {
  const NeumanCase c = makeCase(0.3, 1e-3, true, 0, Observation::wholeThickness, 0, 1);
  CurveGrid grid;
  buildCurve(c, 1e-3, 10.0, grid);
  const double first = kCurveEarliest;
  EXPECT_NEAR(curveValue(grid, first * (1 - 1e-9)) / curveValue(grid, first * (1 + 1e-9)), 1.0,
              1e-7);
  const double scale = curveValue(grid, first) / typecurves::theisW(0.25 / first);
  for (double ts : {0.02, 0.01}) {
    double slope = 0.0, exact = 0.0;
    const double value = curveValue(grid, ts, &slope);
    const double u = 0.25 / ts;
    EXPECT_NEAR(value / (scale * typecurves::theisW(u)), 1.0, 1e-12) << "ts " << ts;
    EXPECT_NEAR(slope, std::exp(-u) / typecurves::theisW(u), 1e-9) << "ts " << ts;
    exact = typecurves::fixedWaterTableDrawdown(c, ts);
    EXPECT_NEAR(value / exact, 1.0, 0.05) << "ts " << ts;
  }
}

}  // namespace
}  // namespace pumpfit
