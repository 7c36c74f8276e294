#include "core/statistics.h"

#include <boost/math/distributions/students_t.hpp>
#include <cmath>

namespace pumpfit {

namespace {

// Relative size of the smallest singular value of the column-scaled Jacobian below which its
// direction counts as not fixed by the data: the square of it is the reciprocal condition
// number of J^T J, 1e-12, where double-precision normal equations stop meaning anything.
constexpr double kSingularRatio = 1e-6;

}  // namespace

double studentQuantile(double p, int dof) {
  return boost::math::quantile(boost::math::students_t_distribution<double>(dof), p);
}

LinearStatistics linearStatistics(const Eigen::MatrixXd& jacobian,
                                  const Eigen::VectorXd& residuals) {
  const Eigen::Index n = jacobian.rows(), p = jacobian.cols();
  LinearStatistics out;
  // Columns scaled to unit length, so that the singular values compare directions of the
  // parameters, not their sizes.
  Eigen::VectorXd scale(p);
  for (Eigen::Index j = 0; j < p; ++j) {
    double norm = jacobian.col(j).norm();
    scale(j) = norm > 0.0 ? 1.0 / norm : 1.0;
  }
  const Eigen::MatrixXd scaled = jacobian * scale.asDiagonal();
  Eigen::JacobiSVD<Eigen::MatrixXd> svd(scaled, Eigen::ComputeThinV);
  const Eigen::VectorXd& singular = svd.singularValues();
  const Eigen::MatrixXd& v = svd.matrixV();
  const double largest = singular.size() > 0 ? singular(0) : 0.0;
  Eigen::Index kept = 0;
  while (kept < singular.size() && singular(kept) > kSingularRatio * largest) ++kept;
  out.rank = static_cast<int>(kept);
  out.variance = n > kept ? residuals.squaredNorm() / static_cast<double>(n - kept) : 0.0;
  Eigen::MatrixXd inverse = Eigen::MatrixXd::Zero(p, p);
  for (Eigen::Index k = 0; k < kept; ++k)
    inverse += v.col(k) * v.col(k).transpose() / (singular(k) * singular(k));
  out.covariance = out.variance * scale.asDiagonal() * inverse * scale.asDiagonal();
  // Null directions, back in the parameters' own coordinates and of unit length.
  out.nullSpace.resize(p, p - kept);
  for (Eigen::Index k = kept; k < p; ++k) {
    Eigen::VectorXd d = scale.asDiagonal() * v.col(k);
    out.nullSpace.col(k - kept) = d / d.norm();
  }
  return out;
}

}  // namespace pumpfit
