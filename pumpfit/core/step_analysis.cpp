/*
 * Fits the drawdowns of a step test to s = B Q + C Q^P, with P held at 2 or fitted, and derives
 * intervals, losses and efficiencies. For a given P the problem is linear, so fitForExponent
 * solves B and C directly and analyseSteps searches over P alone. linearStatistics and
 * studentQuantile then turn the Jacobian at the optimum into 95 % intervals.
 */
#include "core/step_analysis.h"

#include <fmt/core.h>

#include <Eigen/Dense>
#include <algorithm>
#include <cmath>

#include "core/statistics.h"

namespace pumpfit {
namespace {

// B and C of least squares in s for one P, and the sum of squared residuals.
double fitForExponent(const std::vector<StepDrawdown>& steps, double P, double& B, double& C) {
  // The two columns Q and Q^P are independent only if the rates differ and P is not 1;
  // analyseSteps sees to both.
  Eigen::MatrixXd A(steps.size(), 2);
  Eigen::VectorXd s(steps.size());
  for (size_t k = 0; k < steps.size(); ++k) {
    A(k, 0) = steps[k].rate;
    A(k, 1) = std::pow(steps[k].rate, P);
    s(k) = steps[k].drawdown;
  }
  const Eigen::Vector2d bc = A.colPivHouseholderQr().solve(s);
  B = bc(0);
  C = bc(1);
  return (A * bc - s).squaredNorm();
}

}  // namespace

bool analyseSteps(const std::vector<StepDrawdown>& steps, bool fitExponent, StepAnalysis& analysis,
                  std::string& why) {
  analysis = StepAnalysis{};
  // One step more than there are parameters, so that n - p is at least 1 for studentQuantile.
  const size_t needed = fitExponent ? 4 : 3;
  if (steps.size() < needed) {
    why = fmt::format("a step test needs {} steps or more{}", needed,
                      fitExponent ? " to fit the exponent P" : "");
    return false;
  }
  for (size_t k = 0; k < steps.size(); ++k) {
    if (!(steps[k].rate > 0.0) || !(steps[k].drawdown > 0.0) || !std::isfinite(steps[k].rate) ||
        !std::isfinite(steps[k].drawdown)) {
      why = fmt::format("step {}: its rate and drawdown must be positive", k + 1);
      return false;
    }
    for (size_t j = 0; j < k; ++j)
      if (steps[j].rate == steps[k].rate) {
        why = fmt::format("steps {} and {} have the same rate", j + 1, k + 1);
        return false;
      }
  }
  double P = 2.0, B = 0.0, C = 0.0;
  if (fitExponent) {
    // The sum of squares over P by golden sections, from the whole range the published tests
    // span (Rorabaugh's P lies between 1.5 and 3.5), to the precision of a double.
    double lo = 1.0 + 1e-9, hi = 4.0;
    const double g = (std::sqrt(5.0) - 1.0) / 2.0;
    // The first trials are near 2.146 and 2.854. Since g^2 = 1 - g, one of the two inner points
    // serves again after each cut, and each pass costs one new fit. The search takes the sum of
    // squares to have a single minimum in the range.
    double a = hi - g * (hi - lo), b = lo + g * (hi - lo);
    double fa = fitForExponent(steps, a, B, C), fb = fitForExponent(steps, b, B, C);
    while (hi - lo > 1e-12 * hi) {
      if (fa <= fb) {
        hi = b, b = a, fb = fa, a = hi - g * (hi - lo), fa = fitForExponent(steps, a, B, C);
      } else {
        lo = a, a = b, fa = fb, b = lo + g * (hi - lo), fb = fitForExponent(steps, b, B, C);
      }
    }
    P = (lo + hi) / 2.0;
  }
  // B and C still hold the values of the last trial, not of the final P, so they are solved again.
  const double sse = fitForExponent(steps, P, B, C);
  const int n = static_cast<int>(steps.size()), p = fitExponent ? 3 : 2;
  Eigen::MatrixXd J(n, p);
  Eigen::VectorXd r(n);
  for (int k = 0; k < n; ++k) {
    const double Q = steps[k].rate, QP = std::pow(Q, P);
    J(k, 0) = Q;
    J(k, 1) = QP;
    // The derivative of C Q^P by P; the columns follow the order B, C, P that interval indexes.
    if (fitExponent) J(k, 2) = C * QP * std::log(Q);
    r(k) = B * Q + C * QP - steps[k].drawdown;
  }
  const LinearStatistics stats = linearStatistics(J, r);
  const double t = studentQuantile(0.975, n - p);
  const auto interval = [&](int i, double value) {
    const double half = i < stats.covariance.rows() ? t * std::sqrt(stats.covariance(i, i)) : 0.0;
    return std::array<double, 2>{value - half, value + half};
  };
  analysis.B = B;
  analysis.C = C;
  analysis.P = P;
  analysis.exponentFitted = fitExponent;
  analysis.ciB = interval(0, B);
  analysis.ciC = interval(1, C);
  if (fitExponent) analysis.ciP = interval(2, P);
  // A plain mean over n, unlike the variance behind the intervals, which divides by the degrees of
  // freedom.
  analysis.rmse = std::sqrt(sse / n);
  for (const StepDrawdown& step : steps) {
    StepRow row;
    row.rate = step.rate;
    row.drawdown = step.drawdown;
    row.specificCapacity = step.rate / step.drawdown;
    row.aquiferLoss = B * step.rate;
    row.wellLoss = C * std::pow(step.rate, P);
    row.efficiency = row.aquiferLoss / (row.aquiferLoss + row.wellLoss);
    analysis.steps.push_back(row);
  }
  // B Q / (B Q + C Q^P) = 0.7 where C Q^(P-1) = (3/7) B.
  if (C > 0.0 && B > 0.0 && P > 1.0)
    analysis.rateAtSeventyPercent = std::pow(3.0 * B / (7.0 * C), 1.0 / (P - 1.0));
  // Unless B and C are positive and P is above 1, rateAtSeventyPercent keeps its default. With B =
  // 1000, C = 1e5 and P = 2 it is 3000/700000 = 0.00429, where the losses are 4.29 and 1.84.
  return true;
}

}  // namespace pumpfit
