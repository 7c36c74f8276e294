// Moench (1995, 1997; Moench, Garabedian and LeBlanc 2001): Neuman's aquifer whose water table
// drains gradually, through 1 to 3 constants alpha_k (1/s), s = Q/(4 pi T) sD(ts, beta, sigma,
// alpha_D), alpha_D,k = alpha_k b Sy / Kz. Parameters T, S, Sy, Kz/Kr, alpha1 [, alpha2,
// alpha3]; when a well is the pumped well itself, also its skin Sw and its well-bore storage C
// (m2: the volume the casing gives per metre of drawdown, pi rc^2), which then also delay the
// other wells. The curve is de Hoog's inversion of the Laplace-domain solution (typecurves'
// moenchCurve), made on Neuman's grid in log time over the range a well's data need and read
// back by interpolation (fast_curve.h): the transforms cost the same whatever the number of
// times, but the continued fraction of every time does not, and a long record has many.

#include "moench.h"

#include <algorithm>
#include <cmath>

#include "core/fast_curve.h"
#include "core/models/shared.h"
#include "core/thread_pool.h"

namespace pumpfit {
namespace {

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

// One curve of an evaluation: a case and its grid over the range of ts the data need.
struct Curve {
  typecurves::MoenchCase c;
  CurveGrid grid;
};

// The curves of one evaluation: the case itself (whose grid also gives d/d ln ts) and each
// other input that needs a derivative a step up (and with precise, down). index[i][side] is
// where input i's curves stand.
std::vector<Curve> moenchCurves(const typecurves::MoenchCase& base, const bool* need, int inputs,
                                int constants, bool precise, int (*index)[2]) {
  const double h = precise ? kCentralStep : kForwardStep;
  std::vector<Curve> curves = {{base, {}}};
  for (int i = 1; i < inputs; ++i) {
    if (!need[i]) continue;
    for (int side = 0; side < (precise ? 2 : 1); ++side) {
      Curve c{base, {}};
      const double factor = std::exp(side == 0 ? h : -h);
      if (i == 1) c.c.aquifer.sigma *= factor;
      if (i == 2) c.c.aquifer.beta *= factor;
      if (i >= 3 && i < 3 + constants) c.c.options.alpha[i - 3] *= factor;
      if (i == 3 + constants) c.c.options.wellStorage *= factor;
      if (i == 4 + constants) c.c.options.skin *= factor;
      index[i][side] = static_cast<int>(curves.size());
      curves.push_back(c);
    }
  }
  return curves;
}

// The Jacobian (n x p, row-major) at the times of the stencils: d sD / d ln ts from the slope
// of the curve's grid, d sD / d ln input by differences of the grids (which share one range, so
// the stencil of a time reads them all), then through the sensitivity of the inputs to the
// parameters. sD and slope are the curve's value and slope at each time.
void moenchJacobian(const std::vector<Curve>& curves, const std::vector<CurveStencil>& stencils,
                    const std::vector<double>& sD, const std::vector<double>& slope,
                    const bool* need, const int (*index)[2], const Sensitivity& d, int inputs,
                    int p, double a, bool precise, std::vector<double>& jacobian) {
  const double h = precise ? kCentralStep : kForwardStep;
  const size_t n = stencils.size();
  jacobian.assign(n * p, 0.0);
  for (size_t k = 0; k < n; ++k) {
    double dIn[kMoenchMaxInputs] = {};  // d sD / d ln input
    dIn[0] = sD[k] * slope[k];
    const CurveStencil& stencil = stencils[k];
    for (int i = 1; i < inputs; ++i) {
      if (!need[i]) continue;
      const double up = curveValue(curves[index[i][0]].grid, stencil);
      const double down = precise ? curveValue(curves[index[i][1]].grid, stencil) : sD[k];
      dIn[i] = (up - down) / (precise ? 2.0 * h : h);
    }
    double* row = jacobian.data() + p * k;
    for (int j = 0; j < p; ++j) {
      double sum = j == 0 ? -sD[k] : 0.0;  // through a = Q/(4 pi T)
      for (int i = 0; i < inputs; ++i) sum += d[i][j] * dIn[i];
      row[j] = a * sum;
    }
  }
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
  int index[kMoenchMaxInputs][2] = {};
  std::vector<Curve> curves = moenchCurves(base, need, inputs, constants, precise, index);
  std::vector<double> ts(n);
  for (size_t k = 0; k < n; ++k) ts[k] = times[k] * tsPerTime;
  const auto range = std::minmax_element(ts.begin(), ts.end());
  const double tsMin = *range.first, tsMax = *range.second;
  // Side by side, as they are independent.
  sideBySide(static_cast<int>(curves.size()),
             [&](int k) { buildMoenchCurve(curves[k].c, tsMin, tsMax, curves[k].grid); });
  // (curveValue keeps the drawdown at least the smallest double: a fit takes its logarithm.)
  std::vector<double> sD(n), slope(n);
  std::vector<CurveStencil> stencils(n);
  for (size_t k = 0; k < n; ++k) {
    stencils[k] = curveStencil(curves[0].grid, ts[k]);
    sD[k] = curveValue(curves[0].grid, stencils[k], jacobian ? &slope[k] : nullptr);
    s[k] = a * sD[k];
  }
  if (jacobian)
    moenchJacobian(curves, stencils, sD, slope, need, index, d, inputs, p, a, precise, *jacobian);
}

template <int kConstants, bool kWellbore>
void moenchDrawdown(const Test& test, int well, const double* v, const std::vector<double>& times,
                    std::vector<double>& s, std::vector<double>* jacobian,
                    const std::vector<bool>& wanted, bool precise) {
  moenchDrawdownOf(kConstants, kWellbore, test, well, v, times, s, jacobian, wanted, precise);
}

// The best of some trial values by the cost on a few pairs, the trials side by side.
std::vector<double> bestTrial(DrawdownFunction drawdown, const Test& test, const PointSets& few,
                              const std::vector<std::vector<double>>& trials) {
  std::vector<double> cost(trials.size());
  sideBySide(static_cast<int>(trials.size()),
             [&](int k) { cost[k] = startCost(drawdown, test, few, trials[k]); });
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
  const DrawdownFunction drawdown = moenchDrawdown<kConstants, kWellbore>;
  const PointSets few = startWells(test, thinned(test, others ? aquifer : points, 20));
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
    std::vector<double> best = bestTrial(drawdown, test, few, trials);
    if (kWellbore) {
      trials.clear();
      for (double skin : {0.01, 1.0, 10.0})
        for (double casing : {0.1, 1.0, 10.0}) {
          std::vector<double> v = best;
          v[4 + kConstants] = skin;
          v[5 + kConstants] = casing * kPi * rw * rw;
          trials.push_back(v);
        }
      best = bestTrial(drawdown, test, all, trials);
    }
    starts.push_back(best);
  }
}

// The record with that many constants, with skin and storage or not. The ranges the fit keeps
// the parameters in (SI) are Neuman's; the drainage constants span 1e-10 to 10 1/s, a day-long
// test's time scale and far beyond on both sides.
Model moenchModel(int constants, bool wellbore, DrawdownFunction drawdown, StartFunction start) {
  using D = Dimension;
  static const char* const names[] = {"alpha1", "alpha2", "alpha3"};
  Model record{.word = "moench",
               .title = "Moench (gradual drainage)",
               .listed = 40,
               .parameters = {{"T", D::transmissivity, 1e-9, 10.0},
                              {"S", D::dimensionless, 1e-9, 0.5},
                              {"Sy", D::dimensionless, 1e-5, 0.7},
                              {"Kz/Kr", D::dimensionless, 1e-5, 1e3}},
               .drawdown = drawdown,
               .start = start,
               .betaParameter = 3,
               .drainageConstants = constants,
               .wellbore = wellbore};
  // alpha1 at the top is Neuman's model; a further constant there, the model with one fewer.
  for (int k = 0; k < constants; ++k)
    record.parameters.push_back(
        {names[k], D::perTime, 1e-10, 10.0,
         k == 0 ? "the drainage is quick, Neuman's model is enough"
                : "this part of the drainage is quick, fewer constants are enough"});
  if (wellbore) {
    record.parameters.push_back({"skin", D::dimensionless, 1e-3, 1e3});
    record.parameters.push_back({"storage", D::area, 1e-7, 1e2});
  }
  const int p = static_cast<int>(record.parameters.size());
  auto powers = [p](std::initializer_list<double> first) {
    std::vector<double> v(first);
    v.resize(p, 0.0);
    return v;
  };
  record.derived = {{"Kr", D::conductivity, powers({1, 0, 0, 0}), -1},
                    {"Kz", D::conductivity, powers({1, 0, 0, 1}), -1},
                    {"Ss", D::specificStorage, powers({0, 1, 0, 0}), -1},
                    {"sigma", D::dimensionless, powers({0, 1, -1, 0}), 0}};
  return record;
}

// The pairs in use that lie where the curve is not proved exact, named per well.
template <int kConstants, bool kWellbore>
void checkMoenchCurve(const Test& test, const std::vector<double>& v, FitResult& result) {
  warnUnprovedCurve(test, v, result, [&](int well) {
    return moenchCase(test, well, v.data(), kConstants, kWellbore);
  });
}

template <int kConstants, bool kWellbore>
bool registerMoench() {
  Model record = moenchModel(kConstants, kWellbore, moenchDrawdown<kConstants, kWellbore>,
                             moenchStart<kConstants, kWellbore>);
  record.check = checkMoenchCurve<kConstants, kWellbore>;
  return registerModel(record);
}

const bool registered[] = {registerMoench<1, false>(), registerMoench<2, false>(),
                           registerMoench<3, false>(), registerMoench<1, true>(),
                           registerMoench<2, true>(),  registerMoench<3, true>()};

}  // namespace
}  // namespace pumpfit
