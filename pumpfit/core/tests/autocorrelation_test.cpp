// Intervals on a logger's dense record: the lag-1 autocorrelation of residuals against series
// of known correlation, the effective number of points, and the coverage of the 95 % interval
// of T over twenty synthetic logger records whose noise is an AR(1) process with rho 0.9.
#include "core/autocorrelation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "core/fit.h"
#include "core/tests/results.h"
#include "core/tests/synthetic.h"
#include "core/thinning.h"

namespace pumpfit {
namespace {

using namespace pumpfit::synthetic;

// An AR(1) series e_k = rho e_k-1 + sqrt(1 - rho^2) sd z_k, started in its stationary state.
std::vector<double> arOne(unsigned seed, double rho, double sd, std::size_t n) {
  std::mt19937 random(seed);
  std::normal_distribution<double> normal(0.0, 1.0);
  std::vector<double> e(n);
  e[0] = sd * normal(random);
  for (std::size_t k = 1; k < n; ++k)
    e[k] = rho * e[k - 1] + std::sqrt(1.0 - rho * rho) * sd * normal(random);
  return e;
}

TEST(Autocorrelation, LagOneOfKnownSeries) {
  for (double rho : {0.0, 0.5, 0.9}) {
    const std::vector<double> e = arOne(7, rho, 1.0, 200000);
    EXPECT_NEAR(lagOneAutocorrelation(e), rho, 0.01) << rho;
  }
  const std::vector<double> alternating = {1, -1, 1, -1, 1, -1};
  EXPECT_NEAR(lagOneAutocorrelation(alternating), -1.0, 1e-12);
  // The size of the values does not matter, only their order about the mean: an AR(1) series
  // whose spread falls a thousandfold along it has the same rho.
  std::vector<double> fading = arOne(8, 0.9, 1.0, 200000);
  for (std::size_t k = 0; k < fading.size(); ++k) fading[k] *= std::pow(1e-3, k / 2e5);
  EXPECT_NEAR(lagOneAutocorrelation(fading), 0.9, 0.01);
  EXPECT_EQ(lagOneAutocorrelation(std::vector<double>{1, 2}), 0.0);
  EXPECT_EQ(lagOneAutocorrelation(std::vector<double>{3, 3, 3}), 0.0);
}

TEST(Autocorrelation, EffectivePointsOfDenseAndSparseWells) {
  // A dense well of rho 0.9 counts n / 19; a sparse one and an uncorrelated one count n.
  std::vector<double> residuals = arOne(3, 0.9, 1.0, 100000);
  const std::vector<double> sparse = arOne(4, 0.9, 1.0, 40);
  const std::vector<double> independent = arOne(5, 0.0, 1.0, 5000);
  residuals.insert(residuals.end(), sparse.begin(), sparse.end());
  residuals.insert(residuals.end(), independent.begin(), independent.end());
  const std::vector<int> sizes = {100000, 40, 5000};
  const EffectivePoints e = effectivePoints(residuals, sizes);
  ASSERT_EQ(e.autocorrelation.size(), 3u);
  const double rho = e.autocorrelation[0];
  EXPECT_NEAR(e.points, 100000 * (1 - rho) / (1 + rho) + 40 + 5000, 1e-6);
  EXPECT_NEAR(e.inflation, 105040 / e.points, 1e-12);
  EXPECT_GT(e.inflation, 10.0);
}

// A logger's record as the field gives it: a reading a second for ten minutes, then log
// spacing to a day, 1994 readings, the drawdown of Theis's formula 5 m from the pumped well
// with noise in log10 that follows an AR(1) process from reading to reading.
pumpfit::Test loggerRecord(unsigned seed, double T, double S) {
  std::vector<double> times;
  for (int k = 1; k <= 600; ++k) times.push_back(k);
  const std::vector<double> later = logTimes(600.0, 86400.0, 1395);
  times.insert(times.end(), later.begin() + 1, later.end());
  pumpfit::Test test = emptyTest();
  Well well = emptyWell("logger", 5.0);
  std::vector<double> s = theisDrawdown(test, well, T, S, times);
  const std::vector<double> noise = arOne(seed, 0.9, 0.01, s.size());
  for (std::size_t k = 0; k < s.size(); ++k) s[k] *= std::pow(10.0, noise[k]);
  addPoints(well, times, s);
  test.wells.push_back(well);
  return test;
}

TEST(AutocorrelationRecorded, TheIntervalOfTCoversTheTruthOnCorrelatedRecords) {
  const double T = 5e-3, S = 1e-3;
  const double truth = T * 86400.0;  // m2/d, as the result gives it
  int covered = 0, coveredIndependent = 0;
  for (unsigned seed = 1; seed <= 20; ++seed) {
    const pumpfit::Test test = loggerRecord(seed, T, S);
    ASSERT_EQ(test.wells[0].points.size(), 1994u);
    FitOptions options;
    options.model = "theis";
    FitResult r;
    std::string error;
    ASSERT_TRUE(fitTest(test, options, r, error)) << error;
    ASSERT_EQ(r.autocorrelation.size(), 1u);
    EXPECT_GT(r.autocorrelation[0], 0.8) << seed;
    const Estimate& e = results::get(r, "T");
    ASSERT_TRUE(e.determined) << seed;
    covered += e.ci95Low <= truth && truth <= e.ci95High;
    // The interval of independent residuals is narrower by the square root of the inflation
    // (and by a slightly smaller t): covering the truth within it is covering it within this.
    const double half = std::log(e.ci95High / e.value) / std::sqrt(r.covarianceInflation);
    coveredIndependent += std::fabs(std::log(truth / e.value)) <= half;
  }
  EXPECT_GE(covered, 17);
  EXPECT_LT(coveredIndependent, 17);
  std::printf("covered %d of 20, with independent residuals at most %d of 20\n", covered,
              coveredIndependent);
}

}  // namespace
}  // namespace pumpfit

