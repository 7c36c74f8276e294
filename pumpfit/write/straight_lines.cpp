#include "write/straight_lines.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace pumpfit {

std::vector<StraightLine> straightLinesOf(const Test& test, const FitResult& result,
                                          const WellDrawdown& drawdown) {
  std::vector<StraightLine> lines;
  if (!result.model || !result.model->straightLine || result.values.empty()) return lines;
  for (std::size_t k = 0; k < test.wells.size(); ++k) {
    // The line is straight in log t at any time: two points a cycle apart give it whole.
    const std::vector<double> s = drawdown(static_cast<int>(k), {1.0, 10.0});
    StraightLine line;
    line.timeUnit = test.wells[k].timeUnit;
    line.perLogCycle = s[1] - s[0];
    line.t0 = line.perLogCycle > 0.0 ? std::pow(10.0, -s[0] / line.perLogCycle) : 0.0;
    lines.push_back(line);
  }
  return lines;
}

double latestSharedTime(const Test& test) {
  double shared = 0.0;
  for (const Well& well : test.wells) {
    if (well.points.empty()) return 0.0;
    double last = 0.0;
    for (const Point& p : well.points) last = std::max(last, p.time);
    shared = shared == 0.0 ? last : std::min(shared, last);
  }
  return shared;
}

namespace {

// The drawdown of a well at a time, linear in log time between the pairs on either side;
// false outside the well's pairs.
bool drawdownAt(const Well& well, double time, double& s) {
  for (std::size_t i = 0; i < well.points.size(); ++i) {
    const Point& b = well.points[i];
    if (b.time == time) {
      s = b.drawdown;
      return true;
    }
    if (i == 0 || b.time < time) continue;
    const Point& a = well.points[i - 1];
    if (!(a.time < time) || !(a.time > 0.0)) continue;
    const double f = std::log(time / a.time) / std::log(b.time / a.time);
    s = a.drawdown + f * (b.drawdown - a.drawdown);
    return true;
  }
  return false;
}

}  // namespace

bool distanceLine(const Test& test, double time, DistanceLine& line, std::string& why) {
  line = DistanceLine{};
  line.time = time > 0.0 ? time : latestSharedTime(test);
  if (!test.wells.empty()) line.timeUnit = test.wells[0].timeUnit;
  for (std::size_t k = 0; k < test.wells.size(); ++k) {
    double s = 0.0;
    if (!(test.wells[k].radius > 0.0) || !drawdownAt(test.wells[k], line.time, s)) continue;
    line.wells.push_back(static_cast<int>(k));
    line.radius.push_back(test.wells[k].radius);
    line.drawdown.push_back(s);
  }
  // The least-squares line s = a + b log10 r through the wells.
  const double n = static_cast<double>(line.wells.size());
  double sx = 0.0, sy = 0.0, sxx = 0.0, sxy = 0.0;
  for (std::size_t i = 0; i < line.wells.size(); ++i) {
    const double x = std::log10(line.radius[i]);
    sx += x, sy += line.drawdown[i], sxx += x * x, sxy += x * line.drawdown[i];
  }
  const double spread = n * sxx - sx * sx;
  if (line.wells.size() < 2 || !(spread > 1e-12 * n * n)) {
    why =
        "the distance-drawdown line needs the drawdowns of two wells at two distances at one time";
    return false;
  }
  const double b = (n * sxy - sx * sy) / spread;
  const double a = (sy - b * sx) / n;
  if (!(b < 0.0)) {
    why = "the drawdown does not fall with distance at that time";
    return false;
  }
  line.perLogCycle = -b;
  line.r0 = std::pow(10.0, -a / b);
  line.transmissivity = std::log(10.0) * test.rate / (2.0 * std::numbers::pi * line.perLogCycle);
  line.storativity = 2.25 * line.transmissivity * line.time / (line.r0 * line.r0);
  return true;
}

}  // namespace pumpfit
