#include "core/models.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/fast_curve.h"
#include "core/side_by_side.h"
#include "moench.h"

namespace pumpfit {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kFoot = 0.3048;  // m, exact by definition
constexpr double kSecondsPerDay = 86400.0;
constexpr double kLn10 = 2.30258509299404568402;

// ---------------------------------------------------------------------------------------------
// Shared pieces of the starts: the sum of squared log10 residuals of a model over some pairs.

double startCost(const ModelSpec& modelEntry, const Test& test, const PointSets& points,
                 const std::vector<double>& values) {
  double sum = 0.0;
  std::vector<double> times, drawdown;
  for (int w = 0; w < static_cast<int>(points.size()); ++w) {
    if (points[w].empty()) continue;
    times.clear();
    for (int i : points[w]) times.push_back(test.wells[w].points[i].time);
    modelEntry.drawdown(test, w, values.data(), times, drawdown, nullptr, {}, false);
    for (size_t k = 0; k < times.size(); ++k) {
      double observed = test.wells[w].points[points[w][k]].drawdown;
      if (!(drawdown[k] > 0.0) || !std::isfinite(drawdown[k])) return HUGE_VAL;
      double r = std::log10(observed / drawdown[k]);
      sum += r * r;
    }
  }
  return sum;
}

PointSets thinned(const Test& test, const PointSets& points, int count) {
  PointSets out(points.size());
  for (size_t w = 0; w < points.size(); ++w)
    out[w] = thinInLogTime(test.wells[w], points[w], count);
  return out;
}

// The start of both Theis-like models when the line fails: a drawdown of the order of the
// largest one observed, and a storage coefficient in the middle of the usual range.
void roughStart(const Test& test, const PointSets& points, double& T, double& S) {
  double largest = 0.0;
  for (size_t w = 0; w < points.size(); ++w)
    for (int i : points[w]) largest = std::max(largest, test.wells[w].points[i].drawdown);
  T = largest > 0.0 ? test.rate / (4.0 * kPi * largest) * 5.0 : 1e-3;
  S = 1e-3;
}

void lineStart(const Test& test, const PointSets& points, double& T, double& S) {
  PointSets late(points.size());
  for (size_t w = 0; w < points.size(); ++w)
    late[w] = latePoints(test, static_cast<int>(w), points[w]);
  if (!straightLine(test, late, T, S) && !straightLine(test, points, T, S))
    roughStart(test, points, T, S);
}

// ---------------------------------------------------------------------------------------------
// Theis (1935): s = Q/(4 pi T) W(u), u = r^2 S / (4 T t).

void theisDrawdown(const Test& test, int well, const double* v, const std::vector<double>& times,
                   std::vector<double>& s, std::vector<double>* jacobian,
                   const std::vector<bool>& /*wanted: both are cheap*/, bool) {
  const double T = v[0], S = v[1], r = test.wells[well].radius;
  const double a = test.rate / (4.0 * kPi * T);
  s.resize(times.size());
  if (jacobian) jacobian->resize(times.size() * 2);
  for (size_t i = 0; i < times.size(); ++i) {
    const double u = r * r * S / (4.0 * T * times[i]);
    s[i] = a * typecurves::theisW(u);
    if (!jacobian) continue;
    // dW/du = -exp(-u)/u, and u goes as S/T.
    const double e = a * std::exp(-u);
    (*jacobian)[2 * i] = -s[i] + e;
    (*jacobian)[2 * i + 1] = -e;
  }
}

void theisStart(const Test& test, const PointSets& points,
                std::vector<std::vector<double>>& starts) {
  double T, S;
  lineStart(test, points, T, S);
  // A coarse grid around the line's answer, which early data can put far off.
  const ModelSpec& modelEntry = *findModel(Model::theis);
  double best = HUGE_VAL;
  starts = {{T, S}};
  for (double fT : {0.3, 1.0, 3.0})
    for (int k = -6; k <= 6; ++k) {
      std::vector<double> trial = {T * fT, std::clamp(S * std::pow(10.0, 0.5 * k), 1e-8, 0.4)};
      double cost = startCost(modelEntry, test, points, trial);
      if (cost < best) best = cost, starts[0] = trial;
    }
}

// ---------------------------------------------------------------------------------------------
// Cooper and Jacob (1946): the late straight line s = Q/(4 pi T) ln(2.25 T t / (r^2 S)).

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

// ---------------------------------------------------------------------------------------------
// Neuman (1972, 1974): s = Q/(4 pi T) sD(ts, beta, sigma), ts = T t / (S r^2),
// beta = (Kz/Kr)(r/b)^2, sigma = S/Sy. Parameters T, S, Sy, Kz/Kr.

// Steps in ln sigma and ln beta of the differences: the curve is good to about 1e-9, so the
// central step keeps both the rounding (1e-9/h) and the truncation (h^2) near 1e-6; the
// one-sided step of the search only has to point the way.
constexpr double kCentralStep = 2e-3, kForwardStep = 1e-4;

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
  // The curve itself, then for the Jacobian the curves a step up (and with precise, a step
  // down) in ln sigma and ln beta: d sD / d ln x by differences on the same range of ts.
  const double h = precise ? kCentralStep : kForwardStep, step = std::exp(h);
  const bool bySigma = jacobian && (wanted[1] || wanted[2]), byBeta = jacobian && wanted[3];
  std::vector<typecurves::NeumanCase> cases = {neumanCase(test, well, beta, sigma)};
  if (bySigma) cases.push_back(neumanCase(test, well, beta, sigma * step));
  if (bySigma && precise) cases.push_back(neumanCase(test, well, beta, sigma / step));
  if (byBeta) cases.push_back(neumanCase(test, well, beta * step, sigma));
  if (byBeta && precise) cases.push_back(neumanCase(test, well, beta / step, sigma));
  const std::vector<CurveGrid> grids = curves(cases, tsMin, tsMax);
  std::vector<double> slope(times.size());
  for (size_t i = 0; i < times.size(); ++i)
    s[i] = a * curveValue(grids[0], times[i] * tsPerTime, &slope[i]);
  if (!jacobian) return;
  jacobian->resize(times.size() * 4);
  size_t next = 1;
  auto derivative = [&](bool wantedHere, std::vector<double>& out) {
    out.assign(times.size(), 0.0);
    if (!wantedHere) return;
    const CurveGrid& up = grids[next++];
    const CurveGrid* down = precise ? &grids[next++] : nullptr;
    for (size_t i = 0; i < times.size(); ++i) {
      const double ts = times[i] * tsPerTime;
      const double below = down ? curveValue(*down, ts) : s[i] / a;
      out[i] = (curveValue(up, ts) - below) / (down ? 2.0 * h : h);
    }
  };
  std::vector<double> dSigma, dBeta;
  derivative(bySigma, dSigma);
  derivative(byBeta, dBeta);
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
  // The least sum for c, or false when no pair is in use.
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
  // Shifts that put the earliest pair before ts = 0.01, down to where its drawdown is the
  // smallest a double holds (readings from the first second at a distant well), then the
  // rest from there on.
  const double cFirst = std::log(kTsFirst) - xMin - 2.0;
  for (double c = cFirst - kStep; c >= std::log(kCurveFloor) - xMin; c -= kStep)
    if (!tryShift(c)) return HUGE_VAL;
  for (double c = cFirst; c <= std::log(kTsLast) - xMax; c += kStep)
    if (!tryShift(c)) return HUGE_VAL;
  return best;
}

