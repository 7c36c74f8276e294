// What the plots of a fit show, as a plain record in the test's own units: per well the
// observed pairs (greyed where the fit left them out), Bourdet's derivative of the data, the
// fitted curve and its derivative on a log-time grid, the residuals; and the parameters, the
// model and the rms residual for the box. Made from a test and a fit result; drawn by plot.h.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/fit.h"
#include "core/test.h"
#include "plot/axis.h"

namespace pumpfit {

struct PlotMark {
  double time = 0.0;   // in PlotData::timeUnit
  double value = 0.0;  // drawdown or derivative in PlotData::lengthUnit, or a residual
  bool used = true;    // false: left out of the fit, drawn grey
};

struct PlotLine {
  std::vector<double> time;
  std::vector<double> value;
};

struct PlotWell {
  std::string name;
  std::vector<PlotMark> drawdown;    // every pair with a positive time
  std::vector<PlotMark> derivative;  // ds/d ln t of the data (log-log plots)
  std::vector<PlotMark> residual;    // of each pair, kind as PlotData::residualTitle says
  PlotLine fitted;                   // the model's drawdown
  PlotLine fittedDerivative;         // the model's ds/d ln t (log-log plots)
};

// One line of the parameter box and of the report's table, formatted.
struct ParameterRow {
  std::string name;      // "T", "Kz/Kr"
  std::string value;     // "22050", "8.166e-05" (formatNumber of core/numbers.h)
  std::string interval;  // "2.10e4 … 2.31e4", "fixed", "not determined"
  std::string unit;      // "ft2/d", "" when dimensionless
  bool derived = false;  // Kr, Kz, Ss, sigma: in the report's table, not in the box
};

// Log-log (drawdown and derivative; the type-curve models' default), semi-log (log time,
// linear drawdown; Cooper-Jacob's default, with its straight line), composite (log-log against
// t/r^2: every well's data and curve on one axis) and distance-drawdown (the drawdown of each
// well at one time against log r, with Jacob's straight line through them).
enum class PlotKind { logLog, semiLog, composite, distance };

// Whether a kind's drawdown axis is logarithmic.
bool logValues(PlotKind kind);

struct PlotData {
  PlotKind kind = PlotKind::logLog;
  bool straightLine = false;  // the model is Cooper-Jacob's line (the legend's words)
  std::string title;
  std::string xTitle;  // the x axis (markup); empty: time t in timeUnit
  // The x axis's values: PlotMark::time holds t, t/r^2 (composite) or r (distance), in units
  // of timeUnit, timeUnit/lengthUnit^2 or lengthUnit.
  std::string model;          // "Neuman (delayed yield)"
  std::string timeUnit;       // "min"
  std::string lengthUnit;     // "ft"
  std::string residualTitle;  // "residual (log<sub>10</sub>)" or "residual (ft)" (markup)
  std::string rms;            // "rms residual 0.0123 (log<sub>10</sub>)" (markup)
  double smoothing = 0.2;     // L of the derivative, log10 cycles
  std::vector<PlotWell> wells;
  std::vector<ParameterRow> parameters;
  PlotLine line;  // distance: Jacob's straight line, in ink, out to r0
};

// The model's drawdown (m) at the given times (s) for one well: modelDrawdown of fit.h, or a
// known curve in tests.
using ModelDrawdown =
    std::function<std::vector<double>(int well, const std::vector<double>& times)>;

struct PlotOptions {
  std::string title;             // empty: the test's name, else its input file's name
  double smoothing = 0.2;        // L of Bourdet's derivative, log10 cycles
  std::optional<PlotKind> kind;  // none: log-log, semi-log for a straight-line model
  double distanceTime = 0.0;     // s, of the distance plot; 0: the latest time all wells share
};

// Fills the record: times and lengths into the first well's input units, each pair's use from
// the result (and the straight line's pairs for Cooper-Jacob), the curves sampled on a grid
// over the whole decades of the data's times (of t/r^2 for the composite plot); the marks of a
// long record thinned to what a picture shows (thinning.h). The distance plot, of a test with
// fewer than two wells at two distances with data at its time, is the log-log plot, with a
// warning in `why` when given.
PlotData makePlotData(const Test& test, const FitResult& result, const ModelDrawdown& model,
                      const PlotOptions& options, std::string* why = nullptr);

// The whole decades of the times of every well's pairs (1 to 10 when there are none): the
// time axis, over which the curves are sampled.
AxisRange timeRangeOf(const PlotData& data);

// The model as the plots and the report name it: "Neuman (delayed yield)"; "" for none.
const char* modelTitle(const Model* model);

// The rows of the parameter box and table, in the result's order.
std::vector<ParameterRow> parameterRows(const FitResult& result);

}  // namespace pumpfit
