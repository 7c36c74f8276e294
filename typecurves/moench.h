// Gradual drainage from above the water table, a pumped well of finite radius with well-bore
// storage and skin, and a slow observation point: the Laplace-domain solution of Neuman's
// aquifer with these extensions (Moench 1995, 1997; the multiple-constant drainage of Moench,
// Garabedian and LeBlanc 2001), inverted by de Hoog's method. Every extension is off by
// default, and then the solution is Neuman's. Double precision throughout, like neuman.h.
#pragma once

#include <complex>
#include <functional>
#include <string>

#include "neuman.h"

namespace typecurves {

constexpr int kMaxDrainageConstants = 3;

// What is added to Neuman's problem. Times are in units of ts = T t / (S r^2), r the distance
// of the observation point (or the well radius when the drawdown is that of the pumped well).
struct MoenchOptions {
  // Drainage from above the water table: the water table releases Sy not at once but as
  // Sy/m * sum_k alpha_k * integral exp(-alpha_k (t - tau)) ds/dtau dtau over the m constants.
  // Dimensionless alpha_D = alpha b Sy / Kz (alpha in 1/time). 0 constants: drainage at once.
  int drainageCount = 0;
  double alpha[kMaxDrainageConstants] = {0.0, 0.0, 0.0};
  // The pumped well: radius rw / r (0: a line sink), well-bore storage
  // W_D = rc^2 / (2 rw^2 S) (rc the radius of the casing where the level moves) and skin
  // Sw = Kr ds / (Ks rw) (a thin skin of thickness ds and conductivity Ks). Storage and skin
  // need a finite radius. The inflow is uniform along the screen.
  double wellRadius = 0.0;
  double wellStorage = 0.0;
  double skin = 0.0;
  // The drawdown inside the pumped well (r = rw, so the radius ratio is 1 and beta and ts
  // are those of r = rw) rather than at the observation point of the geometry.
  bool inPumpedWell = false;
  // The observation point follows the aquifer with the basic time lag tB = pi rp^2 / (F Kr)
  // of a piezometer (rp its radius, F its shape factor), here tB T / (S r^2); 0: at once.
  double observationLag = 0.0;
};

struct MoenchCase {
  NeumanCase aquifer;  // geometry, beta and sigma as for Neuman's solution
  MoenchOptions options;
};

// Checks the options: 0..3 constants, each > 0 and finite; radius in 0..1 (exactly 1 is the
// well face, only for inPumpedWell), storage, skin and lag >= 0, storage and skin only with a
// finite radius, inPumpedWell only with a finite radius. False with a one-line message.
bool validateMoench(const MoenchOptions& options, std::string& error);

// The modified Bessel functions K0 and K1 of complex z (Re z > 0), both multiplied by exp(z)
// so that they neither underflow nor overflow; relative error about 1e-15.
void scaledBesselK01(std::complex<double> z, std::complex<double>& k0, std::complex<double>& k1);

// The root eps_n of eps tan(eps) = x in the strip n pi - pi/2 < Re eps < n pi + pi/2 (n >= 1)
// or with Re eps in 0..pi/2 (n = 0), for x in the right half-plane; for real x > 0 the root in
// (n pi, n pi + pi/2) of the Laplace route.
std::complex<double> drainageRoot(int n, std::complex<double> x);

// The Laplace transform of sD with respect to ts, at complex p with Re p > 0.
std::complex<double> moenchLaplace(const MoenchCase& c, std::complex<double> p);

// de Hoog, Knight and Stokes (1982): f(t) from its transform at count times t > 0, in any
// order. Times are grouped by decade and each decade shares 41 values of the transform
// (terms = 20 of the continued fraction), so a whole curve costs a few hundred of them.
void deHoogInvert(const std::function<std::complex<double>(std::complex<double>)>& transform,
                  const double* t, int count, double* f);

// Below this ts the drawdown at an observation point is inverted by earlyLogDrawdown.
constexpr double kEarlyTime = 0.05;

// ln sD at ts > 0 at an observation point (not inPumpedWell), by the inversion integral along
// the path of steepest descent of exp(p ts - (1 - rw) sqrt p): exact in relative terms however
// small the drawdown (ln sD may lie far below the range of a double). error, when given, gets
// an estimate of the relative error of sD: the quadrature's, and the rounding of a series whose
// terms cancel (a piezometer above or below the pumped screen at early time), which can make it
// large. Costs a few dozen transforms.
double earlyLogDrawdown(const MoenchCase& c, double ts, double* error = nullptr);

// sD at count times ts[i] > 0: at an observation point before kEarlyTime by earlyLogDrawdown,
// otherwise by de Hoog inversion of moenchLaplace.
void moenchCurve(const MoenchCase& c, const double* ts, int count, double* sD);

// One time.
double moenchDrawdown(const MoenchCase& c, double ts);

// sD of the confined aquifer (no flow through the top, no water from the water table): the
// partially penetrating well of Hantush (1961), W(u) + sum_n 2 P_n O_n W(u, n pi sqrt(beta)),
// u = 1/(4 ts). What a gradual-drainage curve follows until drainage sets in when the
// constants are small.
double confinedDrawdown(const NeumanCase& c, double ts);

}  // namespace typecurves