void neumanStart(const Test& test, const PointSets& points,
                 std::vector<std::vector<double>>& starts) {
  // Type curves matched to a few pairs of each well over a grid of sigma and Kz/Kr: no guess
  // of T and S is needed, so records of only the early or only the late part (which mislead
  // straight lines) start as well as whole ones.
  const PointSets few = thinned(test, points, 20);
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
  const ModelSpec& theis = *findModel(Model::theis);
  double T, Sy;
  lineStart(test, points, T, Sy);
  Sy = std::clamp(Sy, 1e-3, 0.5);
  const PointSets early = partInLogTime(test, points, 0.0, 1.0 / 3.0);
  const double S = scanLog(Sy * 1e-5, Sy, 41, [&](double s) {
    return startCost(theis, test, early, {T, s});
  });
  starts = {{T, std::min(S, 0.5 * Sy), Sy, 0.1}};
}

// ---------------------------------------------------------------------------------------------
// Moench (1995, 1997; Moench, Garabedian and LeBlanc 2001): Neuman's aquifer whose water table
// drains gradually, through 1 to 3 constants alpha_k (1/s), s = Q/(4 pi T) sD(ts, beta, sigma,
// alpha_D), alpha_D,k = alpha_k b Sy / Kz. Parameters T, S, Sy, Kz/Kr, alpha1 [, alpha2,
// alpha3]; when a well is the pumped well itself, also its skin Sw and its well-bore storage C
// (m2: the volume the casing gives per metre of drawdown, pi rc^2), which then also delay the
// other wells. The curve is de Hoog's inversion of the Laplace-domain solution (typecurves'
// moenchCurve), evaluated at the data times themselves: it costs 41 transforms for every
// factor 5 of time, whatever the number of times, so no grid is needed.

