// Tests of the Neuman drawdown: special functions against printed tables, Neuman's own tables,
// the Theis limits, the identities that tie the geometries together, and the two routes against
// each other.
#include "neuman.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace typecurves {
namespace {

NeumanCase fullCase(double beta) {
  NeumanCase c;
  c.beta = beta;
  return c;
}

NeumanCase partialCase(double d, double l, Observation kind, double z1, double z2, double beta) {
  NeumanCase c;
  c.geometry.fullPenetration = false;
  c.geometry.pumpTop = d;
  c.geometry.pumpBottom = l;
  c.geometry.observation = kind;
  c.geometry.obsTop = z1;
  c.geometry.obsBottom = z2;
  c.beta = beta;
  return c;
}

// Abramowitz & Stegun (1964), Table 5.1 (E1) and Table 9.8 (K0, and exp(x) K0(x) for x >= 2),
// printed to 10 significant digits: the tolerance is half a unit of the last printed digit.
TEST(SpecialFunctions, MatchPrintedTables) {
  struct Row {
    double x, e1, k0;
  };
  const Row rows[] = {
      {0.1, 1.822923958, 2.427069025},       {0.5, 0.5597735948, 0.9244190712},
      {1.0, 0.2193839344, 0.4210244382},     {2.0, 0.04890051071, 0.1138938727},
      {5.0, 0.001148295591, 0.003691098334},
  };
  for (const Row& r : rows) {
    EXPECT_NEAR(theisW(r.x) / r.e1, 1.0, 5e-10) << "E1(" << r.x << ")";
    EXPECT_NEAR(besselK0(r.x) / r.k0, 1.0, 5e-10) << "K0(" << r.x << ")";
  }
}

// The branches of K0 (series, continued fraction, asymptotic series) meet without a step, and
// agree with the standard library's Bessel function to the last few bits.
TEST(SpecialFunctions, BesselK0AcrossItsBranches) {
  for (double x : {1e-6, 0.3, 1.999999, 2.0, 2.000001, 7.5, 29.99999, 30.0, 30.00001, 300.0})
    EXPECT_NEAR(besselK0(x) / std::cyl_bessel_k(0.0, x), 1.0, 1e-14) << "x = " << x;
}

// Hantush's function: W(u, 0) is Theis's and W(0+, a) is 2 K0(a) (Hantush 1956).
TEST(SpecialFunctions, HantushLimits) {
  for (double u : {1e-4, 0.1, 2.0}) EXPECT_DOUBLE_EQ(hantushW(u, 0.0), theisW(u));
  for (double a : {0.01, 0.5, 3.0})
    EXPECT_NEAR(hantushW(1e-12, a) / (2.0 * besselK0(a)), 1.0, 1e-12);
  // A small leakage only trims the Theis value.
  EXPECT_NEAR(hantushW(0.1, 1e-4) / theisW(0.1), 1.0, 1e-6);
}

// Neuman's tables of W(uA, beta) and W(uB, beta) for full penetration (Neuman 1975), as printed
// in Kruseman, de Ridder and Verweij (1991), Annex, and transcribed in gw-inux/Jupyter-Notebooks,
// 90_Streamlit_apps/GWP_Pumping_Test_Derivatives/content/04_Neuman_Deriv.py (two stored
// versions of that file differ in three cells; the values here are those consistent with the
// rest of the table). 1/uA = 4 ts, 1/uB = 4 ty, both the sigma -> 0 limits (sigma 1e-8 here);
// a dash in the printed table (Theis applies) is NaN here.
//
// The tables print three digits, but they are not good to the third: their plateau of type A
// (the steady state under a water table that has not moved, sum over n of
// 4 K0(sqrt(beta)(n + 1/2)pi) / ((n + 1/2)pi)^2, checked below) reads 3.46, 1.94, 1.08, 0.507
// for beta 0.01, 0.06, 0.2, 0.6 where the series gives 3.4526, 1.9334, 1.0860, 0.50776. So the
// test asks 1 %, about a quarter of a row; the curves meet it with 0.6 % to spare nearly
// everywhere. One cell, W(uB = 0.001, beta = 0.01) = 6.50, lies above the curve's own bound
// (it must approach Theis, W(0.001) = 6.33, from above and stay below its 1/uB = 800 value plus
// ln(1000/800)): a misprint, left out.
TEST(PublishedValuesRecorded, NeumanTablesForFullPenetration) {
  const double betas[9] = {0.001, 0.01, 0.06, 0.2, 0.6, 1, 2, 4, 6};
  const double inverseUA[18] = {0.4, 0.8, 1.4, 2.4, 4,   8,    14,   24,   40,
                                80,  140, 240, 400, 800, 1400, 2400, 4000, 8000};
  const double wA[18][9] = {
      {2.48e-2, 2.41e-2, 2.30e-2, 2.14e-2, 1.88e-2, 1.70e-2, 1.38e-2, 9.33e-3, 6.39e-3},
      {1.45e-1, 1.40e-1, 1.31e-1, 1.19e-1, 9.88e-2, 8.49e-2, 6.03e-2, 3.17e-2, 1.74e-2},
      {3.58e-1, 3.45e-1, 3.18e-1, 2.79e-1, 2.17e-1, 1.75e-1, 1.07e-1, 4.45e-2, 2.10e-2},
      {6.62e-1, 6.33e-1, 5.70e-1, 4.83e-1, 3.43e-1, 2.56e-1, 1.33e-1, 4.76e-2, 2.14e-2},
      {1.02, 9.63e-1, 8.49e-1, 6.88e-1, 4.38e-1, 3.00e-1, 1.40e-1, 4.78e-2, 2.15e-2},
      {1.57, 1.46, 1.23, 9.18e-1, 4.97e-1, 3.17e-1, 1.41e-1, 4.78e-2, 2.15e-2},
      {2.05, 1.88, 1.51, 1.03, 5.07e-1, 3.17e-1, 1.41e-1, 4.78e-2, 2.15e-2},
      {2.52, 2.27, 1.73, 1.07, 5.07e-1, 3.17e-1, 1.41e-1, 4.78e-2, 2.15e-2},
      {2.97, 2.61, 1.85, 1.08, 5.07e-1, 3.17e-1, 1.41e-1, 4.78e-2, 2.15e-2},
      {3.56, 3.00, 1.92, 1.08, 5.07e-1, 3.17e-1, 1.41e-1, 4.78e-2, 2.15e-2},
      {4.01, 3.23, 1.93, 1.08, 5.07e-1, 3.17e-1, 1.41e-1, 4.78e-2, 2.15e-2},
      {4.42, 3.37, 1.94, 1.08, 5.07e-1, 3.17e-1, 1.41e-1, 4.78e-2, 2.15e-2},
      {4.77, 3.43, 1.94, 1.08, 5.07e-1, 3.17e-1, 1.41e-1, 4.78e-2, 2.15e-2},
      {5.16, 3.45, 1.94, 1.08, 5.07e-1, 3.17e-1, 1.41e-1, 4.78e-2, 2.15e-2},
      {5.40, 3.46, 1.94, 1.08, 5.07e-1, 3.17e-1, 1.41e-1, 4.78e-2, 2.15e-2},
      {5.54, 3.46, 1.94, 1.08, 5.07e-1, 3.17e-1, 1.41e-1, 4.78e-2, 2.15e-2},
      {5.59, 3.46, 1.94, 1.08, 5.07e-1, 3.17e-1, 1.41e-1, 4.78e-2, 2.15e-2},
      {5.62, 3.46, 1.94, 1.08, 5.07e-1, 3.17e-1, 1.41e-1, 4.78e-2, 2.15e-2}};
  const double inverseUB[21] = {0.014, 0.024, 0.04, 0.08, 0.14, 0.24, 0.4, 0.8, 1.4, 2.4, 4,
                                8,     14,    24,   40,   80,   140,  240, 400, 800, 1000};
  const double x = std::numeric_limits<double>::quiet_NaN();
  const double wB[21][9] = {
      {5.62, 3.46, 1.94, 1.09, 5.12e-1, 3.21e-1, 1.45e-1, 5.09e-2, 2.39e-2},
      {5.62, 3.46, 1.94, 1.09, 5.12e-1, 3.23e-1, 1.47e-1, 5.32e-2, 2.57e-2},
      {5.62, 3.46, 1.94, 1.09, 5.16e-1, 3.27e-1, 1.52e-1, 5.68e-2, 2.86e-2},
      {5.62, 3.46, 1.94, 1.09, 5.24e-1, 3.37e-1, 1.62e-1, 6.61e-2, 3.62e-2},
      {5.62, 3.46, 1.94, 1.10, 5.37e-1, 3.50e-1, 1.78e-1, 8.06e-2, 4.86e-2},
      {5.62, 3.46, 1.95, 1.11, 5.57e-1, 3.74e-1, 2.05e-1, 1.06e-1, 7.14e-2},
      {5.62, 3.46, 1.96, 1.13, 5.89e-1, 4.12e-1, 2.48e-1, 1.49e-1, 1.13e-1},
      {5.62, 3.46, 1.98, 1.18, 6.67e-1, 5.06e-1, 3.57e-1, 2.66e-1, 2.31e-1},
      {5.63, 3.47, 2.01, 1.24, 7.80e-1, 6.42e-1, 5.17e-1, 4.45e-1, 4.19e-1},
      {5.63, 3.49, 2.06, 1.35, 9.54e-1, 8.50e-1, 7.63e-1, 7.18e-1, 7.03e-1},
      {5.63, 3.51, 2.13, 1.50, 1.20, 1.13, 1.08, 1.06, 1.05},
      {5.64, 3.56, 2.31, 1.85, 1.68, 1.65, 1.63, x, x},
      {5.65, 3.63, 2.55, 2.23, 2.15, x, x, x, x},
      {5.67, 3.74, 2.86, 2.68, 2.65, x, x, x, x},
      {5.70, 3.90, 3.24, 3.15, x, x, x, x, x},
      {5.76, 4.22, 3.85, 3.82, x, x, x, x, x},
      {5.85, 4.58, 4.38, x, x, x, x, x, x},
      {5.99, 5.00, 4.91, x, x, x, x, x, x},
      {6.16, 5.46, x, x, x, x, x, x, x},
      {6.47, 6.11, x, x, x, x, x, x, x},
      {6.60, x /* 6.50 printed: a misprint, see above */, x, x, x, x, x, x, x}};
  const double sigma = 1e-8;
  double worst = 0.0;
  for (int k = 0; k < 9; ++k) {
    NeumanCase c = fullCase(betas[k]);
    c.sigma = sigma;
    for (int i = 0; i < 18; ++i) {
      double rel = neumanTimeDrawdown(c, inverseUA[i] / 4.0) / wA[i][k] - 1.0;
      EXPECT_LT(std::fabs(rel), 0.01) << "W(uA) 1/uA " << inverseUA[i] << " beta " << betas[k];
      worst = std::fmax(worst, std::fabs(rel));
    }
    for (int i = 0; i < 21; ++i) {
      if (std::isnan(wB[i][k])) continue;
      double rel = neumanTimeDrawdown(c, inverseUB[i] / 4.0 / sigma) / wB[i][k] - 1.0;
      EXPECT_LT(std::fabs(rel), 0.01) << "W(uB) 1/uB " << inverseUB[i] << " beta " << betas[k];
      worst = std::fmax(worst, std::fabs(rel));
    }
  }
  EXPECT_LT(worst, 0.0065);  // the figure quoted in the README
}

// The plateau of type A is the steady state under a fixed water table, a series of K0 that owes
// nothing to either route; the curve reaches it, and the printed table misses it in the third
// digit for beta 0.01 to 0.6.
TEST(PublishedValues, TypeAPlateauIsTheFixedWaterTableSteadyState) {
  for (double beta : {0.001, 0.01, 0.06, 0.2, 0.6, 1.0, 6.0}) {
    double plateau = 0.0;
    for (int n = 0; n < 100000; ++n) {
      double e = (n + 0.5) * 3.14159265358979323846;
      if (std::sqrt(beta) * e > 700.0) break;
      plateau += 4.0 * std::cyl_bessel_k(0.0, std::sqrt(beta) * e) / (e * e);
    }
    NeumanCase c = fullCase(beta);
    // sigma so small that the water table has not moved by ts = 1e4 (ty = 1e-8).
    c.sigma = 1e-12;
    EXPECT_NEAR(neumanTimeDrawdown(c, 1e4) / plateau, 1.0, 1e-5) << "beta " << beta;
  }
}

// At late time the drawdown tends to Theis with the whole storage, S + Sy: u = (1 + sigma)/(4 ty).
// The gap closes fast for beta >= 0.1 (below 1e-8 at ty = 1e4); for beta = 0.001 the delayed
// yield lasts longer and the curve only meets Theis near the end of the plot.
TEST(TheisLimits, LateTimeTendsToTheisWithSpecificYield) {
  for (double beta : {0.1, 1.0, 7.0}) {
    NeumanCase c = fullCase(beta);
    const double ty = 1e4;
    EXPECT_NEAR(neumanTimeDrawdown(c, ty / c.sigma) / theisW((1 + c.sigma) / (4 * ty)), 1.0, 1e-8)
        << "beta " << beta;
  }
  NeumanCase slow = fullCase(0.001);
  double gap3 = neumanTimeDrawdown(slow, 1e3 / slow.sigma) / theisW(1.0001 / 4e3) - 1.0;
  double gap4 = neumanTimeDrawdown(slow, 1e4 / slow.sigma) / theisW(1.0001 / 4e4) - 1.0;
  EXPECT_LT(gap3, 1e-2);
  EXPECT_LT(gap4, 1e-4);
  EXPECT_GT(gap3, gap4);
}

// As ts goes to 0 the drawdown tends to Theis with the elastic storage S alone, and the relative
// gap shrinks like sqrt(beta*ts): the water table holds its level at first, and the drawdown
// missing in the layer that has felt it, of thickness sqrt(Kz t/Ss) = b sqrt(beta*ts), is an
// erfc profile whose mean over the thickness is (2/sqrt(pi)) sqrt(beta*ts) of the Theis value.
// Checked where the values are well resolved (sD > 1e-3) on the integral, and further down on
// the fixed-water-table limit, which is the early-time asymptote and keeps its relative accuracy
// (at ts = 0.001, sD is about 1e-111).
TEST(TheisLimits, EarlyTimeTendsToTheisWithElasticStorage) {
  const double twoOverRootPi = 2.0 / std::sqrt(3.14159265358979);
  for (double beta : {0.001, 0.01, 0.1, 1.0, 7.0}) {
    NeumanCase c = fullCase(beta);
    double previous = 1.0;
    for (double ts : {1.0, 0.3, 0.1}) {
      if (beta * ts > 1.0) continue;
      double gap = 1.0 - neumanTimeDrawdown(c, ts) / theisW(0.25 / ts);
      EXPECT_LT(gap, previous) << "beta " << beta << " ts " << ts;
      EXPECT_GT(gap / std::sqrt(beta * ts), 0.6) << "beta " << beta << " ts " << ts;
      EXPECT_LT(gap / std::sqrt(beta * ts), twoOverRootPi) << "beta " << beta << " ts " << ts;
      previous = gap;
    }
    double ratio =
        (1.0 - fixedWaterTableDrawdown(c, 1e-3) / theisW(250.0)) / std::sqrt(beta * 1e-3);
    EXPECT_NEAR(ratio, twoOverRootPi, 0.01) << "beta " << beta;
  }
  // And the curve itself follows that asymptote while the water table has hardly moved.
  for (double beta : {0.01, 1.0, 7.0}) {
    NeumanCase c = fullCase(beta);
    EXPECT_NEAR(neumanTimeDrawdown(c, 0.1) / fixedWaterTableDrawdown(c, 0.1), 1.0, 2e-4);
  }
}

// Both screens over the whole thickness: Neuman's partial-penetration solution (1974, with its
// sinh/sin screen factors and averaged cosh/cos) must give his full-penetration curve (1975,
// tanh/tan), in each route separately. The Laplace route picks its Stehfest order per point
// from the results, which can fall differently for the two: hence 1e-6 there.
TEST(Geometry, FullScreensGiveTheFullPenetrationCurve) {
  for (double beta : {0.001, 0.1, 2.0, 7.0}) {
    NeumanCase full = fullCase(beta);
    NeumanCase screens = partialCase(0.0, 1.0, Observation::screen, 0.0, 1.0, beta);
    for (double ts : {0.1, 3.0, 1e3, 1e6}) {
      double f = neumanTimeDrawdown(full, ts);
      EXPECT_NEAR(neumanTimeDrawdown(screens, ts) / f, 1.0, 1e-9) << beta << " " << ts;
      EXPECT_NEAR(stehfestDrawdown(screens, ts) / stehfestDrawdown(full, ts), 1.0, 1e-6);
    }
  }
}

// Reciprocity: the operator is self-adjoint, so pumping screen A and averaging over screen B
// gives what pumping B and averaging over A gives. Exercises the screen factors on both sides.
TEST(Geometry, PumpedAndObservedScreensAreReciprocal) {
  for (double beta : {0.01, 1.0}) {
    NeumanCase ab = partialCase(0.5, 1.0, Observation::screen, 0.0, 0.3, beta);
    NeumanCase ba = partialCase(0.0, 0.3, Observation::screen, 0.5, 1.0, beta);
    for (double ts : {1.0, 100.0, 1e5}) {
      EXPECT_NEAR(neumanTimeDrawdown(ab, ts) / neumanTimeDrawdown(ba, ts), 1.0, 1e-8);
      EXPECT_NEAR(stehfestDrawdown(ab, ts) / stehfestDrawdown(ba, ts), 1.0, 1e-5);
    }
  }
}

// The mean of piezometer readings over a screen is the reading of that screen (10-point
// Gauss-Legendre over 0.2..0.6, where the drawdown is smooth in depth).
TEST(Geometry, PiezometersAveragedOverAScreenGiveTheScreen) {
  const double x[5] = {0.1488743389816312, 0.4333953941292472, 0.6794095682990244,
                       0.8650633666889845, 0.9739065285171717};
  const double w[5] = {0.2955242247147529, 0.2692667193099963, 0.2190863625159820,
                       0.1494513491505805, 0.0666713443086880};
  for (double ts : {10.0, 1e4}) {
    NeumanCase screen = partialCase(0.7, 1.0, Observation::screen, 0.2, 0.6, 0.1);
    double mean = 0.0;
    for (int i = 0; i < 5; ++i)
      for (double sign : {-1.0, 1.0}) {
        NeumanCase p =
            partialCase(0.7, 1.0, Observation::piezometer, 0.4 + sign * 0.2 * x[i], 0.0, 0.1);
        mean += 0.5 * w[i] * neumanTimeDrawdown(p, ts);
      }
    EXPECT_NEAR(mean / neumanTimeDrawdown(screen, ts), 1.0, 1e-7) << "ts " << ts;
  }
}

// The closed form of the steady part against the sum of Neuman's coefficients over many roots.
// The series converges like 1/n^3 for a piezometer, so it is taken far and the tolerance is
// what its rest allows.
TEST(SteadyKernel, ClosedFormEqualsTheRootSeries) {
  const NeumanCase cases[] = {
      fullCase(0.1),
      partialCase(0.5, 1.0, Observation::screen, 0.0, 0.2, 0.1),
      partialCase(0.2, 0.6, Observation::screen, 0.4, 0.9, 0.1),
      partialCase(0.5, 1.0, Observation::piezometer, 0.3, 0.3, 0.1),
      partialCase(0.5, 1.0, Observation::piezometer, 0.75, 0.75, 0.1),
  };
  for (const NeumanCase& c : cases)
    for (double y : {1e-3, 0.2, 0.26, 1.0, 5.0, 40.0}) {
      double closed = steadyKernel(c, y), series = steadyKernelSeries(c, y, 20000);
      EXPECT_NEAR(series, closed, 1e-9 * std::fabs(closed) + 1e-12)
          << "y " << y << " obs " << c.geometry.obsTop;
    }
}

// The shared-node curve used by the generator against the adaptive pointwise integral.
TEST(RoutesRecorded, CurveOnSharedNodesEqualsAdaptiveIntegral) {
  double ts[281], sD[281];
  for (int j = 0; j < 281; ++j) ts[j] = std::pow(10.0, 6.0 - j / 40.0);
  const NeumanCase cases[] = {fullCase(0.001), fullCase(7.0),
                              partialCase(0.5, 1.0, Observation::screen, 0.0, 0.2, 0.004),
                              partialCase(0.5, 1.0, Observation::piezometer, 0.75, 0.0, 1.0)};
  for (const NeumanCase& c : cases) {
    neumanTimeCurve(c, ts, 281, sD);
    for (int j = 0; j < 281; j += 5) {
      double r = neumanTimeDrawdown(c, ts[j]);
      EXPECT_NEAR(sD[j], r, 1e-7 * std::fabs(r) + 1e-12) << "beta " << c.beta << " ts " << ts[j];
    }
  }
}

// The two routes on a sample of points of each kind of geometry (all points of the shipped
// families are compared by typecurves_library_check). 1e-4 relative is the agreement asked of
// the library; both routes do much better where sD is resolved.
TEST(Routes, LaplaceInversionAgreesWithTimeDomainIntegral) {
  const NeumanCase cases[] = {fullCase(0.001), fullCase(0.06), fullCase(7.0),
                              partialCase(0.5, 1.0, Observation::screen, 0.4, 0.6, 0.03),
                              partialCase(0.0, 0.5, Observation::piezometer, 0.9, 0.0, 2.5)};
  for (const NeumanCase& c : cases)
    for (double ts : {0.1, 0.7, 20.0, 3e3, 2e5, 1e6}) {
      double t = neumanTimeDrawdown(c, ts), l = stehfestDrawdown(c, ts);
      if (t < 1e-5) continue;
      EXPECT_NEAR(l / t, 1.0, 1e-4) << "beta " << c.beta << " ts " << ts;
    }
}

TEST(Geometry, ValidationMessages) {
  struct Case {
    double d, l;
    Observation kind;
    double z1, z2;
    const char* message;
  };
  const Case cases[] = {
      {0.6, 0.5, Observation::screen, 0.0, 0.2,
       "the top of the pumped screen must lie above its bottom: d < l (got d=0.6, l=0.5)"},
      {0.5, 0.5, Observation::screen, 0.0, 0.2,
       "the top of the pumped screen must lie above its bottom: d < l (got d=0.5, l=0.5)"},
      {-0.1, 0.5, Observation::screen, 0.0, 0.2,
       "pumped screen depths must lie within 0..1 of the saturated thickness (got d=-0.1, l=0.5)"},
      {0.0, 1.5, Observation::screen, 0.0, 0.2,
       "pumped screen depths must lie within 0..1 of the saturated thickness (got d=0, l=1.5)"},
      {0.0, 0.5, Observation::screen, 0.3, 0.2,
       "the top of the observation screen must lie above its bottom: z1 < z2 (got z1=0.3, "
       "z2=0.2)"},
      {0.0, 0.5, Observation::screen, 0.3, 1.2,
       "observation screen depths must lie within 0..1 of the saturated thickness (got z1=0.3, "
       "z2=1.2)"},
      {0.0, 0.5, Observation::piezometer, 1.01, 0.0,
       "the piezometer depth must lie within 0..1 of the saturated thickness (got z=1.01)"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(validateGeometry(partialCase(c.d, c.l, c.kind, c.z1, c.z2, 1.0).geometry, error));
    EXPECT_EQ(error, c.message);
  }
  std::string error;
  EXPECT_TRUE(validateGeometry(
      partialCase(0.0, 1.0, Observation::piezometer, 1.0, 0.0, 1.0).geometry, error));
  EXPECT_TRUE(validateGeometry(WellGeometry{}, error));
}

}  // namespace
}  // namespace typecurves
