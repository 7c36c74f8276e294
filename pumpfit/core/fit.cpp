#include "core/fit.h"

#include <ceres/ceres.h>

#include <Eigen/Dense>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

#include "core/fit_start.h"
#include "core/models.h"
#include "core/side_by_side.h"
#include "core/statistics.h"
#include "moench.h"

namespace pumpfit {
namespace {

constexpr double kLn10 = 2.30258509299404568402;

// printf's formatting into a text of the length it needs: the messages carry well names,
// which may be of any length.
std::string format(const char* pattern, auto... args) {
  const int length = std::snprintf(nullptr, 0, pattern, args...);
  if (length <= 0) return "";
  std::string text(static_cast<std::size_t>(length), '\0');
  std::snprintf(text.data(), text.size() + 1, pattern, args...);
  return text;
}

// ---------------------------------------------------------------------------------------------
// Fixed parameters. In log space every parameter a fix can name is a linear function of the
// fitted ones (ln Kr = ln T - ln b, ln sigma = ln S - ln Sy, ...), so fixes are linear
// constraints on theta = ln(values), solved by elimination: theta = offset + map * phi with
// phi the parameters left free.

struct Parametrization {
  Eigen::VectorXd offset;          // p
  Eigen::MatrixXd map;             // p x m
  std::vector<int> freeIndex;      // the fitted parameter behind each phi
  std::vector<bool> fixedPrimary;  // held at a value by the fixes
  std::vector<bool>
      dependentPrimary;  // follows from the free ones and a fix (S when sigma is fixed)
};

std::string parameterList(const ModelSpec& modelEntry) {
  std::string names;
  for (const ParameterSpec& p : modelEntry.parameters)
    names += (names.empty() ? "" : ", ") + std::string(p.name);
  for (const DerivedSpec& d : modelEntry.derived) names += ", " + std::string(d.name);
  return names;
}

bool parametrize(const ModelSpec& modelEntry, const Test& test, const FitOptions& options,
                 Parametrization& out, std::string& error) {
  const int p = static_cast<int>(modelEntry.parameters.size());
  std::vector<Eigen::VectorXd> rows;
  std::vector<double> rhs;
  std::vector<std::string> names;
  for (const FixedParameter& fix : options.fixed) {
    if (std::find(names.begin(), names.end(), fix.name) != names.end()) {
      error = "parameter " + fix.name + " is fixed twice";
      return false;
    }
    Eigen::VectorXd row = Eigen::VectorXd::Zero(p);
    double lnSI = 0.0;
    bool known = false;
    for (int i = 0; i < p && !known; ++i)
      if (fix.name == modelEntry.parameters[i].name) {
        row(i) = 1.0;
        lnSI = std::log(fix.value / unitFactor(modelEntry.parameters[i].quantity, options.units));
        known = true;
      }
    for (const DerivedSpec& d : modelEntry.derived)
      if (!known && fix.name == d.name) {
        if (d.thicknessPower != 0.0 && !(test.thickness > 0.0)) {
          error = "parameter " + fix.name + " cannot be fixed without the saturated thickness";
          return false;
        }
        for (int i = 0; i < p; ++i) row(i) = d.power[i];
        lnSI = std::log(fix.value / unitFactor(d.quantity, options.units)) -
               d.thicknessPower * std::log(test.thickness);
        known = true;
      }
    if (!known) {
      error = "parameter " + fix.name + " is not one of the " + modelEntry.name + " model (" +
              parameterList(modelEntry) + ")";
      return false;
    }
    if (!(fix.value > 0.0) || !std::isfinite(fix.value)) {
      error = format("the fixed value of %s must be a positive number (got %g)", fix.name.c_str(),
                     fix.value);
      return false;
    }
    rows.push_back(row);
    rhs.push_back(lnSI);
    names.push_back(fix.name);
  }
  // Reduced row echelon form, one pivot parameter per fix.
  std::vector<int> pivot;
  for (size_t i = 0; i < rows.size(); ++i) {
    for (size_t j = 0; j < i; ++j) {
      double f = rows[i](pivot[j]);
      rows[i] -= f * rows[j];
      rhs[i] -= f * rhs[j];
    }
    int q = -1;
    for (int k = 0; k < p && q < 0; ++k)
      if (std::fabs(rows[i](k)) > 1e-12) q = k;
    if (q < 0) {
      error = "parameter " + names[i] + " cannot be fixed as well: the other fixed parameters " +
              "already fix it";
      return false;
    }
    rhs[i] /= rows[i](q);
    rows[i] /= rows[i](q);
    for (size_t j = 0; j < i; ++j) {
      double f = rows[j](q);
      rows[j] -= f * rows[i];
      rhs[j] -= f * rhs[i];
    }
    pivot.push_back(q);
  }
  out.fixedPrimary.assign(p, false);
  out.dependentPrimary.assign(p, false);
  out.freeIndex.clear();
  for (int k = 0; k < p; ++k)
    if (std::find(pivot.begin(), pivot.end(), k) == pivot.end()) out.freeIndex.push_back(k);
  const int m = static_cast<int>(out.freeIndex.size());
  out.offset = Eigen::VectorXd::Zero(p);
  out.map = Eigen::MatrixXd::Zero(p, m);
  for (int k = 0; k < m; ++k) out.map(out.freeIndex[k], k) = 1.0;
  for (size_t i = 0; i < rows.size(); ++i) {
    out.offset(pivot[i]) = rhs[i];
    bool alone = true;
    for (int k = 0; k < m; ++k) {
      out.map(pivot[i], k) = -rows[i](out.freeIndex[k]);
      if (std::fabs(rows[i](out.freeIndex[k])) > 1e-12) alone = false;
    }
    (alone ? out.fixedPrimary : out.dependentPrimary)[pivot[i]] = true;
  }
  return true;
}

// ---------------------------------------------------------------------------------------------
// The least-squares problem: the pairs in use and how the residuals follow from phi.

struct FitProblem {
  const Test* test = nullptr;
  const ModelSpec* modelEntry = nullptr;
  Residuals residuals = Residuals::log10;
  PointSets points;
  std::vector<std::vector<double>> times, observed;
  Parametrization par;
  std::vector<bool> wanted;          // derivatives the drawdown must give
  std::vector<double> lower, upper;  // range of each parameter (SI)
  bool precise = false;              // central differences in the Jacobian
  int count = 0;
};

Eigen::VectorXd thetaOf(const FitProblem& f, const double* phi) {
  const int m = static_cast<int>(f.par.freeIndex.size());
  return f.par.offset + f.par.map * Eigen::Map<const Eigen::VectorXd>(phi, m);
}

// Residuals (count) and, when jacobian is given, their derivatives by phi (count x m,
// row-major). False where the model gives no usable drawdown.
bool evaluate(const FitProblem& f, const double* phi, double* residuals, double* jacobian,
              bool precise = false) {
  const int p = static_cast<int>(f.modelEntry->parameters.size());
  const int m = static_cast<int>(f.par.freeIndex.size());
  const Eigen::VectorXd theta = thetaOf(f, phi);
  std::vector<double> values(p), s, ds;
  for (int i = 0; i < p; ++i) values[i] = std::exp(theta(i));
  int row = 0;
  for (size_t w = 0; w < f.points.size(); ++w) {
    if (f.times[w].empty()) continue;
    f.modelEntry->drawdown(*f.test, static_cast<int>(w), values.data(), f.times[w], s,
                           jacobian ? &ds : nullptr, f.wanted, precise);
    for (size_t k = 0; k < s.size(); ++k, ++row) {
      if (!std::isfinite(s[k])) return false;
      const bool log = f.residuals == Residuals::log10;
      if (log && !(s[k] > 0.0)) return false;
      residuals[row] = log ? std::log10(f.observed[w][k] / s[k]) : f.observed[w][k] - s[k];
      if (!std::isfinite(residuals[row])) return false;  // a drawdown that underflowed
      if (!jacobian) continue;
      const double chain = log ? -1.0 / (s[k] * kLn10) : -1.0;
      for (int c = 0; c < m; ++c) {
        double sum = 0.0;
        for (int i = 0; i < p; ++i)
          if (f.par.map(i, c) != 0.0) sum += ds[k * p + i] * f.par.map(i, c);
        jacobian[row * m + c] = chain * sum;
        if (!std::isfinite(jacobian[row * m + c])) return false;
      }
    }
  }
  return true;
}

class FitCost : public ceres::CostFunction {
 public:
  explicit FitCost(const FitProblem& problem) : problem_(problem) {
    set_num_residuals(problem.count);
    mutable_parameter_block_sizes()->push_back(static_cast<int>(problem.par.freeIndex.size()));
  }
  bool Evaluate(double const* const* parameters, double* residuals,
                double** jacobians) const override {
    return evaluate(problem_, parameters[0], residuals, jacobians ? jacobians[0] : nullptr,
                    problem_.precise);
  }