// The radius of the pumped well, when one of the wells is the pumped well itself; else 0.
double pumpedWellRadius(const Test& test) {
  for (const Well& w : test.wells)
    if (w.inPumpedWell) return w.radius;
  return 0.0;
}

bool hasPumpedWell(const Test& test) {
  return pumpedWellRadius(test) > 0.0;
}

typecurves::MoenchCase moenchCase(const Test& test, int well, const double* v, int constants,
                                  bool wellbore) {
  const double T = v[0], S = v[1], Sy = v[2], ratio = v[3];
  const Well& w = test.wells[well];
  const double r = w.radius, b = test.thickness;
  typecurves::MoenchCase c{neumanCase(test, well, ratio * (r / b) * (r / b), S / Sy), {}};
  c.options.drainageCount = constants;
  const double Kz = ratio * T / b;
  for (int k = 0; k < constants; ++k) c.options.alpha[k] = v[4 + k] * b * Sy / Kz;
  if (!wellbore) return c;
  const double skin = v[4 + constants], storage = v[5 + constants];
  const double rw = pumpedWellRadius(test);
  if (w.inPumpedWell || rw >= r) {
    c.options.inPumpedWell = true;
  } else {
    c.options.wellRadius = rw / r;
  }
  c.options.skin = skin;
  c.options.wellStorage = storage / (2.0 * kPi * rw * rw * S);  // W_D = rc^2 / (2 rw^2 S)
  return c;
}

// The dimensionless inputs of the curve and how each moves with ln of each parameter (rows:
// ln ts per time = ln T/(S r^2), ln sigma, ln beta, ln alpha_D,k, ln W_D, ln Sw; columns: T, S,
// Sy, Kz/Kr, alpha1.., skin, storage); ln a = ln(Q/(4 pi T)) moves with T.
constexpr int kMoenchMaxInputs = 3 + typecurves::kMaxDrainageConstants + 2;
constexpr int kMoenchMaxParameters = 4 + typecurves::kMaxDrainageConstants + 2;
using Sensitivity = double[kMoenchMaxInputs][kMoenchMaxParameters];

void moenchSensitivity(int constants, bool wellbore, Sensitivity& d) {
  for (auto& row : d)
    for (double& x : row) x = 0.0;
  d[0][0] = 1.0, d[0][1] = -1.0;
  d[1][1] = 1.0, d[1][2] = -1.0;
  d[2][3] = 1.0;
  for (int k = 0; k < constants; ++k) {
    d[3 + k][4 + k] = 1.0;
    d[3 + k][2] = 1.0;
    d[3 + k][3] = -1.0;
    d[3 + k][0] = -1.0;
  }
  if (!wellbore) return;
  d[3 + constants][5 + constants] = 1.0, d[3 + constants][1] = -1.0;  // W_D
  d[4 + constants][4 + constants] = 1.0;                              // Sw
}

