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

// The grid's frame: log10 of the time axis across, the drawable values' extent up.
struct GridFrame {
  double timeLo = 0.0, timeSpan = 1.0;
  double valueLo = 0.0, valueSpan = 1.0;
};

GridFrame gridFrame(const std::vector<PlotMark>& marks, const AxisRange& time, bool logValues) {
  GridFrame frame;
  frame.timeLo = std::log10(time.lo);
  frame.timeSpan = std::max(std::log10(time.hi) - frame.timeLo, 1e-300);
  double lo = 0.0, hi = 0.0;
  bool any = false;
  for (const PlotMark& m : marks) {
    if (!drawable(m, logValues)) continue;
    const double v = gridValue(m.value, logValues);
    lo = any ? std::min(lo, v) : v;
    hi = any ? std::max(hi, v) : v;
    any = true;
  }
  frame.valueLo = lo;
  // All the values alike: one row.
  frame.valueSpan = hi > lo ? hi - lo : 1.0;
  return frame;
}

int cellIndex(double value, double lo, double span, int cells) {
  const double f = (value - lo) / span * cells;
  return std::clamp(static_cast<int>(f), 0, cells - 1);
}

// Marks each drawable mark that is the first of its kind in its cell of a columns x rows
// grid; returns how many it marked.
size_t takeCells(const std::vector<PlotMark>& marks, const GridFrame& frame, bool logValues,
                 int columns, int rows, std::vector<bool>& taken) {
  // One bit for a used mark, one for a left-out one, per cell.
  std::vector<uint8_t> cells(static_cast<size_t>(columns) * static_cast<size_t>(rows), 0);
  size_t count = 0;
  for (size_t i = 0; i < marks.size(); ++i) {
    taken[i] = false;
    const PlotMark& m = marks[i];
    if (!drawable(m, logValues)) continue;
    const int column = cellIndex(std::log10(m.time), frame.timeLo, frame.timeSpan, columns);
    const int row = cellIndex(gridValue(m.value, logValues), frame.valueLo, frame.valueSpan, rows);
    uint8_t& cell = cells[static_cast<size_t>(row) * static_cast<size_t>(columns) +
                          static_cast<size_t>(column)];
    const uint8_t bit = m.used ? 1 : 2;
    if (cell & bit) continue;
    cell |= bit;
    taken[i] = true;
    ++count;
  }
  return count;
}

}  // namespace

std::vector<PlotMark> thinMarks(const std::vector<PlotMark>& marks, const AxisRange& time,
                                bool logValues, size_t limit) {
  if (marks.size() <= limit) return marks;
  const GridFrame frame = gridFrame(marks, time, logValues);
  std::vector<bool> keep(marks.size(), false);
  int columns = 1024, rows = 512;
  while (takeCells(marks, frame, logValues, columns, rows, keep) > limit && columns > 1) {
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
  const bool logValues = data.kind == PlotKind::logLog;
  for (PlotWell& well : data.wells) {
    well.drawdown = thinMarks(well.drawdown, time, logValues);
    well.derivative = thinMarks(well.derivative, time, logValues);
    well.residual = thinMarks(well.residual, time, false);
  }
}

}  // namespace pumpfit
