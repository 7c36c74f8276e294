// Barometric compensation: a barometric logger's record of the air's pressure, read as a table
// of time and pressure, and its head at the level's times. An absolute (non-vented)
// transducer's pressure holds the air's as well as the water's; and the aquifer itself answers
// the air's changes by the barometric efficiency times them.
#pragma once

#include <string>
#include <vector>

#include "read/input_error.h"
#include "read/table.h"

namespace pumpfit {

// The air's pressure as a head of the level's water (m), at times on the level's count (s
// since pumping began), ascending.
struct AirPressure {
  std::vector<double> times;
  std::vector<double> heads;
  // The head at a time, linear between readings, the first or last beyond them.
  double headAt(double time) const;
};

// Reads a barometric table: `time` and `pressure` columns (the pressure's unit from the
// options or the header), the times as the level's options read them (date-times since the
// start, or elapsed less the offset), every row kept whatever its time. False with the
// place of the first fault.
bool readAirPressure(std::string_view text, const std::string& fileName, TableOptions options,
                     AirPressure& air, InputError& error);

}  // namespace pumpfit
