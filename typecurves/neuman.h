// Dimensionless drawdown sD = 4*pi*T*s/Q of a constant-rate test in an unconfined aquifer with
// instantaneous drainage at the water table (Neuman 1972, 1974, 1975), by two independent routes:
// the Laplace-domain series inverted by Stehfest's method, and Neuman's integral over y in the
// time domain. Depths are fractions of the saturated thickness b, measured down from the initial
// water table. Everything here is double precision: this is the generator, not the matching
// program.
#pragma once

#include <functional>
#include <string>

namespace typecurves {

// How the drawdown is observed.
enum class Observation {
  wholeThickness,  // averaged over the whole saturated thickness (fully penetrating well)
  screen,          // averaged over a screen from obsTop to obsBottom
  piezometer,      // at the single depth obsTop (obsBottom is ignored)
};

// The geometry of one family: the pumped screen and the observation point or screen.
// A fully penetrating test is pumpTop 0, pumpBottom 1 and Observation::wholeThickness.
struct WellGeometry {
  bool fullPenetration = true;  // true: Neuman 1972/1975 (both wells over the whole thickness)
  double pumpTop = 0.0;         // d/b: top of the pumped screen
  double pumpBottom = 1.0;      // l/b: bottom of the pumped screen
  Observation observation = Observation::wholeThickness;
  double obsTop = 0.0;     // z1/b, or the piezometer depth z/b
  double obsBottom = 1.0;  // z2/b
};

// One point of the problem: geometry, beta = (Kz/Kr)(r/b)^2 and sigma = S/Sy.
struct NeumanCase {
  WellGeometry geometry;
  double beta = 0.0;
  double sigma = 1e-4;
};

// Checks a geometry: depths within 0..1, pumpTop < pumpBottom, obsTop < obsBottom for a screen.
// Returns false and sets error to a one-line message naming the bad value.
bool validateGeometry(const WellGeometry& geometry, std::string& error);

// Exponential integral E1(u) = Theis well function W(u), u > 0; relative error about 1e-15.
double theisW(double u);

// Bessel function J0(x), x >= 0; absolute error within 3.5 ulp of min(1, sqrt(2/(pi x))),
// the size of its swings (tested up to x = 1e4).
double besselJ0(double x);

// Modified Bessel function K0(x), x > 0; relative error about 1e-15.
double besselK0(double x);

// Laplace transform of sD with respect to ts = T*t/(S*r^2), at real p > 0 (Moench's form of the
// solution: line-sink pumped well, no well-bore storage, instantaneous drainage).
double laplaceDrawdown(const NeumanCase& c, double p);

// Hantush's leaky-well function W(u, a) = integral_u^inf exp(-y - a^2/(4y)) / y dy.
double hantushW(double u, double a);

// sD of the limit in which the water table does not move (a constant-head top), as a series of
// Hantush functions: the early-time asymptote of every Neuman curve.
double fixedWaterTableDrawdown(const NeumanCase& c, double ts);

// sD at ts > 0 by Stehfest inversion of laplaceDrawdown, either as it is or minus the transform
// of the fixed-water-table limit (added back exactly), with N from 10 to 18: the result that
// changes least from N - 2 to N.
double stehfestDrawdown(const NeumanCase& c, double ts);

// Stehfest's (1970) inversion of any transform given at real p: f(t) with the n weights
// (n even, 2 to 20; NaN otherwise). Its error falls with n until rounding, magnified about
// 10^(n/2)-fold, takes over.
double stehfestInvert(const std::function<double(double)>& transform, double t, int n);

// sD at ts > 0 by Neuman's time-domain integral over y with the gamma roots.
double neumanTimeDrawdown(const NeumanCase& c, double ts);

// The same for count times at once on shared quadrature nodes (much faster for a whole curve):
// sD[i] at ts[i] > 0. This is what the generator uses.
void neumanTimeCurve(const NeumanCase& c, const double* ts, int count, double* sD);

// The steady part of Neuman's integrand, sum over all roots of the coefficients, in closed
// form: what the bracket of the integrand tends to at late time for a fixed y > 0. Exposed so
// that a test can check it against the root series.
double steadyKernel(const NeumanCase& c, double y);

// The same sum taken term by term over the first rootCount roots (gamma0 and gamma1..).
double steadyKernelSeries(const NeumanCase& c, double y, int rootCount);

}  // namespace typecurves
