#include "loss_fit.h"

#include <gtest/gtest.h>

#include <cmath>

#include "number_edit.h"

namespace trimos {

using recordconsole::fieldText;
using recordconsole::formatFixed;
using recordconsole::RealCheck;
using recordconsole::RealFault;
using recordconsole::realOk;

namespace {

StepTest stepsOf(std::initializer_list<float> q, std::initializer_list<float> sw) {
  StepTest steps;
  auto qi = q.begin();
  auto si = sw.begin();
  for (; qi != q.end() && si != sw.end() && steps.NSTEP < kMaxSteps; ++qi, ++si) {
    steps.Q[steps.NSTEP] = *qi;
    steps.SW[steps.NSTEP] = *si;
    ++steps.NSTEP;
  }
  return steps;
}

// Four steps of a step-drawdown test, Q = 100..400, SW = 5.2, 11.0, 17.6, 25.0.
StepTest fourSteps() {
  return stepsOf({100, 200, 300, 400}, {5.2f, 11.0f, 17.6f, 25.0f});
}

TEST(LossFit, FourStepExampleFindsP2Point240In39Trials) {
  LossFit fit;
  RealCheck check;
  ASSERT_EQ(searchExponent(fourSteps(), fit, check), SearchEnd::found);
  EXPECT_EQ(fit.trials, 39);
  EXPECT_NEAR(fit.PBEST, 2.240f, 5e-5f);
  EXPECT_NEAR(fit.BBEST, 0.04960f, 5e-5f);
  EXPECT_NEAR(fit.CBEST, 7.66e-6f, 5e-8f);
  EXPECT_NEAR(fit.EMIN, 3.42e-4f, 5e-6f);
}

TEST(LossFit, FourStepExampleTriesThePathOfTheSearch) {
  LossFit fit;
  RealCheck check;
  ASSERT_EQ(searchExponent(fourSteps(), fit, check), SearchEnd::found);
  // 1.1, 2.1, 3.1; back by 0.1 from 3.0 to 2.1; on by 0.01 from 2.11 to 2.25; back by 0.001
  // from 2.249 to 2.239.
  float expected[39];
  int32_t n = 0;
  expected[n++] = 1.1f;
  expected[n++] = 2.1f;
  expected[n++] = 3.1f;
  for (int32_t k = 0; k < 10; ++k) expected[n++] = 3.0f - 0.1f * static_cast<float>(k);
  for (int32_t k = 1; k <= 15; ++k) expected[n++] = 2.1f + 0.01f * static_cast<float>(k);
  for (int32_t k = 1; k <= 11; ++k) expected[n++] = 2.25f - 0.001f * static_cast<float>(k);
  ASSERT_EQ(n, 39);
  for (int32_t i = 0; i < n; ++i) EXPECT_NEAR(fit.trialP[i], expected[i], 2e-5f) << "trial " << i;
}

TEST(LossFit, StepsOnAnExactQuadraticGiveP2) {
  // SW = 0.05 Q + 2e-5 Q^2
  StepTest steps;
  for (int32_t i = 0; i < 5; ++i) {
    const float q = 100.0f * static_cast<float>(i + 1);
    steps.Q[i] = q;
    steps.SW[i] = 0.05f * q + 2.0e-5f * q * q;
  }
  steps.NSTEP = 5;
  LossFit fit;
  RealCheck check;
  ASSERT_EQ(searchExponent(steps, fit, check), SearchEnd::found);
  EXPECT_NEAR(fit.PBEST, 2.0f, 1.5e-3f);
  EXPECT_LT(fit.EMIN, 1e-3f);
}

TEST(LossFit, AZeroDischargeLeavesTheFitDefined) {
  StepTest steps = stepsOf({0, 100, 200, 300, 400}, {0.0f, 5.2f, 11.0f, 17.6f, 25.0f});
  LossFit fit;
  RealCheck check;
  ASSERT_EQ(searchExponent(steps, fit, check), SearchEnd::found);
  EXPECT_NEAR(fit.PBEST, 2.240f, 5e-5f);
}

TEST(LossFit, FailuresOfTheFit) {
  struct Case {
    const char* name;
    StepTest steps;
    RealFault fault;
    const char* where;
  };
  const Case cases[] = {
      {"negative discharge", stepsOf({100, -200}, {1, 2}), RealFault::negativeBasePower,
       "sums of the steps (SQQ, SQS)"},
      {"no steps", StepTest{}, RealFault::indefinite, "fitBC step 3 (RATIO)"},
      {"all discharges zero", stepsOf({0, 0, 0}, {1, 2, 3}), RealFault::indefinite,
       "fitBC step 3 (RATIO)"},
      {"huge discharge", stepsOf({1e30f, 2e30f}, {1, 2}), RealFault::overflow,
       "sums of the steps (SQQ, SQS)"},
  };
  for (const Case& c : cases) {
    LossFit fit;
    RealCheck check;
    EXPECT_EQ(searchExponent(c.steps, fit, check), SearchEnd::arithmeticFault) << c.name;
    EXPECT_EQ(check.fault, c.fault) << c.name;
    EXPECT_STREQ(check.faultWhere, c.where) << c.name;
  }
}

TEST(LossFit, ASingleStepIsSingular) {
  LossFit fit;
  RealCheck check;
  // Q and Q^P are proportional: the denominator of C is zero apart from rounding; here the
  // first trial's rounding gives a result and the second's an exact 0/0.
  ASSERT_EQ(searchExponent(stepsOf({100}, {5}), fit, check), SearchEnd::arithmeticFault);
  EXPECT_EQ(fit.trials, 2);
  EXPECT_EQ(check.fault, RealFault::indefinite);
  EXPECT_STREQ(check.faultWhere, "fitBC step 4 (C)");
}

TEST(LossFit, ARejectedFirstTrialKeepsTheBestValuesAndMeetsTheSingularP1) {
  // An error above 1.0E8 at P = 1.1 is not accepted: the search turns back by 0.1, and 1.1 - 0.1
  // is exactly 1.0 in single precision, where Q^P is Q and the normal equations are singular.
  LossFit fit;
  fit.PBEST = 9.0f;
  fit.BBEST = 8.0f;
  fit.CBEST = 7.0f;
  StepTest steps = stepsOf({1, 2, 3}, {1e6f, -1e6f, 1e6f});
  RealCheck check;
  ASSERT_EQ(searchExponent(steps, fit, check), SearchEnd::arithmeticFault);
  EXPECT_EQ(fit.trials, 2);
  EXPECT_EQ(fit.failedP, 1.0f);
  EXPECT_EQ(check.fault, RealFault::indefinite);
  EXPECT_STREQ(check.faultWhere, "fitBC step 4 (C)");
  EXPECT_EQ(fit.PBEST, 9.0f);
  EXPECT_EQ(fit.BBEST, 8.0f);
  EXPECT_EQ(fit.CBEST, 7.0f);
}

// A search ends where its own rule ends it, however many trials that takes. Here the error is
// 250000 (the step of no discharge) and changes in its last digit only: it rises at P = 3.1,
// 1.3 and 2.73, and the steps of 0.001 then lead down to 1.379, with the rise at 1.378 in the
// 1516th trial.
TEST(LossFit, ALongSearchEndsWhereItsRuleEndsIt) {
  LossFit fit;
  RealCheck check;
  const StepTest steps = stepsOf({0, 3000, 6000, 9000}, {500, 3, 7, 12});
  ASSERT_EQ(searchExponent(steps, fit, check), SearchEnd::found);
  EXPECT_EQ(fit.trials, 1516);
  EXPECT_EQ(fieldText(formatFixed(fit.PBEST, 12, 4)), "      1.3790");
  EXPECT_EQ(fieldText(formatFixed(fit.BBEST, 12, 4)), "       .0003");
  EXPECT_EQ(fieldText(formatFixed(fit.CBEST, 12, 4)), "       .0000");
  EXPECT_EQ(fieldText(formatFixed(fit.EMIN, 12, 4)), " 250000.0000");
}

// Searches that cannot end: from some trial on, every later trial fits exactly as the last
// accepted one, so each is accepted in turn and P moves on without end. A discharge of 1 has the
// same powers for every P, one of 0 too (for P above 0), and those below 1 have powers that
// fall to 0 in single precision as P grows; or P is so large that a step no longer changes it.
// Such a search stops at that trial; the next thousand trials, evaluated one by one, show that
// none of them could have ended it.
TEST(LossFit, SearchesThatCannotEndStopWhereEveryLaterTrialFitsAlike) {
  struct Case {
    const char* name;
    StepTest steps;
    int32_t trials;
    float P;
    float DP;  // the step the search goes on with
  };
  const Case cases[] = {
      {"discharges 1 and 0.5, fitted exactly", stepsOf({1, 0.5f}, {1, 0.5f}), 150, 150.100006f,
       1.0f},
      {"a step of no discharge", stepsOf({0, 0.25f, 1}, {1, 1.5f, 2}), 75, 75.0999985f, 1.0f},
      {"steps of 0.01 after two reversals", stepsOf({1, 0.01204f}, {2, 0.0122333f}), 2057,
       23.5304451f, 0.01f},
      {"P past what a step of 0.001 changes", stepsOf({1, 0.99995f, 0.899f}, {2.5f, 1, 1}), 128608,
       128492.898f, -0.001f},
  };
  for (const Case& c : cases) {
    LossFit fit;
    RealCheck check;
    EXPECT_EQ(searchExponent(c.steps, fit, check), SearchEnd::endless) << c.name;
    EXPECT_EQ(fit.trials, c.trials) << c.name;
    EXPECT_EQ(fit.PBEST, c.P) << c.name;
    float SQQ = 0.0f;
    float SQS = 0.0f;
    sumSteps(c.steps, SQQ, SQS, check);
    float P = fit.PBEST;
    EXPECT_EQ(fitError(c.steps, P, fitBC(c.steps, P, SQQ, SQS, check), check), fit.EMIN);
    int32_t alike = 0;
    for (int32_t k = 0; k < 1000; ++k) {
      P = P + c.DP;
      if (fitError(c.steps, P, fitBC(c.steps, P, SQQ, SQS, check), check) == fit.EMIN) ++alike;
    }
    EXPECT_EQ(alike, 1000) << c.name;
    EXPECT_TRUE(realOk(check)) << c.name;
  }
}

}  // namespace

}  // namespace trimos
