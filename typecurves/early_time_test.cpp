// The early-time inversion (earlyLogDrawdown) against routes that share none of its steps:
// Neuman's time-domain integral where its absolute error is a small part of the drawdown,
// de Hoog's inversion of the same transform where the drawdown is no longer tiny, and the
// exact limit of a water table that does not move (S/Sy -> 0: Hantush's leaky-well series in
// the time domain) at the earliest times a double can hold. And its error estimate: wherever
// it claims 1e-7, a reference agrees to that; where a series cancels, it says so.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <string>
#include <vector>

#include "moench.h"
#include "test_geometry.h"

namespace typecurves {
namespace {

struct Geometry {
  const char* name;
  WellGeometry well;
};

// Full penetration, screens and piezometers beside the pumped screen, and a piezometer below
// it, whose early series cancels.
const std::vector<Geometry> kGeometries = {
    {"full", WellGeometry{}},
    {"piezometer at mid-depth", partial(0.0, 1.0, Observation::piezometer, 0.5, 0.5)},
    {"overlapping screens", partial(0.2, 0.6, Observation::screen, 0.5, 0.8)},
    {"shallow screen in a deep well", partial(0.07765, 0.3541, Observation::screen, 0.07824, 0.09)},
    {"piezometer below the screen", partial(0.0, 0.4, Observation::piezometer, 0.7, 0.7)},
};
const double kBetas[] = {1e-3, 0.01, 0.1, 1.0, 10.0, 100.0};

double earlyDrawdown(const NeumanCase& c, double ts, double* error) {
  return std::exp(earlyLogDrawdown(MoenchCase{c, {}}, ts, error));
}

// Where the time-domain integral's absolute error (1e-13 full, 1e-12 partial) is below 1e-8
// of the drawdown, both agree to its relative part (1e-7 partial, far less full), whenever
// the inversion claims that much.
TEST(EarlyTimeRecorded, AgreesWithTheTimeDomainIntegral) {
  const std::vector<double> times = {0.01, 0.02, 0.04, 0.1, 0.3, 1.0};
  int compared = 0;
  for (const Geometry& g : kGeometries)
    for (double beta : kBetas) {
      const NeumanCase c{g.well, beta, 5e-3};
      std::vector<double> reference(times.size());
      neumanTimeCurve(c, times.data(), static_cast<int>(times.size()), reference.data());
      for (size_t i = 0; i < times.size(); ++i) {
        if (!(reference[i] > 1e-4)) continue;
        double error = 0.0;
        const double sD = earlyDrawdown(c, times[i], &error);
        if (error > 1e-7) continue;
        ++compared;
        EXPECT_NEAR(sD / reference[i], 1.0, 1e-7 + 1e-12 / reference[i])
            << g.name << " beta " << beta << " ts " << times[i];
      }
    }
  EXPECT_GT(compared, 80);  // of 180: the earliest are below 1e-4, a few beyond the route
}

// de Hoog's inversion is exact to about 1e-9 where the drawdown of a window does not fall by
// many orders within it: from ts = 0.05 on.
TEST(EarlyTimeRecorded, AgreesWithDeHoogsInversion) {
  for (const Geometry& g : kGeometries)
    for (double beta : kBetas)
      for (double ts : {0.05, 0.1, 0.2}) {
        const MoenchCase c{{g.well, beta, 5e-3}, {}};
        double reference = 0.0, error = 0.0;
        deHoogInvert([&c](std::complex<double> p) { return moenchLaplace(c, p); }, &ts, 1,
                     &reference);
        const double sD = std::exp(earlyLogDrawdown(c, ts, &error));
        if (error > 1e-7 || !(reference > 1e-6)) continue;
        EXPECT_NEAR(sD / reference, 1.0, 1e-8) << g.name << " beta " << beta << " ts " << ts;
      }
}

// With S/Sy -> 0 the water table stays where it was and Neuman's aquifer is Hantush's leaky
// one with a constant head at the top: the series of W(u, a) in the time domain, computed
// without any transform. Down to ts = 3.6e-4, where sD is 1e-303.
TEST(EarlyTimeRecorded, StillWaterTableLimitAtTheEarliestTimes) {
  for (const Geometry& g : kGeometries)
    for (double beta : kBetas)
      for (double ts : {3.6e-4, 1e-3, 3e-3, 0.01, 0.03}) {
        const NeumanCase c{g.well, beta, 1e-12};
        double error = 0.0;
        const double sD = earlyDrawdown(c, ts, &error);
        const double reference = fixedWaterTableDrawdown(c, ts);
        if (error > 1e-7) continue;
        EXPECT_GT(sD, 0.0) << g.name;
        EXPECT_NEAR(sD / reference, 1.0, 1e-9) << g.name << " beta " << beta << " ts " << ts;
      }
}

// Every geometry but the piezometer below the screen is proved at every time and beta; that
// one, where the modes cancel to exp(-(1 + dz^2/beta) / (4 ts)), is flagged at small beta
// and early time, and proved again once the drawdown has risen.
TEST(EarlyTimeRecorded, TheErrorEstimateFlagsACancellingSeries) {
  for (size_t i = 0; i + 1 < kGeometries.size(); ++i)
    for (double beta : kBetas)
      for (double ts : {4e-4, 1e-3, 0.01, 0.03}) {
        double error = 0.0;
        earlyDrawdown({kGeometries[i].well, beta, 5e-3}, ts, &error);
        EXPECT_LT(error, 1e-12) << kGeometries[i].name << " beta " << beta << " ts " << ts;
      }
  const WellGeometry below = kGeometries.back().well;
  double early = 0.0, later = 0.0;
  earlyDrawdown({below, 0.01, 5e-3}, 0.01, &early);
  earlyDrawdown({below, 0.01, 5e-3}, 1.0, &later);
  EXPECT_GT(early, 1e-6);
  EXPECT_LT(later, 1e-9);
}

// Gradual drainage, a pumped well with storage and skin, and a slow piezometer change only
// the transform's factors: moenchCurve's two routes agree where it changes from one to the
// other.
TEST(EarlyTimeRecorded, MoenchOptionsMeetDeHoogAtTheSwitch) {
  struct Options {
    const char* name;
    MoenchOptions options;
  };
  MoenchOptions drainage;
  drainage.drainageCount = 2;
  drainage.alpha[0] = 0.3;
  drainage.alpha[1] = 30.0;
  MoenchOptions storage;
  storage.wellRadius = 0.01;
  storage.wellStorage = 2000.0;
  storage.skin = 2.0;
  MoenchOptions lag;
  lag.observationLag = 0.02;
  for (const Options& o : {Options{"drainage", drainage}, Options{"storage and skin", storage},
                           Options{"slow piezometer", lag}})
    for (const Geometry& g : {kGeometries[0], kGeometries[1]}) {
      const MoenchCase c{{g.well, 0.5, 5e-3}, o.options};
      const double ts = kEarlyTime;
      double reference = 0.0, error = 0.0;
      deHoogInvert([&c](std::complex<double> p) { return moenchLaplace(c, p); }, &ts, 1,
                   &reference);
      const double sD = std::exp(earlyLogDrawdown(c, ts, &error));
      EXPECT_LT(error, 1e-10) << o.name << " " << g.name;
      EXPECT_NEAR(sD / reference, 1.0, 1e-7) << o.name << " " << g.name;
    }
}

}  // namespace
}  // namespace typecurves
