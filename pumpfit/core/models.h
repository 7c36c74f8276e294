// The models pumpfit fits, as a table: each entry names its parameters (with the range the fit
// keeps them in), the quantities derived from them, its drawdown with the derivatives the fit
// needs, and how it finds a start. Adding a model is adding an entry to this table in
// models.cpp. Everything here is in SI units (m, s, m2/s, m3/s).
#pragma once

#include <vector>

#include "core/fit.h"
#include "core/test.h"
#include "neuman.h"

namespace pumpfit {

// What a parameter measures, which decides its output unit.
enum class Quantity { transmissivity, conductivity, specificStorage, dimensionless, rate, area };

// value in output units = value in SI units * unitFactor.
double unitFactor(Quantity quantity, OutputUnits units);
// "m2/d", "ft/d", "1/m", "" ...
const char* unitName(Quantity quantity, OutputUnits units);

// A fitted parameter and the range (SI) the fit keeps it in.
struct ParameterSpec {
  const char* name;
  Quantity quantity;
  double lower;
  double upper;
  // When the top of its range is the limit where the model becomes another of the table
  // (alpha1 -> infinity is Neuman's model): what that means. A fit that runs there, where the
  // drawdown no longer depends on it, is that model's fit, and the others' intervals are
  // those of that model. nullptr: no such limit.
  const char* upperLimit = nullptr;
};

// A quantity computed from the fitted ones: b^thicknessPower * prod_i value_i^power[i], b the
// saturated thickness. A product of powers is a straight line in log space, so its interval
// follows from the covariance exactly as a fitted parameter's does, and it can be fixed.
struct DerivedSpec {
  const char* name;
  Quantity quantity;
  std::vector<double> power;  // one per fitted parameter
  double thicknessPower;
};

// The pairs of each well that take part in a fit: indices into Well::points.
using PointSets = std::vector<std::vector<int>>;

// The model's drawdown (m) in one well at the given times (s > 0) for parameter values (SI).
// With jacobian, also d drawdown / d ln value_j, row-major (times x parameters), for every j
// with wanted[j] (the others are left as they are). Numerical derivatives are one-sided while
// the search runs and central with precise (the Jacobian of the statistics).
using DrawdownFunction = void (*)(const Test& test, int well, const double* values,
                                  const std::vector<double>& times, std::vector<double>& drawdown,
                                  std::vector<double>* jacobian, const std::vector<bool>& wanted,
                                  bool precise);

// Start values (SI) from the pairs in use, found without the user's help: one or more sets,
// from each of which the fit searches; the best optimum is kept.
using StartFunction = void (*)(const Test& test, const PointSets& points,
                               std::vector<std::vector<double>>& starts);

struct ModelSpec {
  Model model;
  const char* name;
  std::vector<ParameterSpec> parameters;
  std::vector<DerivedSpec> derived;
  DrawdownFunction drawdown;
  StartFunction start;
  bool straightLine;          // fitted on the late straight line of each well only (Cooper-Jacob)
  bool hasBeta;               // beta = (Kz/Kr)(r/b)^2 per well, from the parameter "Kz/Kr"
  int drainageConstants = 0;  // moench: alpha1.. after Kz/Kr
  bool wellbore = false;      // moench: skin and storage after the constants
};

// The smallest beta = (Kz/Kr)(r/b)^2 of any well the fit goes to: below it the time-domain
// curve costs seconds, and the published families stop there too.
constexpr double kSmallestBeta = 1e-3;

// The table entry of a model (for moench, the one with that many drainage constants, and
// with skin and storage when the test observes the pumped well); nullptr for a model not
// built in.
const ModelSpec* findModel(Model model, int drainageConstants = 1, bool wellbore = false);

// Whether one of the wells of the test is the pumped well itself.
bool testHasPumpedWell(const Test& test);

// The number of drainage constants of a moench fit: the options' own, or more when a fix names
// alpha2 or alpha3.
int drainageConstantsOf(const FitOptions& options);

// Drops the curves kept from earlier evaluations (each fit starts with none, so that its cost
// does not depend on what was fitted before).
void forgetCurves();

// The typecurves problem of one well: the pumped screen of the test and the well's screen or
// piezometer, with beta and sigma.
typecurves::NeumanCase neumanCase(const Test& test, int well, double beta, double sigma);

// Of the given times (s) of one well, those before which the model's curve, with these values
// (SI, the model's order), is not proved exact (see curveProvedAt): counted from the earliest
// until the first proved one. 0 for models without such a curve.
int unprovedTimes(const Test& test, int well, const ModelSpec& model, const double* values,
                  std::vector<double> times, double& latest);

// The straight line of Cooper and Jacob through the given pairs of every well, s against
// ln(t/r^2): T and S, false when there are fewer than two distinct times or the line does not
// rise.
bool straightLine(const Test& test, const PointSets& points, double& T, double& S);

// The pairs of the late straight line in one well: those in the later half of the well's
// span of log time (at least three, when there are so many).
std::vector<int> latePoints(const Test& test, int well, const std::vector<int>& points);

// At most count of the pairs, spread evenly in log time (the first and last always kept).
std::vector<int> thinInLogTime(const Well& well, const std::vector<int>& points, int count);

}  // namespace pumpfit
