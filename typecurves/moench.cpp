#include "moench.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <numeric>
#include <vector>

#include "layout.h"

namespace typecurves {
namespace {

using Complex = std::complex<double>;

constexpr double kPi = 3.14159265358979323846;

using LongComplex = std::complex<long double>;

constexpr long double kPiLong = 3.141592653589793238462643383279502884L;
constexpr long double kEulerGammaLong = 0.577215664901532860606512090082402431L;

// 1/z without the library's checks for infinities (the arguments here are finite).
Complex inverse(Complex z) {
  return std::conj(z) * (1.0 / std::norm(z));
}

LongComplex inverse(LongComplex z) {
  return std::conj(z) * (1.0L / std::norm(z));
}

LongComplex widen(Complex z) {
  return {static_cast<long double>(z.real()), static_cast<long double>(z.imag())};
}

Complex toDouble(LongComplex z) {
  return {static_cast<double>(z.real()), static_cast<double>(z.imag())};
}

bool finiteNonNegative(double v) {
  return std::isfinite(v) && v >= 0.0;
}

}  // namespace

bool validateMoench(const MoenchOptions& o, std::string& error) {
  char text[200];
  if (o.drainageCount < 0 || o.drainageCount > kMaxDrainageConstants) {
    std::snprintf(text, sizeof text, "give 1 to 3 drainage constants (got %d)", o.drainageCount);
    error = text;
    return false;
  }
  for (int k = 0; k < o.drainageCount; ++k) {
    if (!(std::isfinite(o.alpha[k]) && o.alpha[k] > 0.0)) {
      std::snprintf(text, sizeof text,
                    "a drainage constant must be greater than 0 (got %g for alpha%d)", o.alpha[k],
                    k + 1);
      error = text;
      return false;
    }
  }
  if (!finiteNonNegative(o.wellRadius) || o.wellRadius > 1.0 ||
      (o.wellRadius == 1.0 && !o.inPumpedWell)) {
    std::snprintf(text, sizeof text,
                  "the well radius must lie below the distance of the observation point "
                  "(got rw/r=%g)",
                  o.wellRadius);
    error = text;
    return false;
  }
  if (!finiteNonNegative(o.wellStorage) || !finiteNonNegative(o.skin) ||
      !finiteNonNegative(o.observationLag)) {
    std::snprintf(text, sizeof text,
                  "well-bore storage, skin and time lag must be 0 or more (got %g, %g, %g)",
                  o.wellStorage, o.skin, o.observationLag);
    error = text;
    return false;
  }
  if (o.wellRadius == 0.0 && !o.inPumpedWell && (o.wellStorage > 0.0 || o.skin > 0.0)) {
    error = "well-bore storage and skin need a pumped well of finite radius";
    return false;
  }
  return true;
}

// ---------------------------------------------------------------------------------------------
// K0 and K1 of complex argument, times exp(z).

void scaledBesselK01(Complex z, Complex& k0, Complex& k1) {
  // The sums run in long double, as for real argument in neuman.cpp: the ascending series
  // cancels near |z| = 2 and the fraction's factors round.
  const LongComplex v = widen(z);
  const double size = std::abs(z);
  if (size <= 2.0) {
    // Ascending series, Abramowitz & Stegun 9.6.13 and 9.6.11 with 9.6.10.
    const LongComplex q = 0.25L * v * v, logHalf = std::log(0.5L * v);
    LongComplex term0 = 1.0L, term1 = 1.0L;  // (z^2/4)^k / (k!)^2 and / (k! (k+1)!)
    LongComplex i0 = 1.0L, i1sum = 1.0L, rest0 = 0.0L;
    long double harmonic = 0.0L;                         // H_k
    LongComplex rest1 = -2.0L * kEulerGammaLong + 1.0L;  // psi(1) + psi(2) times the k = 0 term
    for (int k = 1; k < 60; ++k) {
      term0 *= q / (static_cast<long double>(k) * k);
      term1 *= q / (static_cast<long double>(k) * (k + 1));
      harmonic += 1.0L / k;
      i0 += term0;
      i1sum += term1;
      rest0 += term0 * harmonic;
      rest1 += term1 * (-2.0L * kEulerGammaLong + 2.0L * harmonic + 1.0L / (k + 1));
      if (std::norm(term0) < 1e-42L * std::norm(i0)) break;
    }
    const LongComplex i1 = 0.5L * v * i1sum;
    const LongComplex scale = std::exp(v);
    k0 = toDouble((-(logHalf + kEulerGammaLong) * i0 + rest0) * scale);
    k1 = toDouble((inverse(v) + logHalf * i1 - 0.25L * v * rest1) * scale);
    return;
  }
  const LongComplex front = std::sqrt(kPiLong * inverse(2.0L * v));
  if (size >= 30.0) {
    // Hankel's asymptotic series, Abramowitz & Stegun 9.7.2, mu = 0 and 4. The terms are below
    // 1/240 of the sums, so they are made in double and only added in long double.
    const Complex step = inverse(8.0 * z);
    Complex t0 = 1.0, t1 = 1.0;
    LongComplex s0 = 1.0L, s1 = 1.0L;
    for (int k = 1; k < 40; ++k) {
      const double odd = (2.0 * k - 1.0) * (2.0 * k - 1.0);
      t0 *= step * (-odd / k);
      t1 *= step * ((4.0 - odd) / k);
      s0 += widen(t0);
      s1 += widen(t1);
      if (std::norm(t0) < 1e-38 && std::norm(t1) < 1e-38) break;
    }
    k0 = toDouble(front * s0);
    k1 = toDouble(front * s1);
    return;
  }
  // Steed's continued fraction CF2 (Temme 1975), as for real argument in neuman.cpp: the
  // recurrences in double, the two sums and what is made of them in long double, where the
  // rounding that costs 10 to 20 ulp in double happens.
  Complex b = 2.0 * (1.0 + z), d = inverse(b), delh = d;
  Complex q1 = 0.0, q2 = 1.0, q = 0.25, c = 0.25;
  LongComplex h = widen(d), s = 1.0L + widen(q * delh);
  double a = -0.25;
  for (int i = 1; i < 2000; ++i) {
    a -= 2 * i;
    c = -a * c / (i + 1.0);
    const Complex qnew = (q1 - b * q2) * (1.0 / a);
    q1 = q2;
    q2 = qnew;
    q += c * qnew;
    b += 2.0;
    d = inverse(b + a * d);
    delh = (b * d - 1.0) * delh;
    h += widen(delh);
    const Complex dels = q * delh;
    s += widen(dels);
    if (std::norm(dels) < 1e-36 * std::norm(toDouble(s))) break;
  }
  const LongComplex scaled0 = front * inverse(s);
  k0 = toDouble(scaled0);
  k1 = toDouble(scaled0 * (0.5L + v - 0.25L * h) * inverse(v));
}

// ---------------------------------------------------------------------------------------------
// Roots of eps tan(eps) = x: eps = n pi + theta, theta = atan(x / (n pi + theta)), by Newton
// from the root's position for x -> 0 or x -> infinity.

namespace {

// theta of theta = atan(x / (base + theta)), base = n pi (or, for the smooth tail of a series,
// u pi with u not whole), by Newton from t.
Complex solveTheta(double base, Complex x, Complex t) {
  for (int it = 0; it < 100; ++it) {
    const Complex e = base + t;
    const Complex f = t - std::atan(x / e);
    const Complex fp = 1.0 + x / (e * e + x * x);
    const Complex step = f / fp;
    t -= step;
    if (std::norm(step) <= 1e-30 * std::norm(base + t)) break;
  }
  return t;
}

}  // namespace

Complex drainageRoot(int n, Complex x) {
  const double base = n * kPi;
  Complex t;
  if (n == 0) {
    const Complex r = std::sqrt(x);
    t = 0.5 * kPi * r / (r + 0.5 * kPi);
  } else {
    t = std::atan(x / base);
  }
  return base + solveTheta(base, x, t);
}

// ---------------------------------------------------------------------------------------------
// The transform. With x = p/(sigma beta) for drainage at once and
// x = p/(sigma beta) * (1/m) sum_k alpha_k / (p/(sigma beta) + alpha_k) for gradual drainage
// (the water table's flux Sy p s, in the transform, weighted by the drainage kernel), the
// vertical modes are cos(eps_n z) with eps_n tan eps_n = x, and the drawdown is
//   s(p) = Qa(p) * sum_n 2 P_n O_n R_n / N_n          (+ skin, in the pumped well)
// P_n and O_n the means of cos(eps_n z) over pumped screen and observation, N_n their norm,
// R_n = K0(q_n rho) / (q_n rw K1(q_n rw)) with q_n = sqrt(p + beta eps_n^2), rho = 1 the
// observation and rw the well radius (R_n = K0(q_n) for a line sink), Qa the part of the rate
// that the aquifer gives: 1/p, less what the casing gives, Qa = (1/p) / (1 + c p F), F the
// drawdown in the well per unit Qa and c = W_D rw^2 / 2.

namespace {

Complex sinc(Complex u) {
  return std::abs(u) < 1e-5 ? 1.0 - u * u / 6.0 : std::sin(u) / u;
}

Complex meanCos(Complex e, double lo, double hi) {
  return std::cos(0.5 * e * (hi + lo)) * sinc(0.5 * e * (hi - lo));
}

Complex drainageX(const MoenchCase& c, Complex p) {
  const Complex neuman = p / (c.aquifer.sigma * c.aquifer.beta);
  const MoenchOptions& o = c.options;
  if (o.drainageCount == 0) return neuman;
  Complex kernel = 0.0;
  for (int k = 0; k < o.drainageCount; ++k) kernel += o.alpha[k] / (neuman + o.alpha[k]);
  return neuman * kernel / static_cast<double>(o.drainageCount);
}

struct Mode {
  Complex e;         // eps_n
  Complex pumped;    // P_n
  Complex observed;  // O_n
  Complex norm;      // N_n
};

// The mode of root e; withObserved false leaves O_n out (0), for the well face, where only P_n
// counts.
Mode modeOf(const Layout& l, Complex e, bool withObserved = true) {
  Mode m;
  m.e = e;
  m.norm = 0.5 + std::sin(2.0 * m.e) / (4.0 * m.e);
  m.pumped = meanCos(m.e, l.screenLow, l.screenHigh);
  if (!withObserved)
    m.observed = 0.0;
  else if (l.observation == Observation::piezometer)
    m.observed = std::cos(m.e * l.obsLow);
  else
    m.observed = meanCos(m.e, l.obsLow, l.obsHigh);
  return m;
}

Mode modeOf(const Layout& l, int n, Complex x, bool withObserved = true) {
  return modeOf(l, drainageRoot(n, x), withObserved);
}

// K0(q rho) / (q rw K1(q rw)), or K0(q) for a line sink (rw = 0), rho >= rw.
Complex radialFactor(Complex q, double rho, double rw) {
  Complex k0, k1;
  scaledBesselK01(q * rho, k0, k1);
  if (rw == 0.0) return k0 * std::exp(-q * rho);
  // At the well face (rho = rw) both factors are of one argument: computed once.
  Complex w0 = k0, w1 = k1;
  if (rho != rw) scaledBesselK01(q * rw, w0, w1);
  return k0 / (q * rw * w1) * std::exp(-q * (rho - rw));
}

// A screen over the whole thickness: the terms 2 sin^2(theta_n) R_n / (eps_n^2 N_n),
// N_n = 1/2 + sin(2 theta_n) / (4 eps_n), are a smooth function of n (theta from
// theta = atan(x / (u pi + theta)) for any u), falling like n^-3 while x > n pi. So 64 are
// summed and the rest is Euler and Maclaurin's integral, int_N^inf f + f(N)/2 - f'(N)/12, over
// ln u in panels by 8-point Gauss-Legendre until they no longer count. radial(q) is R_n; size,
// when given, gets the sum of the sizes of what is added (for the drawdown of the whole
// thickness at the observation radius the same smoothness holds).
struct AtanRoots {
  static constexpr bool kStopWhenNegligible = false;
  static constexpr int kDirect = 64;
  Complex root(int n, Complex x) const { return drainageRoot(n, x); }
  Complex theta(double base, Complex x, Complex t) const { return solveTheta(base, x, t); }
};

// theta of tan(theta) = x / (base + theta) by Newton on (base + theta) sin(theta) - x cos(theta),
// which, unlike the arctangent's form, has no branch cut: on the path of steepest descent x
// leaves the right half-plane, where the arctangent's cut would send Newton to a neighbouring
// root or none.
Complex newtonTheta(double base, Complex x, Complex t) {
  for (int it = 0; it < 100; ++it) {
    const Complex s = std::sin(t), co = std::cos(t), e = base + t;
    const Complex step = (e * s - x * co) / ((1.0 + x) * s + e * co);
    t -= step;
    if (std::norm(step) <= 1e-30 * std::norm(base + t)) break;
  }
  return t;
}

// The roots eps_n = n pi + theta_n followed along the path from the real axis, where the
// arctangent's form finds them: each node starts Newton from the theta of the node before.
// A root first needed away from the real axis is followed there from the path's first node
// (real x, where the arctangent's form is safe) in small steps of x. A series whose terms have
// fallen to nothing stops there: its roots beyond are not needed at that node.
struct TrackedRoots {
  static constexpr bool kStopWhenNegligible = true;
  static constexpr int kDirect = 64;
  std::vector<Complex>* thetas;
  Complex* firstX;  // x of the path's first node; NaN before it
  Complex root(int n, Complex x) const {
    std::vector<Complex>& t = *thetas;
    if (std::isnan(firstX->real())) *firstX = x;
    if (static_cast<size_t>(n) >= t.size()) {
      constexpr int kSteps = 16;
      Complex theta = drainageRoot(n, *firstX) - n * kPi;
      if (x != *firstX)
        for (int k = 1; k <= kSteps; ++k)
          theta = newtonTheta(n * kPi, *firstX + (x - *firstX) * (double(k) / kSteps), theta);
      t.push_back(theta);
    } else {
      t[n] = newtonTheta(n * kPi, x, t[n]);
    }
    return n * kPi + t[n];
  }
  Complex theta(double base, Complex x, Complex t) const { return newtonTheta(base, x, t); }
};

template <typename Radial, typename Roots = AtanRoots>
Complex smoothScreenSeries(const MoenchCase& c, Complex p, Complex x, Radial radial,
                           double* size = nullptr, Roots roots = {}) {
  const double beta = c.aquifer.beta;
  auto term = [&](double u, Complex& theta) {
    theta = roots.theta(u * kPi, x, theta);
    const Complex e = u * kPi + theta, st = std::sin(theta);
    const Complex norm = 0.5 + std::sin(2.0 * theta) / (4.0 * e);
    return 2.0 * st * st * radial(std::sqrt(p + beta * e * e), beta * e * e) / (e * e * norm);
  };
  double sizes = 0.0;
  constexpr int kDirect = Roots::kDirect;
  Complex sum = 0.0, theta = 0.0;
  for (int n = 0; n < kDirect; ++n) {
    const Complex e = roots.root(n, x);
    theta = e - n * kPi;
    const Complex value = term(n, theta);
    sum += value;
    if (size) sizes += std::abs(value);
    // The terms fall with n (each by its factor exp(-(q_n - sqrt p))): one below 1e-18 of the
    // sum leaves nothing that counts after it.
    if (Roots::kStopWhenNegligible && n > 0 && std::abs(value) < 1e-18 * std::abs(sum)) {
      if (size) *size = sizes;
      return sum;
    }
  }
  constexpr double kNode[4] = {0.1834346424956498, 0.5255324099163290, 0.7966664774136267,
                               0.9602898564975363};
  constexpr double kWeight[4] = {0.3626837833783620, 0.3137066458778873, 0.2223810344533745,
                                 0.1012285362903763};
  Complex t0 = theta, tm = theta, tp = theta;
  const double n0 = kDirect;
  const Complex f0 = term(n0, t0);
  const Complex slope = (term(n0 + 0.5, tp) - term(n0 - 0.5, tm)) / 1.0;
  Complex tail = 0.5 * f0 - slope / 12.0;
  Complex t = t0;
  // Panels of 0.5 in ln u, wider (1, then 2) where the integrand only falls away.
  for (double lo = 0.0; lo < 80.0;) {
    const double width = lo < 6.0 ? 0.5 : (lo < 12.0 ? 1.0 : 2.0), half = 0.5 * width;
    Complex panel = 0.0;
    for (int side = -1; side <= 1; side += 2)
      for (int j = 0; j < 4; ++j) {
        const double u = n0 * std::exp(lo + half * (1.0 + side * kNode[j]));
        panel += kWeight[j] * term(u, t) * u;
      }
    panel *= half;
    tail += panel;
    lo += width;
    if (std::norm(panel) < 1e-34 * std::norm(sum + tail)) break;
  }
  if (size) *size = sizes + std::abs(tail);
  return sum + tail;
}

template <typename Roots = AtanRoots>
Complex wholeScreenFace(const MoenchCase& c, Complex p, Complex x, double rw, Roots roots = {}) {
  return smoothScreenSeries(
      c, p, x, [rw](Complex q, Complex) { return radialFactor(q, rw, rw); }, nullptr, roots);
}

// The series of the drawdown in the pumped well per unit inflow, at the well face: terms fall
// only like n^-3 (the edges of a screen that does not reach the top or base), so beyond the
// terms summed the rest is added as its mean, 4 m / (L^2 eps^2 q) with m the mean of
// (sin(eps b) - sin(eps a))^2 over the phases, summed as an integral.
template <typename Roots = AtanRoots>
Complex wellFaceSeries(const Layout& l, const MoenchCase& c, Complex p, Complex x, double rw,
                       Roots roots = {}) {
  if (l.screenLow == 0.0 && l.screenHigh == 1.0) return wholeScreenFace(c, p, x, rw, roots);
  const double beta = c.aquifer.beta;
  const double length = l.screenHigh - l.screenLow;
  Complex sum = 0.0;
  const int kTerms = 4000;
  Complex lastE = 0.0;
  int negligible = 0;  // successive terms below 1e-16 of the sum (one alone can be a zero of P_n)
  for (int n = 0; n < kTerms; ++n) {
    const Mode m = modeOf(l, roots.root(n, x), false);
    const Complex q = std::sqrt(p + beta * m.e * m.e);
    const Complex term = 2.0 * m.pumped * m.pumped * radialFactor(q, rw, rw) / m.norm;
    sum += term;
    lastE = m.e;
    negligible = std::norm(term) < 1e-32 * std::norm(sum) ? negligible + 1 : 0;
    if (negligible == 8) return sum;
  }
  // Mean of (sin(e b) - sin(e a))^2 for e near n pi + theta: a screen from the water table
  // (b = 1) leaves the slowly turning (1 - cos 2 theta) / 2, a screen to the base nothing.
  const Complex theta = lastE - (kTerms - 1) * kPi;
  Complex mean = l.screenHigh == 1.0 ? 0.5 * (1.0 - std::cos(2.0 * theta)) : Complex(0.5);
  if (l.screenLow > 0.0) mean += 0.5;
  // With q rw ~ rw sqrt(p + beta pi^2 u^2) beyond u = U: int_U^inf du / (u^2 sqrt(p + b u^2))
  // = 1 / (U (sqrt(p + b U^2) + sqrt(b) U)), b = beta pi^2.
  const double u = kTerms - 0.5, root = std::sqrt(beta) * kPi;
  const Complex tail = 1.0 / (u * (std::sqrt(p + root * root * u * u) + root * u));
  return sum + 4.0 * mean / (length * length * kPi * kPi * rw) * tail;
}

}  // namespace

Complex moenchLaplace(const MoenchCase& c, Complex p) {
  const Layout l = layoutOf(c.aquifer.geometry);
  const MoenchOptions& o = c.options;
  const double beta = c.aquifer.beta;
  const Complex x = drainageX(c, p);
  const double length = l.screenHigh - l.screenLow;
  const double rw = o.inPumpedWell ? 1.0 : o.wellRadius;

  // Drawdown per unit inflow at the observation point (or in the well, with the skin).
  Complex observed;
  Complex wellFace = 0.0;  // F, needed for storage
  if (o.inPumpedWell) {
    wellFace = wellFaceSeries(l, c, p, x, 1.0) + 2.0 * o.skin / length;
    observed = wellFace;
  } else {
    Complex sum = 0.0;
    double q0 = 0.0;
    for (int n = 0; n < 200000; ++n) {
      const Mode m = modeOf(l, n, x);
      const Complex q = std::sqrt(p + beta * m.e * m.e);
      if (n == 0) q0 = q.real();
      const Complex term = 2.0 * m.pumped * m.observed * radialFactor(q, 1.0, rw) / m.norm;
      sum += term;
      // Every factor falls like exp(-Re q (1 - rw)): beyond 40 e-folds nothing is left.
      if ((q.real() - q0) * (1.0 - rw) > 40.0 && n > 2) break;
      if (l.full && n > 2 && std::norm(term) < 1e-34 * std::norm(sum)) break;
    }
    observed = sum;
    if (o.wellStorage > 0.0) wellFace = wellFaceSeries(l, c, p, x, rw) + 2.0 * o.skin / length;
  }
  Complex inflow = 1.0 / p;
  if (o.wellStorage > 0.0) {
    const double casing = 0.5 * o.wellStorage * rw * rw;
    inflow = inflow / (1.0 + casing * p * wellFace);
  }
  Complex s = inflow * observed;
  if (o.observationLag > 0.0) s /= 1.0 + o.observationLag * p;
  return s;
}

// ---------------------------------------------------------------------------------------------
// Early times. The drawdown at distance gap = 1 - rw from the well face rises like
// exp(-gap^2 / (4 ts)): at ts = 0.001 it is 1e-109, and any inversion that sums values of the
// size of the late drawdown (de Hoog's Fourier series, Stehfest's weights) loses it in rounding.
// The inversion integral f(t) = 1/(2 pi i) int exp(p t) F(p) dp is taken instead along the
// path of steepest descent of exp(p t - gap sqrt p), the parabola p = w^2, w = w0 + i y with
// w0 = gap / (2 t): there t w^2 - gap w = -gap^2 / (4 t) - t y^2 exactly, so with
// F = G exp(-gap sqrt p)
//   f(t) = exp(-gap^2 / (4 t)) (2/pi) int_0^inf exp(-t y^2) Re[G(w^2) w] dy,
// a Gaussian times a smooth factor, which the trapezoidal rule sums to rounding with a few
// dozen nodes, whatever the size of f.

namespace {

// G = F exp(gap sqrt p) and the sum of the sizes of the terms of its series (scaled alike):
// their ratio tells how much of the sum cancels.
struct ScaledTransform {
  Complex value;
  double size;
};

// R_n = K0(q) / (q rw K1(q rw)) (K0(q) for a line sink) times exp(gap sqrt p), from q - sqrt p
// = beta eps^2 / (q + sqrt p), which does not cancel.
Complex scaledRadial(Complex q, Complex shift, Complex root, double rw) {
  Complex k0, k1;
  scaledBesselK01(q, k0, k1);
  const Complex excess = shift / (q + root);
  if (rw == 0.0) return k0 * std::exp(-excess);
  Complex w0, w1;
  scaledBesselK01(q * rw, w0, w1);
  return k0 / (q * rw * w1) * std::exp(-excess * (1.0 - rw));
}

ScaledTransform scaledTransform(const MoenchCase& c, Complex p, std::vector<Complex>& thetas,
                                Complex& firstX) {
  const Layout l = layoutOf(c.aquifer.geometry);
  const MoenchOptions& o = c.options;
  const double beta = c.aquifer.beta, rw = o.wellRadius;
  const Complex x = drainageX(c, p), root = std::sqrt(p);
  auto radial = [&](Complex q, Complex shift) { return scaledRadial(q, shift, root, rw); };
  const TrackedRoots roots{&thetas, &firstX};
  Complex sum = 0.0;
  double size = 0.0;
  if (l.full) {
    sum = smoothScreenSeries(c, p, x, radial, &size, roots);
  } else {
    for (int n = 0; n < 200000; ++n) {
      const Mode m = modeOf(l, roots.root(n, x));
      const Complex shift = beta * m.e * m.e, q = std::sqrt(p + shift);
      const Complex term = 2.0 * m.pumped * m.observed * radial(q, shift) / m.norm;
      sum += term;
      size += std::abs(term);
      // Each term is exp(-(q - sqrt p) gap) of the first: beyond 40 e-folds nothing is left.
      if ((shift / (q + root)).real() * (1.0 - rw) > 40.0 && n > 2) break;
    }
  }
  Complex factor = 1.0 / p;
  if (o.wellStorage > 0.0) {
    const Complex face =
        wellFaceSeries(l, c, p, x, rw, roots) + 2.0 * o.skin / (l.screenHigh - l.screenLow);
    factor /= 1.0 + 0.5 * o.wellStorage * rw * rw * p * face;
  }
  if (o.observationLag > 0.0) factor /= 1.0 + o.observationLag * p;
  return {factor * sum, std::abs(factor) * size};
}

}  // namespace

double earlyLogDrawdown(const MoenchCase& c, double ts, double* error) {
  const double gap = 1.0 - c.options.wellRadius;
  const double w0 = gap / (2.0 * ts);
  // Step H: the trapezoidal rule's error on exp(-t y^2) is about exp(-pi^2 / (t H^2)), e^-36
  // at this H; and G's nearest singularities lie on Re w = 0, w0 from the path, where the
  // Gaussian has grown by exp(t w0^2): exp(t w0^2 - 2 pi w0 / H) is e^-36 too. Summed with
  // half that step, the difference of the two sums bounds the error of the finer.
  const double coarse =
      std::min(kPi / (6.0 * std::sqrt(ts)), 2.0 * kPi * w0 / (36.0 + ts * w0 * w0));
  const double h = 0.5 * coarse;
  const int nodes = static_cast<int>(std::ceil(std::sqrt(40.0 / ts) / h)) + 1;
  double fine = 0.0, even = 0.0, sizes = 0.0;
  std::vector<Complex> thetas;
  Complex firstX(std::numeric_limits<double>::quiet_NaN(), 0.0);
  for (int k = 0; k <= nodes; ++k) {
    const double y = k * h, weight = (k == 0 ? 0.5 : 1.0) * std::exp(-ts * y * y);
    const Complex w(w0, y);
    const ScaledTransform g = scaledTransform(c, w * w, thetas, firstX);
    const double value = weight * (g.value * w).real();
    fine += value;
    if (k % 2 == 0) even += value;
    sizes += weight * g.size * std::abs(w);
  }
  const double finer = 2.0 / kPi * h * fine, coarser = 2.0 / kPi * coarse * even;
  if (error) {
    // Rounding: a few parts in 1e15 of every term that was added, and of the roots and Bessel
    // functions behind them; where the series cancels, of a sum much larger than the result.
    const double rounding = 2e-14 * sizes / std::max(std::fabs(fine), 1e-300);
    const double quadrature = std::fabs(finer - coarser) / std::max(std::fabs(finer), 1e-300);
    *error = finer > 0.0 ? std::max(rounding, quadrature) : HUGE_VAL;
  }
  if (!(finer > 0.0)) return -HUGE_VAL;
  return -gap * gap / (4.0 * ts) + std::log(finer);
}

// ---------------------------------------------------------------------------------------------
// de Hoog, Knight and Stokes (1982): the Fourier series of exp(-gamma t) f(t) on (0, 2 T),
// accelerated by its continued fraction (quotient-difference algorithm) with the tail's
// estimate of the last term.

namespace {

// M = 20 terms of the continued fraction (41 values of the transform), the period 2T of the
// Fourier series three times the latest time of a window, the damping for a discretisation
// error of 1e-14, windows of a factor 5 in time: against Neuman's time-domain integral these
// give 1e-9 relative over the bundled families (1e-8 and 1e-6 with windows of a decade and T
// twice or 1.5 times the latest time; typecurves.MoenchInversion.* checks it).
constexpr int kDeHoogTerms = 20;
constexpr double kPeriodOverLatest = 1.5;  // T / t_max
constexpr double kWindowRatio =
    0.2;  // earliest / latest time of a window  // M: 2M + 1 values of the transform per decade

void deHoogWindow(const std::function<Complex(Complex)>& transform, const double* t,
                  const int* which, int count, double tMax, double* f) {
  const int m = kDeHoogTerms;
  const double period = kPeriodOverLatest * tMax;  // T
  const double gamma = -std::log(1e-14) / (2.0 * period);
  Complex a[2 * kDeHoogTerms + 1];
  for (int k = 0; k <= 2 * m; ++k) a[k] = transform(Complex(gamma, k * kPi / period));
  a[0] *= 0.5;
  // Quotient-difference table: e and q columns, rows shrinking by one each step.
  Complex e[2 * kDeHoogTerms + 1], q[2 * kDeHoogTerms + 1];
  Complex d[2 * kDeHoogTerms + 1];
  for (int i = 0; i < 2 * m; ++i) {
    q[i] = a[i + 1] / a[i];
    e[i] = 0.0;
  }
  d[0] = a[0];
  d[1] = -q[0];
  for (int r = 1; r <= m; ++r) {
    for (int i = 0; i <= 2 * m - 2 * r; ++i) e[i] = q[i + 1] - q[i] + e[i + 1];
    d[2 * r] = -e[0];
    if (r == m) break;
    for (int i = 0; i <= 2 * m - 2 * r - 1; ++i) q[i] = q[i + 1] * e[i + 1] / e[i];
    d[2 * r + 1] = -q[0];
  }
  for (int j = 0; j < count; ++j) {
    const double time = t[which[j]];
    const Complex z = std::exp(Complex(0.0, kPi * time / period));
    // A_n = A_{n-1} + d_n z A_{n-2}, likewise B_n.
    Complex aPrev = 0.0, aCur = d[0], bPrev = 1.0, bCur = 1.0;
    for (int n = 1; n < 2 * m; ++n) {
      const Complex aNext = aCur + d[n] * z * aPrev, bNext = bCur + d[n] * z * bPrev;
      aPrev = aCur;
      aCur = aNext;
      bPrev = bCur;
      bCur = bNext;
    }
    const Complex h = 0.5 * (1.0 + (d[2 * m - 1] - d[2 * m]) * z);
    const Complex rest = -h * (1.0 - std::sqrt(1.0 + d[2 * m] * z / (h * h)));
    const Complex aLast = aCur + rest * aPrev, bLast = bCur + rest * bPrev;
    f[which[j]] = std::exp(gamma * time) / period * (aLast / bLast).real();
  }
}

}  // namespace

void deHoogInvert(const std::function<Complex(Complex)>& transform, const double* t, int count,
                  double* f) {
  if (count <= 0) return;
  std::vector<int> order(count);
  std::iota(order.begin(), order.end(), 0);
  std::sort(order.begin(), order.end(), [t](int i, int j) { return t[i] > t[j]; });
  // From the latest time down: one window for every time above kWindowRatio of its first.
  for (int start = 0; start < count;) {
    const double tMax = t[order[start]];
    int end = start;
    while (end < count && t[order[end]] >= kWindowRatio * tMax * (1.0 - 1e-12)) ++end;
    deHoogWindow(transform, t, order.data() + start, end - start, tMax, f);
    start = end;
  }
}

void moenchCurve(const MoenchCase& c, const double* ts, int count, double* sD) {
  // At an observation point the early drawdown, far below the late, is inverted along the
  // path of steepest descent; the rest, and the drawdown in the pumped well (which has no
  // such exponential rise), by de Hoog's method. Beyond 745 e-folds of exp(-gap^2 / (4 ts))
  // the drawdown is below the smallest double.
  std::vector<double> times;
  std::vector<int> where;
  const double gap = c.options.inPumpedWell ? 0.0 : 1.0 - c.options.wellRadius;
  for (int i = 0; i < count; ++i) {
    sD[i] = 0.0;
    if (gap > 0.0 && ts[i] < kEarlyTime) {
      if (gap * gap / (4.0 * ts[i]) < 745.0) sD[i] = std::exp(earlyLogDrawdown(c, ts[i]));
      continue;
    }
    times.push_back(ts[i]);
    where.push_back(i);
  }
  std::vector<double> values(times.size());
  deHoogInvert([&c](Complex p) { return moenchLaplace(c, p); }, times.data(),
               static_cast<int>(times.size()), values.data());
  for (size_t k = 0; k < times.size(); ++k) sD[where[k]] = values[k];
}

double moenchDrawdown(const MoenchCase& c, double ts) {
  double sD = 0.0;
  moenchCurve(c, &ts, 1, &sD);
  return sD;
}

double confinedDrawdown(const NeumanCase& c, double ts) {
  const Layout l = layoutOf(c.geometry);
  const double u = 0.25 / ts;
  double sum = theisW(u);
  if (l.full) return sum;
  // W(u, a) falls like exp(-a) and, at early time, like exp(-a^2 / (4 u)).
  const double aMax = 40.0 + std::sqrt(160.0 * u);
  for (int n = 1; n * kPi * std::sqrt(c.beta) < aMax; ++n) {
    const double e = n * kPi;
    const double pumped = meanCos(Complex(e), l.screenLow, l.screenHigh).real();
    const double observed = l.observation == Observation::piezometer
                                ? std::cos(e * l.obsLow)
                                : meanCos(Complex(e), l.obsLow, l.obsHigh).real();
    sum += 2.0 * pumped * observed * hantushW(u, e * std::sqrt(c.beta));
  }
  return sum;
}

}  // namespace typecurves
