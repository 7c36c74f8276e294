// What the model files share: the Theis curve, the straight line of Cooper and Jacob, the
// pieces of the automatic starts, the typecurves problem of a well, and Neuman's start, on
// which the start of gradual drainage builds. SI units throughout.
#pragma once

#include <functional>
#include <vector>

#include "core/model.h"
#include "moench.h"
#include "neuman.h"

namespace pumpfit {

constexpr double kPi = 3.14159265358979323846;
constexpr double kLn10 = 2.30258509299404568402;

// Steps in ln of a curve's inputs for numerical derivatives: the curves are good to about
// 1e-9, so the central step keeps both the rounding (1e-9/h) and the truncation (h^2) near
// 1e-6; the one-sided step of the search only has to point the way.
constexpr double kCentralStep = 2e-3, kForwardStep = 1e-4;

// Theis (1935): s = Q/(4 pi T) W(u), u = r^2 S / (4 T t), for the parameters T, S (a
// DrawdownFunction; both derivatives are cheap, so every one is given).
void theisDrawdown(const Test& test, int well, const double* v, const std::vector<double>& times,
                   std::vector<double>& s, std::vector<double>* jacobian,
                   const std::vector<bool>& wanted, bool precise);

// The sum of squared log10 residuals of a drawdown over some pairs; HUGE_VAL where it gives
// none that is positive and finite.
double startCost(DrawdownFunction drawdown, const Test& test, const PointSets& points,
                 const std::vector<double>& values);

// At most count of the pairs of each well, spread evenly in log time.
PointSets thinned(const Test& test, const PointSets& points, int count);

// The start of both Theis-like models when the line fails: a drawdown of the order of the
// largest one observed, and a storage coefficient in the middle of the usual range.
void roughStart(const Test& test, const PointSets& points, double& T, double& S);

// T and S of the straight line through the late pairs of each well, else through all of them,
// else roughStart's.
void lineStart(const Test& test, const PointSets& points, double& T, double& S);

// The straight line of Cooper and Jacob through the given pairs of every well, s against
// ln(t/r^2): T and S, false when there are fewer than two distinct times or the line does not
// rise.
bool straightLine(const Test& test, const PointSets& points, double& T, double& S);

// The pairs of the late straight line in one well: those in the later half of the well's
// span of log time (at least three, when there are so many).
std::vector<int> latePoints(const Test& test, int well, const std::vector<int>& points);

// The pairs of at most three of the wells that have any, for a start: the nearest, the
// farthest and the one in the middle by radius, whose betas span the others'. A start costs
// some curves for each well it takes; the search that follows takes them all.
PointSets startWells(const Test& test, PointSets points);

// At most count of the pairs, spread evenly in log time (the first and last always kept).
std::vector<int> thinInLogTime(const Well& well, const std::vector<int>& points, int count);

// The radius of the pumped well, when one of the wells is the pumped well itself; else 0.
double pumpedWellRadius(const Test& test);

// Whether one of the wells of the test is the pumped well itself.
bool hasPumpedWell(const Test& test);

// The typecurves problem of one well: the pumped screen of the test and the well's screen or
// piezometer, with beta and sigma.
typecurves::NeumanCase neumanCase(const Test& test, int well, double beta, double sigma);

// Names, per well, the pairs in use (values SI, T and S first) that lie where the curve of
// caseOf(well) is not proved exact (see curveProvedAt), counted from the earliest until the
// first proved one: fitted as computed, and said so.
void warnUnprovedCurve(const Test& test, const std::vector<double>& values, FitResult& result,
                       const std::function<typecurves::MoenchCase(int well)>& caseOf);

// Neuman's starts, T, S, Sy, Kz/Kr (neuman.cpp): type curves matched to a few pairs of each
// well.
void neumanStart(const Test& test, const PointSets& points,
                 std::vector<std::vector<double>>& starts);

}  // namespace pumpfit
