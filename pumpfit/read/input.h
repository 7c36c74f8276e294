// The input of a run, whatever its kind, as one Test in SI units: a test description (.toml)
// with its tables, an unconfit data file, or a table; the command line's settings applied over
// what the files say, and the defaults where neither says anything.
#pragma once

#include <string>

#include "core/fit.h"
#include "core/test.h"
#include "read/input_error.h"
#include "read/options.h"
#include "read/unconfit_file.h"

namespace pumpfit {

enum class InputKind { table, description, unconfitDataFile };

struct ReadTest {
  Test test;
  InputKind kind = InputKind::table;
  std::string rate;                 // as given, e.g. "1170 gpm", for the report
  std::string thickness;            // as given
  std::vector<std::string> radius;  // per well, as given
  UnconfitUnits unconfitUnits;      // the input's units, for --unconfit
};

// Reads the input that the options name. False with the place and message of the first
// fault; nothing is half-read into `read`.
bool readInput(const Options& options, ReadTest& read, InputError& error);

// The fit's options from the command line: the window in seconds (a bare bound in the time
// unit of the first well), the excluded numbers (ranges cut at the largest pair number), the
// fixed parameters. False with a message for an empty window.
bool makeFitOptions(const Options& options, const Test& test, FitOptions& fit, std::string& error);

}  // namespace pumpfit
