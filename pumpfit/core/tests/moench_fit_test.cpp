// Fits with gradual drainage (the moench model): synthetic tests whose drawdowns come from
// Stehfest's inversion of the Laplace-domain solution (the fit inverts it by de Hoog's
// method), the limit of quick drainage against Neuman's fit, fixed constants, and a published
// test with an intermediate segment: Cape Cod, 1994 (Moench, Garabedian and LeBlanc 2001).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "core/fit.h"
#include "core/fit_start.h"
#include "core/tests/capecod_data.h"
#include "core/tests/results.h"
#include "core/tests/synthetic.h"
#include "moench.h"

namespace pumpfit {
namespace {

using namespace pumpfit::synthetic;
using namespace pumpfit::results;

FitOptions moenchOptions() {
  FitOptions options;
  options.model = "moench";
  return options;
}

// Stehfest's (1970) inversion of the transform at real p, N = 14: another inversion than the
// fit's, good to about 1e-6 on these smooth curves.
double stehfestMoench(const typecurves::MoenchCase& c, double ts) {
  return typecurves::stehfestInvert(
      [&c](double p) { return typecurves::moenchLaplace(c, p).real(); }, ts, 14);
}

struct Truth {
  Aquifer aquifer;
  double alpha = 2e-4;  // 1/s
};

// The gradual-drainage problem of a well of the test (written out here, not taken from the fit).
typecurves::MoenchCase moenchCaseOf(const pumpfit::Test& test, const Well& well,
                                    const Truth& truth) {
  const Aquifer& a = truth.aquifer;
  typecurves::MoenchCase c{laplaceCase(test, well, a), {}};
  c.options.drainageCount = 1;
  c.options.alpha[0] = truth.alpha * test.thickness * a.Sy / (a.ratio * a.T / test.thickness);
  return c;
}

// The well's drawdowns (m) at the times (s), from Stehfest's inversion.
void addStehfestPoints(const pumpfit::Test& test, const typecurves::MoenchCase& c, const Aquifer& a,
                       Well& well, const std::vector<double>& times) {
  std::vector<double> s;
  for (double t : times)
    s.push_back(test.rate / (4 * kPi * a.T) *
                stehfestMoench(c, a.T * t / (a.S * well.radius * well.radius)));
  addPoints(well, times, s);
}

// The test of synthetic.h with one well.
pumpfit::Test moenchTest(const Truth& truth, Well well, const std::vector<double>& times) {
  pumpfit::Test test = emptyTest();
  addStehfestPoints(test, moenchCaseOf(test, well, truth), truth.aquifer, well, times);
  test.wells.push_back(well);
  return test;
}

const std::vector<double> kTimes = logTimes(10, 3 * 86400, 50);

TEST(Moench, RecoversTheAquiferAndItsDrainageConstant) {
  const Truth truth;
  for (const Well& well : {emptyWell("full", 20.0), emptyWell("shallow piezometer", 15.0,
                                                              ObservationKind::piezometer, 0.2)}) {
    const FitResult r = fitted(moenchTest(truth, well, kTimes), moenchOptions());
    EXPECT_TRUE(r.converged) << well.name;
    const Aquifer& a = truth.aquifer;
    // T, S and Sy to 0.1 %, Kz/Kr and alpha1 (which trade against each other most) to 0.5 %:
    // the data carry Stehfest's error, about 1e-5.
    EXPECT_NEAR(get(r, "T").value / (a.T * 86400), 1.0, 1e-3) << well.name;
    EXPECT_NEAR(get(r, "S").value / a.S, 1.0, 1e-3) << well.name;
    EXPECT_NEAR(get(r, "Sy").value / a.Sy, 1.0, 1e-3) << well.name;
    EXPECT_NEAR(get(r, "Kz/Kr").value / a.ratio, 1.0, 5e-3) << well.name;
    EXPECT_NEAR(get(r, "alpha1").value / (truth.alpha * 86400), 1.0, 5e-3) << well.name;
    for (const Estimate& e : r.parameters) EXPECT_TRUE(e.determined) << well.name << " " << e.name;
    EXPECT_EQ(get(r, "alpha1").unit, "1/d");
    EXPECT_LT(r.rmse, 1e-4) << well.name;
  }
}

// Drainage much quicker than the test: with alpha1 fixed far above the data's time scale the
// fit is Neuman's, parameters and residuals; and on Neuman data a fitted alpha1 runs off to
// large values (or is not determined) with the other parameters where Neuman's fit puts them.
TEST(Moench, QuickDrainageIsNeumansFit) {
  const Aquifer a;
  pumpfit::Test test = emptyTest();
  Well well = emptyWell("obs", 20.0);
  addPoints(well, kTimes, laplaceDrawdown(test, well, a, kTimes));
  test.wells.push_back(well);
  addNoise(test, 3, 0.01);
  FitOptions neuman;
  neuman.model = "neuman";
  const FitResult n = fitted(test, neuman);
  FitOptions quick = moenchOptions();
  quick.fixed.push_back({"alpha1", 1e6});  // 1/d
  const FitResult m = fitted(test, quick);
  for (const char* name : {"T", "S", "Sy", "Kz/Kr"})
    EXPECT_NEAR(get(m, name).value / get(n, name).value, 1.0, 1e-4) << name;
  EXPECT_NEAR(m.rmse / n.rmse, 1.0, 1e-4);
  EXPECT_TRUE(get(m, "alpha1").fixed);
  const FitResult free = fitted(test, moenchOptions());
  EXPECT_LE(free.rmse, n.rmse * (1 + 1e-6));
  for (const char* name : {"T", "Sy"})
    EXPECT_NEAR(get(free, name).value / get(n, name).value, 1.0, 2e-2) << name;
  const Estimate& alpha = get(free, "alpha1");
  EXPECT_TRUE(!alpha.determined || alpha.value > 100.0) << alpha.value;
  // A constant that only flattens the cost is no failure to converge: the search ends, and
  // the other parameters are determined.
  EXPECT_TRUE(free.converged) << free.warnings.front();
  for (const char* name : {"T", "S", "Sy", "Kz/Kr"})
    EXPECT_TRUE(get(free, name).determined) << name << ": " << get(free, name).whyNotDetermined;
}

// Drainage at once, in data without noise from Neuman's solution: alpha1 runs to the top of
// its range, where the model no longer depends on it. That is a converged, bounded optimum:
// alpha1 not determined there, the others where Neuman's fit puts them, with its intervals
// (held with alpha1 at its bound, uncorrelated with it), and no fits across its range.
TEST(Moench, Alpha1AtTheTopOfItsRangeIsNeumansFit) {
  const Aquifer a;
  for (const Well& well :
       {emptyWell("full", 20.0), emptyWell("piezometer", 15.0, ObservationKind::piezometer, 0.5)}) {
    pumpfit::Test test = emptyTest();
    addPoints(test.wells.emplace_back(well), kTimes, laplaceDrawdown(test, well, a, kTimes));
    addNoise(test, 5, 0.005);
    FitOptions neuman;
    neuman.model = "neuman";
    const FitResult n = fitted(test, neuman);
    const FitResult m = fitted(test, moenchOptions());
    const Estimate& alpha = get(m, "alpha1");
    EXPECT_TRUE(m.converged) << well.name;
    EXPECT_NEAR(alpha.value, 10.0 * 86400, 1e-3) << well.name << ": the top of its range";
    EXPECT_FALSE(alpha.determined) << well.name;
    EXPECT_NE(alpha.whyNotDetermined.find("stopped at the end of its range (10 in SI units); the "
                                          "drainage is quick, Neuman's model is enough"),
              std::string::npos)
        << alpha.whyNotDetermined;
    EXPECT_NEAR(m.rmse / n.rmse, 1.0, 1e-3) << well.name;
    const double truth[] = {a.T * 86400, a.S, a.Sy, a.ratio};
    const char* names[] = {"T", "S", "Sy", "Kz/Kr"};
    for (int i = 0; i < 4; ++i) {
      const Estimate& e = get(m, names[i]);
      const Estimate& reference = get(n, names[i]);
      ASSERT_TRUE(e.determined) << well.name << " " << names[i] << ": " << e.whyNotDetermined;
      EXPECT_NEAR(e.value / reference.value, 1.0, 2e-3) << well.name << " " << names[i];
      EXPECT_NEAR(e.standardError / reference.standardError, 1.0, 0.05)
          << well.name << " " << names[i];
      EXPECT_LE(e.ci95Low, truth[i]) << well.name << " " << names[i];
      EXPECT_GE(e.ci95High, truth[i]) << well.name << " " << names[i];
    }
    ASSERT_EQ(m.correlationNames.back(), "alpha1");
    for (size_t i = 0; i + 1 < m.correlationNames.size(); ++i)
      EXPECT_EQ(m.correlation.back()[i], 0.0) << well.name << " " << m.correlationNames[i];
    EXPECT_TRUE(std::find(m.warnings.begin(), m.warnings.end(),
                          "the intervals of the other parameters hold with alpha1 at the end of "
                          "its range") != m.warnings.end());
  }
}

// Fixed constants: alpha1 held where --fix puts it; a fixed alpha2 makes a second constant.
TEST(Moench, FixedConstants) {
  const Truth truth;
  const pumpfit::Test test = moenchTest(truth, emptyWell("full", 20.0), kTimes);
  FitOptions held = moenchOptions();
  held.fixed.push_back({"alpha1", truth.alpha * 86400});
  FitResult r = fitted(test, held);
  EXPECT_TRUE(get(r, "alpha1").fixed);
  EXPECT_DOUBLE_EQ(get(r, "alpha1").value, truth.alpha * 86400);
  EXPECT_NEAR(get(r, "Sy").value / truth.aquifer.Sy, 1.0, 5e-3);
  EXPECT_FALSE(has(r, "alpha2"));
  FitOptions two = moenchOptions();
  two.fixed.push_back({"alpha2", 1e3});
  r = fitted(test, two);
  EXPECT_TRUE(get(r, "alpha2").fixed);
  EXPECT_FALSE(get(r, "alpha1").fixed);
  EXPECT_FALSE(has(r, "alpha3"));
  FitOptions bad = moenchOptions();
  bad.drainageConstants = 4;
  std::string error;
  EXPECT_FALSE(fitTest(test, bad, r, error));
  EXPECT_EQ(error, "the moench model takes 1 to 3 drainage constants (got 4)");
  bad = moenchOptions();
  bad.fixed.push_back({"alpha4", 1.0});
  EXPECT_FALSE(fitTest(test, bad, r, error));
  EXPECT_EQ(
      error.rfind("parameter alpha4 is not one of the moench model (T, S, Sy, Kz/Kr, alpha1, ", 0),
      0u)
      << error;
}

// The pumped well observed with an observation well: skin and well-bore storage fitted with
// the aquifer. Both wells' data by Stehfest's inversion, the casing's storage delaying the
// observation well too.
TEST(Moench, SkinAndStorageOfThePumpedWell) {
  const Truth truth;
  const Aquifer& a = truth.aquifer;
  const double rw = 0.15, skin = 2.5, storage = kPi * 0.1 * 0.1;  // casing radius 0.1 m
  pumpfit::Test test = emptyTest();
  for (const Well& seed : {emptyWell("obs", 20.0), emptyWell("pumped", rw)}) {
    Well well = seed;
    well.inPumpedWell = well.radius == rw;
    // From 1 s in the pumped well, where the casing empties; from 10 s 20 m away, where the
    // drawdown is 1e-10 before (and Stehfest's inversion noise).
    const std::vector<double> times = logTimes(well.inPumpedWell ? 1 : 10, 3 * 86400, 30);
    typecurves::MoenchCase c = moenchCaseOf(test, well, truth);
    c.options.inPumpedWell = well.inPumpedWell;
    c.options.wellRadius = well.inPumpedWell ? 0.0 : rw / well.radius;
    c.options.skin = skin;
    c.options.wellStorage = storage / (2 * kPi * rw * rw * a.S);
    addStehfestPoints(test, c, a, well, times);
    test.wells.push_back(well);
  }
  const FitResult r = fitted(test, moenchOptions());
  EXPECT_TRUE(r.converged);
  EXPECT_NEAR(get(r, "T").value / (a.T * 86400), 1.0, 2e-3);
  EXPECT_NEAR(get(r, "Sy").value / a.Sy, 1.0, 5e-3);
  EXPECT_NEAR(get(r, "alpha1").value / (truth.alpha * 86400), 1.0, 1e-2);
  EXPECT_NEAR(get(r, "skin").value / skin, 1.0, 1e-2);
  EXPECT_NEAR(get(r, "storage").value / storage, 1.0, 1e-2);
  EXPECT_EQ(get(r, "storage").unit, "m2");
  // Without the pumped well there is neither.
  EXPECT_FALSE(
      has(fitted(moenchTest(truth, emptyWell("obs", 20.0), kTimes), moenchOptions()), "skin"));
}

// ---------------------------------------------------------------------------------------------
// Cape Cod, piezometer F377-037: Neuman's curve runs below the data in the intermediate
// segment (3 to 300 minutes), which is what gradual drainage explains.

pumpfit::Test capeCodTest() {
  using namespace capecod;
  const double foot = 0.3048, gallon = 3.785411784e-3;
  pumpfit::Test test = emptyTest(kRateGpm * gallon / 60, kThicknessFt * foot);
  test.name = "Cape Cod";
  test.fullPenetration = false;
  test.pumpTop = kPumpTopFt / kThicknessFt;
  test.pumpBottom = kPumpBottomFt / kThicknessFt;
  Well well = emptyWell("F377-037", kRadiusFt * foot, ObservationKind::screen,
                        kScreenTopFt / kThicknessFt, kScreenBottomFt / kThicknessFt);
  std::vector<double> times, drawdown;
  for (const Pair& p : kPairs) {
    times.push_back(p.minutes * 60);
    drawdown.push_back(p.feet * foot);
  }
  addPoints(well, times, drawdown);
  test.wells.push_back(well);
  return test;
}

// The rms of the log10 residuals of the pairs from `from` to `to` minutes.
double rmsBetween(const pumpfit::Test& test, const FitResult& r, double from, double to) {
  double sum = 0.0;
  int count = 0;
  for (size_t i = 0; i < test.wells[0].points.size(); ++i) {
    const double minutes = test.wells[0].points[i].time / 60;
    if (minutes < from || minutes > to) continue;
    sum += r.wells[0].residual[i] * r.wells[0].residual[i];
    ++count;
  }
  return std::sqrt(sum / count);
}

TEST(Moench, CapeCodIntermediateSegment) {
  const pumpfit::Test test = capeCodTest();
  FitOptions neumanOptions;
  neumanOptions.model = "neuman";
  neumanOptions.units = OutputUnits::ft;
  const FitResult neuman = fitted(test, neumanOptions);
  FitOptions one = moenchOptions();
  one.units = OutputUnits::ft;
  const FitResult moench = fitted(test, one);
  FitOptions published = one;
  const double perDay = 1440.0;
  published.fixed = {{"alpha1", capecod::kAlphaPerMin[0] * perDay},
                     {"alpha2", capecod::kAlphaPerMin[1] * perDay},
                     {"alpha3", capecod::kAlphaPerMin[2] * perDay}};
  const FitResult three = fitted(test, published);
  ASSERT_TRUE(neuman.converged && moench.converged && three.converged);
  // Measured: rms of the log10 residuals 0.0367 (Neuman), 0.0302 (one constant fitted), 0.0254
  // (the three published constants); from 3 to 300 minutes 0.048, 0.037 and 0.030.
  EXPECT_LT(moench.rmse, 0.85 * neuman.rmse);
  EXPECT_LT(three.rmse, 0.75 * neuman.rmse);
  EXPECT_LT(rmsBetween(test, moench, 3, 300), 0.8 * rmsBetween(test, neuman, 3, 300));
  EXPECT_LT(rmsBetween(test, three, 3, 300), 0.7 * rmsBetween(test, neuman, 3, 300));
  // Neuman's fit makes up for the slow drainage with a small Sy (0.09); with the published
  // constants Sy is 0.21 and Kz/Kr 0.63, near the published 0.26 and 0.61 from all 20 points.
  EXPECT_LT(get(neuman, "Sy").value, 0.12);
  EXPECT_NEAR(get(three, "Sy").value, capecod::kSy, 0.07);
  EXPECT_NEAR(get(three, "Kz/Kr").value, capecod::kKzFtPerMin / capecod::kKrFtPerMin, 0.06);
  EXPECT_NEAR(get(three, "Kr").value / (capecod::kKrFtPerMin * perDay), 1.0, 0.15);
  EXPECT_EQ(get(three, "alpha2").unit, "1/d");
}

}  // namespace
}  // namespace pumpfit
