// The classic analysis of a step-drawdown test: the drawdown at the end of each step,
// s = B Q + C Q^P (the aquifer's loss B Q and the well's C Q^P; P = 2 after Jacob, free after
// Rorabaugh), B and C (and P) by least squares in s with 95 % intervals, and per step the
// specific capacity, the two parts and the well efficiency B Q / s. SI units (m3/s, m).
#pragma once

#include <array>
#include <string>
#include <vector>

namespace pumpfit {

// One step: its rate and the drawdown in the pumped well at its end.
struct StepDrawdown {
  double rate = 0.0;      // m3/s
  double drawdown = 0.0;  // m
};

// What the analysis gives of one step.
struct StepRow {
  double rate = 0.0;
  double drawdown = 0.0;
  double specificCapacity = 0.0;  // Q / s, m2/s
  double aquiferLoss = 0.0;       // B Q, m
  double wellLoss = 0.0;          // C Q^P, m
  double efficiency = 0.0;        // B Q / (B Q + C Q^P)
};

struct StepAnalysis {
  double B = 0.0;  // s/m2
  double C = 0.0;  // s^P / m^(3P-1)
  double P = 2.0;
  bool exponentFitted = false;
  std::array<double, 2> ciB{}, ciC{}, ciP{};  // 95 % intervals; ciP only when fitted
  double rmse = 0.0;                          // m
  std::vector<StepRow> steps;
  // The rate at which the efficiency B Q / (B Q + C Q^P) falls to 70 %; 0 when C <= 0.
  double rateAtSeventyPercent = 0.0;
};

// Fits B and C for P = 2, or B, C and P (1 < P < 4) when fitExponent. Needs three steps or
// more (four with P), rates positive and distinct, drawdowns positive; false with why.
bool analyseSteps(const std::vector<StepDrawdown>& steps, bool fitExponent, StepAnalysis& analysis,
                  std::string& why);

}  // namespace pumpfit
