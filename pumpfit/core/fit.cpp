#include "core/fit.h"

#include <ceres/ceres.h>
#include <fmt/core.h>
#include <glog/logging.h>

#include <Eigen/Dense>
#include <algorithm>
#include <cmath>
#include <memory>

#include "core/autocorrelation.h"
#include "core/fit_start.h"
#include "core/models/shared.h"
#include "core/schedule.h"
#include "core/statistics.h"
#include "core/thinning.h"
#include "core/thread_pool.h"

namespace pumpfit {
namespace {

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

std::string parameterList(const Model& model) {
  std::string names;
  for (const ParameterSpec& p : model.parameters)
    names += (names.empty() ? "" : ", ") + std::string(p.name);
  for (const DerivedSpec& d : model.derived) names += ", " + std::string(d.name);
  return names;
}

// A fix as a linear constraint row . theta = lnSI on the model's parameters; false (with the
// message) for a name the model has not, or a fix it cannot take.
bool fixRow(const Model& model, const Test& test, const FixedParameter& fix, OutputUnits units,
            Eigen::VectorXd& row, double& lnSI, std::string& error) {
  const int p = static_cast<int>(model.parameters.size());
  row = Eigen::VectorXd::Zero(p);
  const int i = parameterIndex(model, fix.name);
  const auto derived = std::find_if(model.derived.begin(), model.derived.end(),
                                    [&](const DerivedSpec& d) { return fix.name == d.name; });
  if (i >= 0) {
    row(i) = 1.0;
    lnSI = std::log(fix.value / outputFactor(model.parameters[i].dimension, units));
  } else if (derived != model.derived.end()) {
    if (derived->thicknessPower != 0.0 && !(test.thickness > 0.0)) {
      error = "parameter " + fix.name + " cannot be fixed without the saturated thickness";
      return false;
    }
    for (int k = 0; k < p; ++k) row(k) = derived->power[k];
    lnSI = std::log(fix.value / outputFactor(derived->dimension, units)) -
           derived->thicknessPower * std::log(test.thickness);
  } else {
    error = "parameter " + fix.name + " is not one of the " + model.word + " model (" +
            parameterList(model) + ")";
    return false;
  }
  if (!(fix.value > 0.0) || !std::isfinite(fix.value)) {
    error = fmt::format("the fixed value of {} must be a positive number (got {:g})", fix.name,
                        fix.value);
    return false;
  }
  return true;
}

// The fixes as constraints rows . theta = rhs, brought to reduced row echelon form in place,
// one pivot parameter per fix; false when one of them is already fixed by the others.
bool reduceFixes(std::vector<Eigen::VectorXd>& rows, std::vector<double>& rhs,
                 const std::vector<std::string>& names, std::vector<int>& pivot,
                 std::string& error) {
  pivot.clear();
  for (size_t i = 0; i < rows.size(); ++i) {
    for (size_t j = 0; j < i; ++j) {
      double f = rows[i](pivot[j]);
      rows[i] -= f * rows[j];
      rhs[i] -= f * rhs[j];
    }
    int q = -1;
    for (int k = 0; k < rows[i].size() && q < 0; ++k)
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
  return true;
}

// theta = offset + map * phi from the reduced constraints: each pivot follows from the free
// parameters (those that are no pivot) and its fix.
void eliminate(int p, const std::vector<Eigen::VectorXd>& rows, const std::vector<double>& rhs,
               const std::vector<int>& pivot, Parametrization& out) {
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
}

bool parametrize(const Model& model, const Test& test, const FitOptions& options,
                 Parametrization& out, std::string& error) {
  std::vector<Eigen::VectorXd> rows;
  std::vector<double> rhs;
  std::vector<std::string> names;
  for (const FixedParameter& fix : options.fixed) {
    if (std::find(names.begin(), names.end(), fix.name) != names.end()) {
      error = "parameter " + fix.name + " is fixed twice";
      return false;
    }
    Eigen::VectorXd row;
    double lnSI = 0.0;
    if (!fixRow(model, test, fix, options.units, row, lnSI, error)) return false;
    rows.push_back(row);
    rhs.push_back(lnSI);
    names.push_back(fix.name);
  }
  std::vector<int> pivot;
  if (!reduceFixes(rows, rhs, names, pivot, error)) return false;
  eliminate(static_cast<int>(model.parameters.size()), rows, rhs, pivot, out);
  return true;
}

// ---------------------------------------------------------------------------------------------
// The least-squares problem: the pairs in use and how the residuals follow from phi.

struct FitProblem {
  const Test* test = nullptr;
  const Model* model = nullptr;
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
  const int p = static_cast<int>(f.model->parameters.size());
  const int m = static_cast<int>(f.par.freeIndex.size());
  const Eigen::VectorXd theta = thetaOf(f, phi);
  std::vector<double> values(p), s, ds;
  for (int i = 0; i < p; ++i) values[i] = std::exp(theta(i));
  int row = 0;
  for (size_t w = 0; w < f.points.size(); ++w) {
    if (f.times[w].empty()) continue;
    superposedDrawdown(f.model->drawdown, *f.test, static_cast<int>(w), values.data(), f.times[w],
                       s, jacobian ? &ds : nullptr, f.wanted, precise, p);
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

void selectPoints(const Test& test, const FitOptions& options, const Model& model,
                  FitResult& result, PointSets& points) {
  points.assign(test.wells.size(), {});
  int unusable = 0;
  // Sorted, so that each pair's number is looked up in log time: a long record with many
  // pairs left out would otherwise cost their product.
  std::vector<int> excludedNumbers = options.excluded;
  std::sort(excludedNumbers.begin(), excludedNumbers.end());
  for (size_t w = 0; w < test.wells.size(); ++w) {
    const Well& well = test.wells[w];
    WellFit& fit = result.wells[w];
    fit.use.assign(well.points.size(), PointUse::used);
    for (size_t i = 0; i < well.points.size(); ++i) {
      const Point& point = well.points[i];
      const bool excluded =
          std::binary_search(excludedNumbers.begin(), excludedNumbers.end(), point.number);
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
    if (model.straightLine) {
      // Only the late straight line takes part; the earlier pairs are outside its window.
      std::vector<int> late = latePoints(test, static_cast<int>(w), points[w]);
      // Marked by index: a search of the late pairs for every pair costs n^2.
      std::vector<char> isLate(well.points.size(), 0);
      for (int i : late) isLate[i] = 1;
      for (int i : points[w])
        if (!isLate[i]) fit.use[i] = PointUse::outsideWindow;
      points[w] = late;
      for (int i : late) result.lineUsed.push_back({static_cast<int>(w), i});
    }
  }
  if (unusable > 0)
    result.warnings.push_back(
        fmt::format("{} pairs with a time or drawdown that is not positive left out", unusable));
}

bool checkTest(const Test& test, const Model& model, std::string& error) {
  if (test.wells.empty()) {
    error = "the test has no observation well";
    return false;
  }
  if (!(test.rate > 0.0) || !std::isfinite(test.rate)) {
    error = "the pumping rate must be positive";
    return false;
  }
  if (hasSchedule(test)) {
    double last = 0.0;
    for (const Well& well : test.wells)
      for (const Point& point : well.points) last = std::max(last, point.time);
    if (!checkSchedule(test.rates, last, error)) return false;
  }
  const bool hasBeta = model.betaParameter >= 0;
  if (hasBeta && (!(test.thickness > 0.0) || !std::isfinite(test.thickness))) {
    error = std::string("the ") + model.word + " model needs the saturated thickness";
    return false;
  }
  for (size_t w = 0; w < test.wells.size(); ++w) {
    const Well& well = test.wells[w];
    if (!(well.radius > 0.0) || !std::isfinite(well.radius)) {
      error = "well \"" + well.name + "\" needs its distance from the pumped well (radius)";
      return false;
    }
    if (hasBeta) {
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
  return o.held[k] && f.model->parameters[i].upperLimit &&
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
      std::string name = f.model->parameters[f.par.freeIndex[k]].name;
      if (std::fabs(d(k)) > 0.2 * largest && name != self && names.find(name) == std::string::npos)
        names += (names.empty() ? "" : ", ") + name;
    }
  }
  return names;
}

// The estimate of ln(value) = g . theta + thicknessPower ln b with its interval.
Estimate estimateOf(const FitProblem& f, const Optimum& o, const LinearStatistics& stats, double t,
                    const std::string& name, Dimension dimension, const Eigen::VectorXd& g,
                    double thicknessPower, OutputUnits units) {
  Estimate e;
  e.name = name;
  e.unit = outputUnitName(dimension, units);
  const Eigen::VectorXd theta = thetaOf(f, o.phi.data());
  const double lnValue =
      g.dot(theta) + (thicknessPower != 0.0 ? thicknessPower * std::log(f.test->thickness) : 0.0);
  e.value = std::exp(lnValue) * outputFactor(dimension, units);
  const Eigen::VectorXd gPhi = f.par.map.transpose() * g;  // d ln value / d phi
  // With nothing free gPhi is empty, and has no largest coefficient.
  if (o.freeCount == 0 || gPhi.cwiseAbs().maxCoeff() < 1e-12) {
    e.fixed = true;
    return e;
  }
  for (int k = 0; k < o.freeCount; ++k) {
    const ParameterSpec& parameter = f.model->parameters[f.par.freeIndex[k]];
    if (onBound(f, o, k) && gPhi(k) != 0.0) {
      e.determined = false;
      e.whyNotDetermined = fmt::format("{} stopped at the end of its range ({:g} in SI units)",
                                       parameter.name, std::exp(o.phi(k)));
      if (atLimitModel(f, o, k)) e.whyNotDetermined += fmt::format("; {}", parameter.upperLimit);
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
        fmt::format("its 95 % interval would span a factor of {:.3g} (more than two decades)",
                    std::exp(2.0 * t * se));
    return e;
  }
  e.standardError = e.value * se;
  e.ci95Low = e.value * std::exp(-t * se);
  e.ci95High = e.value * std::exp(t * se);
  return e;
}

// Residuals correlated from point to point carry fewer independent points than they number:
// the covariance grows by n / n_eff and the quantile of t takes n_eff - rank degrees of
// freedom (autocorrelation.h), with a warning per well that says so.
void widenForCorrelation(const FitProblem& f, const Optimum& o, LinearStatistics& stats, double& t,
                         FitResult& result) {
  std::vector<int> sizes;
  for (const std::vector<int>& used : f.points) sizes.push_back(static_cast<int>(used.size()));
  const EffectivePoints effective = effectivePoints(
      std::span<const double>(o.residuals.data(), static_cast<std::size_t>(o.residuals.size())),
      sizes);
  result.autocorrelation = effective.autocorrelation;
  result.covarianceInflation = effective.inflation;
  if (!(effective.inflation > 1.0)) return;
  stats.covariance *= effective.inflation;
  const int dof = std::max(1, static_cast<int>(std::floor(effective.points)) - stats.rank);
  t = studentQuantile(0.975, dof);
  for (std::size_t w = 0; w < sizes.size(); ++w) {
    const double rho = effective.autocorrelation[w];
    if (!(rho > kCorrelatedResiduals) || sizes[w] < kDenseRecord) continue;
    std::string warning = fmt::format(
        "the residuals of {} are correlated from point to point (lag-1 autocorrelation {:.2f}): "
        "the intervals hold as for {:.0f} independent points of the {} used (the covariance "
        "inflated by a factor of {:.3g})",
        f.test->wells[w].name, rho, effective.points, o.residuals.size(), effective.inflation);
    // The estimates may be filled again for the same result (the fits across a range).
    if (std::find(result.warnings.begin(), result.warnings.end(), warning) ==
        result.warnings.end()) {
      result.warnings.push_back(std::move(warning));
    }
  }
}

void fillEstimates(const FitProblem& f, const Optimum& o, const FitOptions& options,
                   FitResult& result) {
  const int p = static_cast<int>(f.model->parameters.size());
  const int n = f.count, m = o.freeCount;
  LinearStatistics stats;
  double t = 0.0;
  if (m > 0) {
    stats = statisticsOf(o);
    t = studentQuantile(0.975, n - stats.rank);
    widenForCorrelation(f, o, stats, t, result);
  }
  for (int i = 0; i < p; ++i) {
    const ParameterSpec& parameter = f.model->parameters[i];
    Estimate e = estimateOf(f, o, stats, t, parameter.name, parameter.dimension,
                            Eigen::VectorXd::Unit(p, i), 0.0, options.units);
    e.derived = f.par.dependentPrimary[i];
    result.parameters.push_back(e);
    // The value the estimate gives, so that every later use agrees with what is reported.
    result.values.push_back(e.value / outputFactor(parameter.dimension, options.units));
  }
  for (int k = 0; k < m; ++k)
    if (onBound(f, o, k)) {
      const int i = f.par.freeIndex[k];
      const bool lower = std::fabs(o.phi(k) - std::log(f.lower[i])) < 1e-6;
      result.parameters[i].atBound = lower ? "lower" : "upper";
    }
  if (f.test->thickness > 0.0)
    for (const DerivedSpec& d : f.model->derived) {
      Estimate e = estimateOf(f, o, stats, t, d.name, d.dimension,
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
    result.correlationNames.push_back(f.model->parameters[i].name);
    std::vector<double> row;
    for (int j : shown) {
      double denominator = std::sqrt(c(i, i) * c(j, j));
      row.push_back(denominator > 0.0 ? c(i, j) / denominator : (i == j ? 1.0 : 0.0));
    }
    result.correlation.push_back(row);
  }
}

// The residuals of the pairs in use, in the order of their times.
std::vector<double> usedInTimeOrder(const Well& well, std::vector<int> points,
                                    const std::vector<double>& residual) {
  std::stable_sort(points.begin(), points.end(),
                   [&](int a, int b) { return well.points[a].time < well.points[b].time; });
  std::vector<double> out;
  for (int i : points) out.push_back(residual[i]);
  return out;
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
    if (f.model->betaParameter >= 0) {
      const double ratio = result.values[f.model->betaParameter];
      fit.beta = ratio * (well.radius / f.test->thickness) * (well.radius / f.test->thickness);
    }
    fit.runs = runsOfSigns(usedInTimeOrder(well, f.points[w], fit.residual));
    if (f.model->resistanceParameter >= 0)
      fit.leakageFactor = std::sqrt(result.values[0] * result.values[f.model->resistanceParameter]);
  }
  result.pointsUsed = total;
  result.rmse = total > 0 ? std::sqrt(sum / total) : 0.0;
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

ceres::Solver::Options solverOptions() {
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
  return solver;
}

// The search on one-sided derivatives, then a few steps on central ones: the rough Jacobian
// finds the valley cheaply, the exact one settles at its bottom. f.precise is set on return.
void solve(FitProblem& f, Optimum& o, Search& out) {
  const int m = o.freeCount;
  ceres::Problem problem;
  problem.AddResidualBlock(new FitCost(f), nullptr, o.phi.data());
  for (int k = 0; k < m; ++k) {
    problem.SetParameterLowerBound(o.phi.data(), k, std::log(f.lower[f.par.freeIndex[k]]));
    problem.SetParameterUpperBound(o.phi.data(), k, std::log(f.upper[f.par.freeIndex[k]]));
  }
  ceres::Solver::Options solver = solverOptions();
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

// The residuals and Jacobian of every pair in use at the optimum a search found (a thinned
// search's too), for the statistics. False where the model gives no drawdown there.
bool atEveryPair(const FitProblem& f, Search& found) {
  Optimum& o = found.optimum;
  const int m = o.freeCount;
  o.residuals.resize(f.count);
  Eigen::Matrix<double, Eigen::Dynamic, Eigen::Dynamic, Eigen::RowMajor> jacobian(f.count, m);
  found.valid =
      evaluate(f, o.phi.data(), o.residuals.data(), m > 0 ? jacobian.data() : nullptr, true);
  o.jacobian = jacobian;
  if (found.valid) found.cost = o.residuals.squaredNorm();
  return found.valid;
}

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
  if (m > 0) solve(f, o, out);
  atEveryPair(f, out);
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
  const ParameterSpec& parameter = f.model->parameters[index];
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
    held.fixed.push_back({parameter.name, std::exp(lo + (hi - lo) * (k + 0.5) / kSteps) *
                                              outputFactor(parameter.dimension, options.units)});
    std::string error;
    valid[k] = fit(test, held, nullptr, false, others[k], error);
  });
  for (int k = 0; k < kSteps; ++k) {
    const FitResult& other = others[k];
    if (!valid[k] || other.rmse * other.rmse * n > limit) continue;
    // The same model on the same test: its estimates stand in the same order.
    for (size_t j = 0; j < result.parameters.size() && j < other.parameters.size(); ++j) {
      Estimate& e = result.parameters[j];
      const double v = other.parameters[j].value;
      if (e.fixed || !e.determined || (v >= e.ci95Low && v <= e.ci95High)) continue;
      e.determined = false;
      e.whyNotDetermined =
          fmt::format("the data fit as well with {} = {:.3g}, where it would be {:.3g}",
                      parameter.name, other.parameters[index].value, v);
      e.standardError = e.ci95Low = e.ci95High = 0.0;
    }
  }
}

// The number of drainage constants of a family with records of several: the options' own, or
// more when a fix names a parameter that only the records with more have (alpha2, alpha3).
int drainageConstantsOf(const FitOptions& options, const Test& test) {
  const bool wellbore = hasPumpedWell(test);
  int count = options.drainageConstants;
  for (const FixedParameter& fix : options.fixed) {
    int fewest = 0;
    bool inEvery = true;
    for (const Model* record : modelRecords(options.model)) {
      if (record->drainageConstants == 0 || record->wellbore != wellbore) continue;
      if (parameterIndex(*record, fix.name) < 0) {
        inEvery = false;
      } else if (fewest == 0 || record->drainageConstants < fewest) {
        fewest = record->drainageConstants;
      }
    }
    if (!inEvery) count = std::max(count, fewest);
  }
  return count;
}

// The record of the options' model for the test; false with the message when there is none.
bool chooseModel(const Test& test, const FitOptions& options, const Model*& model,
                 std::string& error) {
  int fewest = 0, most = 0;
  for (const Model* record : modelRecords(options.model)) {
    if (record->drainageConstants == 0) continue;
    fewest = fewest == 0 ? record->drainageConstants : std::min(fewest, record->drainageConstants);
    most = std::max(most, record->drainageConstants);
  }
  const int constants = drainageConstantsOf(options, test);
  if (most > 0 && (constants < fewest || constants > most)) {
    error = fmt::format("the {} model takes {} to {} drainage constants (got {})", options.model,
                        fewest, most, constants);
    return false;
  }
  model = findModel(options.model, constants, hasPumpedWell(test));
  if (!model) error = "the " + options.model + " model is not built in";
  return model != nullptr;
}

// The pairs in use of each well, their times and drawdowns, and their count.
void usePoints(const Test& test, const FitOptions& options, FitProblem& f, FitResult& result) {
  result.wells.resize(test.wells.size());
  for (size_t w = 0; w < test.wells.size(); ++w) {
    result.wells[w].name = test.wells[w].name;
    result.wells[w].radius = test.wells[w].radius;
  }
  selectPoints(test, options, *f.model, result, f.points);
  f.times.resize(test.wells.size());
  f.observed.resize(test.wells.size());
  for (size_t w = 0; w < test.wells.size(); ++w)
    for (int i : f.points[w]) {
      f.times[w].push_back(test.wells[w].points[i].time);
      f.observed[w].push_back(test.wells[w].points[i].drawdown);
    }
  for (const auto& points : f.points) f.count += static_cast<int>(points.size());
}

// The range of each parameter, and the derivatives the drawdown must give.
void setRanges(const Test& test, FitProblem& f) {
  const int p = static_cast<int>(f.model->parameters.size());
  f.wanted.assign(p, false);
  // With every parameter fixed the map has no columns, and no derivative is wanted.
  for (int i = 0; i < p; ++i)
    f.wanted[i] = f.par.map.cols() > 0 && f.par.map.row(i).cwiseAbs().maxCoeff() > 0.0;
  for (int i = 0; i < p; ++i) {
    const ParameterSpec& parameter = f.model->parameters[i];
    f.lower.push_back(parameter.lower);
    f.upper.push_back(parameter.upper);
    // Kz/Kr goes no lower than the smallest beta allows at the nearest well. (The time-domain
    // curve of Neuman's model costs more the smaller beta; the Laplace route of moench does
    // not, and a pumped well's own beta is far below.)
    if (parameter.boundedByBeta)
      for (const Well& well : test.wells)
        f.lower[i] =
            std::max(f.lower[i], kSmallestBeta * std::pow(test.thickness / well.radius, 2));
  }
}

// The problem of the fit: the test checked, the fixes, the pairs in use and the ranges; the
// result gets the use of each pair. False with the message when it cannot be posed.
bool buildProblem(const Test& test, const FitOptions& options, const Model& model, FitProblem& f,
                  FitResult& result, std::string& error) {
  if (!checkTest(test, model, error)) return false;
  f.test = &test;
  f.model = &model;
  f.residuals = options.residuals;
  if (!parametrize(model, test, options, f.par, error)) return false;
  usePoints(test, options, f, result);
  const int m = static_cast<int>(f.par.freeIndex.size());
  if (f.count < m + 1) {
    error = fmt::format("too few pairs for the {} model: {} in use, at least {} needed", model.word,
                        f.count, m + 1);
    return false;
  }
  setRanges(test, f);
  return true;
}

// The problem of a dense record's search: each well of more than kThinAbove pairs in use keeps
// kThinnedPairs of them, evenly in log time. False (and `thin` untouched) when no well is
// dense.
bool thinnedForSearch(const FitProblem& f, FitProblem& thin) {
  bool dense = false;
  for (const std::vector<double>& times : f.times) dense = dense || times.size() > kThinAbove;
  if (!dense) return false;
  thin = f;
  thin.count = 0;
  for (std::size_t w = 0; w < f.times.size(); ++w) {
    if (f.times[w].size() > kThinAbove) {
      thin.points[w].clear();
      thin.times[w].clear();
      thin.observed[w].clear();
      for (int k : logUniformSubset(f.times[w], kThinnedPairs)) {
        thin.points[w].push_back(f.points[w][k]);
        thin.times[w].push_back(f.times[w][k]);
        thin.observed[w].push_back(f.observed[w][k]);
      }
    }
    thin.count += static_cast<int>(thin.points[w].size());
  }
  return true;
}

// The searches from the given start or the model's own, side by side (they share nothing);
// the least cost wins. False when none reaches a point where the model gives a drawdown.
bool searchAll(const FitProblem& f, const std::vector<double>* start, Search& best,
               std::string& error) {
  std::vector<std::vector<double>> starts;
  if (start)
    starts = {*start};
  else
    f.model->start(*f.test, f.points, starts);
  std::vector<Search> searches(starts.size());
  sideBySide(static_cast<int>(starts.size()), [&](int j) { searches[j] = search(f, starts[j]); });
  const Search* found = nullptr;
  for (const Search& candidate : searches)
    if (candidate.valid && (!found || candidate.cost < found->cost)) found = &candidate;
  if (!found) {
    error = "the model gives no drawdown at the pairs in use";
    return false;
  }
  best = *found;
  return true;
}

// The result of the best search: estimates, wells, the fits across the range of a parameter at
// an end of it (with profile), and the warnings.
void finishResult(const Test& test, const FitOptions& options, const FitProblem& f,
                  const Search& best, bool profile, FitResult& result) {
  const Optimum& o = best.optimum;
  result.converged = best.converged;
  result.iterations = best.iterations;
  if (!result.converged)
    result.warnings.push_back(
        fmt::format("the fit did not converge in {} iterations ({}); the best "
                    "point reached is reported",
                    result.iterations, best.message));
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
                              f.model->parameters[i].name + " at the end of its range");
  if (f.model->check) f.model->check(test, result.values, result);
  // It informs: a model that leaves its residuals in runs may be the wrong one for the data.
  for (const WellFit& well : result.wells)
    if (formsRuns(well.runs))
      result.warnings.push_back(well.name +
                                ": the residuals form runs: the model may not fit these data");
}

bool fit(const Test& test, const FitOptions& options, const std::vector<double>* start,
         bool profile, FitResult& result, std::string& error) {
  result = FitResult{};
  result.residuals = options.residuals;
  result.units = options.units;
  if (hasSchedule(test)) result.rates = test.rates;
  const Model* model = nullptr;
  if (!chooseModel(test, options, model, error)) return false;
  // Each fit starts with no curves kept on its thread, so that its cost does not depend much
  // on what was fitted before. (The pool's threads keep theirs; a curve kept is the curve
  // built anew, so the result never depends on it.)
  if (model->forget) model->forget();
  result.model = model;
  FitProblem f;
  if (!buildProblem(test, options, *model, f, result, error)) return false;
  Search best;
  FitProblem thin;
  const bool thinned = thinnedForSearch(f, thin);
  if (!searchAll(thinned ? thin : f, start, best, error)) return false;
  if (thinned && !atEveryPair(f, best)) {
    error = "the model gives no drawdown at the pairs in use";
    return false;
  }
  finishResult(test, options, f, best, profile, result);
  return true;
}

}  // namespace

void setSolverLogging(bool verbose) {
  // The solver logs through glog, which writes to the standard error when not set up.
  FLAGS_minloglevel = verbose ? google::GLOG_INFO : google::GLOG_FATAL;
}

bool fitTest(const Test& test, const FitOptions& options, FitResult& result, std::string& error) {
  return fit(test, options, nullptr, true, result, error);
}

bool fitTestFrom(const Test& test, const FitOptions& options, const std::vector<double>& start,
                 FitResult& result, std::string& error) {
  const Model* model =
      findModel(options.model, drainageConstantsOf(options, test), hasPumpedWell(test));
  if (model && start.size() != model->parameters.size()) {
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
  const Model* model = result.model;
  if (!model || result.values.size() != model->parameters.size() || well < 0 ||
      well >= static_cast<int>(test.wells.size()))
    return out;
  for (double v : result.values)
    if (!(v > 0.0)) return out;
  std::vector<double> positive, s;
  for (double t : times)
    if (t > 0.0 && std::isfinite(t)) positive.push_back(t);
  superposedDrawdown(model->drawdown, test, well, result.values.data(), positive, s, nullptr, {},
                     false, 0);
  for (size_t i = 0, k = 0; i < times.size(); ++i)
    if (times[i] > 0.0 && std::isfinite(times[i])) out[i] = s[k++];
  return out;
}

std::optional<double> parameterValue(const FitResult& result, const std::string& name) {
  for (const Estimate& e : result.parameters)
    if (e.name == name) return e.value;
  return std::nullopt;
}

}  // namespace pumpfit
