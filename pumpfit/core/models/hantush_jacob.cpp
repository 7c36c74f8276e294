// Hantush and Jacob (1955): the leaky confined aquifer under an aquitard that stores no water,
// s = Q/(4 pi T) W(u, r/L), u = r^2 S / (4 T t), L = sqrt(T c), W Hantush's leaky-well function.
// Parameters T, S and c, the aquitard's resistance to vertical flow (its thickness over its
// vertical conductivity). As c grows the leakage vanishes and the model becomes Theis's.
#include <algorithm>
#include <cmath>

#include "core/models/shared.h"

namespace pumpfit {
namespace {

// Hantush's function and its slope in ln a, in double, for the fit: typecurves' hantushW is
// good to a few ulp but costs some 50 us, which a search of thousands of curves cannot pay.
struct Leaky {
  double W;      // W(u, a)
  double slope;  // d W / d ln a at fixed u
};

// Gauss-Legendre's 10 nodes and weights on [-1, 1], by Newton's method on P10 once.
struct Legendre {
  double x[10], w[10];
  Legendre() {
    for (int i = 0; i < 10; ++i) {
      double z = std::cos(kPi * (i + 0.75) / 10.5), dp = 1.0;
      for (int k = 0; k < 100; ++k) {
        double p0 = 1.0, p1 = z;
        for (int n = 2; n <= 10; ++n) {
          const double p2 = ((2 * n - 1) * z * p1 - (n - 1) * p0) / n;
          p0 = p1, p1 = p2;
        }
        dp = 10 * (z * p1 - p0) / (z * z - 1);
        const double step = p1 / dp;
        z -= step;
        if (std::fabs(step) < 1e-16) break;
      }
      x[i] = z;
      w[i] = 2 / ((1 - z * z) * dp * dp);
    }
  }
};

// The integral for u at or beyond the peak of the integrand (u >= a/2, q = a^2/4 <= u^2): in
// t = ln y, W = int exp(-e^t - q e^-t) dt from ln u on, which falls from its start, and
// dW/dq = -int exp(-e^t - q e^-t) e^-t dt. Panels of width min(1, 2/y): the exponent falls by
// at most about 4 over one, which 10 Gauss points integrate to 1e-13; they stop once a panel
// can no longer move either sum.
Leaky beyondPeak(double u, double q) {
  static const Legendre g;
  double sum0 = 0.0, sum1 = 0.0;
  for (double t = std::log(u);;) {
    const double y = std::exp(t), width = std::min(1.0, 2.0 / y);
    const double start = std::exp(-y - q / y);
    if (start * width < 1e-17 * sum0 && start * width / y <= 1e-17 * sum1) break;
    double panel0 = 0.0, panel1 = 0.0;
    for (int i = 0; i < 10; ++i) {
      const double yi = std::exp(t + 0.5 * width * (1 + g.x[i]));
      const double f = g.w[i] * std::exp(-yi - q / yi);
      panel0 += f, panel1 += f / yi;
    }
    sum0 += 0.5 * width * panel0, sum1 += 0.5 * width * panel1;
    t += width;
    if (start == 0.0) break;
  }
  return {sum0, -2.0 * q * sum1};
}

// W(u, a) and its slope in ln a. Before the peak (u < a/2) by the reflection
// W(u, a) = 2 K0(a) - W(a^2/(4u), a), which takes the integral beyond it again and leaves no
// cancellation (W(u, a) >= K0(a) there); k0, k1: K0(a) and K1(a).
Leaky leakyW(double u, double a, double k0, double k1) {
  const double q = 0.25 * a * a;
  if (u >= 0.5 * a) return beyondPeak(u, q);
  const double v = q / u;
  const Leaky right = beyondPeak(v, q);
  // d/d ln a of W(v(a), a) with v = a^2/(4u): 2 v dW/dv + its slope at fixed v.
  return {2 * k0 - right.W, -2 * a * k1 + 2 * std::exp(-v - u) - right.slope};
}

void hantushJacobDrawdown(const Test& test, int well, const double* v,
                          const std::vector<double>& times, std::vector<double>& s,
                          std::vector<double>* jacobian, const std::vector<bool>& /*all cheap*/,
                          bool) {
  const double T = v[0], S = v[1], c = v[2], r = test.wells[well].radius;
  const double A = test.rate / (4.0 * kPi * T), a = r / std::sqrt(T * c);
  // K0 and K1 of the reflection, once for the well's r/L.
  const double k0 = typecurves::besselK0(a), k1 = std::cyl_bessel_k(1.0, a);
  s.resize(times.size());
  if (jacobian) jacobian->resize(times.size() * 3);
  for (size_t i = 0; i < times.size(); ++i) {
    const double u = r * r * S / (4.0 * T * times[i]);
    const Leaky w = leakyW(u, a, k0, k1);
    s[i] = A * w.W;
    if (!jacobian) continue;
    // dW/d ln u = -exp(-u - a^2/(4u)); u goes as S/T, a as (T c)^-1/2.
    const double e = A * std::exp(-u - a * a / (4.0 * u)), g = A * w.slope;
    double* row = &(*jacobian)[3 * i];
    row[0] = -s[i] + e - 0.5 * g;
    row[1] = -e;
    row[2] = -0.5 * g;
  }
}

// The ratio x = r/L at which the steady drawdown Q/(2 pi T) K0(x) is the given k0 = K0(x):
// bisection in ln x, K0 falling; the ends of the range where k0 lies beyond them.
double ratioOfSteadyDrawdown(double k0) {
  double lo = std::log(1e-8), hi = std::log(30.0);
  for (int k = 0; k < 60; ++k) {
    const double mid = 0.5 * (lo + hi);
    (typecurves::besselK0(std::exp(mid)) > k0 ? lo : hi) = mid;
  }
  return std::exp(0.5 * (lo + hi));
}

// c of each well from the drawdown where its record levels off (the largest one taken as the
// steady Q/(2 pi T) K0(r/L), which it approaches from below), combined as a geometric mean.
double levelledResistance(const Test& test, const PointSets& points, double T) {
  double sum = 0.0;
  int wells = 0;
  for (size_t w = 0; w < points.size(); ++w) {
    double largest = 0.0;
    for (int i : points[w]) largest = std::max(largest, test.wells[w].points[i].drawdown);
    if (!(largest > 0.0)) continue;
    const double x = ratioOfSteadyDrawdown(2.0 * kPi * T * largest / test.rate);
    const double L = test.wells[w].radius / x;
    sum += std::log(L * L / T);
    ++wells;
  }
  return wells > 0 ? std::exp(sum / wells) : 1e9;
}

// Theis's start on the early half of each record (before the leakage shows), then c from the
// levelling off; a coarse grid around both, on a few pairs of each of a few wells.
void hantushJacobStart(const Test& test, const PointSets& points,
                       std::vector<std::vector<double>>& starts) {
  PointSets early(points.size());
  for (size_t w = 0; w < points.size(); ++w) {
    const Well& well = test.wells[w];
    std::vector<int> sorted = points[w];
    std::sort(sorted.begin(), sorted.end(),
              [&](int a, int b) { return well.points[a].time < well.points[b].time; });
    early[w].assign(sorted.begin(), sorted.begin() + static_cast<long>((sorted.size() + 1) / 2));
  }
  double T, S;
  lineStart(test, early, T, S);
  const PointSets trialPoints = thinned(test, startWells(test, points), 12);
  double best = HUGE_VAL;
  const double c0 = levelledResistance(test, points, T);
  starts = {{T, std::clamp(S, 1e-8, 0.4), std::clamp(c0, 1e4, 1e12)}};
  for (double fT : {0.5, 1.0, 2.0}) {
    const double c = levelledResistance(test, points, T * fT);
    for (int k = -2; k <= 2; ++k)
      for (double fc : {0.3, 1.0, 3.0}) {
        std::vector<double> trial = {T * fT, std::clamp(S * std::pow(10.0, 0.5 * k), 1e-8, 0.4),
                                     std::clamp(c * fc, 1e4, 1e12)};
        double cost = startCost(hantushJacobDrawdown, test, trialPoints, trial);
        if (cost < best) best = cost, starts[0] = trial;
      }
  }
}

// T and S in Theis's ranges; c from 1e3 s (a few minutes: an aquitard that hardly separates)
// to 1e13 s (some 3e5 years: the leakage of a test no longer shows, which is Theis's model).
const bool registered = registerModel({
    .word = "hantush-jacob",
    .title = "Hantush-Jacob (leaky)",
    .listed = 50,
    .parameters = {{"T", Dimension::transmissivity, 1e-9, 10.0},
                   {"S", Dimension::dimensionless, 1e-9, 0.5},
                   {"c", Dimension::time, 1e3, 1e13,
                    "the aquitard leaks too little to show, Theis's model is enough"}},
    .derived = {{"Kr", Dimension::conductivity, {1, 0, 0}, -1},
                {"Ss", Dimension::specificStorage, {0, 1, 0}, -1}},
    .drawdown = hantushJacobDrawdown,
    .start = hantushJacobStart,
    .resistanceParameter = 2,
});

}  // namespace
}  // namespace pumpfit
