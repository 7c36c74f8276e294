// The aquifer parameters implied by the match position, the three status lines over the plot,
// and the computed-results report on the screen and on the printer.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "unconfit/match_context.h"
#include "unconfit/match_position.h"

namespace unconfit {

struct Screen;
struct PumpingTest;
struct TypeCurveFamily;

// One record for the whole run, 0 at the start and never cleared; working units (minutes, feet)
// except the transmissivity, which is in the chosen output unit. A value whose divisor was zero
// (a radius or transmissivity factor of 0) is held as NaN and shown as "UNDEFINED".
struct AquiferParameters {
  float dimensionlessDrawdown = 0.0f;   // data drawdown under the reference point
  float earlyDimensionlessTime = 0.0f;  // data time under it, last computed on type A curves
  float lateDimensionlessTime = 0.0f;   // the same, last computed on type B curves
  float reportedTransmissivity = 0.0f;  // in units.transmissivity
  float storageCoefficient = 0.0f;      // from the last computation on type A curves
  float specificYield = 0.0f;           // from the last computation on type B curves
};

// The program's value of 1/(4*pi), used with exactly these digits.
constexpr float kQuarterOverPi = 0.07957729f;

// Computes the drawdown and the time under the reference point, the transmissivity in the
// output unit, and the storage coefficient (early) or the specific yield (late); the other time
// and the other of the two coefficients keep their values. Pure.
void computeParameters(const PumpingTest& test, const MatchPosition& position,
                       AquiferParameters& parameters);

// The texts of the three status lines, from the stored values: transmissivity and its unit;
// storage coefficient and specific yield; misfit, curve number and that curve's beta.
using StatusLines = std::array<std::string, 3>;
StatusLines statusLines(const MatchContext& match);

// Writes the status lines at text rows 1 to 3 over what the rows hold (only the written cells
// change); the cursor is left at row 4, column 1.
void writeStatusLines(Screen& screen, const StatusLines& lines);

// The status lines from the stored values; computes nothing.
void showStatusLines(Screen& screen, const MatchContext& match);

// The values the report derives from the stored parameters, not kept. NaN (shown "UNDEFINED")
// where a divisor is zero: Kz/Kr and Kz when the radius is 0, Kr, Kz and Ss when the thickness
// is 0, sigma when the specific yield is 0.
struct DerivedResults {
  float conductivityRatio = 0.0f;       // Kz/Kr = beta / (r*r) * b * b
  float horizontalConductivity = 0.0f;  // Kr = T / b
  float verticalConductivity = 0.0f;    // Kz = (Kz/Kr) * Kr
  float sigma = 0.0f;                   // S / Sy
  float specificStorage = 0.0f;         // Ss = S / b
};

// Pure: the derived values for the current curve's beta.
DerivedResults deriveResults(const PumpingTest& test, const AquiferParameters& parameters,
                             float beta);

// The lines of the report, without line ends: the screen form (two blank lines first, no blank
// between specific yield and storage coefficient, the closing line) or the printer form.
std::vector<std::string> resultsReportLines(const MatchContext& match, bool forPrinter);

// Option 3: the report on a cleared screen, then a wait for any key.
void showResultsReport(Screen& screen, const MatchContext& match);

// Option 4: "  PREPARE PRINTER  TYPE ANY KEY TO CONTINUE" and a key, "PRINTING OUTPUT" at row 10,
// column 20, then the printed report as one job; returns at once. A printer fault ends the run
// with the printer's message.
void printResultsReport(Screen& screen, const MatchContext& match);

}  // namespace unconfit
