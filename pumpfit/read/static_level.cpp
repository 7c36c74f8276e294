/*
 * Turns the levels logged before pumping into a static level and recounts a test's drawdowns from
 * it. The median gives the level, and a least-squares slope scaled to the test's length gives the
 * trend. The caller's points must still be counted from zero, as the rows before pumping are,
 * because the median is subtracted from them in place. Lengths stay in metres until a note or
 * warning is written.
 */
#include "read/static_level.h"

#include <fmt/core.h>

#include <algorithm>
#include <cmath>

#include "core/numbers.h"
#include "core/units.h"
#include "read/quantity.h"

namespace pumpfit {

bool findStatic(const RowsBefore& rows, double length, StaticFound& found) {
  const std::size_t n = rows.levels.size();
  if (n == 0) return false;
  // The copy is reordered below; rows.levels must keep its order, since the slope pairs it with
  // rows.times by index.
  std::vector<double> sorted = rows.levels;
  const auto middle = sorted.begin() + static_cast<std::ptrdiff_t>(n / 2);
  std::nth_element(sorted.begin(), middle, sorted.end());
  double median = *middle;
  // After nth_element nothing before `middle` exceeds it, so the largest there is the other
  // central value: 3, 1, 4, 2 gives 3 and 2, hence 2.5.
  if (n % 2 == 0) median = 0.5 * (median + *std::max_element(sorted.begin(), middle));
  double meanTime = 0.0, meanLevel = 0.0;
  for (std::size_t k = 0; k < n; ++k) {
    meanTime += rows.times[k];
    meanLevel += rows.levels[k];
  }
  meanTime /= static_cast<double>(n);
  meanLevel /= static_cast<double>(n);
  double sxy = 0.0, sxx = 0.0;
  for (std::size_t k = 0; k < n; ++k) {
    sxy += (rows.times[k] - meanTime) * (rows.levels[k] - meanLevel);
    sxx += (rows.times[k] - meanTime) * (rows.times[k] - meanTime);
  }
  // A single row, or rows all at one time, leave sxx at zero; the trend is then 0 instead of a
  // division by zero.
  found = {median, static_cast<int>(n), sxx > 0.0 ? sxy / sxx * length : 0.0};
  return true;
}

std::string staticNote(const StaticFound& found, double level, const char* unit, double metresPer) {
  return fmt::format(
      "static level {} {}, the median of {} rows before pumping (trend {:+.3g} "
      "{} over the test)",
      formatNumber(level / metresPer), unit, found.rows, found.trend / metresPer, unit);
}

bool applyStaticFound(const RowsBefore& before, LevelKind kind, LengthUnit unit,
                      const std::string& fileName, std::vector<Point>& points, LeftOut& notPositive,
                      std::vector<std::string>& notes, std::vector<std::string>& warnings,
                      InputError& error) {
  double length = 0.0;
  // Taken before any pair is erased, so pairs left out below still count towards the test's
  // length.
  for (const Point& p : points) length = std::max(length, p.time);
  StaticFound found;
  if (!findStatic(before, length, found)) {
    error = {fileName, 0, 0,
             "--static auto needs rows before pumping began (negative elapsed times, or stamps "
             "before --start)"};
    return false;
  }
  double largest = 0.0;
  std::erase_if(points, [&](const Point& p) {
    if (p.drawdown - found.median > 0.0) return false;
    notPositive.add(p.line);
    return true;
  });
  for (Point& p : points) {
    p.drawdown -= found.median;
    largest = std::max(largest, p.drawdown);
  }
  // The static level as the column counts it: a depth, or an elevation or head (whose
  // drawdowns were counted with the opposite sign).
  const double level = kind == LevelKind::depth ? found.median : -found.median;
  const double perUnit = metresPer(unit);
  const char* word = lengthUnitWord(unit);
  // Only the level has its sign turned back: for an elevation or head, a positive trend in this
  // note means a falling level.
  notes.push_back(staticNote(found, level, word, perUnit));
  // With a largest drawdown of 2 m, a trend beyond 0.1 m either way warns; with no pairs left,
  // `largest` is 0 and any nonzero trend does.
  if (std::fabs(found.trend) > 0.05 * largest) {
    warnings.push_back(fmt::format(
        "{}: the level before pumping moved by {} {} over the test's length, more than 5 % of "
        "the largest drawdown ({} {}): the static level, and the drawdowns, are uncertain",
        fileName, formatNumber(std::fabs(found.trend) / perUnit), word,
        formatNumber(largest / perUnit), word));
  }
  return true;
}

}  // namespace pumpfit
