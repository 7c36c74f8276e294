#include "plot/thinning.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace pumpfit {

namespace {

bool drawable(const PlotMark& m, bool logValues) {
  return std::isfinite(m.time) && m.time > 0.0 && std::isfinite(m.value) &&
         (!logValues || m.value > 0.0);
}

// Where a value stands on the grid's axis: the value itself, or its log10.
double gridValue(double value, bool logValues) {
  return logValues ? std::log10(value) : value;
}

// The indices of the marks at the extremes of one kind (used or left out), kept whatever
// the grid: they set the axes.
void markExtremes(const std::vector<PlotMark>& marks, bool used, std::vector<bool>& keep) {
  size_t first = marks.size(), last = first, least = first, greatest = first, leastPositive = first,
         largest = first;
  for (size_t i = 0; i < marks.size(); ++i) {
    const PlotMark& m = marks[i];
    if (m.used != used) continue;
    if (first == marks.size() || m.time < marks[first].time) first = i;
    if (last == marks.size() || m.time > marks[last].time) last = i;
    if (!std::isfinite(m.value)) continue;
    if (least == marks.size() || m.value < marks[least].value) least = i;
    if (greatest == marks.size() || m.value > marks[greatest].value) greatest = i;
    if (largest == marks.size() || std::fabs(m.value) > std::fabs(marks[largest].value)) {
      largest = i;
    }
    if (m.value > 0.0 && (leastPositive == marks.size() || m.value < marks[leastPositive].value)) {
      leastPositive = i;
    }
  }
  for (size_t i : {first, last, least, greatest, leastPositive, largest}) {
    if (i < marks.size()) keep[i] = true;
  }
}

// Where each mark stands on the grid, as fractions from 0 to 1 of the log-time axis and of the
// drawable values' extent; x < 0 for a mark that cannot be drawn. Worked out once: the grid
// is tried at several sizes.
struct GridPlaces {
  std::vector<double> x, y;
};

GridPlaces gridPlaces(const std::vector<PlotMark>& marks, const AxisRange& time, bool logValues) {
  const double timeLo = std::log10(time.lo);
  const double timeSpan = std::max(std::log10(time.hi) - timeLo, 1e-300);
  GridPlaces places{std::vector<double>(marks.size(), -1.0), std::vector<double>(marks.size())};
  double lo = 0.0, hi = 0.0;
  bool any = false;
  for (size_t i = 0; i < marks.size(); ++i) {
    if (!drawable(marks[i], logValues)) continue;
    places.x[i] = std::clamp((std::log10(marks[i].time) - timeLo) / timeSpan, 0.0, 1.0);
    places.y[i] = gridValue(marks[i].value, logValues);
    lo = any ? std::min(lo, places.y[i]) : places.y[i];
    hi = any ? std::max(hi, places.y[i]) : places.y[i];
    any = true;
  }
  // All the values alike: one row.
  const double span = hi > lo ? hi - lo : 1.0;
  for (size_t i = 0; i < marks.size(); ++i) places.y[i] = (places.y[i] - lo) / span;
  return places;
}

int cellIndex(double fraction, int cells) {
  return std::clamp(static_cast<int>(fraction * cells), 0, cells - 1);
}

// Marks each drawable mark that is the first of its kind in its cell of a columns x rows
// grid; returns how many it marked.
size_t takeCells(const std::vector<PlotMark>& marks, const GridPlaces& places, int columns,
                 int rows, std::vector<bool>& taken) {
  // One bit for a used mark, one for a left-out one, per cell.
  std::vector<uint8_t> cells(static_cast<size_t>(columns) * static_cast<size_t>(rows), 0);
  size_t count = 0;
  for (size_t i = 0; i < marks.size(); ++i) {
    taken[i] = false;
    if (places.x[i] < 0.0) continue;
    const size_t cell =
        static_cast<size_t>(cellIndex(places.y[i], rows)) * static_cast<size_t>(columns) +
        static_cast<size_t>(cellIndex(places.x[i], columns));
    const uint8_t bit = marks[i].used ? 1 : 2;
    if (cells[cell] & bit) continue;
    cells[cell] |= bit;
    taken[i] = true;
    ++count;
  }
  return count;
}

}  // namespace

std::vector<PlotMark> thinMarks(const std::vector<PlotMark>& marks, const AxisRange& time,
                                bool logValues, size_t limit) {
  if (marks.size() <= limit) return marks;
  const GridPlaces places = gridPlaces(marks, time, logValues);
  std::vector<bool> keep(marks.size(), false);
  int columns = 1024, rows = 512;
  while (takeCells(marks, places, columns, rows, keep) > limit && columns > 1) {
    columns /= 2;
    rows = std::max(rows / 2, 1);
  }
  markExtremes(marks, true, keep);
  markExtremes(marks, false, keep);
  std::vector<PlotMark> thinned;
  for (size_t i = 0; i < marks.size(); ++i) {
    if (keep[i]) thinned.push_back(marks[i]);
  }
  return thinned;
}

void thinPlotData(PlotData& data) {
  const AxisRange time = timeRangeOf(data);
  // The composite plot's drawdowns are logarithmic too; the distance plot has a mark a well.
  const bool logs = logValues(data.kind);
  for (PlotWell& well : data.wells) {
    well.drawdown = thinMarks(well.drawdown, time, logs);
    well.derivative = thinMarks(well.derivative, time, logs);
    well.residual = thinMarks(well.residual, time, false);
  }
}

}  // namespace pumpfit
