#include "core/fast_curve.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "moench.h"

namespace pumpfit {
namespace {

constexpr int kStencil = 8;           // points of the Lagrange stencil
constexpr int kSpare = kStencil / 2;  // nodes beyond each end of the range
// Below this the time-domain integral is rounding noise; ln of it must stay finite.
constexpr double kSmallest = 1e-200;

// exp(lnValue), but never below the smallest normal double: a fit takes the logarithm of what
// the curve gives, and where the drawdown underflows that must stay finite.
double atLeastSmallest(double lnValue) {
  return std::max(std::exp(lnValue), std::numeric_limits<double>::min());
}

// Above this u, W(u) = exp(-u) / u * theisTail(u) is taken in logarithms: W itself underflows.
constexpr double kTheisDirect = 700.0;

// u exp(u) W(u) for large u, the asymptotic series 1 - 1/u + 2/u^2 - 6/u^3 + 24/u^4 (to 1e-13
// beyond u = 700).
double theisTail(double u) {
  const double v = 1.0 / u;
  return 1.0 + v * (-1.0 + v * (2.0 + v * (-6.0 + v * 24.0)));
}

double lnTheisW(double u) {
  return u < kTheisDirect ? std::log(typecurves::theisW(u))
                          : -u - std::log(u) + std::log(theisTail(u));
}

// The relative error of the time-domain integral's sD: its absolute error is about 1e-13 (full
// penetration) or 1e-12 (partial), what its tests show.
double timeDomainError(const typecurves::NeumanCase& c, double sD) {
  const double absolute = c.geometry.fullPenetration ? 1e-13 : 1e-12;
  return sD > 0.0 ? absolute / sD : HUGE_VAL;
}

// The node values, each from the route that is exact there, and the ts from which on all are
// proved: where the time-domain integral's error is a large part of a tiny drawdown, the
// early-time inversion, which estimates its own error, is tried as well.
double nodeValues(const typecurves::NeumanCase& c, const std::vector<double>& ts, double h,
                  std::vector<double>& lnValue) {
  const int count = static_cast<int>(ts.size());
  std::vector<double> sD(count, 0.0), error(count, 0.0);
  // The time-domain route from kCurveEarliest on, and on the spare nodes below it that a grid
  // starting there has.
  const double timeDomainFrom = kCurveEarliest * std::exp(-(kSpare + 0.5) * h);
  int first = 0;
  while (first < count && ts[first] < timeDomainFrom) ++first;
  typecurves::neumanTimeCurve(c, ts.data() + first, count - first, sD.data() + first);
  lnValue.assign(count, 0.0);
  const typecurves::MoenchCase m{c, {}};
  for (int k = 0; k < count; ++k) {
    const bool timeDomain = k >= first;
    error[k] = timeDomain ? timeDomainError(c, sD[k]) : HUGE_VAL;
    lnValue[k] = std::log(std::max(sD[k], kSmallest));
    if (error[k] <= kCurveTolerance) continue;
    double estimate = HUGE_VAL;
    const double lnEarly = typecurves::earlyLogDrawdown(m, ts[k], &estimate);
    if (estimate < error[k]) {
      error[k] = estimate;
      lnValue[k] = lnEarly;
    }
  }
  double provedFrom = HUGE_VAL;
  for (int k = count - 1; k >= 0 && error[k] <= kCurveTolerance; --k) provedFrom = ts[k];
  return provedFrom;
}

}  // namespace

void buildCurve(const typecurves::NeumanCase& c, double tsMin, double tsMax, CurveGrid& grid,
                int nodesPerDecade) {
  // A coarse grid, for a start, keeps to the time-domain route and Theis's scaling below it.
  const bool early = nodesPerDecade >= kCurveNodesPerDecade;
  grid.h = std::log(10.0) / nodesPerDecade;
  const double lo = std::log(std::max(tsMin, early ? kCurveFloor : kCurveEarliest));
  const double hi = std::max(lo, std::log(tsMax));
  const int inner = static_cast<int>(std::ceil((hi - lo) / grid.h)) + 1;
  const int count = inner + 2 * kSpare;
  grid.x0 = lo - kSpare * grid.h;
  std::vector<double> ts(count);
  for (int k = 0; k < count; ++k) ts[k] = std::exp(grid.x0 + k * grid.h);
  if (!early) {
    std::vector<double> sD(count);
    typecurves::neumanTimeCurve(c, ts.data(), count, sD.data());
    grid.lnValue.resize(count);
    for (int k = 0; k < count; ++k) grid.lnValue[k] = std::log(std::max(sD[k], kSmallest));
    grid.provedFrom = ts[kSpare];
    return;
  }
  grid.provedFrom = nodeValues(c, ts, grid.h, grid.lnValue);
}

void buildMoenchCurve(const typecurves::MoenchCase& c, double tsMin, double tsMax,
                      CurveGrid& grid) {
  grid.h = std::log(10.0) / kCurveNodesPerDecade;
  const double lo = std::log(tsMin), hi = std::max(lo, std::log(tsMax));
  const int count = static_cast<int>(std::ceil((hi - lo) / grid.h)) + 1 + 2 * kSpare;
  grid.x0 = lo - kSpare * grid.h;
  std::vector<double> ts(count), sD(count);
  for (int k = 0; k < count; ++k) ts[k] = std::exp(grid.x0 + k * grid.h);
  grid.lnValue.assign(count, 0.0);
  // The early nodes of an observation point as logarithms (their drawdown may lie below the
  // range of a double), the others together by de Hoog's method, which shares its
  // transforms between the times of each window.
  const bool early = !c.options.inPumpedWell;
  int first = 0;
  while (early && first < count && ts[first] < typecurves::kEarlyTime) {
    grid.lnValue[first] = typecurves::earlyLogDrawdown(c, ts[first]);
    ++first;
  }
  typecurves::moenchCurve(c, ts.data() + first, count - first, sD.data() + first);
  for (int k = first; k < count; ++k) grid.lnValue[k] = std::log(std::max(sD[k], kSmallest));
  grid.provedFrom = ts[kSpare];
}

bool curveProvedAt(const typecurves::MoenchCase& c, double ts) {
  const typecurves::MoenchOptions& o = c.options;
  if (o.inPumpedWell) return true;  // no exponentially small drawdown: de Hoog's route
  const double gap = 1.0 - o.wellRadius;
  if (gap * gap / (4.0 * ts) > 745.0) return false;
  // The cheap routes first: de Hoog's for gradual drainage, the time-domain integral for
  // Neuman's curve once its absolute error is a small part of the drawdown.
  const bool gradual = o.drainageCount > 0 || o.wellStorage > 0.0 || o.observationLag > 0.0;
  if (gradual && ts >= typecurves::kEarlyTime) return true;
  if (!gradual && ts >= kCurveEarliest) {
    double sD = 0.0;
    typecurves::neumanTimeCurve(c.aquifer, &ts, 1, &sD);
    if (timeDomainError(c.aquifer, sD) <= kCurveTolerance) return true;
  }
  double error = HUGE_VAL;
  typecurves::earlyLogDrawdown(c, ts, &error);
  return error <= kCurveTolerance;
}

double curveValue(const CurveGrid& grid, double ts, double* slope) {
  const double first = grid.x0 + kSpare * grid.h;  // ln ts of the range's first node
  // A time a rounding before the first node (a well's earliest, whose ts the grid was built
  // from) is read from the grid, whose spare nodes hold the curve there: Theis's scaling
  // would give W's slope, not the curve's.
  const double x = std::log(ts);
  if (x < first - 1e-9 * grid.h) {
    // sD(ts) = sD(ts0) W(u)/W(u0); d ln W / d ln ts = exp(-u)/W(u).
    const double u = 0.25 / ts, u0 = 0.25 * std::exp(-first);
    // (The product of the first node's value and W would underflow below 1e-300.)
    if (u0 < kTheisDirect && u < kTheisDirect && grid.lnValue[kSpare] > -300.0) {
      const double w = typecurves::theisW(u), w0 = typecurves::theisW(u0);
      if (slope) *slope = w > 0.0 ? std::exp(-u) / w : 1.0 / u;
      return std::exp(grid.lnValue[kSpare]) * w / w0;
    }
    if (slope) *slope = u / theisTail(u);
    return atLeastSmallest(grid.lnValue[kSpare] + lnTheisW(u) - lnTheisW(u0));
  }
  const int count = static_cast<int>(grid.lnValue.size());
  const double u = (x - grid.x0) / grid.h;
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
  return atLeastSmallest(value);
}

CurveStencil curveStencil(const CurveGrid& grid, double ts) {
  CurveStencil out;
  out.ts = ts;
  out.x0 = grid.x0;
  out.h = grid.h;
  out.count = static_cast<int>(grid.lnValue.size());
  // The same steps as curveValue's, so that the value is the same to the last bit.
  const double first = grid.x0 + kSpare * grid.h, x = std::log(ts);
  if (x < first - 1e-9 * grid.h) {
    out.beforeFirst = true;
    return out;
  }
  const double u = (x - grid.x0) / grid.h;
  out.k0 = std::clamp(static_cast<int>(std::floor(u)) - (kSpare - 1), 0, out.count - kStencil);
  const double v = u - out.k0;
  for (int i = 0; i < kStencil; ++i) {
    double numerator = 1.0, denominator = 1.0, dNumerator = 0.0;
    for (int j = 0; j < kStencil; ++j) {
      if (j == i) continue;
      dNumerator = dNumerator * (v - j) + numerator;
      numerator *= v - j;
      denominator *= i - j;
    }
    out.numerator[i] = numerator;
    out.denominator[i] = denominator;
    out.dNumerator[i] = dNumerator;
  }
  return out;
}

double curveValue(const CurveGrid& grid, const CurveStencil& stencil, double* slope) {
  if (stencil.beforeFirst || grid.x0 != stencil.x0 || grid.h != stencil.h ||
      static_cast<int>(grid.lnValue.size()) != stencil.count)
    return curveValue(grid, stencil.ts, slope);
  double value = 0.0, derivative = 0.0;
  for (int i = 0; i < kStencil; ++i) {
    value += grid.lnValue[stencil.k0 + i] * stencil.numerator[i] / stencil.denominator[i];
    if (slope)
      derivative += grid.lnValue[stencil.k0 + i] * stencil.dNumerator[i] / stencil.denominator[i];
  }
  if (slope) *slope = derivative / grid.h;
  return atLeastSmallest(value);
}

}  // namespace pumpfit