void moenchDrawdownOf(int constants, bool wellbore, const Test& test, int well, const double* v,
                      const std::vector<double>& times, std::vector<double>& s,
                      std::vector<double>* jacobian, const std::vector<bool>& wanted,
                      bool precise) {
  const int p = 4 + constants + (wellbore ? 2 : 0), inputs = 3 + constants + (wellbore ? 2 : 0);
  const double T = v[0], S = v[1], r = test.wells[well].radius;
  const double a = test.rate / (4.0 * kPi * T), tsPerTime = T / (S * r * r);
  const size_t n = times.size();
  s.resize(n);
  if (n == 0) return;
  const typecurves::MoenchCase base = moenchCase(test, well, v, constants, wellbore);
  Sensitivity d;
  moenchSensitivity(constants, wellbore, d);
  // Which inputs need a derivative: those that move with a wanted parameter.
  bool need[kMoenchMaxInputs] = {};
  if (jacobian)
    for (int i = 0; i < inputs; ++i)
      for (int j = 0; j < p; ++j) need[i] = need[i] || (wanted[j] && d[i][j] != 0.0);
  // The curves: the case itself at ts and, for d/d ln ts, at ts e^(+-h); each other input a
  // step up (and with precise, down). Side by side, as they are independent.
  const double h = precise ? kCentralStep : kForwardStep;
  struct Curve {
    typecurves::MoenchCase c;
    std::vector<double> ts, sD;
  };
  std::vector<Curve> curves;
  Curve first{base, {}, {}};
  for (double t : times) first.ts.push_back(t * tsPerTime);
  if (need[0])
    for (double t : times) {
      first.ts.push_back(t * tsPerTime * std::exp(h));
      first.ts.push_back(t * tsPerTime * std::exp(-h));
    }
  curves.push_back(first);
  int index[kMoenchMaxInputs][2] = {};
  for (int i = 1; i < inputs; ++i) {
    if (!need[i]) continue;
    for (int side = 0; side < (precise ? 2 : 1); ++side) {
      Curve c{base, {}, {}};
      const double factor = std::exp(side == 0 ? h : -h);
      if (i == 1) c.c.aquifer.sigma *= factor;
      if (i == 2) c.c.aquifer.beta *= factor;
      if (i >= 3 && i < 3 + constants) c.c.options.alpha[i - 3] *= factor;
      if (i == 3 + constants) c.c.options.wellStorage *= factor;
      if (i == 4 + constants) c.c.options.skin *= factor;
      c.ts.assign(first.ts.begin(), first.ts.begin() + static_cast<long>(n));
      index[i][side] = static_cast<int>(curves.size());
      curves.push_back(c);
    }
  }
  for (Curve& c : curves) c.sD.resize(c.ts.size());
  sideBySide(static_cast<int>(curves.size()), [&curves](int k) {
    typecurves::moenchCurve(curves[k].c, curves[k].ts.data(), static_cast<int>(curves[k].ts.size()),
                            curves[k].sD.data());
  });
  // Where the drawdown underflows (ts below 1/(4 * 745) at the distance of the observation
  // point), the smallest double: a fit takes its logarithm.
  for (size_t k = 0; k < n; ++k)
    s[k] = a * std::max(curves[0].sD[k], std::numeric_limits<double>::min());
  if (!jacobian) return;
  jacobian->assign(n * p, 0.0);
  for (size_t k = 0; k < n; ++k) {
    double dIn[kMoenchMaxInputs] = {};  // d sD / d ln input
    if (need[0]) dIn[0] = (curves[0].sD[n + 2 * k] - curves[0].sD[n + 2 * k + 1]) / (2.0 * h);
    for (int i = 1; i < inputs; ++i) {
      if (!need[i]) continue;
      const double up = curves[index[i][0]].sD[k];
      const double down = precise ? curves[index[i][1]].sD[k] : curves[0].sD[k];
      dIn[i] = (up - down) / (precise ? 2.0 * h : h);
    }
    double* row = jacobian->data() + p * k;
    for (int j = 0; j < p; ++j) {
      double sum = j == 0 ? -curves[0].sD[k] : 0.0;  // through a = Q/(4 pi T)
      for (int i = 0; i < inputs; ++i) sum += d[i][j] * dIn[i];
      row[j] = a * sum;
    }
  }
}

template <int kConstants, bool kWellbore>
void moenchDrawdown(const Test& test, int well, const double* v, const std::vector<double>& times,
                    std::vector<double>& s, std::vector<double>* jacobian,
                    const std::vector<bool>& wanted, bool precise) {
  moenchDrawdownOf(kConstants, kWellbore, test, well, v, times, s, jacobian, wanted, precise);
}

// The best of some trial values by the cost on a few pairs, the trials side by side.
std::vector<double> bestTrial(const ModelSpec& modelEntry, const Test& test, const PointSets& few,
                              const std::vector<std::vector<double>>& trials) {
  std::vector<double> cost(trials.size());
  sideBySide(static_cast<int>(trials.size()),
             [&](int k) { cost[k] = startCost(modelEntry, test, few, trials[k]); });
  return trials[std::min_element(cost.begin(), cost.end()) - cost.begin()];
}

