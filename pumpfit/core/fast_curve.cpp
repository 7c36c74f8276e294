#include "core/fast_curve.h"

#include <algorithm>
#include <cmath>

namespace pumpfit {
namespace {

constexpr int kStencil = 8;           // points of the Lagrange stencil
constexpr int kSpare = kStencil / 2;  // nodes beyond each end of the range
// Below this the time-domain integral is rounding noise; ln of it must stay finite.
constexpr double kSmallest = 1e-200;

}  // namespace

void buildCurve(const typecurves::NeumanCase& c, double tsMin, double tsMax, CurveGrid& grid,
                int nodesPerDecade) {
  grid.h = std::log(10.0) / nodesPerDecade;
  const double lo = std::log(std::max(tsMin, kCurveEarliest));
  const double hi = std::max(lo, std::log(tsMax));
  const int inner = static_cast<int>(std::ceil((hi - lo) / grid.h)) + 1;
  const int count = inner + 2 * kSpare;
  grid.x0 = lo - kSpare * grid.h;
  std::vector<double> ts(count), sD(count);
  for (int k = 0; k < count; ++k) ts[k] = std::exp(grid.x0 + k * grid.h);
  typecurves::neumanTimeCurve(c, ts.data(), count, sD.data());
  grid.lnValue.resize(count);
  for (int k = 0; k < count; ++k) grid.lnValue[k] = std::log(std::max(sD[k], kSmallest));
}

double curveValue(const CurveGrid& grid, double ts, double* slope) {
  const double first = grid.x0 + kSpare * grid.h;  // ln ts of the range's first node
  if (std::log(ts) < first) {
    // sD(ts) = sD(ts0) W(u)/W(u0); d ln W / d ln ts = exp(-u)/W(u).
    const double u = 0.25 / ts, w = typecurves::theisW(u);
    const double u0 = 0.25 * std::exp(-first), w0 = typecurves::theisW(u0);
    if (slope) *slope = w > 0.0 ? std::exp(-u) / w : 1.0 / u;
    return std::exp(grid.lnValue[kSpare]) * w / w0;
  }
  const int count = static_cast<int>(grid.lnValue.size());
  const double u = (std::log(ts) - grid.x0) / grid.h;
  // The stencil k0 .. k0+7 puts u between its two middle nodes.
  int k0 = static_cast<int>(std::floor(u)) - (kSpare - 1);
  k0 = std::clamp(k0, 0, count - kStencil);
  const double v = u - k0;  // position in node spacings from node k0
  double value = 0.0, derivative = 0.0;
  for (int i = 0; i < kStencil; ++i) {
    // Lagrange basis l_i(v) = prod_{j != i} (v - j) / (i - j), and its derivative.
    double numerator = 1.0, denominator = 1.0, dNumerator = 0.0;
    for (int j = 0; j < kStencil; ++j) {
      if (j == i) continue;
      dNumerator = dNumerator * (v - j) + numerator;
      numerator *= v - j;
      denominator *= i - j;
    }
    value += grid.lnValue[k0 + i] * numerator / denominator;
    derivative += grid.lnValue[k0 + i] * dNumerator / denominator;
  }
  if (slope) *slope = derivative / grid.h;
  return std::exp(value);
}

}  // namespace pumpfit
