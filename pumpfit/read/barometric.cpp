/*
 * Turns a table of air pressures into heads in order of time and interpolates between them. The
 * strict rise in time that readAirPressure enforces is what headAt's binary search and division
 * rely on.
 */
#include "read/barometric.h"

#include <algorithm>

namespace pumpfit {

double AirPressure::headAt(double time) const {
  if (times.empty()) return 0.0;
  const auto after = std::upper_bound(times.begin(), times.end(), time);
  if (after == times.begin()) return heads.front();
  if (after == times.end()) return heads.back();
  const std::size_t k = static_cast<std::size_t>(after - times.begin());
  // With readings of 10.0 at 0 s and 10.2 at 10 s, a time of 5 gives k = 1, f = 0.5 and a head of
  // 10.1.
  const double f = (time - times[k - 1]) / (times[k] - times[k - 1]);
  return heads[k - 1] + f * (heads[k] - heads[k - 1]);
}

bool readAirPressure(std::string_view text, const std::string& fileName, TableOptions options,
                     AirPressure& air, InputError& error) {
  // Read as a pressure over a static level of zero: each "drawdown" is minus the air's head.
  options.levelKind = LevelKind::pressure;
  options.levelKindGiven = true;
  options.staticLevel = 0.0;
  options.staticGiven = true;
  options.staticAuto = false;
  options.keepEveryRow = true;
  options.air = nullptr;
  Well well;
  std::vector<std::string> warnings;
  if (!parseTable(text, fileName, options, well, warnings, error)) return false;
  AirPressure read;
  for (const Point& p : well.points) {
    // Written as a negation so that a NaN time fails as well as an equal or earlier one.
    if (!read.times.empty() && !(p.time > read.times.back())) {
      error = {fileName, p.line, 0, "the times of a barometric table must rise from row to row"};
      return false;
    }
    read.times.push_back(p.time);
    read.heads.push_back(-p.drawdown);
  }
  air = std::move(read);
  return true;
}

}  // namespace pumpfit
