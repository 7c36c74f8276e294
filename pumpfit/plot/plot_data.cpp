/*
 * Turns a test and its fit result into the record the plots are drawn from, converting seconds and
 * metres to the units of the first well. makePlotData settles the kind of plot first, because the
 * axis titles, the residuals and the x values all depend on it; a distance plot that can be made
 * branches off to distanceData. Otherwise it collects the marks of each well, takes the common
 * time range from them, and only then samples the model's curves over that range. Thinning comes
 * last, so the range and the derivative rest on the full data.
 */
#include "plot/plot_data.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/numbers.h"
#include "plot/axis.h"
#include "plot/derivative.h"
#include "plot/text.h"
#include "plot/thinning.h"
#include "read/quantity.h"
#include "write/straight_lines.h"

namespace pumpfit {

const char* modelTitle(const Model* model) {
  return model ? model->title : "";
}

// The tests run in order of precedence: a fixed parameter says so even if it also counts as
// undetermined. The interval stays empty when the upper bound is not above the lower one, which
// includes bounds that are not numbers.
std::vector<ParameterRow> parameterRows(const FitResult& result) {
  std::vector<ParameterRow> rows;
  for (const Estimate& e : result.parameters) {
    ParameterRow row{e.name, formatNumber(e.value), "", e.unit, e.derived};
    if (e.fixed) {
      row.interval = "fixed";
    } else if (!e.determined) {
      row.interval = "not determined";
    } else if (e.ci95High > e.ci95Low) {
      row.interval = formatNumber(e.ci95Low) + " \u2013 " + formatNumber(e.ci95High);
    }
    rows.push_back(row);
  }
  return rows;
}

namespace {

std::string baseName(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Whether each pair of a well counts as used: the result's verdict, and for Cooper-Jacob only
// the pairs of its straight line.
std::vector<bool> pairsUsed(const Well& well, int index, const FitResult& result) {
  // A pair counts as used unless the result says otherwise, so wells or pairs the result does not
  // cover stay true.
  std::vector<bool> used(well.points.size(), true);
  if (index < static_cast<int>(result.wells.size())) {
    const std::vector<PointUse>& use = result.wells[index].use;
    for (size_t i = 0; i < used.size() && i < use.size(); ++i) used[i] = use[i] == PointUse::used;
  }
  if (result.model && result.model->straightLine && !result.lineUsed.empty()) {
    // The line's list replaces the verdicts above instead of adding to them: with pairs 4 to 9
    // listed for this well, those six are used and the rest are not. Indices outside the well are
    // passed over.
    std::fill(used.begin(), used.end(), false);
    for (const auto& [w, p] : result.lineUsed) {
      if (w == index && p >= 0 && p < static_cast<int>(used.size())) used[p] = true;
    }
  }
  return used;
}

// The model's drawdown at each pair: the result's own numbers when it has them.
std::vector<double> fittedAtPairs(const Well& well, int index, const FitResult& result,
                                  const ModelDrawdown& model) {
  // The stored numbers are taken only if there is one for each pair; otherwise the index of a pair
  // would not find its own value. The fallback evaluates the model at the pairs' times, in
  // seconds.
  if (index < static_cast<int>(result.wells.size()) &&
      result.wells[index].fitted.size() == well.points.size()) {
    return result.wells[index].fitted;
  }
  std::vector<double> times;
  for (const Point& p : well.points) times.push_back(p.time);
  return model(index, times);
}

std::vector<double> scaled(const std::vector<double>& values, double factor) {
  std::vector<double> out(values);
  for (double& v : out) v *= factor;
  return out;
}

// 40 samples a decade over the whole decades of the data: smooth at any picture size.
std::vector<double> logGrid(const AxisRange& range) {
  // Rounded because the logarithm of a ratio may land just beside a whole number. A range of 1 to
  // 1000 gives 3 decades, 120 steps and 121 points, the last at 1 * 10^(120/40) = 1000.
  const int decades = static_cast<int>(std::lround(std::log10(range.hi / range.lo)));
  const int count = 40 * decades;
  std::vector<double> grid;
  for (int i = 0; i <= count; ++i) {
    grid.push_back(range.lo * std::pow(10.0, static_cast<double>(i) / 40.0));
  }
  return grid;
}

// The curves of a well over the x axis's grid; timeFactor takes an x value to seconds.
void addCurves(PlotWell& out, int index, const AxisRange& timeRange, double timeFactor,
               double lengthFactor, bool withDerivative, const ModelDrawdown& model) {
  const std::vector<double> grid = logGrid(timeRange);
  const std::vector<double> seconds = scaled(grid, timeFactor);
  out.fitted.time = grid;
  out.fitted.value = scaled(model(index, seconds), 1.0 / lengthFactor);
  if (!withDerivative) return;
  // A step of 1 % in ln t: truncation error about 2e-5 relative, far below what shows.
  const double h = 0.01;
  // The model is evaluated again slightly before and after each grid time: for 100 s at about
  // 99.005 s and 101.005 s. The slope against ln t is the same against ln(t/r^2), as a constant
  // factor only shifts the logarithm.
  const std::vector<double> below = model(index, scaled(seconds, std::exp(-h)));
  const std::vector<double> above = model(index, scaled(seconds, std::exp(h)));
  out.fittedDerivative.time = grid;
  out.fittedDerivative.value = scaled(centralLogDerivative(below, above, h), 1.0 / lengthFactor);
}

}  // namespace

AxisRange timeRangeOf(const PlotData& data) {
  double lo = 0.0, hi = 0.0;
  const auto take = [&](double x) {
    // Written as a negation so that a value that is not a number is turned away too. As only
    // positive values pass, 0 can mean that nothing has been taken yet.
    if (!(x > 0.0)) return;
    lo = lo == 0.0 ? x : std::min(lo, x);
    hi = std::max(hi, x);
  };
  for (const PlotWell& well : data.wells) {
    for (const PlotMark& m : well.drawdown) take(m.time);
  }
  // The distance plot's line reaches out to r0.
  for (double x : data.line.time) take(x);
  return hi > 0.0 ? decadeRange(lo, hi) : AxisRange{};
}

bool logValues(PlotKind kind) {
  return kind == PlotKind::logLog || kind == PlotKind::composite;
}

namespace {

// The distance-drawdown plot: a mark a well at its distance, Jacob's line out to r0, each
// well's residual from the line; the box gives the time and what the line gives.
PlotData distanceData(PlotData data, const Test& test, const FitResult& result,
                      const DistanceLine& line) {
  // Expects at least one well in the test and a line that distanceLine has filled; its lengths are
  // in metres. The parameters and the rms text set from the fit are replaced by those of the line.
  const TimeUnit timeUnit = test.wells[0].timeUnit;
  const double lengthFactor = metresPer(test.wells[0].lengthUnit);
  const std::string length = data.lengthUnit;
  data.xTitle = "distance <i>r</i> (" + escapeMarkup(length) + ")";
  data.residualTitle = "from the line (" + escapeMarkup(length) + ")";
  const double perCycle = line.perLogCycle / lengthFactor;
  const double r0 = line.r0 / lengthFactor;
  // Zero at r0 and higher by perCycle for each tenfold step inwards: with r0 = 1000 and perCycle =
  // 2 it gives 2 at r = 100 and 4 at r = 10.
  const auto onLine = [&](double r) { return perCycle * std::log10(r0 / r); };
  // Each well of the test gets an entry, even one without a mark, because line.wells holds indices
  // into the test's wells.
  for (const Well& well : test.wells) {
    PlotWell out;
    out.name = well.name;
    data.wells.push_back(out);
  }
  double smallest = r0;
  for (std::size_t i = 0; i < line.wells.size(); ++i) {
    const double r = line.radius[i] / lengthFactor, s = line.drawdown[i] / lengthFactor;
    PlotWell& out = data.wells[static_cast<std::size_t>(line.wells[i])];
    out.drawdown.push_back({r, s, true});
    out.residual.push_back({r, s - onLine(r), true});
    smallest = std::min(smallest, r);
  }
  const AxisRange range = decadeRange(smallest, r0);
  for (double r : logGrid(range)) {
    // The small tolerance keeps a grid point that rounding has put just above r0. The exact end,
    // with zero drawdown, is added after the loop.
    if (r > r0 * 1.000001) break;
    data.line.time.push_back(r);
    data.line.value.push_back(onLine(r));
  }
  data.line.time.push_back(r0);
  data.line.value.push_back(0.0);
  data.model = "Jacob's distance-drawdown line";
  const OutputUnits units = result.units;
  data.parameters = {
      {"t", formatNumber(line.time / secondsPer(timeUnit)), "", timeUnitWord(timeUnit)},
      {"T", formatNumber(line.transmissivity * outputFactor(Dimension::transmissivity, units)), "",
       outputUnitName(Dimension::transmissivity, units)},
      {"S", formatNumber(line.storativity), "", ""},
      {"r0", formatNumber(r0), "", length}};
  data.rms = "\u0394<i>s</i> " + formatNumber(perCycle) + " " + escapeMarkup(length) +
             " a log cycle of <i>r</i>";
  return data;
}

}  // namespace

PlotData makePlotData(const Test& test, const FitResult& result, const ModelDrawdown& model,
                      const PlotOptions& options, std::string* why) {
  PlotData data;
  data.straightLine = result.model && result.model->straightLine;
  data.kind = options.kind.value_or(data.straightLine ? PlotKind::semiLog : PlotKind::logLog);
  data.title = !options.title.empty() ? options.title
               : !test.name.empty()   ? test.name
                                      : baseName(test.source);
  data.model = modelTitle(result.model);
  data.smoothing = options.smoothing;
  data.parameters = parameterRows(result);
  // The units below come from the first well, so a test without wells returns here with its title,
  // model and parameters only.
  if (test.wells.empty()) return data;

  const TimeUnit timeUnit = test.wells[0].timeUnit;
  const LengthUnit lengthUnit = test.wells[0].lengthUnit;
  const double timeFactor = secondsPer(timeUnit);
  const double lengthFactor = metresPer(lengthUnit);
  data.timeUnit = timeUnitWord(timeUnit);
  data.lengthUnit = lengthUnitWord(lengthUnit);
  if (data.kind == PlotKind::distance) {
    DistanceLine line;
    std::string reason;
    if (distanceLine(test, options.distanceTime, line, reason)) {
      return distanceData(std::move(data), test, result, line);
    }
    if (why) *why = "--plot-kind distance: " + reason + "; the log-log plot instead";
    // Changed before the kind is read again below, so the rest of the function treats this as an
    // ordinary log-log plot.
    data.kind = PlotKind::logLog;
  }
  const bool composite = data.kind == PlotKind::composite;
  if (composite) {
    data.xTitle = "<i>t</i>/<i>r</i><sup>2</sup> (" + escapeMarkup(data.timeUnit) + "/" +
                  escapeMarkup(data.lengthUnit) + "<sup>2</sup>)";
  }
  const bool logFit = result.residuals == Residuals::log10;
  // The semi-log plot's panel stands under a linear drawdown axis: its residuals are in the
  // drawdown's unit, whatever the fit weighed.
  const bool logResiduals = logFit && logValues(data.kind);
  data.residualTitle =
      logResiduals ? "residual (log<sub>10</sub>)" : "residual (" + data.lengthUnit + ")";
  data.rms =
      "rms residual " + (logFit ? formatNumber(result.rmse) + " (log<sub>10</sub>)"
                                : formatNumber(result.rmse / lengthFactor) + " " + data.lengthUnit);

  // Per well, x values per unit of time: 1, or 1/r^2 on the composite plot.
  std::vector<double> perTime;
  for (int w = 0; w < static_cast<int>(test.wells.size()); ++w) {
    const Well& well = test.wells[w];
    const double r = well.radius / lengthFactor;
    // For a well at r = 10 ft this is 0.01, and a pair at 50 min lands at x = 0.5 min/ft2. A
    // radius of zero keeps the factor 1 and avoids the division.
    perTime.push_back(composite && r > 0.0 ? 1.0 / (r * r) : 1.0);
    PlotWell out;
    out.name = well.name;
    const std::vector<bool> used = pairsUsed(well, w, result);
    const std::vector<double> fitted = fittedAtPairs(well, w, result, model);
    std::vector<double> times, drawdowns;
    std::vector<bool> derivativeUsed;
    for (size_t i = 0; i < well.points.size(); ++i) {
      const Point& p = well.points[i];
      // A time of zero or less has no place on a log axis. From here on the lists no longer run
      // parallel to well.points, which is why derivativeUsed is filled in step with times: d.index
      // below counts in that shorter list.
      if (p.time <= 0.0) continue;
      const double t = p.time / timeFactor * perTime.back();
      const double s = p.drawdown / lengthFactor;
      out.drawdown.push_back({t, s, used[i]});
      times.push_back(t);
      drawdowns.push_back(s);
      derivativeUsed.push_back(used[i]);
      const double f = i < fitted.size() ? fitted[i] : 0.0;
      // Both values are in metres, so their ratio needs no unit: 2.0 observed against 1.6 fitted
      // gives log10(1.25), about 0.097. A pair where either is not positive has no logarithm and
      // gets no residual mark.
      if (logResiduals && p.drawdown > 0.0 && f > 0.0) {
        out.residual.push_back({t, std::log10(p.drawdown / f), used[i]});
      } else if (!logResiduals) {
        out.residual.push_back({t, (p.drawdown - f) / lengthFactor, used[i]});
      }
    }
    if (data.kind == PlotKind::logLog) {
      for (const DerivativePoint& d : bourdetDerivative(times, drawdowns, options.smoothing)) {
        out.derivative.push_back({d.time, d.value, derivativeUsed[d.index]});
      }
    }
    data.wells.push_back(out);
  }
  // Needs the marks of all the wells, so that each curve is sampled over the same shared axis.
  const AxisRange timeRange = timeRangeOf(data);
  for (int w = 0; w < static_cast<int>(data.wells.size()); ++w) {
    if (data.wells[w].drawdown.empty()) continue;
    // Dividing by perTime undoes the composite scaling: x = 0.5 with 0.01 is 50 min again, or 3000
    // s for the model.
    addCurves(data.wells[w], w, timeRange, timeFactor / perTime[w], lengthFactor,
              data.kind == PlotKind::logLog, model);
  }
  // The derivative is taken of every pair above; the picture draws what it can show.
  thinPlotData(data);
  return data;
}

}  // namespace pumpfit
