// Theis (1935): the confined aquifer, s = Q/(4 pi T) W(u), u = r^2 S / (4 T t). Parameters T, S.
#include <algorithm>
#include <cmath>

#include "core/models/shared.h"

namespace pumpfit {
namespace {

void theisStart(const Test& test, const PointSets& points,
                std::vector<std::vector<double>>& starts) {
  double T, S;
  lineStart(test, points, T, S);
  // A coarse grid around the line's answer, which early data can put far off.
  double best = HUGE_VAL;
  starts = {{T, S}};
  for (double fT : {0.3, 1.0, 3.0})
    for (int k = -6; k <= 6; ++k) {
      std::vector<double> trial = {T * fT, std::clamp(S * std::pow(10.0, 0.5 * k), 1e-8, 0.4)};
      double cost = startCost(theisDrawdown, test, points, trial);
      if (cost < best) best = cost, starts[0] = trial;
    }
}

// The ranges the fit keeps the parameters in (SI): T from 1e-9 to 10 m2/s spans every aquifer
// tested by pumping; S up to 0.5 stays below any porosity.
const bool registered = registerModel({
    .word = "theis",
    .title = "Theis (confined)",
    .listed = 10,
    .parameters = {{"T", Dimension::transmissivity, 1e-9, 10.0},
                   {"S", Dimension::dimensionless, 1e-9, 0.5}},
    .derived = {{"Kr", Dimension::conductivity, {1, 0}, -1},
                {"Ss", Dimension::specificStorage, {0, 1}, -1}},
    .drawdown = theisDrawdown,
    .start = theisStart,
});

}  // namespace
}  // namespace pumpfit
