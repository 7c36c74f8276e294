// What pumpfit writes about a fit: the report on standard output, the JSON document, the
// residual table, and the nearest curve of the bundled type-curve family. Each is text made
// from the test and the result; writing it to a file is output_files.h's.
#pragma once

#include <optional>
#include <string>

#include "core/fit.h"
#include "read/input.h"

namespace pumpfit {

// The curve of a family nearest in log beta to a fitted beta.
struct NearestCurve {
  std::string file;  // e.g. "curves/SN0001.DAT"
  int number = 0;    // 1 to 20
  double beta = 0.0;
};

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
// points_used).
std::string formatJson(const FitResult& result);

// CSV of well, time (in the well's time unit), observed and fitted drawdown (in the output
// length unit) and residual, one line per pair the fit used.
std::string formatResidualTable(const Test& test, const FitResult& result);

// Whether the model has beta = (Kz/Kr)(r/b)^2 (false for none).
bool hasBeta(const Model* model);

}  // namespace pumpfit
