// Tests of the gradual-drainage solution and its options: the complex special functions and
// roots against independent formulas, de Hoog's inversion against known transforms, and the
// solution against its limits by other routes: Neuman's time-domain integral (drainage
// constants large), the confined partially penetrating well of Hantush (constants small),
// Theis with the whole storage (late time), the line sink (a far pumped well of finite
// radius), the wellbore integral of a well with storage and skin (Agarwal, Al-Hussainy and
// Ramey 1970), and the lag of a piezometer solved in the time domain.
#include "moench.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <limits>
#include <string>
#include <vector>

#include "family.h"
#include "test_geometry.h"

namespace typecurves {
namespace {

using Complex = std::complex<double>;
constexpr double kPi = 3.14159265358979323846;

// The geometries of the bundled library (curves/INDEX.TXT), in its order.
std::vector<WellGeometry> libraryGeometries() {
  return {WellGeometry{},
          partial(0.5, 1, Observation::screen, 0, 0.2),
          partial(0.5, 1, Observation::screen, 0.4, 0.6),
          partial(0.5, 1, Observation::screen, 0.8, 1),
          partial(0.5, 1, Observation::piezometer, 0.75, 0),
          partial(0, 0.5, Observation::screen, 0.8, 1),
          partial(0, 1, Observation::piezometer, 0.5, 0)};
}

MoenchCase withAlphas(const NeumanCase& aquifer, std::vector<double> alphas) {
  MoenchCase c{aquifer, MoenchOptions{}};
  c.options.drainageCount = static_cast<int>(alphas.size());
  for (size_t k = 0; k < alphas.size(); ++k) c.options.alpha[k] = alphas[k];
  return c;
}

std::vector<double> libraryTimes() {
  std::vector<double> ts;
  for (int j = 1; j <= kPointCount; ++j) ts.push_back(pointTs(j));
  return ts;
}

// K_nu(z) exp(z) = integral_0^inf exp(-z (cosh t - 1)) cosh(nu t) dt (Re z > 0), by the
// trapezoidal rule, which converges geometrically for this analytic, fast-decaying integrand.
Complex scaledKByIntegral(double nu, Complex z) {
  const double h = 2e-4;
  Complex sum = 0.5;
  for (int i = 1;; ++i) {
    const double t = i * h;
    if (z.real() * (std::cosh(t) - 1.0) > 45.0) break;
    sum += std::exp(-z * (std::cosh(t) - 1.0)) * std::cosh(nu * t);
  }
  return sum * h;
}

TEST(ComplexBessel, AgreesWithTheIntegralAcrossItsBranches) {
  // The series (|z| <= 2), the continued fraction and Hankel's series (|z| >= 30), on both
  // sides of each border, at the angles that the inversion reaches (|arg z| < pi/4) and more.
  const Complex zs[] = {{0.05, 0.0}, {0.3, 0.3},  {1.0, 1.0},   {1.9, 0.5},   {1.3, -1.4},
                        {2.05, 0.3}, {1.5, 1.5},  {5.0, 5.0},   {12.0, 2.0},  {3.0, 6.0},
                        {29.0, 5.0}, {30.5, 4.0}, {40.0, 30.0}, {200.0, 50.0}};
  for (const Complex z : zs) {
    Complex k0, k1;
    scaledBesselK01(z, k0, k1);
    const Complex i0 = scaledKByIntegral(0.0, z), i1 = scaledKByIntegral(1.0, z);
    EXPECT_LT(std::abs(k0 - i0), 1e-13 * std::abs(i0)) << "K0 at " << z;
    EXPECT_LT(std::abs(k1 - i1), 1e-13 * std::abs(i1)) << "K1 at " << z;
  }
}

TEST(ComplexBessel, RealArgumentsMatchPrintedValues) {
  // Abramowitz & Stegun, Table 9.8: K1(1), exp(2) K1(2), exp(5) K1(5), 10 digits.
  struct Row {
    double x, scaledK1;
  };
  const Row rows[] = {{1.0, 0.6019072302 * std::exp(1.0)}, {2.0, 1.033476847}, {5.0, 0.6002738587}};
  for (const Row& r : rows) {
    Complex k0, k1;
    scaledBesselK01(r.x, k0, k1);
    EXPECT_NEAR(k1.real(), r.scaledK1, 5e-10 * r.scaledK1) << r.x;
    EXPECT_NEAR(k0.real(), besselK0(r.x) * std::exp(r.x), 1e-14 * k0.real()) << r.x;
  }
}

TEST(DrainageRoots, SolveTheEquationInTheirStrips) {
  const Complex xs[] = {{1e-8, 0.0}, {0.3, 0.0},    {5.0, 0.0}, {1e7, 0.0}, {1.0, 1.0},
                        {0.01, 0.5}, {40.0, 300.0}, {1e5, 1e6}, {2.0, -0.5}};
  for (const Complex x : xs) {
    for (int n = 0; n < 60; ++n) {
      const Complex e = drainageRoot(n, x);
      const Complex residual = e * std::sin(e) - x * std::cos(e);
      EXPECT_LT(std::abs(residual), 1e-12 * (std::abs(x) + std::abs(e))) << x << " n " << n;
      EXPECT_GT(e.real(), n * kPi - 0.5 * kPi) << x << " n " << n;
      EXPECT_LT(e.real(), n * kPi + 0.5 * kPi) << x << " n " << n;
      if (x.imag() == 0.0) {
        EXPECT_EQ(e.imag(), 0.0);
        EXPECT_GE(e.real(), n * kPi);
      }
    }
  }
}

// Every x the inversion asks for: p on de Hoog's contours for windows from 1e-3 to 1e7,
// sigma beta from 1e-10 to 100, drainage at once or with constants from 1e-6 to 1e3; each
// root solves theta = atan(x / (n pi + theta)) to rounding and lies in its strip.
TEST(DrainageRoots, HoldAlongTheInversionContours) {
  int checked = 0;
  for (double period : {1e-3, 1e-1, 10.0, 1e3, 1e5, 1e7})
    for (double sigmaBeta : {1e-10, 1e-7, 1e-4, 1e-2, 1.0, 100.0})
      for (double alpha : {0.0, 1e-6, 1e-2, 1.0, 1e3})
        for (int k = 0; k <= 40; k += 4) {
          const Complex p(-std::log(1e-14) / (2.0 * period), k * kPi / period);
          const Complex neuman = p / sigmaBeta;
          const Complex x = alpha > 0.0 ? neuman * alpha / (neuman + alpha) : neuman;
          for (int n : {0, 1, 3, 10, 100, 1000}) {
            const Complex e = drainageRoot(n, x);
            const Complex theta = e - n * kPi;
            ASSERT_LT(std::abs(theta - std::atan(x / e)), 1e-14 * std::abs(e)) << x << " " << n;
            ASSERT_GT(e.real(), n * kPi - 0.5 * kPi - 1e-12) << x << " " << n;
            ASSERT_LT(e.real(), n * kPi + 0.5 * kPi + 1e-12) << x << " " << n;
            ASSERT_GE(e.real(), 0.0);
            ++checked;
          }
        }
  EXPECT_EQ(checked, 6 * 6 * 5 * 11 * 6);
}

// Without any option the transform is the one of the Laplace route of neuman.cpp, written for
// real p only and with its own root finder.
TEST(MoenchTransform, EqualsTheRealLaplaceRouteWithoutOptions) {
  for (const WellGeometry& g : libraryGeometries()) {
    for (double beta : {0.001, 0.1, 7.0}) {
      const NeumanCase aquifer{g, beta, 1e-4};
      for (double p : {1e-6, 1e-3, 0.7, 30.0, 1e3}) {
        const double expected = laplaceDrawdown(aquifer, p);
        const Complex got = moenchLaplace(MoenchCase{aquifer, MoenchOptions{}}, p);
        // Partial screens apart: terms of about (2/p) K0 cancel to a small sum.
        EXPECT_NEAR(got.real(), expected, 1e-12 * std::fabs(expected) + 1e-14 / p)
            << "beta " << beta << " p " << p;
        EXPECT_EQ(got.imag(), 0.0);
      }
    }
  }
}

// Transforms with known originals over the six decades of a curve: the inversion alone.
TEST(MoenchInversion, KnownTransforms) {
  struct Case {
    const char* name;
    std::function<Complex(Complex)> transform;
    std::function<double(double)> original;
    double scale;  // the error is relative to the larger of this and the value
  };
  const Case cases[] = {
      // Falling: the error is that of the window's largest value, 1 at most.
      {"exp(-t)", [](Complex p) { return 1.0 / (p + 1.0); }, [](double t) { return std::exp(-t); },
       1.0},
      {"t", [](Complex p) { return 1.0 / (p * p); }, [](double t) { return t; }, 0.0},
      {"erfc(1/(2 sqrt t))", [](Complex p) { return std::exp(-std::sqrt(p)) / p; },
       [](double t) { return std::erfc(0.5 / std::sqrt(t)); }, 0.0},
      {"Theis W(1/(4t))",
       [](Complex p) {
         Complex k0, k1;
         scaledBesselK01(std::sqrt(p), k0, k1);
         return 2.0 * k0 * std::exp(-std::sqrt(p)) / p;
       },
       [](double t) { return theisW(0.25 / t); }, 0.0},
  };
  std::vector<double> t;
  for (double v = 0.1; v < 1.01e5; v *= std::pow(10.0, 0.125)) t.push_back(v);
  std::vector<double> f(t.size());
  for (const Case& c : cases) {
    deHoogInvert(c.transform, t.data(), static_cast<int>(t.size()), f.data());
    for (size_t i = 0; i < t.size(); ++i) {
      const double expected = c.original(t[i]);
      EXPECT_NEAR(f[i], expected, 1e-9 * std::fmax(expected, c.scale))
          << c.name << " at t = " << t[i];
    }
  }
  // Stehfest's inversion, the other route of the tests, on the same transforms at real p.
  for (const Case& c : cases)
    for (double time : {0.3, 7.0, 150.0}) {
      const double expected = c.original(time);
      const double got =
          stehfestInvert([&c](double p) { return c.transform(Complex(p)).real(); }, time, 14);
      EXPECT_NEAR(got, expected, 2e-4 * std::fmax(expected, c.scale)) << c.name << " at " << time;
    }
  EXPECT_TRUE(std::isnan(stehfestInvert([](double p) { return 1.0 / p; }, 1.0, 7)));
  // Times in any order, and alone, give the same values.
  std::vector<double> reversed(t.rbegin(), t.rend()), g(t.size());
  deHoogInvert(cases[3].transform, reversed.data(), static_cast<int>(t.size()), g.data());
  for (size_t i = 0; i < t.size(); ++i) EXPECT_NEAR(g[t.size() - 1 - i], f[i], 1e-12 * f[i]);
}

// Drainage at once, and constants large, against Neuman's time-domain integral (the route that
// made the bundled library) over each library family, all 20 x 281 points: the inversion to
// 1e-8; with the constants the gap closes like 1/alpha, at worst (the top screen of SN0002,
// beta 7, ts 0.6) 1.3e-5 at alpha = 1e6, 1.3e-6 at 1e7 and within 1e-6 from 1e8; relative
// above sD = 1e-5, 1e-11 absolute below (far under the lowest row, where the constants still
// show: at beta 0.001 and ts 2.5, sD = 1.4e-7, alpha = 1e8 is 1.4e-12 away).
class NeumanLimitRecordedSlow : public ::testing::TestWithParam<int> {};

TEST_P(NeumanLimitRecordedSlow, LargeConstantsGiveNeumansCurves) {
  const WellGeometry g = libraryGeometries()[GetParam()];
  const std::vector<double> ts = libraryTimes();
  std::vector<double> neuman(ts.size()), moench(ts.size());
  struct Variant {
    std::vector<double> alphas;
    double tolerance;
  };
  const Variant variants[] = {
      {{}, 1e-8}, {{1e6}, 2e-5}, {{1e7}, 2e-6}, {{1e8}, 1e-6}, {{1e8, 1e9, 1e10}, 1e-6}};
  for (int k = 0; k < kCurveCount; ++k) {
    const NeumanCase aquifer{g, kStandardBetas[k], kSigma};
    neumanTimeCurve(aquifer, ts.data(), kPointCount, neuman.data());
    for (const Variant& v : variants) {
      moenchCurve(withAlphas(aquifer, v.alphas), ts.data(), kPointCount, moench.data());
      for (int j = 0; j < kPointCount; ++j)
        ASSERT_NEAR(moench[j], neuman[j], v.tolerance * neuman[j] + 1e-11)
            << "beta " << aquifer.beta << " ts " << ts[j] << " alphas " << v.alphas.size();
    }
  }
}

INSTANTIATE_TEST_SUITE_P(LibraryGeometries, NeumanLimitRecordedSlow, ::testing::Range(0, 7));

// Constants small: the water table gives (almost) nothing and the aquifer behaves as confined
// under a tight top, Hantush's partially penetrating well; the drainage that remains acts like
// leakage with (beta alpha) in place of (r/B)^2, a relative gap of about beta alpha ts.
TEST(DrainageLimits, SmallConstantsGiveTheConfinedWell) {
  const WellGeometry geometries[] = {WellGeometry{},
                                     partial(0.5, 1, Observation::piezometer, 0.75, 0),
                                     partial(0, 0.5, Observation::screen, 0.8, 1)};
  std::vector<double> ts;
  for (double v = 0.1; v < 1.01e4; v *= std::sqrt(10.0)) ts.push_back(v);
  std::vector<double> sD(ts.size());
  for (const WellGeometry& g : geometries) {
    for (double beta : {0.01, 0.1, 1.0, 7.0}) {
      const NeumanCase aquifer{g, beta, 1e-4};
      for (const std::vector<double>& alphas :
           {std::vector<double>{1e-9}, std::vector<double>{1e-9, 3e-10, 1e-10}}) {
        moenchCurve(withAlphas(aquifer, alphas), ts.data(), static_cast<int>(ts.size()), sD.data());
        for (size_t i = 0; i < ts.size(); ++i) {
          const double confined = confinedDrawdown(aquifer, ts[i]);
          EXPECT_NEAR(sD[i], confined, 2e-5 * confined + 1e-10)
              << "beta " << beta << " ts " << ts[i];
        }
      }
    }
  }
}

// Between the limits: slower drainage leaves more drawdown. At every point the curves fall as
// alpha grows, from the confined well to Neuman's curve; several constants lie between the
// single constants of their smallest and largest; equal constants are one constant. Late, a
// screen at the water table is the exception: the lagging drainage then releases more than the
// slowing fall of the water table would at once, and its curve lies up to 3e-5 below Neuman's
// (beta 0.2, ts 1e6, the top screen of SN0002), so that geometry is checked to ts = 1e5.
TEST(DrainageLimitsRecorded, DrawdownFallsAsDrainageQuickens) {
  const double alphas[] = {1e-3, 1e-2, 0.1, 1.0, 10.0, 100.0};
  struct Case {
    WellGeometry geometry;
    double latest;
  };
  for (const Case& k :
       {Case{WellGeometry{}, 1.01e6}, Case{partial(0.5, 1, Observation::screen, 0, 0.2), 1.01e5}}) {
    const WellGeometry& g = k.geometry;
    std::vector<double> ts;
    for (double v = 0.1; v < k.latest; v *= std::sqrt(10.0)) ts.push_back(v);
    const int count = static_cast<int>(ts.size());
    for (double beta : {0.004, 0.2, 2.0}) {
      const NeumanCase aquifer{g, beta, 1e-4};
      std::vector<double> previous(count), current(count), neuman(count);
      neumanTimeCurve(aquifer, ts.data(), count, neuman.data());
      for (int i = 0; i < count; ++i) previous[i] = confinedDrawdown(aquifer, ts[i]);
      for (double a : alphas) {
        moenchCurve(withAlphas(aquifer, {a}), ts.data(), count, current.data());
        for (int i = 0; i < count; ++i) {
          const double slack = 1e-7 * previous[i] + 1e-12;
          EXPECT_LE(current[i], previous[i] + slack) << "alpha " << a << " ts " << ts[i];
          EXPECT_GE(current[i], neuman[i] - slack) << "alpha " << a << " ts " << ts[i];
        }
        previous = current;
      }
      std::vector<double> low(count), high(count), three(count), same(count), one(count);
      moenchCurve(withAlphas(aquifer, {0.01}), ts.data(), count, low.data());
      moenchCurve(withAlphas(aquifer, {10.0}), ts.data(), count, high.data());
      moenchCurve(withAlphas(aquifer, {0.01, 0.3, 10.0}), ts.data(), count, three.data());
      moenchCurve(withAlphas(aquifer, {0.3, 0.3, 0.3}), ts.data(), count, same.data());
      moenchCurve(withAlphas(aquifer, {0.3}), ts.data(), count, one.data());
      for (int i = 0; i < count; ++i) {
        EXPECT_LE(three[i], low[i] * (1 + 1e-7) + 1e-12) << ts[i];
        EXPECT_GE(three[i], high[i] * (1 - 1e-7) - 1e-12) << ts[i];
        EXPECT_NEAR(same[i], one[i], 1e-10 * one[i] + 1e-14) << ts[i];
      }
    }
  }
}

// Late time, long after drainage has caught up: Theis with the whole storage S + Sy,
// u = (1 + sigma) / (4 sigma ts), whatever the constants.
TEST(DrainageLimits, LateTimeTendsToTheisWithSpecificYield) {
  const double sigma = 1e-4, beta = 1.0;
  for (const std::vector<double>& alphas :
       {std::vector<double>{0.1}, std::vector<double>{0.05, 1.0, 30.0}}) {
    const MoenchCase c = withAlphas(NeumanCase{WellGeometry{}, beta, sigma}, alphas);
    for (double ts : {1e9, 1e10}) {
      const double theis = theisW((1.0 + sigma) / (4.0 * sigma * ts));
      EXPECT_NEAR(moenchDrawdown(c, ts), theis, 2e-4 * theis) << ts;
    }
  }
}

// A pumped well of finite radius without storage or skin, seen from far: the line sink, the
// gap shrinking like (rw/r)^2 (largest at the earliest time).
TEST(FiniteWell, FarFromAFiniteWellTheLineSinkHolds) {
  std::vector<double> ts;
  for (double v = 0.1; v < 1.01e6; v *= std::sqrt(10.0)) ts.push_back(v);
  const int count = static_cast<int>(ts.size());
  for (const WellGeometry& g : {WellGeometry{}, partial(0.5, 1, Observation::piezometer, 0.75, 0),
                                partial(0, 0.5, Observation::screen, 0.8, 1)}) {
    const MoenchCase line = withAlphas(NeumanCase{g, 0.1, 1e-4}, {5.0});
    std::vector<double> reference(count), near(count), far(count);
    moenchCurve(line, ts.data(), count, reference.data());
    MoenchCase finite = line;
    finite.options.wellRadius = 0.01;
    moenchCurve(finite, ts.data(), count, near.data());
    finite.options.wellRadius = 0.001;
    moenchCurve(finite, ts.data(), count, far.data());
    double gapNear = 0.0, gapFar = 0.0;
    for (int i = 0; i < count; ++i) {
      gapNear = std::fmax(gapNear, std::fabs(near[i] - reference[i]) / reference[i]);
      gapFar = std::fmax(gapFar, std::fabs(far[i] - reference[i]) / reference[i]);
    }
    EXPECT_LT(gapNear, 1e-2);
    EXPECT_LT(gapFar, 2e-4);
    EXPECT_GT(gapNear / gapFar, 30.0);  // about (10)^2, less the logarithm
  }
}

// The drawdown in a fully penetrating well of finite radius with storage C and skin S in a
// confined aquifer (Agarwal, Al-Hussainy and Ramey 1970), an integral over u in the time
// domain: sD = 2 pwD,
//   pwD = (4/pi^2) int_0^inf (1 - exp(-u^2 ts)) / (u^3 {[u C J0 - (1 - C S u^2) J1]^2
//                                                 + [u C Y0 - (1 - C S u^2) Y1]^2}) du,
// plus S where C = 0 (the skin then costs its steady loss at once).
double wellboreIntegral(double ts, double storage, double skin) {
  auto integrand = [&](double u) {
    const double j0 = std::cyl_bessel_j(0.0, u), j1 = std::cyl_bessel_j(1.0, u);
    const double y0 = std::cyl_neumann(0.0, u), y1 = std::cyl_neumann(1.0, u);
    const double f = 1.0 - storage * skin * u * u;
    const double a = u * storage * j0 - f * j1, b = u * storage * y0 - f * y1;
    return -std::expm1(-u * u * ts) / (u * u * u * (a * a + b * b));
  };
  // Over v = ln u by Simpson's rule, then the tail beyond u = U, where the integrand is
  // pi / (2 u^2) (1 + C^2 ...) at most: taken as its leading term.
  const double lo = -30.0, hi = std::log(2e3);
  const int n = 40000;
  const double h = (hi - lo) / n;
  double sum = 0.0;
  for (int i = 0; i <= n; ++i) {
    const double u = std::exp(lo + i * h);
    const double w = (i == 0 || i == n) ? 1.0 : (i % 2 ? 4.0 : 2.0);
    sum += w * integrand(u) * u;
  }
  double pwD = 4.0 / (kPi * kPi) * sum * h / 3.0;
  const double U = std::exp(hi);
  if (storage == 0.0) pwD += 4.0 / (kPi * kPi) * kPi / (2.0 * U) + skin;
  return 2.0 * pwD;
}

TEST(FiniteWellRecorded, DrawdownInThePumpedWellWithStorageAndSkin) {
  // Confined: drainage constants so small that the water table gives nothing in the window.
  const MoenchCase confined = withAlphas(NeumanCase{WellGeometry{}, 1e-6, 1e-3}, {1e-12});
  struct Case {
    double storage, skin;
  };
  const Case cases[] = {{0.0, 0.0}, {0.0, 3.0}, {100.0, 0.0}, {1000.0, 5.0}};
  for (const Case& k : cases) {
    MoenchCase c = confined;
    c.options.inPumpedWell = true;
    c.options.wellStorage = k.storage;
    c.options.skin = k.skin;
    for (double ts : {1.0, 30.0, 1e3, 1e5}) {
      const double expected = wellboreIntegral(ts, k.storage, k.skin);
      EXPECT_NEAR(moenchDrawdown(c, ts), expected, 1e-4 * expected)
          << "storage " << k.storage << " skin " << k.skin << " ts " << ts;
    }
  }
}

// The early drawdown of a well with storage is the casing emptying: sD = 2 ts / W_D.
TEST(FiniteWell, EarlyDrawdownWithStorageEmptiesTheCasing) {
  MoenchCase c = withAlphas(NeumanCase{WellGeometry{}, 1e-5, 1e-3}, {0.5});
  c.options.inPumpedWell = true;
  c.options.wellStorage = 1000.0;
  c.options.skin = 2.0;
  for (double ts : {1e-4, 1e-3})
    EXPECT_NEAR(moenchDrawdown(c, ts), 2.0 * ts / 1000.0, 1e-3 * 2.0 * ts / 1000.0);
}

// The face series of the pumped well falls like n^-3: for a partial screen it is summed to 4000
// terms plus the mean of the rest, for the whole thickness to 64 terms plus Euler and
// Maclaurin's integral. Both against the same sum at real p by brute force, 100 000 terms with
// the roots found by bisection and the standard library's Bessel functions.
TEST(FiniteWellRecorded, FaceSeriesOfThePumpedWellMatchesALongSum) {
  struct Case {
    WellGeometry geometry;
    double top, bottom;  // of the screen, measured up from the base
    double beta, sigma;
  };
  const Case cases[] = {{partial(0.2, 0.7, Observation::screen, 0, 1), 0.8, 0.3, 1e-3, 1e-3},
                        {WellGeometry{}, 1.0, 0.0, 1e-3, 1e-3},
                        {WellGeometry{}, 1.0, 0.0, 1e-6, 5e-3}};
  for (const Case& k : cases) {
    const NeumanCase aquifer{k.geometry, k.beta, k.sigma};
    MoenchCase c = withAlphas(aquifer, {2.0});
    c.options.inPumpedWell = true;
    for (double p : {1e-3, 1.0, 100.0}) {
      const double neuman = p / (aquifer.sigma * aquifer.beta);
      const double x = neuman * 2.0 / (neuman + 2.0);
      double sum = 0.0;
      for (int n = 0; n < 100000; ++n) {
        double lo = n * kPi + (n == 0 ? 1e-300 : 0.0), hi = n * kPi + 0.5 * kPi;
        for (int it = 0; it < 100; ++it) {
          const double mid = 0.5 * (lo + hi);
          (mid * std::tan(mid) < x ? lo : hi) = mid;
        }
        const double e = 0.5 * (lo + hi);
        const double mean =
            (std::sin(e * k.top) - std::sin(e * k.bottom)) / (e * (k.top - k.bottom));
        const double norm = 0.5 + std::sin(2.0 * e) / (4.0 * e);
        const double q = std::sqrt(p + aquifer.beta * e * e);
        const double ratio = q < 500.0 ? std::cyl_bessel_k(0.0, q) / std::cyl_bessel_k(1.0, q)
                                       : 1.0 - 0.5 / q + 0.375 / (q * q);
        sum += 2.0 * mean * mean * ratio / (q * norm);
      }
      const double expected = sum / p;
      EXPECT_NEAR(moenchLaplace(c, p).real(), expected, 1e-8 * expected)
          << "beta " << k.beta << " p " << p;
    }
  }
}

// The lag of the observation point, tB ds'/dt = s - s', solved in the time domain from the
// drawdown without lag on a fine grid (the trapezoidal rule of the convolution
// s'(t) = int_0^t s(tau) exp(-(t - tau)/tB) / tB dtau). A recorded check: the fine grid takes
// 22 000 curve times, seconds of computation, a minute under the sanitizers.
TEST(ObservationLagRecorded, FollowsTheAquiferWithItsTimeLag) {
  const MoenchCase aquifer =
      withAlphas(NeumanCase{partial(0.5, 1, Observation::piezometer, 0.75, 0), 0.5, 1e-3}, {1.0});
  const double lag = 3.0;
  // Times up to 60 on a grid fine near 0, where the drawdown rises from 0.
  std::vector<double> grid;
  for (double t = 1e-3; t < 60.0; t *= 1.0005) grid.push_back(t);
  std::vector<double> s(grid.size());
  moenchCurve(aquifer, grid.data(), static_cast<int>(grid.size()), s.data());
  MoenchCase lagged = aquifer;
  lagged.options.observationLag = lag;
  for (double near : {1.0, 5.0, 20.0, 59.0}) {
    size_t last = 0;
    while (last + 1 < grid.size() && grid[last + 1] <= near) ++last;
    const double t = grid[last];
    double integral = 0.0, prevT = 0.0, prevF = 0.0;  // s(0) = 0
    for (size_t i = 0; i <= last; ++i) {
      const double f = s[i] * std::exp(-(t - grid[i]) / lag) / lag;
      integral += 0.5 * (f + prevF) * (grid[i] - prevT);
      prevT = grid[i];
      prevF = f;
    }
    EXPECT_NEAR(moenchDrawdown(lagged, t), integral, 3e-5 * integral) << t;
  }
}

TEST(MoenchOptions, ValidationMessages) {
  struct Case {
    MoenchOptions options;
    const char* message;  // empty: valid
  };
  auto make = [](auto edit) {
    MoenchOptions o;
    edit(o);
    return o;
  };
  const Case cases[] = {
      {MoenchOptions{}, ""},
      {make([](MoenchOptions& o) { o.drainageCount = 4; }),
       "give 1 to 3 drainage constants (got 4)"},
      {make([](MoenchOptions& o) {
         o.drainageCount = 2;
         o.alpha[0] = 1.0;
       }),
       "a drainage constant must be greater than 0 (got 0 for alpha2)"},
      {make([](MoenchOptions& o) {
         o.drainageCount = 1;
         o.alpha[0] = std::numeric_limits<double>::infinity();
       }),
       "a drainage constant must be greater than 0 (got inf for alpha1)"},
      {make([](MoenchOptions& o) { o.wellRadius = 1.0; }),
       "the well radius must lie below the distance of the observation point (got rw/r=1)"},
      {make([](MoenchOptions& o) { o.skin = 2.0; }),
       "well-bore storage and skin need a pumped well of finite radius"},
      {make([](MoenchOptions& o) {
         o.wellRadius = 0.01;
         o.wellStorage = -1.0;
       }),
       "well-bore storage, skin and time lag must be 0 or more (got -1, 0, 0)"},
      {make([](MoenchOptions& o) {
         o.inPumpedWell = true;
         o.skin = 2.0;
         o.wellStorage = 100.0;
       }),
       ""},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_EQ(validateMoench(c.options, error), c.message[0] == '\0') << c.message;
    EXPECT_EQ(error, c.message);
  }
}

}  // namespace
}  // namespace typecurves
