// unconfit's data files, through unconfit's own reader and writer (unconfit/test_data.h):
// reading one as the input of a fit, and writing the fitted window back as one, at most 50
// pairs, for a check by eye in unconfit.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "core/fit.h"
#include "core/test.h"
#include "read/input_error.h"
#include "unconfit/test_data.h"

namespace pumpfit {

// The units of a data file and what one of each is in SI: the file's own factors when the
// input was a data file, the exact ones otherwise.
struct UnconfitUnits {
  unconfit::UnitSet set;
  double secondsPerTime = 60.0;
  double metresPerLength = 1.0;  // readings
  double metresPerRadius = 1.0;  // radius and thickness
  double cubicMetresPerSecondPerRate = 1.0;
};

// Whether a text is a data file of unconfit: a first line of 16 comma-separated fields whose
// 8th is "DEPTH" or "ELEVATION" in quotes.
bool isUnconfitDataFile(std::string_view text);

// Reads a data file as unconfit reads it into a test of one well (full penetration, the
// well named after the file): drawdowns from the readings and the static level, every value
// brought to SI with the file's factors. A file whose line ends are LF alone reads as its
// CR LF original. Pairs with a time or a drawdown of zero or less are left out with a
// warning. False with the place of the fault and unconfit's message.
bool readUnconfitDataFile(std::string_view text, const std::string& fileName, Test& test,
                          UnconfitUnits& units, InputError& error);

// The units of an unconfit data file for a table in the given units: time and readings as
// the table, radius and thickness in the length unit, the rate in its unit or the nearest
// of unconfit's (cubic feet or cubic metres per minute), transmissivity per day in the
// output units.
UnconfitUnits unconfitUnitsFor(TimeUnit time, LengthUnit length, const std::string& rateUnit,
                               OutputUnits output);

// Indexes of at most `most` of `times` (ascending, positive) spread evenly in log time, the
// first and the last always among them; all of them when there are no more than `most`.
std::vector<std::size_t> thinInLogTime(const std::vector<double>& times, std::size_t most);

// The pairs of well `well` that the fit used, thinned to at most 50 in log time, as an
// unconfit data file (formatTestData): "DEPTH" readings that are the drawdowns, with a static
// level of 0, in `units`.
std::string unconfitDataFile(const Test& test, int well, const WellFit& fit,
                             const UnconfitUnits& units);

}  // namespace pumpfit
