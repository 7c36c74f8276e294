// What pumpfit writes about a fit: the report on standard output, the JSON document, the
// residual table, and the nearest curve of the bundled type-curve family. Each is text made
// from the test and the result; writing it to a file is output_files.h's.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/fit.h"
#include "read/input.h"
#include "write/straight_lines.h"

namespace pumpfit {

// The curve of a family nearest in log beta to a fitted beta.
struct NearestCurve {
  std::string file;  // e.g. "curves/SN0001.DAT"
  int number = 0;    // 1 to 20
  double beta = 0.0;
};

// The line of each well of a straight-line model's result (straight_lines.h), read off the
// fitted line itself; none for another model.
std::vector<StraightLine> straightLines(const Test& test, const FitResult& result);

// What the report says beyond the test and the result.
struct ReportExtras {
  std::optional<NearestCurve> nearest;  // with --unconfit
  std::string unconfitWell;             // the well written to the --unconfit file
};

// The report: the test, the model, each parameter with its interval and unit, the fit
// statistics, the wells, and every warning of the reading and the fit; control bytes of the
// names and warnings shown escaped (escapeControls).
std::string formatReport(const ReadTest& read, const FitResult& result, const ReportExtras& extras);

// The JSON document: model, points_used, rmse, residuals, converged, parameters (value,
// unit, ci95 or null, determined, fixed) and wells (name, radius, radius_unit, beta or null,
// points_used, and for a straight line drawdown_per_log_cycle, drawdown_unit, t0, t0_unit);
// first, when any is given, the report's fields (report: {project, client, ...}); last, for a
// test of several wells, Jacob's distance-drawdown line (distance_drawdown: time, time_unit,
// drawdown_per_log_cycle, drawdown_unit, r0, r0_unit, T, T_unit, S).
std::string formatJson(const FitResult& result, const ReportFields& fields = {},
                       const std::vector<StraightLine>& lines = {},
                       const DistanceLine* distance = nullptr);

// The JSON of several tests: an array of their documents (formatJson's), in order.
std::string formatJsonArray(const std::vector<std::string>& documents);

// CSV of well, time (in the well's time unit), observed and fitted drawdown (in the output
// length unit) and residual, one line per pair the fit used.
std::string formatResidualTable(const Test& test, const FitResult& result);

// Whether the model has beta = (Kz/Kr)(r/b)^2 (false for none).
bool hasBeta(const Model* model);

}  // namespace pumpfit