// Neuman's starts, each with the drainage constants on a grid of alpha_D from 0.03 to 1000
// (for several constants, the others a decade and two above the first), then skin and
// storage on a grid around 1 and a casing of the well's own radius, on a few pairs. The
// aquifer's start comes from the other wells where there are any: the pumped well's own
// drawdown carries the skin and the casing, and its beta is far below Neuman's curves.
template <int kConstants, bool kWellbore>
void moenchStart(const Test& test, const PointSets& points,
                 std::vector<std::vector<double>>& starts) {
  PointSets aquifer = points;
  bool others = false;
  for (size_t w = 0; w < points.size(); ++w) {
    if (test.wells[w].inPumpedWell) aquifer[w].clear();
    others = others || !aquifer[w].empty();
  }
  std::vector<std::vector<double>> neuman;
  if (others) {
    neumanStart(test, aquifer, neuman);
  } else {
    double T, Sy;
    lineStart(test, points, T, Sy);
    Sy = std::clamp(Sy, 1e-3, 0.5);
    neuman = {{T, 1e-3 * Sy, Sy, 0.1}};
  }
  const ModelSpec& modelEntry = *findModel(Model::moench, kConstants, kWellbore);
  const PointSets few = thinned(test, others ? aquifer : points, 20);
  const PointSets all = thinned(test, points, 20);
  const double rw = pumpedWellRadius(test), b = test.thickness;
  starts.clear();
  for (const std::vector<double>& n : neuman) {
    const double T = n[0], Sy = n[2], ratio = n[3];
    const double perAlphaD = ratio * T / b / (b * Sy);  // alpha = alpha_D Kz / (b Sy)
    std::vector<std::vector<double>> trials;
    for (int k = 0; k < 11; ++k) {
      std::vector<double> v = n;
      for (int m = 0; m < kConstants; ++m)
        v.push_back(perAlphaD * std::pow(10.0, 0.5 * k - 1.5 + m));
      if (kWellbore) v.insert(v.end(), {1.0, kPi * rw * rw});
      trials.push_back(v);
    }
    std::vector<double> best = bestTrial(modelEntry, test, few, trials);
    if (kWellbore) {
      trials.clear();
      for (double skin : {0.01, 1.0, 10.0})
        for (double casing : {0.1, 1.0, 10.0}) {
          std::vector<double> v = best;
          v[4 + kConstants] = skin;
          v[5 + kConstants] = casing * kPi * rw * rw;
          trials.push_back(v);
        }
      best = bestTrial(modelEntry, test, all, trials);
    }
    starts.push_back(best);
  }
}

ModelSpec moenchSpec(int constants, bool wellbore, DrawdownFunction drawdown, StartFunction start) {
  using Q = Quantity;
  static const char* const names[] = {"alpha1", "alpha2", "alpha3"};
  ModelSpec modelEntry{Model::moench,
                       "moench",
                       {{"T", Q::transmissivity, 1e-9, 10.0},
                        {"S", Q::dimensionless, 1e-9, 0.5},
                        {"Sy", Q::dimensionless, 1e-5, 0.7},
                        {"Kz/Kr", Q::dimensionless, 1e-5, 1e3}},
                       {},
                       drawdown,
                       start,
                       false,
                       true,
                       constants,
                       wellbore};
  // alpha1 at the top is Neuman's model; a further constant there, the model with one fewer.
  for (int k = 0; k < constants; ++k)
    modelEntry.parameters.push_back(
        {names[k], Q::rate, 1e-10, 10.0,
         k == 0 ? "the drainage is quick, Neuman's model is enough"
                : "this part of the drainage is quick, fewer constants are enough"});
  if (wellbore) {
    modelEntry.parameters.push_back({"skin", Q::dimensionless, 1e-3, 1e3});
    modelEntry.parameters.push_back({"storage", Q::area, 1e-7, 1e2});
  }
  const int p = static_cast<int>(modelEntry.parameters.size());
  auto powers = [p](std::initializer_list<double> first) {
    std::vector<double> v(first);
    v.resize(p, 0.0);
    return v;
  };
  modelEntry.derived = {{"Kr", Q::conductivity, powers({1, 0, 0, 0}), -1},
                        {"Kz", Q::conductivity, powers({1, 0, 0, 1}), -1},
                        {"Ss", Q::specificStorage, powers({0, 1, 0, 0}), -1},
                        {"sigma", Q::dimensionless, powers({0, 1, -1, 0}), 0}};
  return modelEntry;
}

