// A rate schedule from a table (--rates FILE, rate_table): one step a line, its start (from
// the start of pumping) in the first column and its rate in the second, in the units that
// the header names in parentheses ("time (min)", "rate (gpm)"), that the settings give
// (rate_time_unit, rate_unit), or that each value writes after its number ("240 min").
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "read/input_error.h"
#include "read/settings.h"

namespace pumpfit {

// Reads the steps of a rate table's text (path for messages); blank lines and lines from '#'
// are skipped, fields are split at commas, semicolons, tabs or runs of blanks. timeUnit and
// rateUnit (words; empty: not given) come before the header's. False with the line and why.
bool parseRateTable(const std::string& text, const std::string& path, std::string_view timeUnit,
                    std::string_view rateUnit, std::vector<ScheduleStep>& steps, InputError& error);

}  // namespace pumpfit
