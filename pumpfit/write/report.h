// What pumpfit writes about a fit: the report on standard output, the JSON document, the
// residual table, and the nearest curve of the bundled type-curve family. Each is text made
// from the test and the result; writing it to a file is output_files.h's.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/fit.h"
#include "read/input.h"

namespace pumpfit {

// The curve of a family nearest in log beta to a fitted beta.
struct NearestCurve {
  std::string file;  // e.g. "curves/SN0001.DAT"
  int number = 0;    // 1 to 20
  double beta = 0.0;
};

// Cooper-Jacob's straight line of one well, s = ds log10(t / t0): the two numbers a reviewer
// checks on the semi-log plot by hand.
struct StraightLine {
  double perLogCycle = 0.0;           // ds, the drawdown a log cycle of time, m: 2.303 Q / (4 pi T)
  double t0 = 0.0;                    // s, where the line meets zero drawdown: r^2 S / (2.25 T)
  TimeUnit timeUnit = TimeUnit::min;  // the well's, in which the reports give t0
};

// The line of each well of a straight-line model's result, read off the fitted line itself;
// none for another model.
std::vector<StraightLine> straightLines(const Test& test, const FitResult& result);

// Jacob's distance-drawdown line at one time: the observed drawdown of each well at that time
// against log10 of its distance, s = ds log10(r0 / r), and what it gives by itself, apart from
// the fit: T = 2.303 Q / (2 pi ds) and S = 2.25 T t / r0^2.
struct DistanceLine {
  double time = 0.0;             // s
  std::vector<int> wells;        // the wells with a drawdown at that time, in the test's order
  std::vector<double> radius;    // m, of each of them
  std::vector<double> drawdown;  // m, interpolated in log time between its pairs
  double perLogCycle = 0.0;      // ds, m a log cycle of distance, positive
  double r0 = 0.0;               // m, the radius of influence, where the line meets s = 0
  double transmissivity = 0.0;   // m2/s
  double storativity = 0.0;
  TimeUnit timeUnit = TimeUnit::min;  // the first well's, in which the reports give the time
};

// The latest time all wells share: the earliest of the wells' last pairs (s); 0 for none.
double latestSharedTime(const Test& test);

// The line at `time` (s; 0: latestSharedTime). False with why when fewer than two wells at
// two distances have a drawdown then, or the drawdown does not fall with distance.
bool distanceLine(const Test& test, double time, DistanceLine& line, std::string& why);

// What the report says beyond the test and the result.
struct ReportExtras {
  std::optional<NearestCurve> nearest;  // with --unconfit
  std::string unconfitWell;             // the well written to the --unconfit file
};

// The report: the test, the model, each parameter with its interval and unit, the fit
// statistics, the wells, and every warning of the reading and the fit.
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
