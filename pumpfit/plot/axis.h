// The axes of the plots: the range a set of values needs (whole decades on a log axis, round
// steps on a linear one), its ticks and their labels, and the mapping of a value onto the
// axis. Pure arithmetic, so that the pictures' geometry is tested without drawing.
#pragma once

#include <string>
#include <vector>

namespace pumpfit {

struct AxisRange {
  double lo = 1.0;
  double hi = 10.0;
  bool log = true;    // log10 axis; lo and hi are then powers of ten
  double step = 0.0;  // linear axes: the distance between labelled ticks
};

struct AxisTick {
  double value = 0.0;
  bool major = false;  // a long tick with a grid line
  std::string label;   // Pango markup ("0.1", "10<sup>−4</sup>"); empty: not labelled
};

// The smallest range of whole decades that holds every positive value of [lo, hi]; one decade
// at least. lo and hi must be positive.
AxisRange decadeRange(double lo, double hi);

// A linear range on round steps (1, 2 or 5 times a power of ten, about five of them) holding
// [lo, hi]; a range of zero width is widened around its value.
AxisRange linearRange(double lo, double hi);

// Where value sits on the axis: 0 at lo, 1 at hi (outside for values outside the range).
double axisFraction(const AxisRange& range, double value);

// Major ticks at every decade (log) or step (linear), minor ticks at 2..9 times a decade or
// at fifths of a step, all inside the range. Every major tick is labelled; on a log axis of at
// most two decades the minor ticks at 2 and 5 as well.
std::vector<AxisTick> axisTicks(const AxisRange& range);

// A round number of a linear axis, with as many decimals as its step needs.
std::string linearLabel(double value, double step);

}  // namespace pumpfit