 private:
  const FitProblem& problem_;
};

// ---------------------------------------------------------------------------------------------
// Which pairs take part.

bool inWindow(const FitOptions& options, double time) {
  return (!options.from || time >= *options.from) && (!options.to || time <= *options.to);
}

void selectPoints(const Test& test, const FitOptions& options, const ModelSpec& modelEntry,
                  FitResult& result, PointSets& points) {
  points.assign(test.wells.size(), {});
  int unusable = 0;
  for (size_t w = 0; w < test.wells.size(); ++w) {
    const Well& well = test.wells[w];
    WellFit& fit = result.wells[w];
    fit.use.assign(well.points.size(), PointUse::used);
    for (size_t i = 0; i < well.points.size(); ++i) {
      const Point& point = well.points[i];
      const bool excluded = std::find(options.excluded.begin(), options.excluded.end(),
                                      point.number) != options.excluded.end();
      if (!(point.time > 0.0) || !(point.drawdown > 0.0) || !std::isfinite(point.time) ||
          !std::isfinite(point.drawdown)) {
        fit.use[i] = PointUse::excluded;
        ++unusable;
      } else if (excluded) {
        fit.use[i] = PointUse::excluded;
      } else if (!inWindow(options, point.time)) {
        fit.use[i] = PointUse::outsideWindow;
      } else {
        points[w].push_back(static_cast<int>(i));
      }
    }
    if (modelEntry.straightLine) {
      // Only the late straight line takes part; the earlier pairs are outside its window.
      std::vector<int> late = latePoints(test, static_cast<int>(w), points[w]);
      for (int i : points[w])
        if (std::find(late.begin(), late.end(), i) == late.end())
          fit.use[i] = PointUse::outsideWindow;
      points[w] = late;
      for (int i : late) result.lineUsed.push_back({static_cast<int>(w), i});
    }
  }
  if (unusable > 0)
    result.warnings.push_back(
        format("%d pairs with a time or drawdown that is not positive left out", unusable));
}

bool checkTest(const Test& test, const ModelSpec& modelEntry, std::string& error) {
  if (test.wells.empty()) {
    error = "the test has no observation well";
    return false;
  }
  if (!(test.rate > 0.0) || !std::isfinite(test.rate)) {
    error = "the pumping rate must be positive";
    return false;
  }
  if (modelEntry.hasBeta && (!(test.thickness > 0.0) || !std::isfinite(test.thickness))) {
    error = std::string("the ") + modelEntry.name + " model needs the saturated thickness";
    return false;
  }
  for (size_t w = 0; w < test.wells.size(); ++w) {
    const Well& well = test.wells[w];
    if (!(well.radius > 0.0) || !std::isfinite(well.radius)) {
      error = "well \"" + well.name + "\" needs its distance from the pumped well (radius)";
      return false;
    }
    if (modelEntry.hasBeta) {
      typecurves::NeumanCase c = neumanCase(test, static_cast<int>(w), 1.0, 1.0);
      if (!typecurves::validateGeometry(c.geometry, error)) {
        error = "well \"" + well.name + "\": " + error;
        return false;
      }
    }
  }
  return true;
}

// ---------------------------------------------------------------------------------------------
// The result: estimates with their statistics.

struct Optimum {
  Eigen::VectorXd phi, residuals;
  Eigen::MatrixXd jacobian;
  int freeCount = 0;
  // Per free parameter: held at the end of its range, where the drawdown no longer depends on
  // it (alpha1 -> infinity is Neuman's model). The data cannot move it, so the statistics of
  // the others are those with it held there.
  std::vector<bool> held;
};

bool onBound(const FitProblem& f, const Optimum& o, int k) {
  const int i = f.par.freeIndex[k];
  return std::fabs(o.phi(k) - std::log(f.lower[i])) < 1e-6 ||
         std::fabs(o.phi(k) - std::log(f.upper[i])) < 1e-6;
}

// Held at the top of its range where the model becomes another of the table.
bool atLimitModel(const FitProblem& f, const Optimum& o, int k) {
  const int i = f.par.freeIndex[k];
  return o.held[k] && f.modelEntry->parameters[i].upperLimit &&
         std::fabs(o.phi(k) - std::log(f.upper[i])) < 1e-6;
}

// The statistics with the held parameters' columns left out: their rows and columns of the
// covariance are zero, and they take no part in the directions the data do not fix.
LinearStatistics statisticsOf(const Optimum& o) {
  std::vector<int> kept;
  for (int k = 0; k < o.freeCount; ++k)
    if (!o.held[k]) kept.push_back(k);
  const int m = o.freeCount, q = static_cast<int>(kept.size());
  LinearStatistics out;
  out.covariance = Eigen::MatrixXd::Zero(m, m);
  if (q == 0) {  // every one held: nothing to estimate
    out.nullSpace.resize(m, 0);
    out.variance = o.residuals.squaredNorm() / static_cast<double>(o.residuals.size());
    return out;
  }
  Eigen::MatrixXd jacobian(o.jacobian.rows(), q);
  for (int c = 0; c < q; ++c) jacobian.col(c) = o.jacobian.col(kept[c]);
  const LinearStatistics part = linearStatistics(jacobian, o.residuals);
  out.rank = part.rank;
  out.variance = part.variance;
  out.nullSpace = Eigen::MatrixXd::Zero(m, part.nullSpace.cols());
  for (int a = 0; a < q; ++a) {
    out.nullSpace.row(kept[a]) = part.nullSpace.row(a);
    for (int b = 0; b < q; ++b) out.covariance(kept[a], kept[b]) = part.covariance(a, b);
  }
  return out;
}

// Names of the free parameters that make up most of a direction the data do not fix.
std::string confusedWith(const FitProblem& f, const LinearStatistics& stats,
                         const std::string& self) {
  std::string names;
  for (Eigen::Index c = 0; c < stats.nullSpace.cols(); ++c) {
    const Eigen::VectorXd d = stats.nullSpace.col(c);
    const double largest = d.cwiseAbs().maxCoeff();
    for (Eigen::Index k = 0; k < d.size(); ++k) {
      std::string name = f.modelEntry->parameters[f.par.freeIndex[k]].name;
      if (std::fabs(d(k)) > 0.2 * largest && name != self && names.find(name) == std::string::npos)
        names += (names.empty() ? "" : ", ") + name;
    }
  }
  return names;
}

// The estimate of ln(value) = g . theta + thicknessPower ln b with its interval.
Estimate estimateOf(const FitProblem& f, const Optimum& o, const LinearStatistics& stats, double t,
                    const std::string& name, Quantity quantity, const Eigen::VectorXd& g,
                    double thicknessPower, OutputUnits units) {
  Estimate e;
  e.name = name;
  e.unit = unitName(quantity, units);
  const Eigen::VectorXd theta = thetaOf(f, o.phi.data());
  const double lnValue =
      g.dot(theta) + (thicknessPower != 0.0 ? thicknessPower * std::log(f.test->thickness) : 0.0);
  e.value = std::exp(lnValue) * unitFactor(quantity, units);
  const Eigen::VectorXd gPhi = f.par.map.transpose() * g;  // d ln value / d phi
  if (gPhi.cwiseAbs().maxCoeff() < 1e-12 || o.freeCount == 0) {
    e.fixed = true;
    return e;
  }
  for (int k = 0; k < o.freeCount; ++k) {
    const ParameterSpec& modelEntry = f.modelEntry->parameters[f.par.freeIndex[k]];
    if (onBound(f, o, k) && gPhi(k) != 0.0) {
      e.determined = false;
      e.whyNotDetermined = format("%s stopped at the end of its range (%g in SI units)",
                                  modelEntry.name, std::exp(o.phi(k)));
      if (atLimitModel(f, o, k)) e.whyNotDetermined += format("; %s", modelEntry.upperLimit);
      return e;
    }
  }
  if (stats.nullSpace.cols() > 0 &&
      (stats.nullSpace.transpose() * gPhi).norm() > 1e-3 * gPhi.norm()) {
    std::string others = confusedWith(f, stats, name);
    e.determined = false;
    e.whyNotDetermined = "the data cannot tell it apart from " +
                         (others.empty() ? std::string("the other parameters") : others) +
                         " (the Jacobian is nearly singular)";
    return e;
  }
  const double se = std::sqrt(std::max(0.0, gPhi.dot(stats.covariance * gPhi)));
  if (t * se > kLn10) {
    e.determined = false;
    e.whyNotDetermined =
        format("its 95 %% interval would span a factor of %.3g (more than two decades)",
               std::exp(2.0 * t * se));
    return e;
  }
  e.standardError = e.value * se;
  e.ci95Low = e.value * std::exp(-t * se);
  e.ci95High = e.value * std::exp(t * se);
  return e;
}

void fillEstimates(const FitProblem& f, const Optimum& o, const FitOptions& options,
                   FitResult& result) {
  const int p = static_cast<int>(f.modelEntry->parameters.size());
  const int n = f.count, m = o.freeCount;
  LinearStatistics stats;
  double t = 0.0;
  if (m > 0) {
    stats = statisticsOf(o);
    t = studentQuantile(0.975, n - stats.rank);
  }
  std::vector<std::string> fixedNames;
  for (const FixedParameter& fix : options.fixed) fixedNames.push_back(fix.name);
  for (int i = 0; i < p; ++i) {
    const ParameterSpec& modelEntry = f.modelEntry->parameters[i];
    Estimate e = estimateOf(f, o, stats, t, modelEntry.name, modelEntry.quantity,
                            Eigen::VectorXd::Unit(p, i), 0.0, options.units);
    e.derived = f.par.dependentPrimary[i];
    result.parameters.push_back(e);
  }
  if (f.test->thickness > 0.0)
    for (const DerivedSpec& d : f.modelEntry->derived) {
      Estimate e = estimateOf(f, o, stats, t, d.name, d.quantity,
                              Eigen::Map<const Eigen::VectorXd>(d.power.data(), p),
                              d.thicknessPower, options.units);
      e.derived = true;
      result.parameters.push_back(e);
    }

  // Correlations of the parameters that are not held fixed.
  std::vector<int> shown;
  for (int i = 0; i < p; ++i)
    if (!result.parameters[i].fixed) shown.push_back(i);
  if (m == 0) return;
  const Eigen::MatrixXd c = f.par.map * stats.covariance * f.par.map.transpose();
  for (int i : shown) {
    result.correlationNames.push_back(f.modelEntry->parameters[i].name);
    std::vector<double> row;
    for (int j : shown) {
      double denominator = std::sqrt(c(i, i) * c(j, j));
      row.push_back(denominator > 0.0 ? c(i, j) / denominator : (i == j ? 1.0 : 0.0));
    }
    result.correlation.push_back(row);
  }
}

void fillWells(const FitProblem& f, const FitOptions& options, FitResult& result) {
  int total = 0;
  double sum = 0.0;
  for (size_t w = 0; w < f.test->wells.size(); ++w) {
    const Well& well = f.test->wells[w];
    WellFit& fit = result.wells[w];
    std::vector<double> times;
    for (const Point& point : well.points) times.push_back(point.time);
    fit.fitted = modelDrawdown(*f.test, static_cast<int>(w), result, times);
    fit.residual.assign(well.points.size(), 0.0);
    fit.pointsUsed = static_cast<int>(f.points[w].size());
    for (int i : f.points[w]) {
      const double s = fit.fitted[i], observed = well.points[i].drawdown;
      fit.residual[i] = options.residuals == Residuals::log10
                            ? (s > 0.0 ? std::log10(observed / s) : 0.0)
                            : observed - s;
      sum += fit.residual[i] * fit.residual[i];
    }
    total += fit.pointsUsed;
    if (f.modelEntry->hasBeta) {
      const double ratio = parameterValue(result, "Kz/Kr").value_or(0.0);
      fit.beta = ratio * (well.radius / f.test->thickness) * (well.radius / f.test->thickness);
    }
  }
  result.pointsUsed = total;
  result.rmse = total > 0 ? std::sqrt(sum / total) : 0.0;
}

// The straight line holds where u = r^2 S / (4 T t) is small; 0.01 is the usual limit.
void checkStraightLine(const Test& test, FitResult& result) {
  const double T = parameterValue(result, "T").value_or(0.0) /
                   unitFactor(Quantity::transmissivity, result.units);
  const double S = parameterValue(result, "S").value_or(0.0);
  int over = 0;
  double largest = 0.0, at = 0.0;
  std::string where;
  for (auto [w, i] : result.lineUsed) {
    const Well& well = test.wells[w];
    const double u = well.radius * well.radius * S / (4.0 * T * well.points[i].time);
    if (u > 0.01) ++over;
    if (u > largest) largest = u, at = well.points[i].time, where = well.name;
  }
  if (over > 0)
    result.warnings.push_back(format(
        "u = r^2 S/(4 T t) exceeds 0.01 at %d of the %d points of the straight line (largest "
        "%.3g, at %g s in \"%s\"): the straight line does not hold there yet",
        over, static_cast<int>(result.lineUsed.size()), largest, at, where.c_str()));
}

// Below this size of its column of the Jacobian, relative to the largest one, a parameter no
// longer changes the drawdowns: a factor e in it moves them a thousand times less than a
// factor e in the parameter that moves them most.
constexpr double kInsensitive = 1e-3;

// Marks the free parameters at an end of their range whose column of the (central-difference)
// Jacobian there is negligible.
void holdInsensitive(const FitProblem& f, Optimum& o) {
  const int m = o.freeCount;
  std::vector<int> bound;
  for (int k = 0; k < m; ++k)
    if (onBound(f, o, k)) bound.push_back(k);
  if (bound.empty()) return;
  Eigen::VectorXd residuals(f.count);
  Eigen::Matrix<double, Eigen::Dynamic, Eigen::Dynamic, Eigen::RowMajor> jacobian(f.count, m);
  if (!evaluate(f, o.phi.data(), residuals.data(), jacobian.data(), true)) return;
  double largest = 0.0;
  for (int k = 0; k < m; ++k) largest = std::max(largest, jacobian.col(k).norm());
  for (int k : bound) o.held[k] = jacobian.col(k).norm() < kInsensitive * largest;
}

// The curves are good to about 1e-7, so the cost is rough at about that part of itself.
constexpr double kCostRoughness = 1e-7;

// One search from a start: the optimum with the residuals and the Jacobian there.
struct Search {
  Optimum optimum;
  bool valid = false;  // the model gives a drawdown at the optimum
  bool converged = false;
  int iterations = 0;
  std::string message;
  double cost = HUGE_VAL;
};

Search search(FitProblem f, const std::vector<double>& start) {
  Search out;
  Optimum& o = out.optimum;
  const int m = static_cast<int>(f.par.freeIndex.size());
  o.freeCount = m;
  o.held.assign(m, false);
  o.phi.resize(m);
  for (int k = 0; k < m; ++k) {
    // Just inside the range: a start on a bound would look like an optimum there.
    const int i = f.par.freeIndex[k];
    o.phi(k) =
        std::clamp(std::log(start[i]), std::log(f.lower[i]) + 1e-3, std::log(f.upper[i]) - 1e-3);
  }
  out.converged = true;
  if (m > 0) {
    ceres::Problem problem;
    problem.AddResidualBlock(new FitCost(f), nullptr, o.phi.data());
    for (int k = 0; k < m; ++k) {
      problem.SetParameterLowerBound(o.phi.data(), k, std::log(f.lower[f.par.freeIndex[k]]));
      problem.SetParameterUpperBound(o.phi.data(), k, std::log(f.upper[f.par.freeIndex[k]]));
    }
    ceres::Solver::Options solver;
    solver.linear_solver_type = ceres::DENSE_QR;
    solver.max_num_iterations = 200;
    // The curves are good to about 1e-7, so the cost is rough at about that level: tighter
    // tolerances only buy rejected steps. With bounds, Ceres follows a rejected step with a
    // line search that evaluates a Jacobian at each trial; here a smaller trust region is as
    // good and much cheaper.
    solver.function_tolerance = 1e-10;
    solver.parameter_tolerance = 1e-8;
    solver.gradient_tolerance = 1e-14;
    solver.max_num_line_search_step_size_iterations = 0;
    solver.logging_type = ceres::SILENT;
    // The search on one-sided derivatives, then a few steps on central ones: the rough
    // Jacobian finds the valley cheaply, the exact one settles at its bottom.
    ceres::Solver::Summary summary;
    ceres::Solve(solver, &problem, &summary);
    out.iterations = summary.num_successful_steps + summary.num_unsuccessful_steps;
    f.precise = true;
    // A parameter that ran to the end of its range where the drawdown no longer depends on it
    // is at a bounded optimum: the data cannot move it, and its column of the Jacobian is only
    // the curves' rounding, which Jacobi scaling blows up to the size of the others'. Left
    // free, it makes every step of the polish a step along that noise, and the polish never
    // settles; held, the others settle as in the model without it.
    holdInsensitive(f, o);
    std::vector<int> held;
    for (int k = 0; k < m; ++k)
      if (o.held[k]) held.push_back(k);
    if (static_cast<int>(held.size()) == m)
      problem.SetParameterBlockConstant(o.phi.data());
    else if (!held.empty())
      problem.SetManifold(o.phi.data(), new ceres::SubsetManifold(m, held));
    solver.max_num_iterations = 10;
    ceres::Solve(solver, &problem, &summary);
    out.iterations += summary.num_successful_steps + summary.num_unsuccessful_steps;
    // The polish starts at the search's optimum. Where the cost is flat in some direction
    // (a drainage constant far above the data's time scale) its steps only trade the roughness
    // of the cost and none meets the tolerances; a polish that gained no more than that
    // roughness has nothing left to find, however many steps it took.
    out.converged =
        summary.termination_type == ceres::CONVERGENCE ||
        (summary.termination_type == ceres::NO_CONVERGENCE &&
         summary.initial_cost - summary.final_cost <= kCostRoughness * summary.initial_cost);
    out.message = summary.message;
  }
  o.residuals.resize(f.count);
  Eigen::Matrix<double, Eigen::Dynamic, Eigen::Dynamic, Eigen::RowMajor> jacobian(f.count, m);
  out.valid =
      evaluate(f, o.phi.data(), o.residuals.data(), m > 0 ? jacobian.data() : nullptr, true);
  o.jacobian = jacobian;
  if (out.valid) out.cost = o.residuals.squaredNorm();
  return out;
}

// The free parameters that stopped at an end of their range.
std::vector<int> atBounds(const FitProblem& f, const Optimum& o) {
  std::vector<int> out;
  for (int k = 0; k < o.freeCount; ++k)
    if (onBound(f, o, k)) out.push_back(f.par.freeIndex[k]);
  return out;
}

bool fit(const Test& test, const FitOptions& options, const std::vector<double>* start,
         bool profile, FitResult& result, std::string& error);

// A parameter at the end of its range leaves the Jacobian blind to the rest of the range,
// where the data may fit as well with quite other values of the others (early data fit a
// Kz/Kr of 1000 with one Sy and of 0.3 with another). So the fit is made again with it held
// across its range; where one of those fits is within the 95 % limit of the cost, each
// parameter whose value there lies outside its interval is not determined either.
void profileBoundParameter(const Test& test, const FitOptions& options, const FitProblem& f,
                           int index, FitResult& result) {
  const ParameterSpec& modelEntry = f.modelEntry->parameters[index];
  const int n = result.pointsUsed;
  const int p = static_cast<int>(result.correlationNames.size());
  if (n <= p) return;
  const double t = studentQuantile(0.975, n - p);
  const double limit = result.rmse * result.rmse * n * (1.0 + t * t / (n - p));
  // Seven fits across the range, side by side.
  constexpr int kSteps = 7;
  std::vector<FitResult> others(kSteps);
  std::vector<char> valid(kSteps, 0);
  sideBySide(kSteps, [&](int k) {
    const double lo = std::log(f.lower[index]), hi = std::log(f.upper[index]);
    FitOptions held = options;
    held.fixed.push_back({modelEntry.name, std::exp(lo + (hi - lo) * (k + 0.5) / kSteps) *
                                               unitFactor(modelEntry.quantity, options.units)});
    std::string error;
    valid[k] = fit(test, held, nullptr, false, others[k], error);
  });
  for (int k = 0; k < kSteps; ++k) {
    const FitResult& other = others[k];
    if (!valid[k] || other.rmse * other.rmse * n > limit) continue;
    for (Estimate& e : result.parameters) {
      if (e.fixed || !e.determined) continue;
      const std::optional<double> v = parameterValue(other, e.name);
      if (!v || (*v >= e.ci95Low && *v <= e.ci95High)) continue;
      e.determined = false;
      e.whyNotDetermined = format("the data fit as well with %s = %.3g, where it would be %.3g",
                                  modelEntry.name, *parameterValue(other, modelEntry.name), *v);
      e.standardError = e.ci95Low = e.ci95High = 0.0;
    }
  }
}

bool fit(const Test& test, const FitOptions& options, const std::vector<double>* start,
         bool profile, FitResult& result, std::string& error) {
  result = FitResult{};
  forgetCurves();
  result.model = options.model;
  result.residuals = options.residuals;
  result.units = options.units;
  const int constants = drainageConstantsOf(options);
  if (options.model == Model::moench &&
      (constants < 1 || constants > typecurves::kMaxDrainageConstants)) {
    error = format("the moench model takes 1 to 3 drainage constants (got %d)", constants);
    return false;
  }
  const ModelSpec* modelEntry = findModel(options.model, constants, testHasPumpedWell(test));
  if (!modelEntry) {
    error = std::string("the ") + modelName(options.model) + " model is not built in";
    return false;
  }
  if (!checkTest(test, *modelEntry, error)) return false;
  FitProblem f;
  f.test = &test;
  f.modelEntry = modelEntry;
  f.residuals = options.residuals;
  if (!parametrize(*modelEntry, test, options, f.par, error)) return false;
  result.wells.resize(test.wells.size());
  for (size_t w = 0; w < test.wells.size(); ++w) {
    result.wells[w].name = test.wells[w].name;
    result.wells[w].radius = test.wells[w].radius;
  }
  selectPoints(test, options, *modelEntry, result, f.points);
  f.times.resize(test.wells.size());
  f.observed.resize(test.wells.size());
  for (size_t w = 0; w < test.wells.size(); ++w)
    for (int i : f.points[w]) {
      f.times[w].push_back(test.wells[w].points[i].time);
      f.observed[w].push_back(test.wells[w].points[i].drawdown);
    }
  for (const auto& points : f.points) f.count += static_cast<int>(points.size());
  const int p = static_cast<int>(modelEntry->parameters.size());
  const int m = static_cast<int>(f.par.freeIndex.size());
  if (f.count < m + 1) {
    error = format("too few pairs for the %s model: %d in use, at least %d needed",
                   modelEntry->name, f.count, m + 1);
    return false;
  }
  f.wanted.assign(p, false);
  for (int i = 0; i < p; ++i) f.wanted[i] = f.par.map.row(i).cwiseAbs().maxCoeff() > 0.0;

  // Kz/Kr goes no lower than the smallest beta allows at the nearest well.
  for (int i = 0; i < p; ++i) {
    f.lower.push_back(modelEntry->parameters[i].lower);
    f.upper.push_back(modelEntry->parameters[i].upper);
    // (The time-domain curve of Neuman's model costs more the smaller beta; the Laplace route
    // of moench does not, and a pumped well's own beta is far below.)
    if (modelEntry->model == Model::neuman &&
        std::string(modelEntry->parameters[i].name) == "Kz/Kr")
      for (const Well& well : test.wells)
        f.lower[i] =
            std::max(f.lower[i], kSmallestBeta * std::pow(test.thickness / well.radius, 2));
  }
  std::vector<std::vector<double>> starts;
  if (start)
    starts = {*start};
  else
    modelEntry->start(test, f.points, starts);
  // Each start searched in its own thread (the searches share nothing); the least cost wins.
  std::vector<Search> searches(starts.size());
  sideBySide(static_cast<int>(starts.size()), [&](int j) { searches[j] = search(f, starts[j]); });
  const Search* best = nullptr;
  for (const Search& candidate : searches)
    if (candidate.valid && (!best || candidate.cost < best->cost)) best = &candidate;
  if (!best) {
    error = "the model gives no drawdown at the pairs in use";
    return false;
  }
  const Optimum& o = best->optimum;
  result.converged = best->converged;
  result.iterations = best->iterations;
  if (!result.converged)
    result.warnings.push_back(
        format("the fit did not converge in %d iterations (%s); the best "
               "point reached is reported",
               result.iterations, best->message.c_str()));
  fillEstimates(f, o, options, result);
  fillWells(f, options, result);
  const std::vector<int> bound = atBounds(f, o);
  // At the limit where the model is another of the table, the fit is that model's fit, and
  // its intervals are that model's: no fits across the range.
  if (profile)
    for (int k = 0; k < o.freeCount; ++k)
      if (onBound(f, o, k) && !atLimitModel(f, o, k))
        profileBoundParameter(test, options, f, f.par.freeIndex[k], result);
  for (const Estimate& e : result.parameters)
    if (!e.determined)
      result.warnings.push_back(e.name + " is not determined: " + e.whyNotDetermined);
  for (int i : bound)
    result.warnings.push_back(std::string("the intervals of the other parameters hold with ") +
                              modelEntry->parameters[i].name + " at the end of its range");
  if (modelEntry->straightLine) checkStraightLine(test, result);
  return true;
}

}  // namespace

bool fitTest(const Test& test, const FitOptions& options, FitResult& result, std::string& error) {
  return fit(test, options, nullptr, true, result, error);
}

bool fitTestFrom(const Test& test, const FitOptions& options, const std::vector<double>& start,
                 FitResult& result, std::string& error) {
  const ModelSpec* modelEntry =
      findModel(options.model, drainageConstantsOf(options), testHasPumpedWell(test));
  if (modelEntry && start.size() != modelEntry->parameters.size()) {
    error = "wrong number of start values";
    return false;
  }
  for (double v : start)
    if (!(v > 0.0) || !std::isfinite(v)) {
      error = "start values must be positive numbers";
      return false;
    }
  return fit(test, options, &start, true, result, error);
}

std::vector<double> modelDrawdown(const Test& test, int well, const FitResult& result,
                                  const std::vector<double>& times) {
  std::vector<double> out(times.size(), 0.0);
  int constants = 0;
  for (const char* name : {"alpha1", "alpha2", "alpha3"})
    if (parameterValue(result, name)) ++constants;
  const ModelSpec* modelEntry =
      findModel(result.model, constants, parameterValue(result, "skin").has_value());
  if (!modelEntry || well < 0 || well >= static_cast<int>(test.wells.size())) return out;
  std::vector<double> values;
  for (const ParameterSpec& p : modelEntry->parameters) {
    std::optional<double> v = parameterValue(result, p.name);
    if (!v || !(*v > 0.0)) return out;
    values.push_back(*v / unitFactor(p.quantity, result.units));
  }
  std::vector<double> positive, s;
  for (double t : times)
    if (t > 0.0 && std::isfinite(t)) positive.push_back(t);
  modelEntry->drawdown(test, well, values.data(), positive, s, nullptr, {}, false);
  for (size_t i = 0, k = 0; i < times.size(); ++i)
    if (times[i] > 0.0 && std::isfinite(times[i])) out[i] = s[k++];
  return out;
}

std::optional<double> parameterValue(const FitResult& result, const std::string& name) {
  for (const Estimate& e : result.parameters)
    if (e.name == name) return e.value;
  return std::nullopt;
}

const char* modelName(Model model) {
  switch (model) {
    case Model::theis:
      return "theis";
    case Model::cooperJacob:
      return "cooper-jacob";
    case Model::neuman:
      return "neuman";
    case Model::moench:
      return "moench";
  }
  return "";
}

}  // namespace pumpfit
