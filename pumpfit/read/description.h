// The test description: a TOML file naming the test and one or more observation wells, each
// with its table. Keys (read as the settings table says, settings_table.h):
//   name, rate, thickness, pumped = [d, l]
//   [[well]] name, table (relative to the description), radius, piezometer = z or
//            screen = [z1, z2], time, level, time_unit, start, length_unit, level_kind, static,
//            pumped_well = true (the drawdown of the pumped well itself), and for a logger's
//            export skip, date_order, time_offset, pressure_unit, density, static = "auto",
//            sheet, baro (relative to the description), baro_efficiency, baro_time,
//            baro_pressure
//   [report] project, client, site, well, test_date, analyst, checked_by, notes (texts)
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "read/input_error.h"
#include "read/settings.h"

namespace pumpfit {

struct WellDescription {
  std::string name;   // empty when not given
  std::string table;  // the path to open: relative paths taken from the description's folder
  WellSettings settings;
  int line = 0;  // of the [[well]] header, for messages
};

struct TestDescription {
  TestSettings settings;
  std::vector<WellDescription> wells;
};

// Reads a description. False with the place and message of the first fault: TOML syntax, an
// unknown key, a value of the wrong type, a quantity without a unit, no [[well]].
bool parseDescription(std::string_view text, const std::string& fileName,
                      TestDescription& description, InputError& error);

}  // namespace pumpfit
