#include "loss_fit.h"

namespace trimos {

using recordconsole::powerReal;
using recordconsole::realAbs;
using recordconsole::realAdd;
using recordconsole::RealCheck;
using recordconsole::realDivide;
using recordconsole::realMultiply;
using recordconsole::realOk;
using recordconsole::realSubtract;

namespace {

constexpr float kStartError = 1.0e8f;
constexpr float kStartP = 1.1f;
constexpr float kStartStep = 1.0f;
constexpr float kSmallestStep = 0.005f;
constexpr float kStepShrink = 0.1f;

// True when every power of the trial at P (Q^P, Q^(1+P), Q^(2P) of each step) already has the
// value it keeps for every later P in the direction DP: 1 to any power, 0 to a positive power
// that grows, or a power that has fallen to 0 and falls further. A power of a fixed Q moves one
// way with its exponent, and each step of P moves the exact power by far more than the error
// of its computation, so a power that is 0 stays 0. The trial's B, C and error depend on P only
// through these powers.
bool powersSettled(const StepTest& steps, float P, float DP) {
  RealCheck check;  // the trial computed these powers already, without a failure
  const float onePlusP = realAdd(check, 1.0f, P);
  const float twoP = realMultiply(check, 2.0f, P);
  for (int32_t i = 0; i < steps.NSTEP; ++i) {
    const float q = steps.Q[i];
    if (q == 1.0f) continue;
    if (q == 0.0f && P > 0.0f && DP > 0.0f) continue;
    const bool falling = q > 0.0f && (q < 1.0f) == (DP > 0.0f);
    if (falling && powerReal(check, q, P) == 0.0f && powerReal(check, q, onePlusP) == 0.0f &&
        powerReal(check, q, twoP) == 0.0f) {
      continue;
    }
    return false;
  }
  return true;
}

}  // namespace

void sumSteps(const StepTest& steps, float& SQQ, float& SQS, RealCheck& check) {
  check.where = "sums of the steps (SQQ, SQS)";
  SQQ = 0.0f;
  SQS = 0.0f;
  for (int32_t i = 0; i < steps.NSTEP; ++i) {
    SQQ = realAdd(check, powerReal(check, steps.Q[i], 2.0f), SQQ);
    SQS = realAdd(check, realMultiply(check, steps.Q[i], steps.SW[i]), SQS);
  }
}

Coefficients fitBC(const StepTest& steps, float P, float SQQ, float SQS, RealCheck& check) {
  check.where = "fitBC step 2 (sums for P)";
  float SQP1 = 0.0f;
  float SQ2P = 0.0f;
  float SQPS = 0.0f;
  // The exponents are stored in single precision before use.
  const float onePlusP = realAdd(check, 1.0f, P);
  const float twoP = realMultiply(check, 2.0f, P);
  for (int32_t i = 0; i < steps.NSTEP; ++i) {
    SQP1 = realAdd(check, powerReal(check, steps.Q[i], onePlusP), SQP1);
    SQ2P = realAdd(check, powerReal(check, steps.Q[i], twoP), SQ2P);
    SQPS = realAdd(check, realMultiply(check, powerReal(check, steps.Q[i], P), steps.SW[i]), SQPS);
  }
  check.where = "fitBC step 3 (RATIO)";
  const float RATIO = realDivide(check, SQP1, SQQ);
  check.where = "fitBC step 4 (C)";
  Coefficients bc;
  const float numerator = realSubtract(check, SQPS, realMultiply(check, RATIO, SQS));
  const float denominator = realSubtract(check, SQ2P, realMultiply(check, SQP1, RATIO));
  bc.C = realDivide(check, numerator, denominator);
  check.where = "fitBC step 5 (B)";
  bc.B = realDivide(check, realSubtract(check, SQS, realMultiply(check, SQP1, bc.C)), SQQ);
  return bc;
}

float fitError(const StepTest& steps, float P, Coefficients bc, RealCheck& check) {
  check.where = "error of the fit (ERR)";
  float ERR = 0.0f;
  for (int32_t i = 0; i < steps.NSTEP; ++i) {
    const float linear = realMultiply(check, steps.Q[i], bc.B);
    const float turbulent = realMultiply(check, powerReal(check, steps.Q[i], P), bc.C);
    const float d = realAbs(realSubtract(check, realAdd(check, linear, turbulent), steps.SW[i]));
    ERR = realAdd(check, powerReal(check, d, 2.0f), ERR);
  }
  return ERR;
}

SearchEnd searchExponent(const StepTest& steps, LossFit& fit, RealCheck& check) {
  float SQQ = 0.0f;
  float SQS = 0.0f;
  fit.trials = 0;
  fit.failedP = 0.0f;
  sumSteps(steps, SQQ, SQS, check);
  if (!realOk(check)) return SearchEnd::arithmeticFault;
  fit.EMIN = kStartError;
  float DP = kStartStep;
  float P = kStartP;
  for (;;) {
    if (fit.trials < kTrialHistory) fit.trialP[fit.trials] = P;
    ++fit.trials;
    const Coefficients bc = fitBC(steps, P, SQQ, SQS, check);
    const float ERR = fitError(steps, P, bc, check);
    if (!realOk(check)) {
      fit.failedP = P;
      return SearchEnd::arithmeticFault;
    }
    if (ERR <= fit.EMIN) {  // an equal error counts as an improvement
      fit.EMIN = ERR;
      fit.PBEST = P;
      fit.BBEST = bc.B;
      fit.CBEST = bc.C;
      // The next trial fits exactly as this one (the same P, or powers that can no longer
      // change), so it is accepted too, and so on without end: the loop's own end is out of
      // reach. Any other search goes on until its error rises.
      if (P + DP == P || powersSettled(steps, P, DP)) return SearchEnd::endless;
    } else {
      if (realAbs(DP) - kSmallestStep <= 0.0f) return SearchEnd::found;
      // Turn back with a tenth of the step; the worse error becomes the reference.
      DP = -(DP * kStepShrink);
      fit.EMIN = ERR;
    }
    P = P + DP;
  }
}

}  // namespace trimos
