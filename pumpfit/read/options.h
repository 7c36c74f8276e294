// The command line of pumpfit: `pumpfit [OPTIONS] INPUT`. Each option is a row of the settings
// table (settings_table.h), which the test descriptions share.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/fit.h"
#include "read/settings.h"

namespace pumpfit {

// A bound of the fitted window as given: a number, in `unit` when it has one, else in the
// time unit of the table.
struct TimeBound {
  double value = 0.0;
  std::string unit;  // a time unit word, or empty
};

// Pair numbers to leave out: first to last, both included.
struct NumberRange {
  int first = 0;
  int last = 0;
};

struct Options {
  bool help = false;
  bool version = false;
  std::string input;
  TestSettings test;
  WellSettings well;  // --well and --piezometer set its observation
  // The fit.
  std::string model = "neuman";  // a word of modelWords() (core/model.h)
  Residuals residuals = Residuals::log10;
  std::optional<TimeBound> from;
  std::optional<TimeBound> to;
  std::vector<NumberRange> excluded;
  std::vector<FixedParameter> fixed;
  // The outputs.
  OutputUnits units = OutputUnits::m;
  std::optional<std::string> json;  // "-": the standard output
  std::optional<std::string> residualTable;
  std::optional<std::string> unconfit;
  // The pictures: a plot (.png, .svg or .pdf) and a PDF report.
  std::optional<std::string> plot;
  std::optional<std::string> report;
  std::optional<std::string> title;  // none: the test's name, else its data file's name
  int plotWidth = 1600;              // pixels
  int plotHeight = 1000;
  double smoothing = 0.2;  // L of the data's derivative, log10 cycles each side
  bool verbose = false;    // the solver library's log lines reach the standard error
};

// Reads the arguments after the program's name. False with a one-line message (without the
// program's name) for an unknown option, a missing or bad value, or no input.
bool parseOptions(int argc, const char* const* argv, Options& options, std::string& error);

// The text of --help.
std::string usageText();

// A --model word: one of the registered models' (core/model.h); false for another.
bool parseModel(std::string_view word, std::string& model);

}  // namespace pumpfit
