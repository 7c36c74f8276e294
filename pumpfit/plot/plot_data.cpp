#include "plot/plot_data.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/numbers.h"
#include "plot/axis.h"
#include "plot/derivative.h"
#include "read/quantity.h"

namespace pumpfit {

const char* modelTitle(const Model* model) {
  return model ? model->title : "";
}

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
  std::vector<bool> used(well.points.size(), true);
  if (index < static_cast<int>(result.wells.size())) {
    const std::vector<PointUse>& use = result.wells[index].use;
    for (size_t i = 0; i < used.size() && i < use.size(); ++i) used[i] = use[i] == PointUse::used;
  }
  if (result.model && result.model->straightLine && !result.lineUsed.empty()) {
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
  const int decades = static_cast<int>(std::lround(std::log10(range.hi / range.lo)));
  const int count = 40 * decades;
  std::vector<double> grid;
  for (int i = 0; i <= count; ++i) {
    grid.push_back(range.lo * std::pow(10.0, static_cast<double>(i) / 40.0));
  }
  return grid;
}

void addCurves(PlotWell& out, int index, const AxisRange& timeRange, double timeFactor,
               double lengthFactor, bool withDerivative, const ModelDrawdown& model) {
  const std::vector<double> grid = logGrid(timeRange);
  const std::vector<double> seconds = scaled(grid, timeFactor);
  out.fitted.time = grid;
  out.fitted.value = scaled(model(index, seconds), 1.0 / lengthFactor);
  if (!withDerivative) return;
  // A step of 1 % in ln t: truncation error about 2e-5 relative, far below what shows.
  const double h = 0.01;
  const std::vector<double> below = model(index, scaled(seconds, std::exp(-h)));
  const std::vector<double> above = model(index, scaled(seconds, std::exp(h)));
  out.fittedDerivative.time = grid;
  out.fittedDerivative.value = scaled(centralLogDerivative(below, above, h), 1.0 / lengthFactor);
}

}  // namespace

AxisRange timeRangeOf(const PlotData& data) {
  double lo = 0.0, hi = 0.0;
  for (const PlotWell& well : data.wells) {
    for (const PlotMark& m : well.drawdown) {
      if (m.time <= 0.0) continue;
      lo = lo == 0.0 ? m.time : std::min(lo, m.time);
      hi = std::max(hi, m.time);
    }
  }
  return hi > 0.0 ? decadeRange(lo, hi) : AxisRange{};
}

PlotData makePlotData(const Test& test, const FitResult& result, const ModelDrawdown& model,
                      const PlotOptions& options) {
  PlotData data;
  data.kind = result.model && result.model->straightLine ? PlotKind::semiLog : PlotKind::logLog;
  data.title = !options.title.empty() ? options.title
               : !test.name.empty()   ? test.name
                                      : baseName(test.source);
  data.model = modelTitle(result.model);
  data.smoothing = options.smoothing;
  data.parameters = parameterRows(result);
  if (test.wells.empty()) return data;

  const TimeUnit timeUnit = test.wells[0].timeUnit;
  const LengthUnit lengthUnit = test.wells[0].lengthUnit;
  const double timeFactor = secondsPer(timeUnit);
  const double lengthFactor = metresPer(lengthUnit);
  data.timeUnit = timeUnitWord(timeUnit);
  data.lengthUnit = lengthUnitWord(lengthUnit);
  const bool logFit = result.residuals == Residuals::log10;
  // The semi-log plot's panel stands under a linear drawdown axis: its residuals are in the
  // drawdown's unit, whatever the fit weighed.
  const bool logResiduals = logFit && data.kind != PlotKind::semiLog;
  data.residualTitle =
      logResiduals ? "residual (log<sub>10</sub>)" : "residual (" + data.lengthUnit + ")";
  data.rms =
      "rms residual " + (logFit ? formatNumber(result.rmse) + " (log<sub>10</sub>)"
                                : formatNumber(result.rmse / lengthFactor) + " " + data.lengthUnit);

  for (int w = 0; w < static_cast<int>(test.wells.size()); ++w) {
    const Well& well = test.wells[w];
    PlotWell out;
    out.name = well.name;
    const std::vector<bool> used = pairsUsed(well, w, result);
    const std::vector<double> fitted = fittedAtPairs(well, w, result, model);
    std::vector<double> times, drawdowns;
    std::vector<bool> derivativeUsed;
    for (size_t i = 0; i < well.points.size(); ++i) {
      const Point& p = well.points[i];
      if (p.time <= 0.0) continue;
      const double t = p.time / timeFactor;
      const double s = p.drawdown / lengthFactor;
      out.drawdown.push_back({t, s, used[i]});
      times.push_back(t);
      drawdowns.push_back(s);
      derivativeUsed.push_back(used[i]);
      const double f = i < fitted.size() ? fitted[i] : 0.0;
      if (logResiduals && p.drawdown > 0.0 && f > 0.0) {
        out.residual.push_back({t, std::log10(p.drawdown / f), used[i]});
      } else if (!logResiduals) {
        out.residual.push_back({t, (p.drawdown - f) / lengthFactor, used[i]});
      }
    }
    const bool logLog = data.kind == PlotKind::logLog;
    if (logLog) {
      for (const DerivativePoint& d : bourdetDerivative(times, drawdowns, options.smoothing)) {
        out.derivative.push_back({d.time, d.value, derivativeUsed[d.index]});
      }
    }
    data.wells.push_back(out);
  }
  const AxisRange timeRange = timeRangeOf(data);
  for (int w = 0; w < static_cast<int>(data.wells.size()); ++w) {
    if (data.wells[w].drawdown.empty()) continue;
    addCurves(data.wells[w], w, timeRange, timeFactor, lengthFactor, data.kind == PlotKind::logLog,
              model);
  }
  return data;
}

}  // namespace pumpfit
