// The straight lines a reviewer checks by hand: Cooper-Jacob's line of each well in time, and
// Jacob's distance-drawdown line across the wells. Plain arithmetic on the test and the fitted
// result, shared by the text report, the JSON and the pictures.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/fit.h"
#include "core/test.h"

namespace pumpfit {

// Cooper-Jacob's straight line of one well, s = ds log10(t / t0): the two numbers a reviewer
// checks on the semi-log plot by hand.
struct StraightLine {
  double perLogCycle = 0.0;           // ds, the drawdown a log cycle of time, m: 2.303 Q / (4 pi T)
  double t0 = 0.0;                    // s, where the line meets zero drawdown: r^2 S / (2.25 T)
  TimeUnit timeUnit = TimeUnit::min;  // the well's, in which the reports give t0
};

// The drawdown (m) of one well at the given times (s) with the fitted values: modelDrawdown of
// fit.h, or whatever stands for it where the models are not linked (the drawing module).
using WellDrawdown = std::function<std::vector<double>(int well, const std::vector<double>& times)>;

// The line of each well of a straight-line model's result, read off the fitted line itself
// (two points a cycle apart of `drawdown`); none for another model.
std::vector<StraightLine> straightLinesOf(const Test& test, const FitResult& result,
                                          const WellDrawdown& drawdown);

// Jacob's distance-drawdown line at one time: the observed drawdown of each well at that time
// against log10 of its distance, s = ds log10(r0 / r), and what it gives by itself, apart from
// the fit: T = 2.303 Q / (2 pi ds) and S = 2.25 T t / r0^2.
struct DistanceLine {
  double time = 0.0;             // s
  std::vector<int> wells;        // the wells with a drawdown at that time, in the test's order
  std::vector<double> radius;    // m, of each of them
  std::vector<double> drawdown;  // m, interpolated in log time between its pairs
  double perLogCycle = 0.0;      // ds, m a log cycle of distance, positive
  double r0 = 0.0;               // m, the radius of influence, where the line meets s = 0
  double transmissivity = 0.0;   // m2/s
  double storativity = 0.0;
  TimeUnit timeUnit = TimeUnit::min;  // the first well's, in which the reports give the time
};

// The latest time all wells share: the earliest of the wells' last pairs (s); 0 for none.
double latestSharedTime(const Test& test);

// The line at `time` (s; 0: latestSharedTime). False with why when fewer than two wells at
// two distances have a drawdown then, or the drawdown does not fall with distance.
bool distanceLine(const Test& test, double time, DistanceLine& line, std::string& why);

}  // namespace pumpfit
