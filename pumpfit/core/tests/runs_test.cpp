// The runs test of residual signs: the count and its normal approximation on sequences worked
// by hand, and on fits: the right model's residuals pass, a wrong model's are flagged.
#include "core/runs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "core/fit.h"
#include "core/tests/results.h"
#include "core/tests/synthetic.h"

namespace pumpfit {
namespace {

using namespace pumpfit::synthetic;
using namespace pumpfit::results;

// Signs written as text, '+' and '-' (and '0', a residual of exactly zero).
std::vector<double> signs(const std::string& text) {
  std::vector<double> out;
  for (char c : text) out.push_back(c == '+' ? 0.01 : c == '-' ? -0.02 : 0.0);
  return out;
}

TEST(RunsOfSigns, CountsAndNormalApproximation) {
  const struct {
    const char* signs;
    int positive, negative, runs;
    double expected, z;
  } cases[] = {
      // 10 and 10: mean 11, variance 2*100*180/(400*19) = 4.7368.
      {"+-+-+-+-+-+-+-+-+-+-", 10, 10, 20, 11.0, 9.0 / std::sqrt(4.736842105263158)},
      {"++++++++++----------", 10, 10, 2, 11.0, -9.0 / std::sqrt(4.736842105263158)},
      // 6 and 4: mean 1 + 48/10 = 5.8, variance 48*(48-10)/(100*9) = 2.02667.
      {"++-+--++-+", 6, 4, 7, 5.8, 1.2 / std::sqrt(2.026666666666667)},
      // Zeros take no part: "+++--" is 2 runs of 3 and 2, mean 3.4, variance 12*7/(25*4).
      {"+0++0--", 3, 2, 2, 3.4, -1.4 / std::sqrt(0.84)},
  };
  for (const auto& c : cases) {
    const RunsOfSigns r = runsOfSigns(signs(c.signs));
    EXPECT_EQ(r.positive, c.positive) << c.signs;
    EXPECT_EQ(r.negative, c.negative) << c.signs;
    EXPECT_EQ(r.runs, c.runs) << c.signs;
    EXPECT_NEAR(r.expected, c.expected, 1e-12) << c.signs;
    EXPECT_TRUE(r.tested) << c.signs;
    EXPECT_NEAR(r.z, c.z, 1e-12) << c.signs;
    EXPECT_NEAR(r.p, std::erfc(std::fabs(c.z) / std::sqrt(2.0)), 1e-12) << c.signs;
  }
  // Two runs in 20 and twenty in 20 are both far from chance (|z| = 4.1); 7 in 10 is not.
  EXPECT_TRUE(formsRuns(runsOfSigns(signs(cases[0].signs))));
  EXPECT_TRUE(formsRuns(runsOfSigns(signs(cases[1].signs))));
  EXPECT_FALSE(formsRuns(runsOfSigns(signs(cases[2].signs))));
  // The 1 % bound of |z| is 2.5758.
  EXPECT_FALSE(
      formsRuns(RunsOfSigns{.z = 2.57, .p = std::erfc(2.57 / std::sqrt(2.0)), .tested = true}));
  EXPECT_TRUE(
      formsRuns(RunsOfSigns{.z = 2.58, .p = std::erfc(2.58 / std::sqrt(2.0)), .tested = true}));
}

TEST(RunsOfSigns, NothingToTestWithoutBothSigns) {
  for (const char* text : {"", "0000", "+++++", "-----", "+-", "0+0-0"}) {
    const RunsOfSigns r = runsOfSigns(signs(text));
    EXPECT_FALSE(r.tested) << text;
    EXPECT_FALSE(formsRuns(r)) << text;
    EXPECT_EQ(r.p, 1.0) << text;
  }
  EXPECT_EQ(runsOfSigns(signs("+++++")).runs, 1);
  EXPECT_EQ(runsOfSigns(signs("")).runs, 0);
}

pumpfit::Test theisRecord(double T, double S, const std::vector<double>& radii, int n) {
  pumpfit::Test test = emptyTest();
  const std::vector<double> times = logTimes(10.0, 86400.0, n);
  for (double r : radii) {
    Well well = emptyWell("r" + std::to_string(static_cast<int>(r)), r);
    addPoints(well, times, theisDrawdown(test, well, T, S, times));
    test.wells.push_back(well);
  }
  return test;
}

// s = Q/(4 pi T) W(u, r/L) by the integral over t = ln y, trapezoids of 1/64 (the integrand is
// smooth and falls double-exponentially at both ends): another route than the fit's.
pumpfit::Test leakyRecord(double T, double S, double L, const std::vector<double>& radii, int n) {
  pumpfit::Test test = emptyTest();
  const std::vector<double> times = logTimes(1.0, 86400.0, n);
  for (double r : radii) {
    Well well = emptyWell("r" + std::to_string(static_cast<int>(r)), r);
    std::vector<double> s;
    for (double t : times) {
      const double u = r * r * S / (4 * T * t), q = r * r / (4 * L * L);
      double sum = 0.0;
      for (double x = std::log(u); x < std::log(u + 50.0); x += 1.0 / 64)
        sum += (x == std::log(u) ? 0.5 : 1.0) * std::exp(-std::exp(x) - q * std::exp(-x));
      s.push_back(test.rate / (4 * kPi * T) * sum / 64);
    }
    addPoints(well, times, s);
    test.wells.push_back(well);
  }
  return test;
}

FitOptions modelOptions(const char* model) {
  FitOptions options;
  options.model = model;
  return options;
}

int flaggedWells(const FitResult& r) {
  int flagged = 0;
  for (const WellFit& w : r.wells) flagged += formsRuns(w.runs);
  int warned = 0;
  for (const std::string& w : r.warnings)
    warned +=
        w.find(": the residuals form runs: the model may not fit these data") != std::string::npos;
  EXPECT_EQ(warned, flagged);
  return flagged;
}

// Residuals of the model that made the data are noise: their signs pass the test in about 99
// of 100 records, and at least 95 (binomial: P(fewer than 95 | 99 %) = 0.06 %).
TEST(RunsRecorded, TheRightModelsResidualsPass) {
  const pumpfit::Test theis = theisRecord(5e-3, 1e-4, {30.0}, 40);
  const pumpfit::Test leaky = leakyRecord(5e-3, 1e-4, 200.0, {10.0, 30.0, 60.0, 120.0}, 25);
  int theisPass = 0, leakyPass = 0;
  for (unsigned seed = 1; seed <= 100; ++seed) {
    pumpfit::Test test = theis;
    addNoise(test, seed, 0.02);
    theisPass += flaggedWells(fitted(test, modelOptions("theis"))) == 0;
    test = leaky;
    addNoise(test, 1000 + seed, 0.02);
    // Each of the four wells is tested: all four pass in about 96 of 100.
    const FitResult r = fitted(test, modelOptions("hantush-jacob"));
    for (const WellFit& w : r.wells) leakyPass += !formsRuns(w.runs);
  }
  EXPECT_GE(theisPass, 95);
  EXPECT_GE(leakyPass, 4 * 95);
}

// Theis's curve cannot follow the flat middle of a delayed-yield record nor the levelling off
// of a leaky one: its residuals come in long runs, noise or none, and the warning names the
// well.
TEST(Runs, AWrongModelIsFlagged) {
  const Aquifer a;
  pumpfit::Test neuman = emptyTest();
  Well well = emptyWell("obs", 20.0);
  const std::vector<double> times = logTimes(10.0, 3 * 86400.0, 50);
  addPoints(well, times, laplaceDrawdown(neuman, well, a, times));
  neuman.wells.push_back(well);
  const pumpfit::Test leaky = leakyRecord(5e-3, 1e-4, 200.0, {30.0, 60.0}, 30);
  for (unsigned seed : {0u, 1u, 2u}) {
    pumpfit::Test test = neuman;
    if (seed > 0) addNoise(test, seed, 0.02);
    FitResult r = fitted(test, modelOptions("theis"));
    EXPECT_EQ(flaggedWells(r), 1) << seed;
    bool named = false;
    for (const std::string& w : r.warnings)
      named |= w == "obs: the residuals form runs: the model may not fit these data";
    EXPECT_TRUE(named) << seed;
    test = leaky;
    if (seed > 0) addNoise(test, seed, 0.02);
    r = fitted(test, modelOptions("theis"));
    EXPECT_EQ(flaggedWells(r), 2) << seed;
    // The right model, on the same noisy record, is not (on the exact one its residuals are
    // the 1e-10 of the quadratures, which need not be random).
    if (seed > 0) {
      EXPECT_EQ(flaggedWells(fitted(test, modelOptions("hantush-jacob"))), 0) << seed;
    }
  }
}

}  // namespace
}  // namespace pumpfit
