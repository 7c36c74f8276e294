// Intervals that stay honest on a logger's dense record: neighbouring residuals of such a
// record are correlated (the aquifer, the gauge and the model's misfit all move slowly), and
// the covariance of independent residuals is then too small. The lag-1 autocorrelation of
// each well's residuals tells by how much: for residuals that follow an AR(1) process with
// coefficient rho, n of them carry as much as n (1 - rho) / (1 + rho) independent ones.
#pragma once

#include <span>
#include <vector>

namespace pumpfit {

// Above this lag-1 autocorrelation the intervals are widened; below it the residuals count as
// independent (a sparse record's, whose misfit wanders a little from point to point).
inline constexpr double kCorrelatedResiduals = 0.3;

// A well's residuals are a logger's dense record from this many on. Fewer (a record read by
// hand, a few dozen points in log time) give an autocorrelation that tells of the model's
// misfit more than of noise shared by neighbours, from too few values to weigh by; their
// intervals stay those of independent residuals.
inline constexpr int kDenseRecord = 100;

// The lag-1 autocorrelation of a sequence from the signs of neighbouring deviations from its
// mean m: for a Gaussian pair of correlation rho, E[sgn(x) sgn(y)] = (2 / pi) asin(rho), so
// rho = sin(pi/2 mean(sgn(r_k - m) sgn(r_k+1 - m))). Unlike the moment estimate it holds however
// the size of the residuals changes along the record (a logger's log10 residuals are large
// where the drawdown is still small). 0 for fewer than three values or when they are all equal.
double lagOneAutocorrelation(std::span<const double> values);

struct EffectivePoints {
  std::vector<double> autocorrelation;  // per well
  double points = 0.0;     // the effective number: each well's n, or n (1 - rho) / (1 + rho) above
                           // the threshold
  double inflation = 1.0;  // n / points: the factor of the covariance
};

// The effective number of points of residuals that stand well after well, `sizes` of them each
// in time order: a dense record's (kDenseRecord) whose rho exceeds kCorrelatedResiduals counts
// n (1 - rho) / (1 + rho), with rho kept below 0.99 so that no well counts for less than about
// half a percent of its points; any other well counts n.
EffectivePoints effectivePoints(std::span<const double> residuals, std::span<const int> sizes);

}  // namespace pumpfit