namespace pumpfit {
namespace {

TEST(Thinning, KeepsTheFirstOfEachIntervalOfLogTime) {
  std::vector<double> times;
  for (int k = 1; k <= 100000; ++k) times.push_back(k);
  const std::vector<int> kept = logUniformSubset(times, 2000);
  ASSERT_LE(kept.size(), 2000u);
  EXPECT_GT(kept.size(), 1000u);  // the first decades hold fewer readings than intervals
  EXPECT_EQ(kept.front(), 0);
  // The first decade keeps every reading; every interval of log time holds at most one.
  for (int k = 0; k < 10; ++k) EXPECT_EQ(kept[k], k);
  for (std::size_t k = 1; k < kept.size(); ++k) {
    EXPECT_GT(kept[k], kept[k - 1]);
    const double step = std::log10(times[kept[k]] / times[kept[k - 1]]);
    EXPECT_GT(step, 0.0);
  }
  const std::vector<int> all = logUniformSubset(std::vector<double>{1, 2, 3}, 2000);
  EXPECT_EQ(all, (std::vector<int>{0, 1, 2}));
}

TEST(ThinningRecorded, ADenseRecordIsFittedOnAThinnedSetAndReportedWhole) {
  const double T = 5e-3, S = 1e-3;
  std::vector<double> times;
  for (int k = 1; k <= 100000; ++k) times.push_back(k);
  pumpfit::Test test = emptyTest();
  Well well = emptyWell("logger", 5.0);
  std::vector<double> s = theisDrawdown(test, well, T, S, times);
  const std::vector<double> noise = arOne(11, 0.9, 0.01, s.size());
  for (std::size_t k = 0; k < s.size(); ++k) s[k] *= std::pow(10.0, noise[k]);
  addPoints(well, times, s);
  test.wells.push_back(well);
  FitOptions options;
  options.model = "theis";
  FitResult r;
  std::string error;
  ASSERT_TRUE(fitTest(test, options, r, error)) << error;
  EXPECT_EQ(r.pointsUsed, 100000);
  ASSERT_EQ(r.wells[0].residual.size(), 100000u);
  ASSERT_EQ(r.wells[0].fitted.size(), 100000u);
  const Estimate& e = results::get(r, "T");
  EXPECT_LE(e.ci95Low, T * 86400.0);
  EXPECT_GE(e.ci95High, T * 86400.0);
  EXPECT_GT(r.covarianceInflation, 10.0);
}

}  // namespace
}  // namespace pumpfit