// The ranges the fit keeps the parameters in (SI): T from 1e-9 to 10 m2/s spans every aquifer
// tested by pumping; S up to 0.5 and Sy up to 0.7 stay below any porosity.
const std::vector<ModelSpec>& models() {
  using Q = Quantity;
  const std::vector<ParameterSpec> confined = {{"T", Q::transmissivity, 1e-9, 10.0},
                                               {"S", Q::dimensionless, 1e-9, 0.5}};
  const std::vector<DerivedSpec> confinedDerived = {{"Kr", Q::conductivity, {1, 0}, -1},
                                                    {"Ss", Q::specificStorage, {0, 1}, -1}};
  static const std::vector<ModelSpec> table = {
      {Model::theis, "theis", confined, confinedDerived, theisDrawdown, theisStart, false, false},
      {Model::cooperJacob, "cooper-jacob", confined, confinedDerived, cooperJacobDrawdown,
       cooperJacobStart, true, false},
      {Model::neuman,
       "neuman",
       {{"T", Q::transmissivity, 1e-9, 10.0},
        {"S", Q::dimensionless, 1e-9, 0.5},
        {"Sy", Q::dimensionless, 1e-5, 0.7},
        {"Kz/Kr", Q::dimensionless, 1e-5, 1e3}},
       {{"Kr", Q::conductivity, {1, 0, 0, 0}, -1},
        {"Kz", Q::conductivity, {1, 0, 0, 1}, -1},
        {"Ss", Q::specificStorage, {0, 1, 0, 0}, -1},
        {"sigma", Q::dimensionless, {0, 1, -1, 0}, 0}},
       neumanDrawdown,
       neumanStart,
       false,
       true},
      moenchSpec(1, false, moenchDrawdown<1, false>, moenchStart<1, false>),
      moenchSpec(2, false, moenchDrawdown<2, false>, moenchStart<2, false>),
      moenchSpec(3, false, moenchDrawdown<3, false>, moenchStart<3, false>),
      moenchSpec(1, true, moenchDrawdown<1, true>, moenchStart<1, true>),
      moenchSpec(2, true, moenchDrawdown<2, true>, moenchStart<2, true>),
      moenchSpec(3, true, moenchDrawdown<3, true>, moenchStart<3, true>),
  };
  return table;
}

}  // namespace

double unitFactor(Quantity quantity, OutputUnits units) {
  const double foot = units == OutputUnits::ft ? kFoot : 1.0;
  switch (quantity) {
    case Quantity::transmissivity:
      return kSecondsPerDay / (foot * foot);
    case Quantity::conductivity:
      return kSecondsPerDay / foot;
    case Quantity::specificStorage:
      return foot;
    case Quantity::dimensionless:
      return 1.0;
    case Quantity::rate:
      return kSecondsPerDay;
    case Quantity::area:
      return 1.0 / (foot * foot);
  }
  return 1.0;
}

const char* unitName(Quantity quantity, OutputUnits units) {
  const bool ft = units == OutputUnits::ft;
  switch (quantity) {
    case Quantity::transmissivity:
      return ft ? "ft2/d" : "m2/d";
    case Quantity::conductivity:
      return ft ? "ft/d" : "m/d";
    case Quantity::specificStorage:
      return ft ? "1/ft" : "1/m";
    case Quantity::dimensionless:
      return "";
    case Quantity::rate:
      return "1/d";
    case Quantity::area:
      return ft ? "ft2" : "m2";
  }
  return "";
}

const ModelSpec* findModel(Model model, int drainageConstants, bool wellbore) {
  for (const ModelSpec& modelEntry : models())
    if (modelEntry.model == model &&
        (model != Model::moench ||
         (modelEntry.drainageConstants == drainageConstants && modelEntry.wellbore == wellbore)))
      return &modelEntry;
  return nullptr;
}

int unprovedTimes(const Test& test, int well, const ModelSpec& model, const double* v,
                  std::vector<double> times, double& latest) {
  if (!model.hasBeta || times.empty()) return 0;
  const double T = v[0], S = v[1], Sy = v[2], ratio = v[3];
  const double r = test.wells[well].radius, b = test.thickness;
  const typecurves::MoenchCase c =
      model.model == Model::neuman
          ? typecurves::MoenchCase{neumanCase(test, well, ratio * (r / b) * (r / b), S / Sy), {}}
          : moenchCase(test, well, v, model.drainageConstants, model.wellbore);
  std::sort(times.begin(), times.end());
  int count = 0;
  for (double t : times) {
    if (curveProvedAt(c, T * t / (S * r * r))) break;
    ++count;
    latest = t;
  }
  return count;
}

