#pragma once
// The step-drawdown fit SW = B*Q + C*Q^P: B and C by least squares for a fixed P, P by a step
// search that reverses and shrinks its step tenfold each time the error grows.
#include <cstdint>

#include "real_math.h"

namespace trimos {

inline constexpr int32_t kMaxSteps = 10;
inline constexpr int32_t kTrialHistory = 64;

// The steps of one run: discharge Q and drawdown SW of each step, NSTEP of them in use.
struct StepTest {
  int32_t NSTEP = 0;
  float Q[kMaxSteps] = {};
  float SW[kMaxSteps] = {};
};

// B and C for one P.
struct Coefficients {
  float B = 0.0f;
  float C = 0.0f;
};

// Results of the search. PBEST, BBEST and CBEST are not reset between runs: a run whose trials
// are never accepted shows the values of the run before.
struct LossFit {
  float PBEST = 0.0f;
  float BBEST = 0.0f;
  float CBEST = 0.0f;
  float EMIN = 0.0f;
  int32_t trials = 0;                // trials of the last search
  float trialP[kTrialHistory] = {};  // P of its first kTrialHistory trials
  float failedP = 0.0f;              // P of the trial that failed, when one did
};

// found: the error rose with a step of 0.005 or less. endless: the last trial was accepted and
// every later one would fit exactly as it did, so each would be accepted in turn without end.
enum class SearchEnd : uint8_t { found, arithmeticFault, endless };

// SQQ = sum of Q^2 and SQS = sum of Q*SW over the steps, each power through powerReal.
void sumSteps(const StepTest& steps, float& SQQ, float& SQS, recordconsole::RealCheck& check);

// B and C of the normal equations for exponent P (no test for a singular system: a zero
// denominator fails as a division by zero, or as indefinite when its numerator is zero too).
Coefficients fitBC(const StepTest& steps, float P, float SQQ, float SQS,
                   recordconsole::RealCheck& check);

// The sum of squared differences between B*Q + C*Q^P and SW.
float fitError(const StepTest& steps, float P, Coefficients bc, recordconsole::RealCheck& check);

// The search for P from 1.1 with a step of 1.0; fills `fit`. arithmeticFault: `check` holds the
// first failure and fit.failedP the P of its trial. endless: fit.PBEST is the P of the last trial.
SearchEnd searchExponent(const StepTest& steps, LossFit& fit, recordconsole::RealCheck& check);

}  // namespace trimos
