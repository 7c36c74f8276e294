// Cooper and Jacob (1946): the late straight line of Theis's curve,
// s = Q/(4 pi T) ln(2.25 T t / (r^2 S)), fitted on the late pairs of each well. Parameters T, S.
#include <fmt/core.h>

#include <cmath>
#include <string>

#include "core/fit.h"
#include "core/models/shared.h"

namespace pumpfit {
namespace {

void cooperJacobDrawdown(const Test& test, int well, const double* v,
                         const std::vector<double>& times, std::vector<double>& s,
                         std::vector<double>* jacobian, const std::vector<bool>&, bool) {
  const double T = v[0], S = v[1], r = test.wells[well].radius;
  const double a = test.rate / (4.0 * kPi * T);
  s.resize(times.size());
  if (jacobian) jacobian->resize(times.size() * 2);
  for (size_t i = 0; i < times.size(); ++i) {
    s[i] = a * std::log(2.25 * T * times[i] / (r * r * S));
    if (!jacobian) continue;
    (*jacobian)[2 * i] = -s[i] + a;
    (*jacobian)[2 * i + 1] = -a;
  }
}

void cooperJacobStart(const Test& test, const PointSets& points,
                      std::vector<std::vector<double>>& starts) {
  double T, S;
  if (!straightLine(test, points, T, S)) roughStart(test, points, T, S);
  starts = {{T, S}};
}

// The straight line holds where u = r^2 S / (4 T t) is small; 0.01 is the usual limit.
void checkStraightLine(const Test& test, const std::vector<double>& values, FitResult& result) {
  const double T = values[0], S = values[1];
  int over = 0;
  double largest = 0.0, at = 0.0;
  std::string where;
  TimeUnit unit = TimeUnit::s;
  for (auto [w, i] : result.lineUsed) {
    const Well& well = test.wells[w];
    const double u = well.radius * well.radius * S / (4.0 * T * well.points[i].time);
    if (u > 0.01) ++over;
    if (u > largest) largest = u, at = well.points[i].time, where = well.name, unit = well.timeUnit;
  }
  // The time in the unit of the well's data, as its table gives it.
  if (over > 0)
    result.warnings.push_back(fmt::format(
        "u = r^2 S/(4 T t) exceeds 0.01 at {} of the {} points of the straight line (largest "
        "{:.3g}, at {:g} {} in \"{}\"): the straight line does not hold there yet",
        over, result.lineUsed.size(), largest, at / secondsPer(unit), timeUnitWord(unit), where));
}

const bool registered = registerModel({
    .word = "cooper-jacob",
    .title = "Cooper-Jacob (straight line)",
    .listed = 20,
    .parameters = {{"T", Dimension::transmissivity, 1e-9, 10.0},
                   {"S", Dimension::dimensionless, 1e-9, 0.5}},
    .derived = {{"Kr", Dimension::conductivity, {1, 0}, -1},
                {"Ss", Dimension::specificStorage, {0, 1}, -1}},
    .drawdown = cooperJacobDrawdown,
    .start = cooperJacobStart,
    .straightLine = true,
    .check = checkStraightLine,
});

}  // namespace
}  // namespace pumpfit
