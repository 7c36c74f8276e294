// The leaky aquifer of Hantush and Jacob: its well function against an adaptive Gauss-Kronrod
// quadrature of the integral definition, its two limits (Theis's curve without leakage, the
// steady 2 K0(r/L) at late time), and fits of synthetic records whose drawdowns come from that
// quadrature, not from the fit's route.
#include <gtest/gtest.h>

#include <boost/math/quadrature/gauss_kronrod.hpp>
#include <cmath>

#include "core/fit.h"
#include "core/tests/results.h"
#include "core/tests/synthetic.h"

namespace pumpfit {
namespace {

using namespace pumpfit::synthetic;
using namespace pumpfit::results;

// W(u, a) = int_u^inf exp(-y - a^2/(4y)) / y dy as int over t = ln y of exp(-e^t - a^2/4 e^-t),
// by adaptive 61-point Gauss-Kronrod in long double, split at the integrand's peak
// (y = a/2) and stopped where exp(-y) is below 1e-40 of what is left. With power 1, the
// integral of that times e^-t: -dW/dq, q = a^2/4.
long double quadratureW(double uIn, double aIn, int power = 0) {
  using Quadrature = boost::math::quadrature::gauss_kronrod<long double, 61>;
  const long double u = static_cast<long double>(uIn), a = static_cast<long double>(aIn);
  const long double q = a * a / 4.0L;
  auto f = [q, power](long double t) {
    return std::exp(-std::exp(t) - q * std::exp(-t) - power * t);
  };
  const long double lo = std::log(u), peak = std::log(0.5L * a);
  const long double hi = std::log(std::fmax(u, 0.5L * a) + 100.0L);
  long double sum = 0.0L;
  if (peak > lo) {
    sum += Quadrature::integrate(f, lo, peak, 12, 1e-14L);
    sum += Quadrature::integrate(f, peak, hi, 12, 1e-14L);
  } else {
    sum += Quadrature::integrate(f, lo, hi, 12, 1e-14L);
  }
  return sum;
}

const Model& leaky() {
  const Model* model = findModel("hantush-jacob");
  EXPECT_NE(model, nullptr);
  return *model;
}

// The model's drawdown (m) at the times in a well at radius r, for T, S, c (SI).
std::vector<double> modelDrawdown(double r, double T, double S, double c,
                                  const std::vector<double>& times) {
  pumpfit::Test test = emptyTest();
  test.wells.push_back(emptyWell("obs", r));
  const double v[] = {T, S, c};
  std::vector<double> s;
  leaky().drawdown(test, 0, v, times, s, nullptr, {}, false);
  return s;
}

TEST(HantushJacob, WellFunctionAgainstAQuadrature) {
  double worst = 0.0;
  for (double a : {1e-3, 3e-3, 1e-2, 0.03, 0.1, 0.3, 1.0, 2.0, 5.0})
    for (double u : logTimes(1e-6, 10.0, 36)) {
      const long double exact = quadratureW(u, a);
      const double error = static_cast<double>(
          std::fabs(static_cast<long double>(typecurves::hantushW(u, a)) / exact - 1));
      worst = std::max(worst, error);
      EXPECT_LT(error, 1e-6) << "u " << u << " r/L " << a;
    }
  // The two routes agree to far better than the bound asks; a route that fell to double
  // precision in its sum would still pass, one that cut the integral short would not.
  EXPECT_LT(worst, 1e-12);
}

// The model's drawdown is the same W, Q/(4 pi T) W(u, r/L), with u and r/L formed from T, S, c,
// though by its own quadrature in double: against the long-double one over the range the
// fits reach, on both sides of the integrand's peak u = a/2, and its d/d ln c (which holds
// d W/d ln a) against differences of that quadrature.
TEST(HantushJacob, DrawdownIsTheWellFunctionOfItsParameters) {
  // r = 1 m, T = 1 m2/s, Q = 4 pi m3/s, t = 1 s: s = W(S/4, 1/sqrt(c)).
  pumpfit::Test test = emptyTest(4 * kPi);
  test.wells.push_back(emptyWell("obs", 1.0));
  double worst = 0.0, worstSlope = 0.0;
  for (double a : {1e-4, 1e-3, 1e-2, 0.1, 0.5, 1.0, 2.0, 5.0, 20.0})
    for (double u : logTimes(1e-8, 30.0, 47)) {
      const double v[] = {1.0, 4 * u, 1 / (a * a)};
      std::vector<double> s, jacobian;
      leaky().drawdown(test, 0, v, {1.0}, s, &jacobian, {true, true, true}, true);
      const long double W = quadratureW(u, a);
      worst =
          std::max(worst, static_cast<double>(std::fabs(static_cast<long double>(s[0]) / W - 1)));
      // dW/d ln a = 2q dW/dq.
      const long double slope = -0.5L * static_cast<long double>(a * a) * quadratureW(u, a, 1);
      // d s/d ln c = -(1/2) dW/d ln a.
      worstSlope = std::max(
          worstSlope,
          static_cast<double>(std::fabs(static_cast<long double>(-2 * jacobian[2]) / slope - 1)));
    }
  EXPECT_LT(worst, 1e-11);
  EXPECT_LT(worstSlope, 1e-10);
}

// Without leakage (r/L -> 0) the curve is Theis's, less the first term of the expansion in a^2,
// W(u, a) = E1(u) - (a^2/4) E2(u)/u + O(a^4/u^2), E2(u) = exp(-u) - u E1(u).
TEST(HantushJacob, TheisLimitWithoutLeakage) {
  const auto firstOrder = [](double u, double a) {
    return a * a / 4 * (std::exp(-u) - u * typecurves::theisW(u)) / u;
  };
  for (double u : logTimes(1e-4, 10.0, 11)) {
    for (double a : {1e-3, 1e-4, 1e-5}) {
      const double theis = typecurves::theisW(u), term = firstOrder(u, a);
      EXPECT_NEAR(theis - typecurves::hantushW(u, a), term, 0.01 * term + 1e-15 * theis)
          << u << " " << a;
    }
    EXPECT_DOUBLE_EQ(typecurves::hantushW(u, 0.0), typecurves::theisW(u));
  }
  // The model at its largest c: Theis's drawdown, short by that term, over a day.
  const double T = 5e-3, S = 1e-4, r = 30.0, c = leaky().parameters[2].upper;
  const std::vector<double> times = logTimes(1.0, 86400.0, 20);
  pumpfit::Test test = emptyTest();
  const Well well = emptyWell("obs", r);
  const std::vector<double> theis = theisDrawdown(test, well, T, S, times);
  const std::vector<double> s = modelDrawdown(r, T, S, c, times);
  for (size_t i = 0; i < times.size(); ++i) {
    const double u = r * r * S / (4 * T * times[i]), a = r / std::sqrt(T * c);
    const double short_ = test.rate / (4 * kPi * T) * firstOrder(u, a);
    EXPECT_NEAR(theis[i] - s[i], short_, 0.01 * short_ + 1e-14 * theis[i]) << times[i];
    EXPECT_LT(short_, 1e-4 * theis[i]);
  }
}

// At late time the drawdown levels off at the steady Q/(2 pi T) K0(r/L) (de Glee's), reached
// once (r/L)^2/(4u) is large: there W(u, a) = 2 K0(a) - W(a^2/(4u), a) within exp(-a^2/(4u)).
TEST(HantushJacob, SteadyStateAtLateTime) {
  const double T = 5e-3, S = 1e-4, Q = emptyTest().rate;
  for (double L : {50.0, 200.0, 1000.0})
    for (double r : {10.0, 60.0, 250.0}) {
      const double a = r / L, c = L * L / T;
      // u = a^2/(4 * 40): the rest is below exp(-40).
      const double t = r * r * S / (4 * T * (a * a / 160.0));
      const double s = modelDrawdown(r, T, S, c, {t})[0];
      EXPECT_NEAR(s / (Q / (2 * kPi * T) * typecurves::besselK0(a)), 1.0, 1e-6) << r << " " << L;
    }
}

// ---- fits of synthetic leaky records --------------------------------------------------------

struct Leaky {
  double T = 5e-3;  // m2/s
  double S = 1e-4;
  double c = 8e6;  // s: L = 200 m
};

// A record of the leaky aquifer in wells at the radii, n pairs each from 1 s to a day.
pumpfit::Test leakyTest(const Leaky& a, const std::vector<double>& radii, int n) {
  pumpfit::Test test = emptyTest();
  const std::vector<double> times = logTimes(1.0, 86400.0, n);
  for (double r : radii) {
    Well well = emptyWell("r" + std::to_string(static_cast<int>(r)), r);
    std::vector<double> s;
    for (double t : times)
      s.push_back(
          static_cast<double>(static_cast<long double>(test.rate / (4 * kPi * a.T)) *
                              quadratureW(r * r * a.S / (4 * a.T * t), r / std::sqrt(a.T * a.c))));
    addPoints(well, times, s);
    test.wells.push_back(well);
  }
  return test;
}

FitOptions leakyOptions() {
  FitOptions options;
  options.model = "hantush-jacob";
  return options;
}

TEST(HantushJacob, ExactRecordGivesItsAquifer) {
  const Leaky a;
  for (const std::vector<double>& radii :
       {std::vector<double>{30.0}, std::vector<double>{10.0, 30.0, 60.0, 120.0}}) {
    const FitResult r = fitted(leakyTest(a, radii, 25), leakyOptions());
    EXPECT_TRUE(r.converged);
    EXPECT_NEAR(get(r, "T").value / (a.T * 86400), 1.0, 1e-5);
    EXPECT_NEAR(get(r, "S").value / a.S, 1.0, 1e-5);
    EXPECT_NEAR(get(r, "c").value / (a.c / 86400), 1.0, 1e-5);
    EXPECT_EQ(get(r, "c").unit, "d");
    EXPECT_LT(r.rmse, 1e-7);
    ASSERT_EQ(r.wells.size(), radii.size());
    for (size_t w = 0; w < radii.size(); ++w)
      EXPECT_NEAR(r.wells[w].leakageFactor / 200.0, 1.0, 1e-5);
  }
}

// The starts from the data reach the optimum over aquifers whose records level off early, late
// or hardly at all within the day.
TEST(HantushJacob, StartFindsTheAquiferOfSeveralRecords) {
  for (double L : {60.0, 200.0, 800.0, 3000.0})
    for (double S : {1e-5, 1e-3}) {
      Leaky a;
      a.S = S;
      a.c = L * L / a.T;
      const FitResult r = fitted(leakyTest(a, {15.0, 50.0}, 30), leakyOptions());
      EXPECT_NEAR(get(r, "T").value / (a.T * 86400), 1.0, 1e-4) << L << " " << S;
      EXPECT_NEAR(get(r, "S").value / a.S, 1.0, 1e-4) << L << " " << S;
      EXPECT_NEAR(get(r, "c").value / (a.c / 86400), 1.0, 1e-3) << L << " " << S;
    }
}

TEST(HantushJacob, FixedResistanceIsHeld) {
  const Leaky a;
  FitOptions options = leakyOptions();
  options.fixed = {{"c", a.c / 86400}};
  const FitResult r = fitted(leakyTest(a, {30.0, 60.0}, 25), options);
  EXPECT_TRUE(get(r, "c").fixed);
  EXPECT_DOUBLE_EQ(get(r, "c").value, a.c / 86400);
  EXPECT_NEAR(get(r, "T").value / (a.T * 86400), 1.0, 1e-5);
  EXPECT_NEAR(get(r, "S").value / a.S, 1.0, 1e-5);
  ASSERT_EQ(r.correlationNames, (std::vector<std::string>{"T", "S"}));
}

// With 2 % log-normal noise the 95 % intervals must hold the truth about 19 times in 20; 17 is
// what 20 draws allow for a true 95 % (binomial: P(fewer than 17) = 1.6 %).
TEST(HantushJacobRecorded, IntervalsHoldTheTrueValue) {
  const Leaky a;
  for (const std::vector<double>& radii :
       {std::vector<double>{60.0}, std::vector<double>{10.0, 30.0, 60.0, 120.0}}) {
    const pumpfit::Test exact = leakyTest(a, radii, radii.size() == 1 ? 40 : 25);
    int inT = 0, inS = 0, inC = 0;
    for (unsigned seed = 1; seed <= 20; ++seed) {
      pumpfit::Test test = exact;
      addNoise(test, seed, 0.02);
      const FitResult r = fitted(test, leakyOptions());
      const Estimate &T = get(r, "T"), &S = get(r, "S"), &c = get(r, "c");
      ASSERT_TRUE(T.determined && S.determined && c.determined) << seed;
      inT += T.ci95Low <= a.T * 86400 && a.T * 86400 <= T.ci95High;
      inS += S.ci95Low <= a.S && a.S <= S.ci95High;
      inC += c.ci95Low <= a.c / 86400 && a.c / 86400 <= c.ci95High;
      EXPECT_NEAR(r.rmse, 0.02 / std::log(10.0), 0.003) << seed;
    }
    EXPECT_GE(inT, 17) << radii.size() << " wells";
    EXPECT_GE(inS, 17) << radii.size() << " wells";
    EXPECT_GE(inC, 17) << radii.size() << " wells";
  }
}

}  // namespace
}  // namespace pumpfit
