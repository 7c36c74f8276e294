// The statistics of a least-squares optimum from its Jacobian: the covariance of the fitted
// parameters, the directions the data cannot fix, and the quantile of Student's t for the
// intervals.
#pragma once

#include <Eigen/Dense>

namespace pumpfit {

// The quantile of Student's t distribution with dof >= 1 degrees of freedom at probability p
// (0 < p < 1): 0.975 gives the half-width factor of a 95 % interval.
double studentQuantile(double p, int dof);

struct LinearStatistics {
  int rank = 0;                // directions the data fix
  double variance = 0.0;       // s^2 = sum r^2 / (n - rank)
  Eigen::MatrixXd covariance;  // s^2 (J^T J)^-1, over the directions the data fix
  Eigen::MatrixXd nullSpace;   // columns: the directions they do not fix (may be none)
};

// Statistics of residuals r (n) with Jacobian J (n x p, n > p) at the optimum; the degrees of
// freedom are n - rank.
LinearStatistics linearStatistics(const Eigen::MatrixXd& jacobian,
                                  const Eigen::VectorXd& residuals);

}  // namespace pumpfit
