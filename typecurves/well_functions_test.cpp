// The well functions of the generator (E1, K0 and K1, Hantush's W(u, a)) in units in the last
// place of their double results, over the whole range that the programs reach, against independent
// long-double references: Boost.Math for E1, K0 and K1 of real argument, and quadratures of
// integral representations for K0 and K1 of complex argument and for Hantush's function; J0
// (libm's) against Boost.Math. The Stehfest inversion magnifies an error of K0 about 1e9-fold, so
// the bounds are tight: each is the largest error measured on these grids, rounded up to the next
// half ulp. The functions sum their series and fractions in long double (the recurrences of the
// fractions, which do not cancel, stay in double) and round once at the end, so each error is the
// half ulp of that rounding and a little more; the bounds catch a sum that goes back to double
// precision, where the cancellations below cost tens of ulp.
#include <gtest/gtest.h>

#include <boost/math/quadrature/gauss.hpp>
#include <boost/math/special_functions/bessel.hpp>
#include <boost/math/special_functions/expint.hpp>
#include <cmath>
#include <complex>
#include <functional>
#include <numbers>
#include <vector>

#include "moench.h"
#include "neuman.h"

namespace typecurves {
namespace {

using Long = long double;
using LongComplex = std::complex<Long>;

// The size of one unit in the last place of a double of magnitude |exact| (subnormals have the
// smallest one).
Long ulpOf(Long exact) {
  int exponent = 0;
  std::frexp(static_cast<double>(std::fabs(exact)), &exponent);
  return std::fmax(std::ldexp(1.0L, exponent - 53), std::ldexp(1.0L, -1074));
}

double ulpError(double got, Long exact) {
  return static_cast<double>(std::fabs(static_cast<Long>(got) - exact) / ulpOf(exact));
}

// For a complex result, the distance in units of the last place of its modulus.
double ulpError(std::complex<double> got, LongComplex exact) {
  return static_cast<double>(
      std::abs(LongComplex(static_cast<Long>(got.real()), static_cast<Long>(got.imag())) - exact) /
      ulpOf(std::abs(exact)));
}

// count points spaced evenly in log from lo to hi, and the doubles on both sides of every
// branch point of the functions (where one method hands over to the next).
std::vector<double> grid(double lo, double hi, int count, std::vector<double> edges = {}) {
  std::vector<double> x;
  for (int i = 0; i <= count; ++i)
    x.push_back(lo * std::pow(hi / lo, static_cast<double>(i) / count));
  for (double e : edges) {
    x.push_back(std::nextafter(e, 0.0));
    x.push_back(e);
    x.push_back(std::nextafter(e, 1e300));
  }
  return x;
}

// 30-point Gauss-Legendre on [a, b] in long double: exact to its precision on the panels below,
// over each of which the exponent of the integrand changes by a few units at most.
Long integrate(const std::function<Long(Long)>& f, Long a, Long b) {
  return boost::math::quadrature::gauss<Long, 30>::integrate(f, a, b);
}

// exp(z) K_nu(z) = int_0^inf exp(-z (cosh t - 1)) cosh(nu t) dt, Re z > 0, with cosh t - 1 as
// 2 sinh^2(t/2) (no cancellation near 0). Panels of 1 in t at most, over which c = |z| (cosh t
// - 1) grows by 8 at most, until exp(-Re z / |z| c) is below exp(-80).
LongComplex scaledBesselKByIntegral(int nu, LongComplex z) {
  const Long size = std::abs(z), decay = z.real() / size;
  auto integrand = [&](Long t) {
    const Long s = std::sinh(0.5L * t);
    return std::exp(-z * (2.0L * s * s)) * (nu == 0 ? 1.0L : std::cosh(t));
  };
  LongComplex sum = 0.0L;
  for (Long lo = 0.0L, c = 0.0L; decay * c <= 80.0L;) {
    const Long hi = std::fmin(lo + 1.0L, std::acosh(1.0L + (c + 8.0L) / size));
    sum += LongComplex(integrate([&](Long t) { return integrand(t).real(); }, lo, hi),
                       integrate([&](Long t) { return integrand(t).imag(); }, lo, hi));
    lo = hi;
    const Long s = std::sinh(0.5L * lo);
    c = size * 2.0L * s * s;
  }
  return sum;
}

// W(u, a) = int_0^inf exp(-u e^t - b e^-t) dt with y = u e^t, b = a^2/(4u): panels of 0.5 at
// most, over which the exponent changes by about 4, on both sides of the integrand's peak,
// until it is below exp(-60) of the peak.
Long hantushByIntegral(Long u, Long a) {
  const Long b = a * a / (4.0L * u);
  const Long peak = b > u ? 0.5L * std::log(b / u) : 0.0L;
  auto exponent = [&](Long t) { return -u * std::exp(t) - b * std::exp(-t); };
  auto slope = [&](Long t) { return std::fabs(u * std::exp(t) - b * std::exp(-t)); };
  auto f = [&](Long t) { return std::exp(exponent(t)); };
  Long sum = 0.0L;
  for (Long hi = peak; hi > 0.0L && exponent(hi) >= exponent(peak) - 60.0L;) {
    const Long lo = std::fmax(0.0L, hi - std::fmin(0.5L, 4.0L / slope(hi)));
    sum += integrate(f, lo, hi);
    hi = lo;
  }
  for (Long lo = peak; exponent(lo) >= exponent(peak) - 60.0L;) {
    const Long hi = lo + std::fmin(0.5L, 4.0L / slope(lo));
    sum += integrate(f, lo, hi);
    lo = hi;
  }
  return sum;
}

struct Worst {
  double ulps = 0.0, at = 0.0;
  void add(double e, double x) {
    if (e > ulps) {
      ulps = e;
      at = x;
    }
  }
};

// E1 from 1e-10 (the latest times of a fit) to 700 (where it nears the smallest double). The
// power series cancels -gamma - ln u against its sum, the continued fraction rounds its many
// factors near u = 1 (47.7 ulp at u = 1.03 with the series below 1, summed in double; the series
// now serves up to 2): measured at most 0.51 ulp, at u = 2.46.
TEST(WellFunctionsUlp, ExponentialIntegralAgainstBoost) {
  Worst worst;
  for (double u : grid(1e-10, 700.0, 4000, {1.0, 2.0}))
    worst.add(ulpError(theisW(u), boost::math::expint(1, static_cast<Long>(u))), u);
  EXPECT_LE(worst.ulps, 1.0) << "at u = " << worst.at;
}

// J0 from 1e-10 to 1e4 (the time-domain integral takes it at y sqrt(beta) up to some forty
// half-periods beyond the last zero any time needs), against Boost.Math in long double, in
// units in the last place of its envelope min(1, sqrt(2/(pi x))): near its zeros J0 itself is
// as small as one likes, and what the quadrature weights need is the absolute error there.
// Measured at most 3.16 of that ulp (x = 13.4); the generic std::cyl_bessel_j, which the
// curves took before, is off by up to 114 000 of it (x = 932).
TEST(WellFunctionsUlp, BesselJ0AgainstBoost) {
  Worst worst;
  for (double x : grid(1e-10, 1e4, 40000, {2.0, 8.0})) {
    const Long envelope =
        std::fmin(1.0L, std::sqrt(2.0L / (std::numbers::pi_v<Long> * static_cast<Long>(x))));
    const Long error = std::fabs(static_cast<Long>(besselJ0(x)) -
                                 boost::math::cyl_bessel_j(0, static_cast<Long>(x)));
    worst.add(static_cast<double>(error / ulpOf(envelope)), x);
  }
  EXPECT_LE(worst.ulps, 3.5) << "at x = " << worst.at;
}

// K0 from 1e-10 to 700, by itself and as the scaled pair of complex argument on the real axis.
// The ascending series, up to x = 2, cancels -(ln(x/2) + gamma) I0 against its second sum
// where K0 is 0.12 and the two terms above 1 (38.8 ulp at x = 1.96 in double), and Steed's
// continued fraction beyond rounds its factors (12.1 ulp for the scaled K1 at x = 3.08 in
// double): measured at most 0.69 ulp for K0 (x = 2.32), 0.78 for the scaled K0 (x = 2.77)
// and 1.00 for the scaled K1 (x = 2.14), all three in the fraction.
TEST(WellFunctionsUlp, BesselKOfRealArgumentAgainstBoost) {
  Worst k0, scaled0, scaled1;
  for (double x : grid(1e-10, 700.0, 4000, {2.0, 30.0})) {
    const Long exact0 = boost::math::cyl_bessel_k(0, static_cast<Long>(x));
    const Long exact1 = boost::math::cyl_bessel_k(1, static_cast<Long>(x));
    const Long scale = std::exp(static_cast<Long>(x));
    k0.add(ulpError(besselK0(x), exact0), x);
    std::complex<double> s0, s1;
    scaledBesselK01(x, s0, s1);
    scaled0.add(ulpError(s0, LongComplex(exact0 * scale)), x);
    scaled1.add(ulpError(s1, LongComplex(exact1 * scale)), x);
  }
  EXPECT_LE(k0.ulps, 1.0) << "K0 at x = " << k0.at;
  EXPECT_LE(scaled0.ulps, 1.0) << "exp(x) K0 at x = " << scaled0.at;
  EXPECT_LE(scaled1.ulps, 1.5) << "exp(x) K1 at x = " << scaled1.at;
}

// The scaled pair exp(z) K0(z), exp(z) K1(z) on rays of the right half-plane, |z| from 1e-10
// to 700: the gradual-drainage transform takes them at q = sqrt(p + beta eps^2) with p on the
// inversion's line Re p = gamma, within 45 degrees of the real axis, and the rays go beyond.
// Summed in double, the errors were largest next to |z| = 2, where the ascending series hands
// over (20.4 ulp for K0 on the real axis, 15.4 for K1 at 3/8 pi); with the sums in long double
// they are at most 0.85 ulp for K0 (|z| = 3.4, 1/8 pi) and 0.75 for K1 (|z| = 11, on the real
// axis). On the real axis the integral is first checked against Boost.Math, to a hundredth of an
// ulp.
TEST(WellFunctionsUlpRecorded, ScaledBesselKOfComplexArgumentAgainstAnIntegral) {
  for (double x : {1e-10, 1e-3, 0.5, 2.0, 7.0, 40.0, 700.0}) {
    const Long exact =
        boost::math::cyl_bessel_k(0, static_cast<Long>(x)) * std::exp(static_cast<Long>(x));
    EXPECT_LE(
        std::fabs(scaledBesselKByIntegral(0, static_cast<Long>(x)).real() - exact) / ulpOf(exact),
        0.01)
        << x;
    const Long exact1 =
        boost::math::cyl_bessel_k(1, static_cast<Long>(x)) * std::exp(static_cast<Long>(x));
    EXPECT_LE(
        std::fabs(scaledBesselKByIntegral(1, static_cast<Long>(x)).real() - exact1) / ulpOf(exact1),
        0.01)
        << x;
  }
  for (double angle : {-0.375, -0.125, 0.0, 0.125, 0.25, 0.375, 0.4375}) {
    Worst k0, k1;
    for (double size : grid(1e-10, 700.0, 100, {2.0, 30.0})) {
      const std::complex<double> z = std::polar(size, angle * std::numbers::pi);
      std::complex<double> s0, s1;
      scaledBesselK01(z, s0, s1);
      const LongComplex exact(static_cast<Long>(z.real()), static_cast<Long>(z.imag()));
      k0.add(ulpError(s0, scaledBesselKByIntegral(0, exact)), size);
      k1.add(ulpError(s1, scaledBesselKByIntegral(1, exact)), size);
    }
    EXPECT_LE(k0.ulps, 1.0) << "exp(z) K0 at |z| = " << k0.at << ", arg z = " << angle << " pi";
    EXPECT_LE(k1.ulps, 1.0) << "exp(z) K1 at |z| = " << k1.at << ", arg z = " << angle << " pi";
  }
}

// W(u, a) for u from 1e-8 to 700 and a from 1e-6 to 100. exp(-y - a^2/(4y)) turns a relative
// error of y, or of the lower end ln u, into one some y times larger: with y = exp(s) and ln u
// rounded to doubles the error grew with u, to 5.7 (1 + u) ulp (2630 ulp at u = 592). Formed
// in long double from s it is measured at most 1.78 ulp (a = 100, u = 644), no longer growing
// with u.
TEST(WellFunctionsUlp, HantushAgainstAnIntegral) {
  for (double a : {1e-6, 1e-3, 0.1, 1.0, 10.0, 100.0}) {
    Worst worst;
    for (double u : grid(1e-8, 700.0, 300))
      worst.add(
          ulpError(hantushW(u, a), hantushByIntegral(static_cast<Long>(u), static_cast<Long>(a))),
          u);
    EXPECT_LE(worst.ulps, 2.0) << "a = " << a << " at u = " << worst.at;
  }
}

}  // namespace
}  // namespace typecurves
