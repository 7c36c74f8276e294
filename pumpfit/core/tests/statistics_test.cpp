// The statistics of an optimum against closed forms: Student's t from its published table,
// the covariance of a straight line from the textbook formulas, and a Jacobian that leaves a
// direction free.
#include "core/statistics.h"

#include <gtest/gtest.h>

#include <cmath>

namespace pumpfit {
namespace {

// t(0.975) for 1, 2, 5, 10, 30 and 120 degrees of freedom as tabulated to four decimals
// (e.g. Abramowitz and Stegun, table 26.10); the last is the normal quantile, 1.95996.
TEST(Statistics, StudentQuantileMatchesTheTable) {
  const struct {
    int dof;
    double t;
  } table[] = {{1, 12.7062}, {2, 4.3027}, {5, 2.5706}, {10, 2.2281}, {30, 2.0423}, {120, 1.9799}};
  for (const auto& row : table)
    EXPECT_NEAR(studentQuantile(0.975, row.dof), row.t, 5e-5) << row.dof;
  EXPECT_NEAR(studentQuantile(0.975, 1000000), 1.959964, 1e-5);
  EXPECT_NEAR(studentQuantile(0.5, 7), 0.0, 1e-12);
}

// y = a + b x over x = 0..4 with residuals r: var(b) = s^2 / Sxx, var(a) = s^2 (1/n + xbar^2/Sxx),
// cov(a, b) = -s^2 xbar / Sxx.
TEST(Statistics, StraightLineCovariance) {
  Eigen::MatrixXd j(5, 2);
  Eigen::VectorXd r(5);
  for (int i = 0; i < 5; ++i) {
    j(i, 0) = 1.0;
    j(i, 1) = i;
  }
  r << 0.1, -0.2, 0.05, 0.1, -0.05;
  const LinearStatistics s = linearStatistics(j, r);
  const double s2 = r.squaredNorm() / 3.0, sxx = 10.0, xbar = 2.0;
  EXPECT_NEAR(s.variance, s2, 1e-15);
  EXPECT_NEAR(s.covariance(1, 1), s2 / sxx, 1e-14);
  EXPECT_NEAR(s.covariance(0, 0), s2 * (0.2 + xbar * xbar / sxx), 1e-14);
  EXPECT_NEAR(s.covariance(0, 1), -s2 * xbar / sxx, 1e-14);
  EXPECT_EQ(s.nullSpace.cols(), 0);
}

// Two columns that only ever appear as their sum: the difference is free, whatever the scale
// of the columns; the sum keeps its variance.
TEST(Statistics, DependentColumnsGiveANullDirection) {
  Eigen::MatrixXd j(6, 3);
  Eigen::VectorXd r = Eigen::VectorXd::Constant(6, 0.01);
  for (int i = 0; i < 6; ++i) {
    j(i, 0) = 1.0 + i;
    j(i, 1) = 1e3 * std::exp(-i);  // scaled column
    j(i, 2) = 2e3 * std::exp(-i);  // twice the second
  }
  const LinearStatistics s = linearStatistics(j, r);
  ASSERT_EQ(s.nullSpace.cols(), 1);
  const Eigen::VectorXd d = s.nullSpace.col(0);
  EXPECT_NEAR(std::fabs(d(0)), 0.0, 1e-9);
  EXPECT_NEAR(d(1) / d(2), -2.0, 1e-6);
  // The first parameter, untouched by the free direction, has the variance of the problem
  // written without the redundant column.
  const LinearStatistics reduced = linearStatistics(j.leftCols(2), r);
  EXPECT_NEAR(s.covariance(0, 0) / reduced.covariance(0, 0), 1.0, 1e-9);
}

}  // namespace
}  // namespace pumpfit
