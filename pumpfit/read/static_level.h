// The static level of a logger's record taken from its own rows before pumping began: their
// median, and their trend, which tells whether the level was still moving when pumping began.
#pragma once

#include <string>
#include <vector>

#include "core/test.h"
#include "read/table.h"

namespace pumpfit {

// Levels before pumping as drawdowns counted from a static level of zero (depth: the depth,
// elevation and pressure: minus the head), with their times (s, at or before 0).
struct RowsBefore {
  std::vector<double> times;
  std::vector<double> levels;
};

struct StaticFound {
  double median = 0.0;  // of the levels, as they are counted in RowsBefore
  int rows = 0;
  // The change of the level (m, in the sense of a drawdown) that the rows' least-squares
  // slope gives over the test's length.
  double trend = 0.0;
};

// The median and trend of the rows before pumping over a test of `length` seconds; false
// when there are none.
bool findStatic(const RowsBefore& rows, double length, StaticFound& found);

// The report's line of a static level found, "static level 12.346 m, the median of 120 rows
// before pumping (trend +0.0012 m over the test)", in the well's length unit word and factor
// (metres per unit).
std::string staticNote(const StaticFound& found, double level, const char* unit, double metresPer);

// Counts the drawdowns of `points` (read with a static level of zero) from the median of the
// rows before pumping; pairs whose drawdown is then zero or less are left out into
// `notPositive`. Adds the report's line to `notes` and, for a trend over the test's length
// above 5 % of the largest drawdown, a warning. False with a message when no row came before
// pumping.
bool applyStaticFound(const RowsBefore& before, LevelKind kind, LengthUnit unit,
                      const std::string& fileName, std::vector<Point>& points, LeftOut& notPositive,
                      std::vector<std::string>& notes, std::vector<std::string>& warnings,
                      InputError& error);

}  // namespace pumpfit
