#include "neuman.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <functional>
#include <limits>
#include <vector>

#include "layout.h"

namespace typecurves {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr long double kPiLong = 3.141592653589793238462643383279502884L;
constexpr long double kEulerGammaLong = 0.577215664901532860606512090082402431L;

// Gauss-Kronrod 7-15 nodes and weights on -1..1.
constexpr double kXgkShared[8] = {0.991455371120812639, 0.949107912342758525, 0.864864423359769073,
                                  0.741531185599394440, 0.586087235467691130, 0.405845151377397167,
                                  0.207784955007898468, 0.000000000000000000};
constexpr double kWgkShared[8] = {0.022935322010529225, 0.063092092629978553, 0.104790010322250184,
                                  0.140653259715525919, 0.169004726639267903, 0.190350578064785410,
                                  0.204432940075298892, 0.209482141084727828};
constexpr double kWgShared[4] = {0.129484966168869693, 0.279705391489276668, 0.381830050505118945,
                                 0.417959183673469388};

// sin(u)/u without the loss near 0.
double sinc(double u) {
  return std::fabs(u) < 1e-5 ? 1.0 - u * u / 6.0 : std::sin(u) / u;
}

// sinh(u)/u without the loss near 0.
double sinhc(double u) {
  return std::fabs(u) < 1e-5 ? 1.0 + u * u / 6.0 : std::sinh(u) / u;
}

// [sin(e*hi) - sin(e*lo)] / (e*(hi - lo)): the mean of cos(e*z) over lo..hi.
double meanCos(double e, double lo, double hi) {
  return std::cos(0.5 * e * (hi + lo)) * sinc(0.5 * e * (hi - lo));
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Checks.

bool validateGeometry(const WellGeometry& g, std::string& error) {
  char text[200];
  auto inRange = [](double v) { return v >= 0.0 && v <= 1.0; };
  if (g.fullPenetration) return true;
  if (!inRange(g.pumpTop) || !inRange(g.pumpBottom)) {
    std::snprintf(text, sizeof text,
                  "pumped screen depths must lie within 0..1 of the saturated thickness "
                  "(got d=%g, l=%g)",
                  g.pumpTop, g.pumpBottom);
    error = text;
    return false;
  }
  if (!(g.pumpTop < g.pumpBottom)) {
    std::snprintf(text, sizeof text,
                  "the top of the pumped screen must lie above its bottom: d < l (got d=%g, l=%g)",
                  g.pumpTop, g.pumpBottom);
    error = text;
    return false;
  }
  if (g.observation == Observation::piezometer) {
    if (!inRange(g.obsTop)) {
      std::snprintf(text, sizeof text,
                    "the piezometer depth must lie within 0..1 of the saturated thickness "
                    "(got z=%g)",
                    g.obsTop);
      error = text;
      return false;
    }
    return true;
  }
  if (g.observation == Observation::screen) {
    if (!inRange(g.obsTop) || !inRange(g.obsBottom)) {
      std::snprintf(text, sizeof text,
                    "observation screen depths must lie within 0..1 of the saturated thickness "
                    "(got z1=%g, z2=%g)",
                    g.obsTop, g.obsBottom);
      error = text;
      return false;
    }
    if (!(g.obsTop < g.obsBottom)) {
      std::snprintf(text, sizeof text,
                    "the top of the observation screen must lie above its bottom: z1 < z2 "
                    "(got z1=%g, z2=%g)",
                    g.obsTop, g.obsBottom);
      error = text;
      return false;
    }
  }
  return true;
}

// ---------------------------------------------------------------------------------------------
// Special functions.

double theisW(double u) {
  // The sums run in long double: the series cancels against -gamma - ln u, and near u = 1 the
  // fraction takes a hundred factors, each rounded; in double either leaves tens of ulp, in
  // long double well under one once rounded to the result. The series serves up to u = 2,
  // where it loses 6 of the 11 extra bits and the fraction, slow near 1, has grown fast.
  const long double x = static_cast<long double>(u);
  if (u <= 2.0) {
    // Power series, Abramowitz & Stegun 5.1.11.
    long double sum = 0.0L, term = 1.0L;
    for (int k = 1; k < 200; ++k) {
      term *= -x / k;
      const long double add = term / k;
      sum += add;
      if (std::fabs(add) < 1e-20L * std::fabs(sum)) break;
    }
    return static_cast<double>(-kEulerGammaLong - std::log(x) - sum);
  }
  // Continued fraction, modified Lentz (Numerical Recipes, expint with n = 1).
  long double b = x + 1.0L, c = 1e300L, d = 1.0L / b, h = d;
  for (int i = 1; i < 500; ++i) {
    const long double a = -static_cast<long double>(i) * i;
    b += 2.0L;
    d = 1.0L / (a * d + b);
    c = b + a / c;
    const long double del = c * d;
    h *= del;
    if (std::fabs(del - 1.0L) < 1e-19L) break;
  }
  return static_cast<double>(h * std::exp(-x));
}

double besselJ0(double x) {
  // libm's j0: rational approximations, Hankel's asymptotic form with fitted corrections at
  // large x; about 50 ns a call. The generic std::cyl_bessel_j takes some 4 us, and its
  // absolute error reaches 5e-13 at large x.
  return ::j0(x);
}

double besselK0(double x) {
  // In long double throughout: the ascending series cancels just below x = 2, where K0 is 0.12
  // and its two terms above 1, and the fraction's and the asymptotic series' factors round.
  const long double v = static_cast<long double>(x);
  if (x <= 2.0) {
    // Ascending series, Abramowitz & Stegun 9.6.13 with 9.6.12.
    long double q = 0.25L * v * v, term = 1.0L, harmonic = 0.0L, i0 = 1.0L, rest = 0.0L;
    for (int k = 1; k < 60; ++k) {
      term *= q / (static_cast<long double>(k) * k);
      harmonic += 1.0L / k;
      i0 += term;
      rest += term * harmonic;
      if (term < 1e-21L * i0) break;
    }
    return static_cast<double>(-(std::log(0.5L * v) + kEulerGammaLong) * i0 + rest);
  }
  if (x >= 30.0) {
    // Hankel's asymptotic series, Abramowitz & Stegun 9.7.2: at x >= 30 its terms fall below
    // 1e-19 long before they start to grow. They are below 1/240 of the sum, so they are made
    // in double and only added in long double.
    double term = 1.0;
    long double sum = 1.0L;
    for (int k = 1; k < 40; ++k) {
      term *= -(2.0 * k - 1.0) * (2.0 * k - 1.0) / (8.0 * k * x);
      sum += static_cast<long double>(term);
      if (std::fabs(term) < 1e-19) break;
    }
    return static_cast<double>(std::sqrt(kPiLong / (2.0L * v)) * std::exp(-v) * sum);
  }
  // Steed's continued fraction CF2 (Temme 1975; Numerical Recipes bessik with mu = 0). A table
  // fit would be faster, but the Stehfest inversion magnifies errors of 1e-14 in K0 to 1e-5.
  // The recurrences run in double; the sum, where the rounding collects, in long double.
  double b = 2.0 * (1.0 + x), d = 1.0 / b, delh = d;
  double q1 = 0.0, q2 = 1.0, a1 = 0.25, q = a1, c = a1, a = -a1;
  long double s = 1.0L + static_cast<long double>(q * delh);
  for (int i = 1; i < 1000; ++i) {
    a -= 2 * i;
    c = -a * c / (i + 1.0);
    const double qnew = (q1 - b * q2) / a;
    q1 = q2;
    q2 = qnew;
    q += c * qnew;
    b += 2.0;
    d = 1.0 / (b + a * d);
    delh = (b * d - 1.0) * delh;
    const double dels = q * delh;
    s += static_cast<long double>(dels);
    if (std::fabs(dels) < 1e-18 * static_cast<double>(s)) break;
  }
  return static_cast<double>(std::sqrt(kPiLong / (2.0L * v)) * std::exp(-v) / s);
}

// ---------------------------------------------------------------------------------------------
// Laplace route. With ts as time and p its transform variable, the drawdown at the observation
// radius is a series over the roots eps_n of eps*tan(eps) = p/(sigma*beta), eps_n in
// (n*pi, n*pi + pi/2):
//   sD(p) = (2/p) * sum_n K0(sqrt(p + beta*eps_n^2)) * P_n * O_n / N_n,
// P_n the mean of cos(eps_n*z) over the pumped screen, O_n its mean over the observation screen
// (or its value at the piezometer), N_n = 1/2 + sin(2 eps_n)/(4 eps_n) the norm of cos(eps_n*z)
// over the thickness. This is the instantaneous-drainage, line-sink, no-storage case of Moench's
// solutions (Moench 1997; Barlow and Moench 1999, WRI 99-4225).

namespace {

// Root theta in [0, pi/2) of (n*pi + theta) * tan(theta) = x, by safeguarded Newton on
// f(theta) = theta - atan(x / (n*pi + theta)); eps_n = n*pi + theta.
double epsilonTheta(int n, double x) {
  const double base = n * kPi;
  double lo = 0.0, hi = 0.5 * kPi;
  double t;
  if (n == 0) {
    double r = std::sqrt(x);
    t = 0.5 * kPi * r / (r + 0.5 * kPi);
  } else {
    t = std::atan(x / base);
  }
  for (int it = 0; it < 60; ++it) {
    double e = base + t;
    double f = t - std::atan(x / e);
    if (f > 0)
      hi = t;
    else
      lo = t;
    double fp = 1.0 + x / (e * e + x * x);
    double next = t - f / fp;
    if (!(next > lo && next < hi)) next = 0.5 * (lo + hi);
    // Newton doubles the digits each step; a step below 1e-15 leaves a root good to the last bit.
    bool done = std::fabs(next - t) <= 1e-15 * (base + next);
    t = next;
    if (done) break;
  }
  return t;
}

double observationMeanCos(const Layout& l, double e) {
  if (l.observation == Observation::piezometer) return std::cos(e * l.obsLow);
  return meanCos(e, l.obsLow, l.obsHigh);
}

}  // namespace

double laplaceDrawdown(const NeumanCase& c, double p) {
  const Layout l = layoutOf(c.geometry);
  const double x = p / (c.sigma * c.beta);
  double sum = 0.0, q0 = 0.0;
  for (int n = 0; n < 200000; ++n) {
    double t = epsilonTheta(n, x), e = n * kPi + t;
    double q = std::sqrt(p + c.beta * e * e);
    if (n == 0) q0 = q;
    double term;
    if (l.full) {
      // sin(eps_n)^2 = sin(theta)^2 and sin(2 eps_n) = sin(2 theta): one sine and one cosine.
      double st = std::sin(t), ct = std::cos(t);
      term = besselK0(q) * (st * st / (e * e)) / (0.5 + st * ct / (2.0 * e));
    } else {
      double norm = 0.5 + std::sin(2.0 * e) / (4.0 * e);
      term = besselK0(q) * meanCos(e, l.screenLow, l.screenHigh) * observationMeanCos(l, e) / norm;
    }
    sum += term;
    // K0 falls like exp(-q): beyond q0 + 40 no term can reach 1e-17 of the first.
    if (q > q0 + 40.0) break;
    // With both screens over the whole thickness the terms are positive and decreasing; the
    // rest of the series is then far below what the inversion can resolve.
    if (l.full && n > 0 && term < 1e-17 * sum) break;
  }
  return 2.0 / p * sum;
}

// Stehfest (1970) weights V_k for an even N <= 20, computed once in long double.
namespace {
constexpr int kStehfestMax = 20;

struct StehfestWeights {
  double v[kStehfestMax + 1];
};

StehfestWeights stehfestWeights(int n) {
  StehfestWeights w{};
  const int half = n / 2;
  auto fact = [](int m) {
    long double f = 1.0L;
    for (int i = 2; i <= m; ++i) f *= i;
    return f;
  };
  for (int k = 1; k <= n; ++k) {
    long double s = 0.0L;
    for (int j = (k + 1) / 2; j <= (k < half ? k : half); ++j) {
      s += std::pow(static_cast<long double>(j), half) * fact(2 * j) /
           (fact(half - j) * fact(j) * fact(j - 1) * fact(k - j) * fact(2 * j - k));
    }
    w.v[k] = static_cast<double>(((k + half) % 2 == 0 ? 1.0L : -1.0L) * s);
  }
  return w;
}
}  // namespace

// The fixed-water-table limit (sigma*beta -> 0: the water table stays where it is, the top is a
// constant-head boundary), the same series with eps_n = (n + 1/2) pi and N_n = 1/2. Each term
// (2/p) K0(sqrt(p + a^2)) is the transform of Hantush's leaky-well function W(1/(4 ts), a), so
// this limit is known in both domains. Stehfest inverts only the difference, which is smooth at
// early time where the drawdown itself rises like exp(-1/(4 ts)) and defeats the inversion.
namespace {

double fixedTableWeight(const Layout& l, double e) {
  double pumped = meanCos(e, l.screenLow, l.screenHigh);
  double observed = l.full ? pumped : observationMeanCos(l, e);
  return 2.0 * pumped * observed;
}

// Terms needed at time ts: W(u, a) <= 2 K0(a) falls like exp(-a), and at early time also like
// exp(-a^2/(4u)) with u = 1/(4 ts); beyond the larger of the two cut-offs nothing is left. The
// transform uses the same terms, so that it stays the exact transform of the truncated series.
int fixedTableTerms(const NeumanCase& c, double ts) {
  const double a = 40.0 + std::sqrt(160.0 * 0.25 / ts);
  return static_cast<int>(a / (kPi * std::sqrt(c.beta))) + 2;
}

double laplaceFixedTable(const NeumanCase& c, double p, int terms) {
  const Layout l = layoutOf(c.geometry);
  double sum = 0.0;
  for (int n = 0; n < terms; ++n) {
    double e = (n + 0.5) * kPi;
    sum += besselK0(std::sqrt(p + c.beta * e * e)) * fixedTableWeight(l, e);
  }
  return 2.0 / p * sum;
}

// exp(-y - a^2/(4y)) / y integrated over s = ln y, 15-point Gauss-Kronrod on panels of 0.5.
// exp(-y) magnifies a relative error of y by y itself, up to 700 here: so y = exp(s) and the
// exponent are formed in long double from s, and the exponential taken to long double
// precision.
// quarterSquare is a^2/4, inverseY 1/y. Below -746 the exponential is 0 in double precision: it
// is not computed.
long double hantushExp(long double y, long double inverseY, long double quarterSquare) {
  const long double exponent = -y - quarterSquare * inverseY;
  if (exponent < -746.0L) return 0.0L;
  // exp(hi + lo) = exp(hi) (1 + lo) with hi the exponent rounded to a double: lo is below
  // 1e-13, so lo^2 is lost, and the double exp is eight times faster than the long double one.
  const double hi = static_cast<double>(exponent);
  const long double e = static_cast<long double>(std::exp(hi));
  return e + e * (exponent - static_cast<long double>(hi));
}

// The Gauss-Kronrod 7-15 rule to long double precision (QUADPACK's qk15 constants).
constexpr long double kXgkLong[8] = {
    0.991455371120812639206854697526329L, 0.949107912342758524526189684047851L,
    0.864864423359769072789712788640926L, 0.741531185599394439863864773280788L,
    0.586087235467691130294144845693013L, 0.405845151377397166906606412076961L,
    0.207784955007898467600689403773245L, 0.0L};
constexpr long double kWgkLong[8] = {
    0.022935322010529224963732008058970L, 0.063092092629978553290700663189204L,
    0.104790010322250183839876322541518L, 0.140653259715525918745189590510238L,
    0.169004726639267902826583426598550L, 0.190350578064785409913256402421014L,
    0.204432940075298892414161999234649L, 0.209482141084727828012999174891714L};

// The nodes y = exp(s) of the panels from ln u on, in the order the sum takes them (the middle,
// then the pairs): the same for every a, up to the panel that a's end of the range cuts short.
struct HantushNodes {
  std::vector<long double> y;  // 30 per panel: the 15 nodes, then their reciprocals
};

// Panels of 0.5 in s = ln y, narrowed where y is large so that none spans more than 1.5 in y:
// there exp(-y) falls by e-fold per unit of y. The range ends at y = u + a/2 + 80.
long double panelWidth(long double lo) {
  return static_cast<long double>(std::fmin(0.5, 1.5 / std::exp(static_cast<double>(lo))));
}

// The 15 nodes of the panel of the given middle and half-width and their reciprocals, in the
// order of HantushNodes.
void panelNodes(long double m, long double h, long double* y) {
  y[0] = std::exp(m);
  for (int j = 0; j < 7; ++j) {
    y[1 + 2 * j] = std::exp(m - h * kXgkLong[j]);
    y[2 + 2 * j] = std::exp(m + h * kXgkLong[j]);
  }
  for (int j = 0; j < 15; ++j) y[15 + j] = 1.0L / y[j];
}

HantushNodes hantushNodes(double u, double aMax) {
  HantushNodes nodes;
  const long double hi =
      std::log(static_cast<long double>(u) + 0.5L * static_cast<long double>(aMax) + 80.0L);
  for (long double lo = std::log(static_cast<long double>(u)); lo < hi;) {
    const long double width = panelWidth(lo);
    long double y[30];
    panelNodes(lo + 0.5L * width, 0.5L * width, y);
    nodes.y.insert(nodes.y.end(), y, y + 30);
    lo += width;
  }
  return nodes;
}

// W(u, a), with the nodes of u's panels taken from `shared` where they hold them. Beyond
// y = a/2 the integrand falls: once a panel's bound (its width times the integrand at its start,
// the Kronrod weights adding up to the width) is below a quarter of the sum's last bit, neither
// it nor any later panel can change the sum, which is then final. The lower end ln u is taken
// in long double as well: in double its rounding alone moves W by some u ulp.
double hantushSum(double u, double a, const HantushNodes* shared) {
  const long double hi =
      std::log(static_cast<long double>(u) + 0.5L * static_cast<long double>(a) + 80.0L);
  const std::size_t sharedPanels = shared ? shared->y.size() / 30 : 0;
  const long double quarterSquare =
      0.25L * static_cast<long double>(a) * static_cast<long double>(a);
  long double sum = 0.0L;
  std::size_t k = 0;
  long double own[30];
  for (long double lo = std::log(static_cast<long double>(u)); lo < hi; ++k) {
    const long double full = panelWidth(lo), width = std::fmin(full, hi - lo);
    const double start = std::exp(static_cast<double>(lo));
    if (start >= 0.5 * a &&
        static_cast<double>(width) * std::exp(-start - a * a / (4.0 * start)) * (1.0 + 1e-10) <
            static_cast<double>(sum) * 0x1p-55)
      break;
    const long double* y = own;
    if (k < sharedPanels && width == full)
      y = &shared->y[30 * k];
    else
      panelNodes(lo + 0.5L * width, 0.5L * width, own);
    long double panel = kWgkLong[7] * hantushExp(y[0], y[15], quarterSquare);
    for (int j = 0; j < 7; ++j)
      panel += kWgkLong[j] * (hantushExp(y[1 + 2 * j], y[16 + 2 * j], quarterSquare) +
                              hantushExp(y[2 + 2 * j], y[17 + 2 * j], quarterSquare));
    sum += panel * (0.5L * width);
    lo += width;
  }
  return static_cast<double>(sum);
}

}  // namespace

double hantushW(double u, double a) {
  if (a == 0.0) return theisW(u);
  return hantushSum(u, a, nullptr);
}

namespace {

// Every term has the same u = 1/(4 ts): the nodes of its panels are computed once.
double fixedWaterTableSeries(const NeumanCase& c, double ts, int terms) {
  const Layout l = layoutOf(c.geometry);
  const double u = 0.25 / ts;
  const HantushNodes nodes = hantushNodes(u, std::sqrt(c.beta) * ((terms - 0.5) * kPi));
  double sum = 0.0;
  for (int n = 0; n < terms; ++n) {
    double e = (n + 0.5) * kPi;
    sum += hantushSum(u, std::sqrt(c.beta) * e, &nodes) * fixedTableWeight(l, e);
  }
  return sum;
}

}  // namespace

double fixedWaterTableDrawdown(const NeumanCase& c, double ts) {
  return fixedWaterTableSeries(c, ts, fixedTableTerms(c, ts));
}

double stehfestInvert(const std::function<double(double)>& transform, double t, int n) {
  if (n < 2 || n > kStehfestMax || n % 2 != 0) return std::numeric_limits<double>::quiet_NaN();
  const StehfestWeights w = stehfestWeights(n);
  const double ln2t = std::log(2.0) / t;
  double sum = 0.0;
  for (int k = 1; k <= n; ++k) sum += w.v[k] * transform(k * ln2t);
  return ln2t * sum;
}

double stehfestDrawdown(const NeumanCase& c, double ts) {
  // The transforms at p_k = k ln2 / ts serve every N at once; only the weights change with N.
  static const StehfestWeights w[6] = {stehfestWeights(8),  stehfestWeights(10),
                                       stehfestWeights(12), stehfestWeights(14),
                                       stehfestWeights(16), stehfestWeights(18)};
  const double ln2t = std::log(2.0) / ts;
  const int terms = fixedTableTerms(c, ts);
  double plain[19], limit[19];
  for (int k = 1; k <= 18; ++k) {
    plain[k] = laplaceDrawdown(c, k * ln2t);
    limit[k] = laplaceFixedTable(c, k * ln2t, terms);
  }
  const double fixedTable = fixedWaterTableSeries(c, ts, terms);
  // Two ways to invert, each for N = 8 .. 18: the transform as it is, and minus the
  // fixed-water-table limit (smooth at early time, where the drawdown rises like exp(-1/(4 ts))
  // and defeats the plain inversion). Rounding grows with N and the truncation error falls, at
  // rates that differ from curve to curve; the result taken is the middle one of the three
  // successive N that agree best, the usual a-posteriori error estimate of the method (two
  // alone can agree by chance).
  double best = 0.0, bestSpread = 1e300;
  for (int variant = 0; variant < 2; ++variant) {
    double f[6];
    for (int i = 0; i < 6; ++i) {
      const int n = 8 + 2 * i;
      double sum = 0.0;
      for (int k = 1; k <= n; ++k)
        sum += w[i].v[k] * (variant == 0 ? plain[k] : plain[k] - limit[k]);
      f[i] = (variant == 0 ? 0.0 : fixedTable) + ln2t * sum;
      if (i < 2) continue;
      double spread = std::fmax(std::fabs(f[i] - f[i - 1]), std::fabs(f[i - 1] - f[i - 2]));
      if (spread < bestSpread) {
        bestSpread = spread;
        best = f[i - 1];
      }
    }
  }
  return best;
}

// ---------------------------------------------------------------------------------------------
// Time-domain route (Neuman 1974, eq. for the piezometer and its screen average; Neuman 1975
// for both wells over the whole thickness):
//   sD = integral_0^inf 4 y J0(y sqrt(beta)) [ sum_n c_n(y) (1 - exp(-ts*beta*lambda_n)) ] dy
// gamma0 in (0, y): sigma*gamma0*sinh(gamma0) = (y^2 - gamma0^2) cosh(gamma0), lambda_0 =
// y^2 - gamma0^2; gamma_n in ((2n-1)pi/2, n*pi): sigma*gamma_n*sin + (y^2 + gamma_n^2) cos = 0,
// lambda_n = y^2 + gamma_n^2. The time-independent part sum_n c_n(y) converges slowly in n and
// its integral slowly in y; it has a closed form (steadyKernel), so the integral is taken as
//   int_0^Y0 4yJ0 [G - E] dy + int_Y0^inf 4yJ0 G dy - int_Y0^inf 4yJ0 E dy,
// G = sum c_n, E = sum c_n exp(-ts*beta*lambda_n), with Y0 where exp(-ts*beta*y^2) < 1e-20, so
// that beyond Y0 only the n = 0 term of E is left. The two tails oscillate with J0 and are
// summed over its half-periods with Euler's transform (repeated averaging).

namespace {

// gamma0 and lambda0 = y^2 - gamma0^2 = sigma*gamma0*tanh(gamma0), Newton from gamma = y
// (the function is increasing and convex, so the iterates fall monotonically to the root).
void gammaZero(double y, double sigma, double& gamma, double& lambda) {
  double g = y;
  for (int it = 0; it < 100; ++it) {
    double th = std::tanh(g);
    double f = g * g + sigma * g * th - y * y;
    double fp = 2.0 * g + sigma * (th + g * (1.0 - th * th));
    double next = g - f / fp;
    if (next <= 0.0) next = 0.5 * g;
    bool done = std::fabs(next - g) <= 1e-15 * g;
    g = next;
    if (done) break;
  }
  gamma = g;
  lambda = sigma * g * std::tanh(g);
}

// gamma_n = (n - 1/2) pi + delta with tan(delta) = sigma*gamma/(y^2 + gamma^2).
void gammaN(double y, double sigma, int n, double& gamma, double& delta) {
  const double base = (n - 0.5) * kPi;
  double d = std::atan(sigma * base / (y * y + base * base));
  for (int it = 0; it < 60; ++it) {
    double g = base + d;
    double den = y * y + g * g;
    double r = sigma * g / den;
    double f = d - std::atan(r);
    double dr = sigma * (y * y - g * g) / (den * den);
    double fp = 1.0 - dr / (1.0 + r * r);
    double next = d - f / fp;
    if (next < 0.0) next = 0.5 * d;
    if (next > 0.5 * kPi) next = 0.5 * (d + 0.5 * kPi);
    bool done = std::fabs(next - d) <= 1e-15 * g;
    d = next;
    if (done) break;
  }
  gamma = base + d;
  delta = d;
}

// [sinh(g*hi) - sinh(g*lo)] / (g*(hi - lo)*cosh(g)), 0 <= lo < hi <= 1; at lo == hi the limit
// cosh(g*lo)/cosh(g).
double meanCoshOverCosh(double g, double lo, double hi) {
  if (g < 20.0) {
    double m = 0.5 * (hi + lo), h = 0.5 * (hi - lo);
    return std::cosh(g * m) / std::cosh(g) * sinhc(g * h);
  }
  double den = 1.0 + std::exp(-2.0 * g);
  if (hi - lo < 1e-12) return std::exp(g * (lo - 1.0)) * (1.0 + std::exp(-2.0 * g * lo)) / den;
  double up = std::exp(g * (hi - 1.0)) * (1.0 - std::exp(-2.0 * g * hi));
  double down = std::exp(g * (lo - 1.0)) * (1.0 - std::exp(-2.0 * g * lo));
  return (up - down) / (den * g * (hi - lo));
}

// [sinh(g*hi) - sinh(g*lo)] / ((hi - lo)*sinh(g)).
double screenSinhFactor(double g, double lo, double hi) {
  if (g < 20.0) {
    double m = 0.5 * (hi + lo), h = 0.5 * (hi - lo);
    return std::cosh(g * m) * sinhc(g * h) / sinhc(g);
  }
  double den = 1.0 - std::exp(-2.0 * g);
  double up = std::exp(g * (hi - 1.0)) * (1.0 - std::exp(-2.0 * g * hi));
  double down = std::exp(g * (lo - 1.0)) * (1.0 - std::exp(-2.0 * g * lo));
  return (up - down) / (den * (hi - lo));
}

double c0Coefficient(const Layout& l, double y, double sigma, double g, double lambda) {
  double d0 = y * y + (1.0 + sigma) * g * g - lambda * lambda / sigma;
  double obs = l.observation == Observation::piezometer ? meanCoshOverCosh(g, l.obsLow, l.obsLow)
                                                        : meanCoshOverCosh(g, l.obsLow, l.obsHigh);
  if (l.full) return obs / d0;  // tanh(g)/g / D0
  return obs * screenSinhFactor(g, l.screenLow, l.screenHigh) / d0;
}

double cnCoefficient(const Layout& l, double y, double sigma, double g, double delta) {
  double dn = y * y - (1.0 + sigma) * g * g - (y * y + g * g) * (y * y + g * g) / sigma;
  if (l.full) {
    // tan(gamma_n) = -(y^2 + gamma_n^2)/(sigma*gamma_n) exactly at the root.
    double tanG = -(y * y + g * g) / (sigma * g);
    return tanG / (g * dn);
  }
  // cos(gamma_n) = (-1)^n sin(delta), sin(gamma_n) = (-1)^(n+1) cos(delta).
  double obs = l.observation == Observation::piezometer ? std::cos(g * l.obsLow)
                                                        : meanCos(g, l.obsLow, l.obsHigh);
  double scr =
      (std::sin(g * l.screenHigh) - std::sin(g * l.screenLow)) / (l.screenHigh - l.screenLow);
  return -obs * scr / (std::sin(delta) * std::cos(delta) * dn);
}

// g(z) of the steady kernel for a point z, small y: g'' - y^2 g = -y^2 h, g' = 0 at 0 and 1,
// h = 1/(b - a) on the screen a..b.
double steadyPointDirect(const Layout& l, double y, double z) {
  const double a = l.screenLow, b = l.screenHigh;
  double p = z > a ? (std::sinh(y * std::fmin(b, z)) - std::sinh(y * a)) / y : 0.0;
  double q = z < b ? (std::sinh(y * (1.0 - std::fmax(a, z))) - std::sinh(y * (1.0 - b))) / y : 0.0;
  return (std::cosh(y * (1.0 - z)) * p + std::cosh(y * z) * q) / ((b - a) * sinhc(y));
}

// Gauss-Legendre, 10 points on 0..1 of -1..1 (the other half by symmetry), by Newton on the
// Legendre polynomial: computed once rather than typed in.
struct GaussLegendre10 {
  double x[5];
  double w[5];
};

GaussLegendre10 gaussLegendre10() {
  GaussLegendre10 r{};
  const int n = 10;
  for (int i = 0; i < 5; ++i) {
    double x = std::cos(kPi * (i + 0.75) / (n + 0.5)), dp = 1.0;
    for (int it = 0; it < 100; ++it) {
      double p0 = 1.0, p1 = x;
      for (int k = 2; k <= n; ++k) {
        double p2 = ((2 * k - 1) * x * p1 - (k - 1) * p0) / k;
        p0 = p1;
        p1 = p2;
      }
      dp = n * (x * p1 - p0) / (x * x - 1.0);
      double step = p1 / dp;
      x -= step;
      if (std::fabs(step) < 1e-16) break;
    }
    r.x[i] = x;
    r.w[i] = 2.0 / ((1.0 - x * x) * dp * dp);
  }
  return r;
}

double steadyScreenDirect(const Layout& l, double y) {
  // The mean of g over the observation screen, in pieces split where g has its kinks.
  double cuts[4] = {l.obsLow, l.obsHigh, l.obsHigh, l.obsHigh};
  int count = 1;
  for (double k : {l.screenLow, l.screenHigh})
    if (k > l.obsLow && k < l.obsHigh) cuts[count++] = k;
  cuts[count++] = l.obsHigh;
  if (count == 4 && cuts[1] > cuts[2]) std::swap(cuts[1], cuts[2]);
  static const GaussLegendre10 gl = gaussLegendre10();
  double sum = 0.0;
  for (int i = 0; i + 1 < count; ++i) {
    double m = 0.5 * (cuts[i] + cuts[i + 1]), h = 0.5 * (cuts[i + 1] - cuts[i]);
    for (int j = 0; j < 5; ++j)
      sum += gl.w[j] * h *
             (steadyPointDirect(l, y, m + h * gl.x[j]) + steadyPointDirect(l, y, m - h * gl.x[j]));
  }
  return sum / (l.obsHigh - l.obsLow);
}

// Free-space kernel f(u) = (y/2) exp(-y|u|), its first antiderivative (even part removed) and
// its second antiderivative, for the method of images.
double kernelD1(double y, double u) {
  return (u >= 0 ? 0.5 : -0.5) * -std::expm1(-y * std::fabs(u));
}
double kernelD2(double y, double u) {
  return std::exp(-y * std::fabs(u)) / (2.0 * y) + 0.5 * std::fabs(u);
}

// The same means by images (Neumann walls at 0 and 1: images at zeta + 2k and -zeta + 2k).
double steadyImages(const Layout& l, double y) {
  const double a = l.screenLow, b = l.screenHigh;
  const int kmax = static_cast<int>(20.0 / y) + 2;
  double sum = 0.0;
  if (l.observation == Observation::piezometer) {
    const double z = l.obsLow;
    for (int k = -kmax; k <= kmax; ++k) {
      sum += kernelD1(y, z - a - 2 * k) - kernelD1(y, z - b - 2 * k);
      sum += kernelD1(y, z + b - 2 * k) - kernelD1(y, z + a - 2 * k);
    }
    return sum / (b - a);
  }
  const double c = l.obsLow, e = l.obsHigh;
  for (int k = -kmax; k <= kmax; ++k) {
    double s = 2.0 * k;
    sum += kernelD2(y, e - a - s) - kernelD2(y, c - a - s) - kernelD2(y, e - b - s) +
           kernelD2(y, c - b - s);
    sum += kernelD2(y, e + b - s) - kernelD2(y, c + b - s) - kernelD2(y, e + a - s) +
           kernelD2(y, c + a - s);
  }
  return sum / ((b - a) * (e - c));
}

}  // namespace

double steadyKernel(const NeumanCase& c, double y) {
  const Layout l = layoutOf(c.geometry);
  double g;
  if (l.full || l.observation == Observation::wholeThickness) {
    g = 1.0;  // the mean of g over the thickness is the mean of h
  } else if (y < 0.25) {
    g = l.observation == Observation::piezometer ? steadyPointDirect(l, y, l.obsLow)
                                                 : steadyScreenDirect(l, y);
  } else {
    g = steadyImages(l, y);
  }
  return g / (2.0 * y * y);
}

double steadyKernelSeries(const NeumanCase& c, double y, int rootCount) {
  const Layout l = layoutOf(c.geometry);
  double g0, lambda0;
  gammaZero(y, c.sigma, g0, lambda0);
  double sum = c0Coefficient(l, y, c.sigma, g0, lambda0);
  for (int n = 1; n < rootCount; ++n) {
    double g, d;
    gammaN(y, c.sigma, n, g, d);
    sum += cnCoefficient(l, y, c.sigma, g, d);
  }
  return sum;
}

namespace {

enum class Part { main, steadyTail, transientTail };

struct TimeProblem {
  NeumanCase c;
  Layout l;
  double ts;
  double tsBeta;
  double sqrtBeta;
  int rootCount;  // gamma_1 .. gamma_rootCount in E
};

// E(y): the transient sum, n = 0 and, for the main part, n = 1 .. rootCount.
double transientSum(const TimeProblem& t, double y, bool withHigherRoots) {
  double g0, lambda0;
  gammaZero(y, t.c.sigma, g0, lambda0);
  double sum = c0Coefficient(t.l, y, t.c.sigma, g0, lambda0) * std::exp(-t.tsBeta * lambda0);
  if (!withHigherRoots) return sum;
  for (int n = 1; n <= t.rootCount; ++n) {
    double g, d;
    gammaN(y, t.c.sigma, n, g, d);
    double decay = std::exp(-t.tsBeta * (y * y + g * g));
    if (decay < 1e-300) break;
    sum += cnCoefficient(t.l, y, t.c.sigma, g, d) * decay;
  }
  return sum;
}

double integrand(const TimeProblem& t, Part part, double y) {
  double weight = 4.0 * y * besselJ0(y * t.sqrtBeta);
  switch (part) {
    case Part::main:
      return weight * (steadyKernel(t.c, y) - transientSum(t, y, true));
    case Part::steadyTail:
      return weight * steadyKernel(t.c, y);
    case Part::transientTail:
      return weight * transientSum(t, y, false);
  }
  return 0.0;
}

double gaussKronrod(const TimeProblem& t, Part part, double a, double b, double& error) {
  const double m = 0.5 * (a + b), h = 0.5 * (b - a);
  double fc = integrand(t, part, m);
  double kron = fc * kWgkShared[7], gauss = fc * kWgShared[3];
  for (int j = 0; j < 7; ++j) {
    double f =
        integrand(t, part, m - h * kXgkShared[j]) + integrand(t, part, m + h * kXgkShared[j]);
    kron += kWgkShared[j] * f;
    if (j % 2 == 1) gauss += kWgShared[j / 2] * f;
  }
  error = std::fabs((kron - gauss) * h);
  return kron * h;
}

double adaptive(const TimeProblem& t, Part part, double a, double b, double tol, int depth) {
  double error;
  double whole = gaussKronrod(t, part, a, b, error);
  if (error <= tol || depth >= 40) return whole;
  double m = 0.5 * (a + b);
  return adaptive(t, part, a, m, 0.5 * tol, depth + 1) +
         adaptive(t, part, m, b, 0.5 * tol, depth + 1);
}

// k-th positive zero of J0 (k >= 1): McMahon's expansion, then Newton.
double besselJ0Zero(int k) {
  double b = (k - 0.25) * kPi;
  double x = b + 1.0 / (8.0 * b) - 124.0 / (3.0 * std::pow(8.0 * b, 3));
  for (int it = 0; it < 5; ++it) {
    double step = besselJ0(x) / -::j1(x);
    x -= step;
    if (std::fabs(step) < 1e-15 * x) break;
  }
  return x;
}

// int_{zero k}^inf over the half-periods of J0, summed by Euler's transform.
double oscillatingTail(const TimeProblem& t, Part part, int k, double tol) {
  constexpr int kIntervals = 40, kAverages = 24;
  double partial[kIntervals];
  double sum = 0.0;
  double lo = besselJ0Zero(k) / t.sqrtBeta;
  for (int i = 0; i < kIntervals; ++i) {
    double hi = besselJ0Zero(k + i + 1) / t.sqrtBeta;
    sum += adaptive(t, part, lo, hi, tol, 0);
    partial[i] = sum;
    lo = hi;
  }
  int n = kIntervals;
  for (int r = 0; r < kAverages; ++r, --n)
    for (int i = 0; i + 1 < n; ++i) partial[i] = 0.5 * (partial[i] + partial[i + 1]);
  return partial[n - 1];
}

}  // namespace

double neumanTimeDrawdown(const NeumanCase& c, double ts) {
  TimeProblem t{c, layoutOf(c.geometry), ts, ts * c.beta, std::sqrt(c.beta), 0};
  // exp(-ts*beta*y^2) < 1e-20 beyond yCut; the higher roots die off the same way.
  const double yCut = std::sqrt(46.0 / t.tsBeta);
  t.rootCount = static_cast<int>(yCut / kPi + 1.5);
  int k = 1;
  while (besselJ0Zero(k) / t.sqrtBeta < yCut) ++k;
  const double y0 = besselJ0Zero(k) / t.sqrtBeta;
  const double tol = 1e-13;

  // Panels: geometric from well below the smallest scale, merged with the zeros of J0.
  const double small = 1e-3 * std::fmin(1.0 / std::sqrt(t.tsBeta), 1.0);
  double sum = adaptive(t, Part::main, 0.0, small, tol, 0);
  double lo = small;
  int zero = 1;
  while (lo < y0) {
    double hi = std::fmin(2.0 * lo, y0);
    double z = besselJ0Zero(zero) / t.sqrtBeta;
    while (z <= lo && zero < k) z = besselJ0Zero(++zero) / t.sqrtBeta;
    if (z > lo && z < hi) hi = z;
    sum += adaptive(t, Part::main, lo, hi, tol, 0);
    lo = hi;
  }
  sum += oscillatingTail(t, Part::steadyTail, k, tol);
  sum -= oscillatingTail(t, Part::transientTail, k, tol);
  return sum;
}

// ---------------------------------------------------------------------------------------------
// The same integral for many times at once. The roots and coefficients depend on y but not on
// the time, so one set of quadrature nodes serves every point of a curve: Kronrod's 15 nodes on
// panels that grow by 1.5 from well below the smallest scale and end at every zero of J0, and
// on the half-periods of J0 beyond. The pointwise neumanTimeDrawdown, adaptive, checks it.

namespace {

struct CurveNode {
  double y;
  double weight;  // quadrature weight times 4 y J0(y sqrt(beta))
  double steady;  // G(y)
  int first;      // index of its c_n, lambda_n in the shared arrays
  int count;      // how many of them (n = 0 .. count - 1)
};

// Adds the 15 nodes of one panel; roots are kept while exp(-minTsBeta*lambda) can matter.
void addPanel(const NeumanCase& c, const Layout& l, double a, double b, double minTsBeta,
              bool allRoots, std::vector<CurveNode>& nodes, std::vector<double>& coef,
              std::vector<double>& lambda) {
  const double m = 0.5 * (a + b), h = 0.5 * (b - a), sqrtBeta = std::sqrt(c.beta);
  for (int j = 0; j < 15; ++j) {
    double x = j < 7 ? -kXgkShared[j] : (j == 7 ? 0.0 : kXgkShared[14 - j]);
    double w = j < 7 ? kWgkShared[j] : (j == 7 ? kWgkShared[7] : kWgkShared[14 - j]);
    double y = m + h * x;
    CurveNode node{y, w * h * 4.0 * y * besselJ0(y * sqrtBeta), steadyKernel(c, y),
                   static_cast<int>(coef.size()), 0};
    double g0, l0;
    gammaZero(y, c.sigma, g0, l0);
    coef.push_back(c0Coefficient(l, y, c.sigma, g0, l0));
    lambda.push_back(l0);
    for (int n = 1; allRoots; ++n) {
      double base = (n - 0.5) * kPi;
      if ((y * y + base * base) * minTsBeta > 46.0) break;
      double g, d;
      gammaN(y, c.sigma, n, g, d);
      coef.push_back(cnCoefficient(l, y, c.sigma, g, d));
      lambda.push_back(y * y + g * g);
    }
    node.count = static_cast<int>(coef.size()) - node.first;
    nodes.push_back(node);
  }
}

// Index of the first zero of J0 at or beyond yCut*sqrt(beta).
int firstZeroBeyond(double yCut, double sqrtBeta) {
  int k = 1;
  while (besselJ0Zero(k) / sqrtBeta < yCut) ++k;
  return k;
}

}  // namespace

namespace {

constexpr int kTailHalfPeriods = 40, kTailAverages = 24;

// The nodes of one curve: main panels up to the last zero of J0 any time needs, with all their
// roots, and two panels per half-period of J0 beyond, with gamma0 only.
struct SharedNodes {
  std::vector<CurveNode> main, tail;
  std::vector<double> coef, lambda, tailCoef, tailLambda;
  std::vector<int> zeroEnd;        // main nodes below zero k end at zeroEnd[k]
  std::vector<double> steadyTail;  // integral of 4 y J0 G over half-period z (z >= 1)
  std::vector<double> zeros;       // zeros[k]: the k-th zero of J0(y sqrt(beta)) in y (k >= 1)
  double sqrtBeta = 0.0;
};

void buildSharedNodes(const NeumanCase& c, double minTsBeta, double maxTsBeta, SharedNodes& s) {
  const Layout l = layoutOf(c.geometry);
  s.sqrtBeta = std::sqrt(c.beta);
  const int kMax = firstZeroBeyond(std::sqrt(46.0 / minTsBeta), s.sqrtBeta);
  std::vector<double>& zeros = s.zeros;
  zeros.assign(kMax + kTailHalfPeriods + 1, 0.0);
  for (int k = 1; k <= kMax + kTailHalfPeriods; ++k) zeros[k] = besselJ0Zero(k) / s.sqrtBeta;
  s.zeroEnd.assign(kMax + 1, 0);
  const double small = 1e-3 * std::fmin(1.0 / std::sqrt(maxTsBeta), 1.0);
  addPanel(c, l, 0.0, small, minTsBeta, true, s.main, s.coef, s.lambda);
  double lo = small;
  int k = 1;
  while (k <= kMax) {
    double hi = std::fmin(1.5 * lo, zeros[k]);
    addPanel(c, l, lo, hi, minTsBeta, true, s.main, s.coef, s.lambda);
    lo = hi;
    if (hi == zeros[k]) s.zeroEnd[k++] = static_cast<int>(s.main.size());
  }
  s.steadyTail.assign(kMax + kTailHalfPeriods, 0.0);
  for (int z = 1; z < kMax + kTailHalfPeriods; ++z) {
    double mid = 0.5 * (zeros[z] + zeros[z + 1]);
    addPanel(c, l, zeros[z], mid, minTsBeta, false, s.tail, s.tailCoef, s.tailLambda);
    addPanel(c, l, mid, zeros[z + 1], minTsBeta, false, s.tail, s.tailCoef, s.tailLambda);
    for (int i = 30 * (z - 1); i < 30 * z; ++i)
      s.steadyTail[z] += s.tail[i].weight * s.tail[i].steady;
  }
}

// int_0^Y0 4 y J0 (G - E) on the main nodes below zero kEnd.
double mainPart(const SharedNodes& s, double tsBeta, int kEnd) {
  double sum = 0.0;
  for (int j = 0; j < s.zeroEnd[kEnd]; ++j) {
    const CurveNode& node = s.main[j];
    double transient = 0.0;
    for (int n = 0; n < node.count; ++n) {
      double e = tsBeta * s.lambda[node.first + n];
      if (n > 0 && e > 46.0) break;
      transient += s.coef[node.first + n] * std::exp(-e);
    }
    sum += node.weight * (node.steady - transient);
  }
  return sum;
}

// int_Y0^inf 4 y J0 (G - E0): half-periods kEnd .. kEnd + 39, partial sums averaged (Euler's
// transform).
double tailPart(const SharedNodes& s, double tsBeta, int kEnd) {
  double partial[kTailHalfPeriods];
  double running = 0.0;
  for (int z = kEnd; z < kEnd + kTailHalfPeriods; ++z) {
    double transient = 0.0;
    for (int j = 30 * (z - 1); j < 30 * z; ++j) {
      const CurveNode& node = s.tail[j];
      transient +=
          node.weight * s.tailCoef[node.first] * std::exp(-tsBeta * s.tailLambda[node.first]);
    }
    running += s.steadyTail[z] - transient;
    partial[z - kEnd] = running;
  }
  int n = kTailHalfPeriods;
  for (int r = 0; r < kTailAverages; ++r, --n)
    for (int j = 0; j + 1 < n; ++j) partial[j] = 0.5 * (partial[j] + partial[j + 1]);
  return partial[n - 1];
}

}  // namespace

void neumanTimeCurve(const NeumanCase& c, const double* ts, int count, double* sD) {
  if (count <= 0) return;
  double tsMin = ts[0], tsMax = ts[0];
  for (int i = 1; i < count; ++i) {
    tsMin = std::fmin(tsMin, ts[i]);
    tsMax = std::fmax(tsMax, ts[i]);
  }
  SharedNodes nodes;
  buildSharedNodes(c, tsMin * c.beta, tsMax * c.beta, nodes);
  for (int i = 0; i < count; ++i) {
    const double tsBeta = ts[i] * c.beta;
    // firstZeroBeyond on the zeros at hand: tsBeta >= the smallest, so kEnd is within them.
    const double yCut = std::sqrt(46.0 / tsBeta);
    const int kEnd = static_cast<int>(
        std::lower_bound(nodes.zeros.begin() + 1, nodes.zeros.end(), yCut) - nodes.zeros.begin());
    sD[i] = mainPart(nodes, tsBeta, kEnd) + tailPart(nodes, tsBeta, kEnd);
  }
}

}  // namespace typecurves
