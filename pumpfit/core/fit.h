// The least-squares analysis of a Test: the options of a fit, its result with statistics, and
// the functions that make and evaluate it. Knows no file formats and draws nothing.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/model.h"
#include "core/runs.h"
#include "core/test.h"
#include "core/units.h"

namespace pumpfit {

enum class Residuals { log10, linear };  // log10(observed/fitted), or observed - fitted (m)

// A parameter held at a value, in the output units (as --fix NAME=VALUE gives it).
struct FixedParameter {
  std::string name;  // a parameter name of the results: "T", "S", "Sy", "Kz/Kr", "alpha1", ...
  double value = 0.0;
};

// Which pairs take part: a time window (s; none = no bound) and excluded pair numbers, the
// same numbers for every well.
struct FitOptions {
  std::string model;  // the word of a registered model (model.h): "theis", "neuman", ...
  Residuals residuals = Residuals::log10;
  OutputUnits units = OutputUnits::m;
  std::optional<double> from;  // s
  std::optional<double> to;    // s
  std::vector<int> excluded;   // pair numbers
  std::vector<FixedParameter> fixed;
  // moench: how many drainage constants alpha1.. the model has (1 to 3); a fixed alpha2 or
  // alpha3 raises it to what the fix names.
  int drainageConstants = 1;
};

// One parameter of the result, fitted, fixed or derived, in the output units.
struct Estimate {
  std::string name;  // "T", "S", "Sy", "Kz/Kr", "Kr", "Kz", "Ss", "sigma", "alpha1", ...
  double value = 0.0;
  std::string unit;  // "m2/d", "ft/d", "1/m", "" for dimensionless
  bool fixed = false;
  bool derived = false;    // computed from the fitted ones (Kr, Kz, Ss, sigma)
  bool determined = true;  // false: the data cannot fix it; no interval is given
  std::string whyNotDetermined;
  double standardError = 0.0;  // of the value, when determined and not fixed
  double ci95Low = 0.0;        // 95 % interval, when determined and not fixed
  double ci95High = 0.0;
  // "lower" or "upper": a fitted parameter of the model that stopped at that end of its range
  // (and is then not determined); empty for any other.
  std::string atBound = "";
};

// Why each pair of a well did or did not take part.
enum class PointUse { used, outsideWindow, excluded };

struct WellFit {
  std::string name;
  double radius = 0.0;  // m
  double beta = 0.0;    // (Kz/Kr)(r/b)^2; 0 for models without it
  // L = sqrt(T c) (m) of a leaky aquifer; 0 for models without it.
  double leakageFactor = 0.0;
  int pointsUsed = 0;
  std::vector<PointUse> use;     // per point of Well::points
  std::vector<double> fitted;    // model drawdown (m) at each point's time
  std::vector<double> residual;  // in the kind of FitOptions::residuals; 0 where not used
  // The runs test of the signs of the residuals used, in time order.
  RunsOfSigns runs;
};

struct FitResult {
  const Model* model = nullptr;  // the record fitted (for moench, of its constants and well)
  Residuals residuals = Residuals::log10;
  OutputUnits units = OutputUnits::m;
  bool converged = false;
  int iterations = 0;
  int pointsUsed = 0;
  double rmse = 0.0;  // of the residuals used, in their kind (log10 cycles or m)
  // Fitted and fixed parameters first, in the model's order, then the derived ones.
  std::vector<Estimate> parameters;
  // The model's parameters (SI) in its order, as the estimates give them: what modelDrawdown
  // evaluates.
  std::vector<double> values;
  // Correlations between the fitted (not fixed, determined or not) parameters, in the order
  // they stand in `parameters`: correlationNames[i] is the name of row and column i.
  std::vector<std::string> correlationNames;
  std::vector<std::vector<double>> correlation;
  std::vector<WellFit> wells;
  // Cooper-Jacob: the pairs of the straight line, as (well index, point index).
  std::vector<std::pair<int, int>> lineUsed;
  std::vector<std::string> warnings;  // validity (u > 0.01), not determined, fit trouble
  // The lag-1 autocorrelation of each well's residuals, and the factor by which the covariance
  // was inflated for it (1: the residuals count as independent); core/autocorrelation.h.
  std::vector<double> autocorrelation;
  double covarianceInflation = 1.0;
  std::vector<RateStep> rates;  // the test's rate schedule; empty for a constant rate
};

// The solver library's own log lines (its errors and warnings, on the standard error) are
// left off unless `verbose`: the fit reports what went wrong in its own words. Called once,
// before the first fit.
void setSolverLogging(bool verbose);

// Fits `test` as the options say. A fit that does not converge still returns the best point
// reached, with converged false. False (with a one-line message in error) only for a problem
// that cannot be posed: a model word no record has, too few pairs for the model, an unknown or
// misplaced fixed name.
bool fitTest(const Test& test, const FitOptions& options, FitResult& result, std::string& error);

// The model's drawdown (m) at the given times (s) for one well of the test, with the
// parameters of a result: what the plots draw as the fitted line. Zeros for a result without
// a model or values, and at times that are not positive.
std::vector<double> modelDrawdown(const Test& test, int well, const FitResult& result,
                                  const std::vector<double>& times);

// The value of a named parameter of a result, in its output unit; nullopt when absent.
std::optional<double> parameterValue(const FitResult& result, const std::string& name);

}  // namespace pumpfit
