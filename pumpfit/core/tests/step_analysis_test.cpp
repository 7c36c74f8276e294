// The classic step-drawdown analysis: exact records give back their B, C and P; for P = 2 the
// normal equations written out by hand; noisy records' intervals cover the truth; the rate of
// 70 % efficiency; the records it refuses.
#include "core/step_analysis.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace pumpfit {
namespace {

// Builds a record without noise from s = B Q + C Q^P, so the coefficients a fit should return are
// known. With B = 300, C = 2000 and P = 2, a rate of 0.01 gives 3 + 0.2 = 3.2.
std::vector<StepDrawdown> steps(double B, double C, double P, const std::vector<double>& rates) {
  std::vector<StepDrawdown> out;
  for (double Q : rates) out.push_back({Q, B * Q + C * std::pow(Q, P)});
  return out;
}

// Five distinct rates: fitting P takes at least four steps, and no two steps may share a rate.
const std::vector<double> kRates = {0.01, 0.02, 0.03, 0.04, 0.05};

TEST(StepAnalysis, ExactRecordsGiveBackTheirCoefficients) {
  struct Case {
    double B, C, P;
    bool fitP;
  };
  // The first two cases share one record, fitted with P held and then with P free; the others put
  // P on either side of 2.
  for (const Case& c : {Case{300.0, 2000.0, 2.0, false}, Case{300.0, 2000.0, 2.0, true},
                        Case{150.0, 9000.0, 2.6, true}, Case{500.0, 400.0, 1.6, true}}) {
    StepAnalysis a;
    std::string why;
    ASSERT_TRUE(analyseSteps(steps(c.B, c.C, c.P, kRates), c.fitP, a, why)) << why;
    EXPECT_NEAR(a.B, c.B, 1e-6 * c.B);
    EXPECT_NEAR(a.C, c.C, 1e-5 * c.C);
    EXPECT_NEAR(a.P, c.P, 1e-7);
  }
}

TEST(StepAnalysis, JacobsCoefficientsAreThoseOfTheNormalEquations) {
  const std::vector<StepDrawdown> record = {
      {0.012, 4.1}, {0.019, 7.3}, {0.031, 13.9}, {0.042, 21.8}, {0.055, 33.0}};
  // Sums for the least squares of s = B Q + C Q^2, unweighted: B q2 + C q3 = qs and B q3 + C q4 =
  // q2s, solved below by Cramer's rule.
  double q2 = 0, q3 = 0, q4 = 0, qs = 0, q2s = 0;
  for (const StepDrawdown& d : record) {
    const double Q = d.rate, s = d.drawdown;
    q2 += Q * Q, q3 += Q * Q * Q, q4 += Q * Q * Q * Q, qs += Q * s, q2s += Q * Q * s;
  }
  const double det = q2 * q4 - q3 * q3;
  StepAnalysis a;
  std::string why;
  ASSERT_TRUE(analyseSteps(record, false, a, why)) << why;
  EXPECT_NEAR(a.B, (qs * q4 - q2s * q3) / det, 1e-10 * a.B);
  EXPECT_NEAR(a.C, (q2 * q2s - q3 * qs) / det, 1e-9 * a.C);
  ASSERT_EQ(a.steps.size(), record.size());
  for (const StepRow& row : a.steps) {
    EXPECT_DOUBLE_EQ(row.specificCapacity, row.rate / row.drawdown);
    EXPECT_NEAR(row.efficiency, a.B * row.rate / (a.B * row.rate + a.C * row.rate * row.rate),
                1e-15);
  }
  // At the rate of 70 % efficiency, the efficiency is 70 %.
  const double Q = a.rateAtSeventyPercent;
  // The efficiency reduces to B / (B + C Q), so 0.7 falls at Q = 3B / (7C); B = 300 and C = 2000
  // would give about 0.064.
  EXPECT_NEAR(a.B * Q / (a.B * Q + a.C * Q * Q), 0.7, 1e-12);
}

TEST(StepAnalysis, IntervalsCoverTheTruthOnNoisyRecords) {
  const double B = 300.0, C = 2000.0;
  int coverB = 0, coverC = 0;
  for (unsigned seed = 1; seed <= 20; ++seed) {
    std::mt19937 random(seed);
    std::normal_distribution<double> normal(0.0, 0.02);
    std::vector<StepDrawdown> record = steps(B, C, 2.0, kRates);
    // The noise is relative, 2 % of each drawdown, so the larger drawdowns scatter more in
    // absolute terms.
    for (StepDrawdown& d : record) d.drawdown *= 1.0 + normal(random);
    StepAnalysis a;
    std::string why;
    ASSERT_TRUE(analyseSteps(record, false, a, why)) << why;
    coverB += a.ciB[0] <= B && B <= a.ciB[1];
    coverC += a.ciC[0] <= C && C <= a.ciC[1];
  }
  // Up to three misses in 20 are accepted for each coefficient, since an interval misses the truth
  // now and then by chance.
  EXPECT_GE(coverB, 17);
  EXPECT_GE(coverC, 17);
}

TEST(StepAnalysis, RefusesRecordsThatFixNothing) {
  struct Case {
    std::vector<StepDrawdown> record;
    bool fitP;
    const char* message;
  };
  // Each record breaks one rule. Three steps suffice for B and C but not with P free as well, and
  // the messages count steps from 1.
  const Case cases[] = {
      {{{0.01, 1.0}, {0.02, 2.5}}, false, "a step test needs 3 steps or more"},
      {{{0.01, 1.0}, {0.02, 2.5}, {0.03, 4.0}},
       true,
       "a step test needs 4 steps or more to fit the exponent P"},
      {{{0.01, 1.0}, {0.02, 2.5}, {0.02, 2.6}}, false, "steps 2 and 3 have the same rate"},
      {{{0.01, 1.0}, {0.02, 0.0}, {0.03, 4.0}},
       false,
       "step 2: its rate and drawdown must be positive"},
  };
  for (const Case& c : cases) {
    StepAnalysis a;
    std::string why;
    EXPECT_FALSE(analyseSteps(c.record, c.fitP, a, why));
    EXPECT_EQ(why, c.message);
  }
}

}  // namespace
}  // namespace pumpfit
