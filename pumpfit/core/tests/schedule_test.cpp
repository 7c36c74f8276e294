// The drawdown under a rate schedule: superposition of each model's response against the
// Laplace route (each step's start as exp(-p t_i) on the transform, inverted by de Hoog's
// method) for Theis, Neuman and gradual drainage; the checks of a schedule; fits of
// recovery-only, rise-since-the-stop and variable-rate records.
#include "core/schedule.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>

#include "core/fit.h"
#include "core/model.h"
#include "core/tests/synthetic.h"
#include "moench.h"

namespace pumpfit {
namespace {

using synthetic::kPi;
using Transform = std::function<std::complex<double>(std::complex<double>)>;

// A test of one well at r under a schedule (start s, rate m3/s).
pumpfit::Test scheduledTest(double radius, const std::vector<RateStep>& rates) {
  pumpfit::Test test = synthetic::emptyTest(rates.front().rate, 12.0);
  test.rates = rates;
  test.wells.push_back(synthetic::emptyWell("OW", radius));
  return test;
}

// The schedule's drawdown by the Laplace route: sD's transform lD(p) in ts shifted to each
// step's start (exp(-p ts_i) lD(p)), weighted by the step's change of rate. Inverting the shift
// at ts is inverting lD at ts - ts_i, which de Hoog's method does to 1e-9 where the shifted
// transform as a whole, with its kink at each start, would not: each step is inverted alone.
std::vector<double> laplaceSchedule(const pumpfit::Test& test, double T, double S,
                                    const Transform& lD, const std::vector<double>& times) {
  const double r = test.wells[0].radius, perTime = T / (S * r * r);
  std::vector<double> s(times.size(), 0.0);
  double previous = 0.0;
  for (const RateStep& step : test.rates) {
    std::vector<double> ts;
    std::vector<size_t> at;
    for (size_t k = 0; k < times.size(); ++k)
      if (times[k] > step.start) ts.push_back((times[k] - step.start) * perTime), at.push_back(k);
    std::vector<double> sD(ts.size());
    typecurves::deHoogInvert(lD, ts.data(), static_cast<int>(ts.size()), sD.data());
    for (size_t j = 0; j < ts.size(); ++j)
      s[at[j]] += (step.rate - previous) * sD[j] / (4 * kPi * T);
    previous = step.rate;
  }
  return s;
}

// Theis's W(1/(4 ts)) in the Laplace domain: 2 K0(sqrt p) / p.
std::complex<double> theisLaplace(std::complex<double> p) {
  std::complex<double> k0, k1;
  const std::complex<double> z = std::sqrt(p);
  typecurves::scaledBesselK01(z, k0, k1);
  return 2.0 * k0 * std::exp(-z) / p;
}

struct SuperpositionCase {
  const char* model;
  std::vector<double> values;  // SI, in the record's order
  std::vector<RateStep> rates;
};

TEST(Superposition, AgreesWithTheLaplaceRouteForEveryModel) {
  const std::vector<RateStep> recovery = {{0.0, 0.05, 0}, {7200.0, 0.0, 0}};
  const std::vector<RateStep> threeSteps = {
      {0.0, 0.03, 0}, {3600.0, 0.05, 0}, {7200.0, 0.07, 0}, {10800.0, 0.0, 0}};
  const std::vector<double> neuman = {5e-3, 1e-3, 0.2, 0.3};
  const std::vector<double> moench = {5e-3, 1e-3, 0.2, 0.3, 1e-3};
  const std::vector<SuperpositionCase> cases = {
      {"theis", {5e-3, 1e-3}, recovery}, {"theis", {5e-3, 1e-3}, threeSteps},
      {"neuman", neuman, recovery},      {"neuman", neuman, threeSteps},
      {"moench", moench, recovery},      {"moench", moench, threeSteps},
  };
  const std::vector<double> times = synthetic::logTimes(300.0, 4e4, 60);
  for (const SuperpositionCase& c : cases) {
    SCOPED_TRACE(std::string(c.model) + ", " + std::to_string(c.rates.size()) + " steps");
    const pumpfit::Test test = scheduledTest(20.0, c.rates);
    const Model* model = findModel(c.model, 1, false);
    ASSERT_NE(model, nullptr);
    const double T = c.values[0], S = c.values[1];
    Transform lD = theisLaplace;
    if (c.values.size() > 2) {
      const double b = test.thickness, ratio = c.values[3];
      typecurves::MoenchCase mc{
          synthetic::laplaceCase(test, test.wells[0], {T, S, c.values[2], ratio}), {}};
      if (c.values.size() > 4) {
        mc.options.drainageCount = 1;
        mc.options.alpha[0] = c.values[4] * b * c.values[2] / (ratio * T / b);
      }

      lD = [mc](std::complex<double> p) { return typecurves::moenchLaplace(mc, p); };
    }
    std::vector<double> s;
    superposedDrawdown(model->drawdown, test, 0, c.values.data(), times, s, nullptr, {}, false,
                       static_cast<int>(c.values.size()));
    const std::vector<double> expected = laplaceSchedule(test, T, S, lD, times);
    for (size_t k = 0; k < times.size(); ++k)
      EXPECT_NEAR(s[k], expected[k], 1e-6 * std::abs(expected[k])) << "at " << times[k] << " s";
  }
}

TEST(Superposition, JacobianIsTheSumOfTheStepsJacobians) {
  for (bool rise : {false, true}) {
    SCOPED_TRACE(rise ? "the rise since the stop" : "the drawdown");
    pumpfit::Test test = scheduledTest(20.0, {{0.0, 0.05, 0}, {3600.0, 0.08, 0}, {7200.0, 0.0, 0}});
    test.wells[0].riseSinceStop = rise;
    const Model* model = findModel("theis", 1, false);
    const std::vector<double> values = {5e-3, 1e-3}, times = synthetic::logTimes(600.0, 3e4, 25);
    std::vector<double> s, jacobian, up, down;
    superposedDrawdown(model->drawdown, test, 0, values.data(), times, s, &jacobian, {true, true},
                       true, 2);
    for (int j = 0; j < 2; ++j) {
      std::vector<double> v = values;
      const double h = 1e-5;
      v[j] = values[j] * std::exp(h);
      superposedDrawdown(model->drawdown, test, 0, v.data(), times, up, nullptr, {}, false, 2);
      v[j] = values[j] * std::exp(-h);
      superposedDrawdown(model->drawdown, test, 0, v.data(), times, down, nullptr, {}, false, 2);
      for (size_t k = 0; k < times.size(); ++k)
        EXPECT_NEAR(jacobian[2 * k + j], (up[k] - down[k]) / (2 * h),
                    1e-7 * std::abs(s[k]) + 1e-12);
    }
  }
}

TEST(Schedule, RefusesWhatNoTestPumps) {
  struct Case {
    std::vector<RateStep> rates;
    const char* message;
  };
  const std::vector<Case> cases = {
      {{{0.0, 0.0, 3}, {60.0, 0.05, 4}}, "line 3: the first rate is 0"},
      {{{0.0, 0.05, 3}, {600.0, 0.07, 4}, {300.0, 0.0, 5}}, "line 5: the step starts at or before"},
      {{{0.0, 0.05, 0}, {600.0, 0.07, 0}, {600.0, 0.0, 0}}, "step 3: the step starts at or before"},
      {{{0.0, 0.05, 2}, {9000.0, 0.0, 7}}, "line 7: the step starts after the last datum"},
      {{{60.0, 0.05, 2}, {600.0, 0.0, 3}}, "line 2: the first step of the rates starts at 0"},
      {{{0.0, 0.05, 2}, {600.0, -1.0, 3}}, "line 3: a rate must be 0 or more"},
  };
  for (const Case& c : cases) {
    std::string why;
    EXPECT_FALSE(checkSchedule(c.rates, 8000.0, why)) << c.message;
    EXPECT_EQ(why.rfind(c.message, 0), 0u) << why;
  }
  std::string why;
  EXPECT_TRUE(checkSchedule({{0.0, 0.05, 2}, {600.0, 0.07, 3}, {1200.0, 0.0, 4}}, 8000.0, why));
}

// Theis's drawdown under the schedule written out step by step (not by superposedDrawdown).
// With rise, the points hold the rise since the stop (the drawdown at the stop less each).
void addScheduledTheis(pumpfit::Test& test, double T, double S, const std::vector<double>& times,
                       bool rise = false) {
  Well& well = test.wells[0];
  std::vector<double> s;
  for (double t : times) {
    double sum = 0.0, previous = 0.0;
    for (const RateStep& step : test.rates) {
      if (t > step.start)
        sum += (step.rate - previous) / (4 * kPi * T) *
               typecurves::theisW(well.radius * well.radius * S / (4 * T * (t - step.start)));
      previous = step.rate;
    }
    s.push_back(sum);
  }
  if (rise) {
    const double stop = test.rates.back().start;
    const double atStop = test.rates.front().rate / (4 * kPi * T) *
                          typecurves::theisW(well.radius * well.radius * S / (4 * T * stop));
    for (double& v : s) v = atStop - v;
    well.riseSinceStop = true;
  }
  synthetic::addPoints(well, times, s);
}

const Estimate& estimate(const FitResult& result, const std::string& name) {
  for (const Estimate& e : result.parameters)
    if (e.name == name) return e;
  throw std::runtime_error("no " + name);
}

bool covers(const Estimate& e, double truth) {
  return e.ci95Low <= truth && truth <= e.ci95High;
}

struct CoverageCase {
  const char* what;
  std::vector<RateStep> rates;
  double from;  // s: the record begins here (the stop, for a recovery-only record)
  bool rise;    // the record holds the rise since the stop
};

TEST(ScheduleFit, IntervalsCoverTheTruthOnNoisyRecords) {
  const double T = 5e-3, S = 1e-3;
  const std::vector<CoverageCase> cases = {
      {"recovery only", {{0.0, 0.05, 0}, {14400.0, 0.0, 0}}, 14400.0, false},
      {"rise since the stop", {{0.0, 0.05, 0}, {14400.0, 0.0, 0}}, 14400.0, true},
      {"variable rate", {{0.0, 0.03, 0}, {3600.0, 0.05, 0}, {7200.0, 0.07, 0}}, 0.0, false},
  };
  for (const CoverageCase& c : cases) {
    SCOPED_TRACE(c.what);
    int coverT = 0, coverS = 0;
    for (unsigned seed = 1; seed <= 20; ++seed) {
      pumpfit::Test test = scheduledTest(20.0, c.rates);
      std::vector<double> times;
      for (double t : synthetic::logTimes(60.0, 14400.0, 40)) times.push_back(c.from + t);
      addScheduledTheis(test, T, S, times, c.rise);
      synthetic::addNoise(test, seed, 0.02);
      FitOptions options;
      options.model = "theis";
      FitResult result;
      std::string error;
      ASSERT_TRUE(fitTest(test, options, result, error)) << error;
      coverT += covers(estimate(result, "T"), T * 86400.0);
      coverS += covers(estimate(result, "S"), S);
    }
    EXPECT_GE(coverT, 17);
    EXPECT_GE(coverS, 17);
  }
}

TEST(ScheduleFit, RecoveryAloneGivesThePumpingPhasesTransmissivity) {
  const double T = 5e-3, S = 1e-3, stop = 14400.0;
  pumpfit::Test test = scheduledTest(20.0, {{0.0, 0.05, 0}, {stop, 0.0, 0}});
  std::vector<double> times = synthetic::logTimes(60.0, stop, 40);
  for (double t : synthetic::logTimes(60.0, stop, 40)) times.push_back(stop + t);
  addScheduledTheis(test, T, S, times);
  synthetic::addNoise(test, 7, 0.02);
  FitOptions options;
  options.model = "theis";
  FitResult pumping, recovery;
  std::string error;
  options.to = stop;
  ASSERT_TRUE(fitTest(test, options, pumping, error)) << error;
  options.to.reset();
  options.from = stop + 1.0;
  ASSERT_TRUE(fitTest(test, options, recovery, error)) << error;
  const Estimate& a = estimate(pumping, "T");
  const Estimate& b = estimate(recovery, "T");
  // Two estimates of one T from independent noise: their difference lies within the 95 %
  // interval of a difference, the two half-widths added in quadrature.
  const double halfA = (a.ci95High - a.ci95Low) / 2, halfB = (b.ci95High - b.ci95Low) / 2;
  EXPECT_LT(std::abs(a.value - b.value), std::hypot(halfA, halfB)) << a.value << " " << b.value;
  EXPECT_TRUE(covers(a, T * 86400.0));
  EXPECT_TRUE(covers(b, T * 86400.0));
}

}  // namespace
}  // namespace pumpfit
