// Neuman (1972, 1974): the unconfined aquifer with delayed yield, s = Q/(4 pi T) sD(ts, beta,
// sigma), ts = T t / (S r^2), beta = (Kz/Kr)(r/b)^2, sigma = S/Sy. Parameters T, S, Sy, Kz/Kr.
// The curve is typecurves' time-domain solution, built once on a grid over the range of ts a
// well's data need and read back by interpolation (fast_curve.h).
#include <algorithm>
#include <cmath>

#include "core/fast_curve.h"
#include "core/models/shared.h"
#include "core/thread_pool.h"

namespace pumpfit {
namespace {

// The curves of the last few cases: the search asks for the residuals at a point and then for
// the Jacobian at the same point, and the statistics for the Jacobian where the search ended.
struct CachedCurve {
  typecurves::NeumanCase c;
  double tsMin, tsMax;
  CurveGrid grid;
};

bool sameCurve(const CachedCurve& e, const typecurves::NeumanCase& c, double tsMin, double tsMax) {
  const typecurves::WellGeometry &a = e.c.geometry, &b = c.geometry;
  return e.c.beta == c.beta && e.c.sigma == c.sigma && e.tsMin == tsMin && e.tsMax == tsMax &&
         a.fullPenetration == b.fullPenetration && a.pumpTop == b.pumpTop &&
         a.pumpBottom == b.pumpBottom && a.observation == b.observation && a.obsTop == b.obsTop &&
         a.obsBottom == b.obsBottom;
}

constexpr size_t kCachedCurves = 24;
thread_local std::vector<CachedCurve> cache;
thread_local size_t cacheNext = 0;

// The curves of several cases over one range of ts, those not at hand made side by side (each
// costs milliseconds, and typecurves keeps no state between calls).
std::vector<CurveGrid> curves(const std::vector<typecurves::NeumanCase>& cases, double tsMin,
                              double tsMax) {
  std::vector<CurveGrid> out(cases.size());
  std::vector<size_t> missing;
  for (size_t k = 0; k < cases.size(); ++k) {
    auto hit = std::find_if(cache.begin(), cache.end(), [&](const CachedCurve& e) {
      return sameCurve(e, cases[k], tsMin, tsMax);
    });
    if (hit != cache.end())
      out[k] = hit->grid;
    else
      missing.push_back(k);
  }
  sideBySide(static_cast<int>(missing.size()),
             [&](int j) { buildCurve(cases[missing[j]], tsMin, tsMax, out[missing[j]]); });
  for (size_t k : missing) {
    CachedCurve entry{cases[k], tsMin, tsMax, out[k]};
    if (cache.size() < kCachedCurves) {
      cache.push_back(std::move(entry));
    } else {
      cache[cacheNext] = std::move(entry);
      cacheNext = (cacheNext + 1) % kCachedCurves;
    }
  }
  return out;
}

// The cases of one evaluation: the curve itself, then for the Jacobian the curves a step up
// (and with precise, a step down) in ln sigma and ln beta.
std::vector<typecurves::NeumanCase> neumanCases(const Test& test, int well, double beta,
                                                double sigma, bool bySigma, bool byBeta,
                                                bool precise) {
  const double step = std::exp(precise ? kCentralStep : kForwardStep);
  std::vector<typecurves::NeumanCase> cases = {neumanCase(test, well, beta, sigma)};
  if (bySigma) cases.push_back(neumanCase(test, well, beta, sigma * step));
  if (bySigma && precise) cases.push_back(neumanCase(test, well, beta, sigma / step));
  if (byBeta) cases.push_back(neumanCase(test, well, beta * step, sigma));
  if (byBeta && precise) cases.push_back(neumanCase(test, well, beta / step, sigma));
  return cases;
}

// d sD / d ln x at each time by differences of the curves a step up (and with precise, down)
// in x, on the same range of ts (so read with the times' stencils); zeros when not wanted.
// next counts the grids used so far.
std::vector<double> curveDerivative(bool wanted, const std::vector<CurveGrid>& grids, size_t& next,
                                    const std::vector<CurveStencil>& stencils,
                                    const std::vector<double>& sD, bool precise) {
  std::vector<double> out(stencils.size(), 0.0);
  if (!wanted) return out;
  const double h = precise ? kCentralStep : kForwardStep;
  const CurveGrid& up = grids[next++];
  const CurveGrid* down = precise ? &grids[next++] : nullptr;
  for (size_t i = 0; i < stencils.size(); ++i) {
    const double below = down ? curveValue(*down, stencils[i]) : sD[i];
    out[i] = (curveValue(up, stencils[i]) - below) / (down ? 2.0 * h : h);
  }
  return out;
}

void neumanDrawdown(const Test& test, int well, const double* v, const std::vector<double>& times,
                    std::vector<double>& s, std::vector<double>* jacobian,
                    const std::vector<bool>& wanted, bool precise) {
  const double T = v[0], S = v[1], Sy = v[2], ratio = v[3];
  const double r = test.wells[well].radius, b = test.thickness;
  const double beta = ratio * (r / b) * (r / b), sigma = S / Sy;
  const double a = test.rate / (4.0 * kPi * T), tsPerTime = T / (S * r * r);
  s.resize(times.size());
  if (times.empty()) return;
  const auto [lo, hi] = std::minmax_element(times.begin(), times.end());
  const double tsMin = *lo * tsPerTime, tsMax = *hi * tsPerTime;
  const bool bySigma = jacobian && (wanted[1] || wanted[2]), byBeta = jacobian && wanted[3];
  const std::vector<CurveGrid> grids =
      curves(neumanCases(test, well, beta, sigma, bySigma, byBeta, precise), tsMin, tsMax);
  std::vector<double> slope(times.size()), sD(times.size());
  for (size_t i = 0; i < times.size(); ++i) {
    s[i] = a * curveValue(grids[0], times[i] * tsPerTime, &slope[i]);
    sD[i] = s[i] / a;
  }
  if (!jacobian) return;
  jacobian->resize(times.size() * 4);
  std::vector<CurveStencil> stencils(times.size());
  for (size_t i = 0; i < times.size(); ++i)
    stencils[i] = curveStencil(grids[0], times[i] * tsPerTime);
  size_t next = 1;
  const std::vector<double> dSigma = curveDerivative(bySigma, grids, next, stencils, sD, precise);
  const std::vector<double> dBeta = curveDerivative(byBeta, grids, next, stencils, sD, precise);
  for (size_t i = 0; i < times.size(); ++i) {
    double* row = jacobian->data() + 4 * i;
    row[0] = s[i] * (slope[i] - 1.0);           // through a and ts
    row[1] = -s[i] * slope[i] + a * dSigma[i];  // through ts and sigma
    row[2] = -a * dSigma[i];                    // through sigma
    row[3] = a * dBeta[i];                      // through beta
  }
}

// The pairs of each well in the given part (0..1) of its span of log time.
PointSets partInLogTime(const Test& test, const PointSets& points, double from, double to) {
  PointSets out(points.size());
  for (size_t w = 0; w < points.size(); ++w) {
    const Well& well = test.wells[w];
    if (points[w].empty()) continue;
    double lo = HUGE_VAL, hi = -HUGE_VAL;
    for (int i : points[w]) {
      lo = std::min(lo, std::log(well.points[i].time));
      hi = std::max(hi, std::log(well.points[i].time));
    }
    for (int i : points[w]) {
      const double x = (std::log(well.points[i].time) - lo) / std::max(hi - lo, 1e-300);
      if (x >= from && x <= to) out[w].push_back(i);
    }
  }
  return out;
}

// The value in lo..hi (log-spaced, count steps) that makes cost least.
template <typename Cost>
double scanLog(double lo, double hi, int count, Cost cost) {
  double best = HUGE_VAL, at = lo;
  for (int k = 0; k < count; ++k) {
    const double v = lo * std::pow(hi / lo, k / (count - 1.0));
    const double c = cost(v);
    if (c < best) best = c, at = v;
  }
  return at;
}

// Type-curve matching for one sigma and Kz/Kr: each well's curve over a wide range of ts,
// slid along the data in ln ts (c = ln(T/S)); for each c the best ln T follows in closed
// form, since it only shifts ln s. Returns the least sum of squared log10 residuals, and T
// and S where it is reached.
double matchCurves(const Test& test, const PointSets& points, double sigma, double ratio, double& T,
                   double& S) {
  constexpr double kTsFirst = 1e-2, kTsLast = 1e7, kStep = 0.05;
  constexpr int kCoarse = 8;  // nodes per decade: a start needs no more
  struct Data {
    CurveGrid grid;
    std::vector<double> x, y;  // ln(t/r^2), ln s
  };
  std::vector<Data> data(points.size());
  double xMin = HUGE_VAL, xMax = -HUGE_VAL;
  for (size_t w = 0; w < points.size(); ++w) {
    if (points[w].empty()) continue;
    const Well& well = test.wells[w];
    const double beta = ratio * std::pow(well.radius / test.thickness, 2);
    // The curve costs more the smaller ts*beta at its start; below ts*beta = 0.004 it is
    // Theis's to a few parts in a thousand, which the grid's early end gives anyway.
    buildCurve(neumanCase(test, static_cast<int>(w), beta, sigma), std::max(kTsFirst, 0.004 / beta),
               kTsLast, data[w].grid, kCoarse);
    for (int i : points[w]) {
      data[w].x.push_back(std::log(well.points[i].time / (well.radius * well.radius)));
      data[w].y.push_back(std::log(well.points[i].drawdown));
      xMin = std::min(xMin, data[w].x.back());
      xMax = std::max(xMax, data[w].x.back());
    }
  }
  const double k = std::log(test.rate / (4.0 * kPi));
  double best = HUGE_VAL;
  // The least sum for the shift c; false when no pair is in use.
  auto tryShift = [&](double c) {
    double sum = 0.0, sum2 = 0.0;
    int n = 0;
    for (const Data& d : data)
      for (size_t i = 0; i < d.x.size(); ++i, ++n) {
        // residual = y - k + a - ln F: a = mean(k + ln F - y) makes the sum least.
        const double v = k + std::log(curveValue(d.grid, std::exp(d.x[i] + c))) - d.y[i];
        sum += v;
        sum2 += v * v;
      }
    if (n == 0) return false;
    const double cost = (sum2 - sum * sum / n) / (kLn10 * kLn10);
    if (cost < best) {
      best = cost;
      T = std::exp(sum / n);
      S = T / std::exp(c);
    }
    return true;
  };
  // The shifts that put the earliest pair before ts = 0.01, down to where its drawdown is the
  // smallest a double holds (a distant well read from the first second), then the rest.
  const double cFirst = std::log(kTsFirst) - xMin - 2.0;
  for (double c = cFirst - kStep; c >= std::log(kCurveFloor) - xMin; c -= kStep)
    if (!tryShift(c)) return HUGE_VAL;
  for (double c = cFirst; c <= std::log(kTsLast) - xMax; c += kStep)
    if (!tryShift(c)) return HUGE_VAL;
  return best;
}

// The pairs in use that lie where the curve is not proved exact, named per well.
void checkNeumanCurve(const Test& test, const std::vector<double>& v, FitResult& result) {
  const double S = v[1], Sy = v[2], ratio = v[3], b = test.thickness;
  warnUnprovedCurve(test, v, result, [&](int well) {
    const double r = test.wells[well].radius;
    return typecurves::MoenchCase{neumanCase(test, well, ratio * (r / b) * (r / b), S / Sy), {}};
  });
}

void forgetCurves() {
  cache.clear();
  cacheNext = 0;
}

}  // namespace

void neumanStart(const Test& test, const PointSets& points,
                 std::vector<std::vector<double>>& starts) {
  // Type curves matched to a few pairs of each well over a grid of sigma and Kz/Kr: no guess
  // of T and S is needed, so records of only the early or only the late part (which mislead
  // straight lines) start as well as whole ones.
  const PointSets few = startWells(test, thinned(test, points, 20));
  const double sigmas[] = {1e-3, 1e-2, 0.1};
  constexpr int kSigmas = 3, kRatios = 9;  // Kz/Kr from 0.001 to 10 in half decades
  auto ratio = [](int k) { return std::pow(10.0, 0.5 * k - 3.0); };
  std::vector<double> cost(kSigmas * kRatios);
  std::vector<std::vector<double>> matched(kSigmas * kRatios);
  sideBySide(kSigmas * kRatios, [&](int i) {
    const double sigma = sigmas[i / kRatios], r = ratio(i % kRatios);
    double T = 0.0, S = 0.0;
    cost[i] = matchCurves(test, few, sigma, r, T, S);
    matched[i] = {T, S, S / sigma, r};
  });
  const int best = static_cast<int>(std::min_element(cost.begin(), cost.end()) - cost.begin());
  if (std::isfinite(cost[best]) && matched[best][0] > 0.0 && matched[best][1] > 0.0) {
    starts = {matched[best]};
    return;
  }
  // Data the curves cannot span: the late data follow Theis with Sy, the early data Theis
  // with S, both with the same T.
  double T, Sy;
  lineStart(test, points, T, Sy);
  Sy = std::clamp(Sy, 1e-3, 0.5);
  const PointSets early = partInLogTime(test, points, 0.0, 1.0 / 3.0);
  const double S = scanLog(Sy * 1e-5, Sy, 41, [&](double s) {
    return startCost(theisDrawdown, test, early, {T, s});
  });
  starts = {{T, std::min(S, 0.5 * Sy), Sy, 0.1}};
}

namespace {

// The ranges the fit keeps the parameters in (SI): T from 1e-9 to 10 m2/s spans every aquifer
// tested by pumping; S up to 0.5 and Sy up to 0.7 stay below any porosity.
const bool registered = registerModel({
    .word = "neuman",
    .title = "Neuman (delayed yield)",
    .listed = 30,
    .parameters = {{"T", Dimension::transmissivity, 1e-9, 10.0},
                   {"S", Dimension::dimensionless, 1e-9, 0.5},
                   {"Sy", Dimension::dimensionless, 1e-5, 0.7},
                   {"Kz/Kr", Dimension::dimensionless, 1e-5, 1e3, nullptr, Scale::log, true}},
    .derived = {{"Kr", Dimension::conductivity, {1, 0, 0, 0}, -1},
                {"Kz", Dimension::conductivity, {1, 0, 0, 1}, -1},
                {"Ss", Dimension::specificStorage, {0, 1, 0, 0}, -1},
                {"sigma", Dimension::dimensionless, {0, 1, -1, 0}, 0}},
    .drawdown = neumanDrawdown,
    .start = neumanStart,
    .betaParameter = 3,
    .check = checkNeumanCurve,
    .forget = forgetCurves,
});

}  // namespace
}  // namespace pumpfit
