/*
 * Supplies the Theis curve, the first guesses of T and S that a fit starts from, and the helpers
 * that choose the pairs those guesses use. lineStart runs straightLine over latePoints, then over
 * all the pairs it was given, and ends in roughStart; startCost scores a trial through
 * superposedDrawdown, so a changing rate is allowed for. Pairs travel as indices into a well's
 * points, and a PointSets is matched to test.wells by position, so an unused well keeps an empty
 * entry. No state is kept between calls.
 */
#include "core/models/shared.h"

#include <fmt/core.h>

#include <algorithm>
#include <cmath>

#include "core/fast_curve.h"
#include "core/fit.h"
#include "core/schedule.h"

namespace pumpfit {

// The derivatives are by ln T and ln S, not by T and S, two to a time with T's first. Only
// test.rate is used here; superposedDrawdown deals with the steps of a schedule. T and the times
// divide, so they must be above zero.
void theisDrawdown(const Test& test, int well, const double* v, const std::vector<double>& times,
                   std::vector<double>& s, std::vector<double>* jacobian,
                   const std::vector<bool>& /*wanted: both are cheap*/, bool) {
  const double T = v[0], S = v[1], r = test.wells[well].radius;
  const double a = test.rate / (4.0 * kPi * T);
  s.resize(times.size());
  if (jacobian) jacobian->resize(times.size() * 2);
  for (size_t i = 0; i < times.size(); ++i) {
    const double u = r * r * S / (4.0 * T * times[i]);
    s[i] = a * typecurves::theisW(u);
    // The factor a goes as 1/T, which gives the -s term; the change of u gives a exp(-u), with
    // opposite signs for T and S.
    if (!jacobian) continue;
    // dW/du = -exp(-u)/u, and u goes as S/T.
    const double e = a * std::exp(-u);
    (*jacobian)[2 * i] = -s[i] + e;
    (*jacobian)[2 * i + 1] = -e;
  }
}

double startCost(DrawdownFunction drawdown, const Test& test, const PointSets& points,
                 const std::vector<double>& values) {
  double sum = 0.0;
  std::vector<double> times, s;
  for (int w = 0; w < static_cast<int>(points.size()); ++w) {
    if (points[w].empty()) continue;
    times.clear();
    for (int i : points[w]) times.push_back(test.wells[w].points[i].time);
    // With a null jacobian neither wanted nor the parameter count is read, so {} and 0 will do.
    superposedDrawdown(drawdown, test, w, values.data(), times, s, nullptr, {}, false, 0);
    for (size_t k = 0; k < times.size(); ++k) {
      double observed = test.wells[w].points[points[w][k]].drawdown;
      // Written as a negation so that NaN fails too. One such pair rejects the whole trial, since
      // its logarithm would mean nothing.
      if (!(s[k] > 0.0) || !std::isfinite(s[k])) return HUGE_VAL;
      // Ratios count, not differences: 0.2 observed against 0.1 computed adds 0.301^2 = 0.09,
      // whatever the size of the drawdowns.
      double r = std::log10(observed / s[k]);
      sum += r * r;
    }
  }
  return sum;
}

PointSets thinned(const Test& test, const PointSets& points, int count) {
  PointSets out(points.size());
  for (size_t w = 0; w < points.size(); ++w)
    out[w] = thinInLogTime(test.wells[w], points[w], count);
  return out;
}

void roughStart(const Test& test, const PointSets& points, double& T, double& S) {
  double largest = 0.0;
  for (size_t w = 0; w < points.size(); ++w)
    for (int i : points[w]) largest = std::max(largest, test.wells[w].points[i].drawdown);
  // This solves s = Q/(4 pi T) W(u) for T with W taken as 5. A rate of 0.01 and a largest drawdown
  // of 1 give T = 0.004. Without a positive drawdown the division is avoided and T is a fixed
  // 1e-3.
  T = largest > 0.0 ? test.rate / (4.0 * kPi * largest) * 5.0 : 1e-3;
  S = 1e-3;
}

void lineStart(const Test& test, const PointSets& points, double& T, double& S) {
  PointSets late(points.size());
  for (size_t w = 0; w < points.size(); ++w)
    late[w] = latePoints(test, static_cast<int>(w), points[w]);
  // straightLine can write T and S and still return false, so their values count only after a
  // success; roughStart sets both again.
  if (!straightLine(test, late, T, S) && !straightLine(test, points, T, S))
    roughStart(test, points, T, S);
}

double pumpedWellRadius(const Test& test) {
  for (const Well& w : test.wells)
    if (w.inPumpedWell) return w.radius;
  return 0.0;
}

// Rests on the pumped well having a radius above zero, as 0 is also the answer for no such well.
bool hasPumpedWell(const Test& test) {
  return pumpedWellRadius(test) > 0.0;
}

typecurves::NeumanCase neumanCase(const Test& test, int well, double beta, double sigma) {
  const Well& w = test.wells[well];
  typecurves::NeumanCase c;
  c.beta = beta;
  c.sigma = sigma;
  typecurves::WellGeometry& g = c.geometry;
  // The default geometry is left untouched here, so only beta and sigma are set.
  if (test.fullPenetration && w.observation == ObservationKind::wholeThickness) return c;
  // A piezometer or a short screen needs the partial-penetration form even when the pumped
  // well is screened over the whole thickness.
  g.fullPenetration = false;
  // A pumped screen over the whole thickness is written as 0 to 1, whatever pumpTop and pumpBottom
  // hold.
  g.pumpTop = test.fullPenetration ? 0.0 : test.pumpTop;
  g.pumpBottom = test.fullPenetration ? 1.0 : test.pumpBottom;
  switch (w.observation) {
    case ObservationKind::wholeThickness:
      g.observation = typecurves::Observation::wholeThickness;
      break;
    case ObservationKind::screen:
      g.observation = typecurves::Observation::screen;
      break;
    case ObservationKind::piezometer:
      g.observation = typecurves::Observation::piezometer;
      break;
  }
  g.obsTop = w.z1;
  g.obsBottom = w.z2;
  return c;
}

bool straightLine(const Test& test, const PointSets& points, double& T, double& S) {
  double n = 0, sx = 0, sy = 0, sxx = 0, sxy = 0;
  for (size_t w = 0; w < points.size(); ++w) {
    const Well& well = test.wells[w];
    for (int i : points[w]) {
      // Dividing by r^2 puts wells at different distances on one line, so their pairs can be
      // summed together. Time and radius must be above zero.
      double x = std::log(well.points[i].time / (well.radius * well.radius));
      double y = well.points[i].drawdown;
      n += 1, sx += x, sy += y, sxx += x * x, sxy += x * y;
    }
  }
  // det is zero when all x are equal, and rounding leaves it slightly off zero, hence a threshold
  // relative to n sxx. The negated comparison also turns NaN away.
  const double det = n * sxx - sx * sx;
  if (n < 2 || !(det > 1e-12 * n * sxx)) return false;
  const double slope = (n * sxy - sx * sy) / det, intercept = (sy - slope * sx) / n;
  if (!(slope > 0.0)) return false;
  // s = slope (ln(t/r^2) + ln(2.25 T / S)).
  T = test.rate / (4.0 * kPi * slope);
  // The intercept is slope ln(2.25 T / S), solved for S. With Q = 0.01, slope 0.1 and intercept
  // 0.5, T is 0.00796 and S is 0.0179 exp(-5) = 1.2e-4. A large intercept can underflow S to 0,
  // which the return refuses.
  S = 2.25 * T * std::exp(-intercept / slope);
  return std::isfinite(T) && std::isfinite(S) && S > 0.0;
}

std::vector<int> latePoints(const Test& test, int well, const std::vector<int>& points) {
  const Well& w = test.wells[well];
  if (points.size() <= 3) return points;
  double lo = HUGE_VAL, hi = -HUGE_VAL;
  for (int i : points) {
    lo = std::min(lo, std::log(w.points[i].time));
    hi = std::max(hi, std::log(w.points[i].time));
  }
  std::vector<int> late;
  // The middle is taken in log time: for times 1, 10, 100 and 1000 it is 31.6, which keeps only
  // 100 and 1000, so the fallback below returns 10, 100 and 1000.
  for (int i : points)
    if (std::log(w.points[i].time) >= 0.5 * (lo + hi)) late.push_back(i);
  if (late.size() >= 3) return late;
  // Too few in the later half: the last three in time.
  std::vector<int> sorted = points;
  std::sort(sorted.begin(), sorted.end(),
            [&](int a, int b) { return w.points[a].time < w.points[b].time; });
  // More than three points are certain here because of the early return, so end() - 3 is valid.
  // This result is in time order, while the one above keeps the order of the input.
  return {sorted.end() - 3, sorted.end()};
}

PointSets startWells(const Test& test, PointSets points) {
  std::vector<int> wells;
  for (size_t w = 0; w < points.size(); ++w)
    if (!points[w].empty()) wells.push_back(static_cast<int>(w));
  if (wells.size() <= 3) return points;
  std::stable_sort(wells.begin(), wells.end(),
                   [&](int a, int b) { return test.wells[a].radius < test.wells[b].radius; });
  // Four or more wells are left here, so the three picks are distinct. The others are cleared
  // rather than erased, which keeps each position matched to its well.
  const int keep[] = {wells.front(), wells[wells.size() / 2], wells.back()};
  for (int w : wells)
    if (std::find(std::begin(keep), std::end(keep), w) == std::end(keep)) points[w].clear();
  return points;
}

std::vector<int> thinInLogTime(const Well& well, const std::vector<int>& points, int count) {
  if (static_cast<int>(points.size()) <= count) return points;
  std::vector<int> sorted = points;
  std::sort(sorted.begin(), sorted.end(),
            [&](int a, int b) { return well.points[a].time < well.points[b].time; });
  const double lo = std::log(well.points[sorted.front()].time);
  const double hi = std::log(well.points[sorted.back()].time);
  std::vector<int> out;
  size_t k = 0;
  for (int j = 0; j < count; ++j) {
    // Targets run evenly from lo to hi in log time, and k only moves forward to the first point at
    // or past each. Times 1, 2, 3, 100 and 1000 with a count of 3 give targets 1, 31.6 and 1000,
    // and so the points 1, 100 and 1000.
    const double target = lo + (hi - lo) * j / (count - 1);
    while (k + 1 < sorted.size() && std::log(well.points[sorted[k]].time) < target) ++k;
    // Across a gap, two targets can land on the same point; it is kept once, so fewer than count
    // may come back.
    if (out.empty() || out.back() != sorted[k]) out.push_back(sorted[k]);
  }
  return out;
}

void warnUnprovedCurve(const Test& test, const std::vector<double>& values, FitResult& result,
                       const std::function<typecurves::MoenchCase(int well)>& caseOf) {
  const double T = values[0], S = values[1];
  for (size_t w = 0; w < test.wells.size() && w < result.wells.size(); ++w) {
    const Well& well = test.wells[w];
    std::vector<double> times;
    for (size_t i = 0; i < well.points.size() && i < result.wells[w].use.size(); ++i)
      if (result.wells[w].use[i] == PointUse::used) times.push_back(well.points[i].time);
    if (times.empty()) continue;
    // Sorting is needed because the loop below stops at the first proved time and takes the last
    // one before it as the latest.
    std::sort(times.begin(), times.end());
    const typecurves::MoenchCase c = caseOf(static_cast<int>(w));
    int count = 0;
    double latest = 0.0;
    for (double t : times) {
      // The argument is the dimensionless time T t / (S r^2), which is 1/(4u) in the terms of
      // theisDrawdown.
      if (curveProvedAt(c, T * t / (S * well.radius * well.radius))) break;
      ++count;
      latest = t;
    }
    if (count == 0) continue;
    result.warnings.push_back(fmt::format(
        "{} {} of \"{}\" up to {:g} {} {} where the model's curve is not proved exact to 1e-7 "
        "(its drawdown there is below what a double holds, or the series of a piezometer beside "
        "the pumped screen cancels): fitted as computed; --from leaves them out",
        count, count == 1 ? "pair" : "pairs", well.name, latest / secondsPer(well.timeUnit),
        timeUnitWord(well.timeUnit), count == 1 ? "lies" : "lie"));
  }
}

}  // namespace pumpfit