bool testHasPumpedWell(const Test& test) {
  return hasPumpedWell(test);
}

int drainageConstantsOf(const FitOptions& options) {
  int count = options.drainageConstants;
  for (const FixedParameter& fix : options.fixed) {
    if (fix.name == "alpha2") count = std::max(count, 2);
    if (fix.name == "alpha3") count = std::max(count, 3);
  }
  return count;
}

void forgetCurves() {
  cache.clear();
  cacheNext = 0;
}

typecurves::NeumanCase neumanCase(const Test& test, int well, double beta, double sigma) {
  const Well& w = test.wells[well];
  typecurves::NeumanCase c;
  c.beta = beta;
  c.sigma = sigma;
  typecurves::WellGeometry& g = c.geometry;
  if (test.fullPenetration && w.observation == ObservationKind::wholeThickness) return c;
  // A piezometer or a short screen needs the partial-penetration form even when the pumped
  // well is screened over the whole thickness.
  g.fullPenetration = false;
  g.pumpTop = test.fullPenetration ? 0.0 : test.pumpTop;
  g.pumpBottom = test.fullPenetration ? 1.0 : test.pumpBottom;
  switch (w.observation) {
    case ObservationKind::wholeThickness:
      g.observation = typecurves::Observation::wholeThickness;
      break;
    case ObservationKind::screen:
      g.observation = typecurves::Observation::screen;
      break;
    case ObservationKind::piezometer:
      g.observation = typecurves::Observation::piezometer;
      break;
  }
  g.obsTop = w.z1;
  g.obsBottom = w.z2;
  return c;
}

bool straightLine(const Test& test, const PointSets& points, double& T, double& S) {
  double n = 0, sx = 0, sy = 0, sxx = 0, sxy = 0;
  for (size_t w = 0; w < points.size(); ++w) {
    const Well& well = test.wells[w];
    for (int i : points[w]) {
      double x = std::log(well.points[i].time / (well.radius * well.radius));
      double y = well.points[i].drawdown;
      n += 1, sx += x, sy += y, sxx += x * x, sxy += x * y;
    }
  }
  const double det = n * sxx - sx * sx;
  if (n < 2 || !(det > 1e-12 * n * sxx)) return false;
  const double slope = (n * sxy - sx * sy) / det, intercept = (sy - slope * sx) / n;
  if (!(slope > 0.0)) return false;
  // s = slope (ln(t/r^2) + ln(2.25 T / S)).
  T = test.rate / (4.0 * kPi * slope);
  S = 2.25 * T * std::exp(-intercept / slope);
  return std::isfinite(T) && std::isfinite(S) && S > 0.0;
}

std::vector<int> latePoints(const Test& test, int well, const std::vector<int>& points) {
  const Well& w = test.wells[well];
  if (points.size() <= 3) return points;
  double lo = HUGE_VAL, hi = -HUGE_VAL;
  for (int i : points) {
    lo = std::min(lo, std::log(w.points[i].time));
    hi = std::max(hi, std::log(w.points[i].time));
  }
  std::vector<int> late;
  for (int i : points)
    if (std::log(w.points[i].time) >= 0.5 * (lo + hi)) late.push_back(i);
  if (late.size() >= 3) return late;
  // Too few in the later half: the last three in time.
  std::vector<int> sorted = points;
  std::sort(sorted.begin(), sorted.end(),
            [&](int a, int b) { return w.points[a].time < w.points[b].time; });
  return {sorted.end() - 3, sorted.end()};
}

std::vector<int> thinInLogTime(const Well& well, const std::vector<int>& points, int count) {
  if (static_cast<int>(points.size()) <= count) return points;
  std::vector<int> sorted = points;
  std::sort(sorted.begin(), sorted.end(),
            [&](int a, int b) { return well.points[a].time < well.points[b].time; });
  const double lo = std::log(well.points[sorted.front()].time);
  const double hi = std::log(well.points[sorted.back()].time);
  std::vector<int> out;
  size_t k = 0;
  for (int j = 0; j < count; ++j) {
    const double target = lo + (hi - lo) * j / (count - 1);
    while (k + 1 < sorted.size() && std::log(well.points[sorted[k]].time) < target) ++k;
    if (out.empty() || out.back() != sorted[k]) out.push_back(sorted[k]);
  }
  return out;
}

}  // namespace pumpfit
