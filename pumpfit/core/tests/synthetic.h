// Tests' support: pumping tests made in memory from known aquifers, with drawdowns from the
// Laplace route of typecurves (Stehfest) or Theis's formula, never from the route the fit uses.
#pragma once

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "core/test.h"
#include "neuman.h"

namespace pumpfit::synthetic {

constexpr double kPi = 3.14159265358979323846;

struct Aquifer {
  double T = 5e-3;  // m2/s
  double S = 1e-3;
  double Sy = 0.2;
  double ratio = 0.3;  // Kz/Kr
};

// count times from first to last (s), evenly spaced in log time.
inline std::vector<double> logTimes(double first, double last, int count) {
  std::vector<double> t(count);
  for (int i = 0; i < count; ++i) t[i] = first * std::pow(last / first, i / (count - 1.0));
  return t;
}

// A test with a fully penetrating pumped well, 0.07 m3/s, b = 12 m and no wells yet.
inline Test emptyTest(double rate = 0.07, double thickness = 12.0) {
  Test test;
  test.name = "synthetic";
  test.rate = rate;
  test.thickness = thickness;
  return test;
}

inline Well emptyWell(const std::string& name, double radius,
                      ObservationKind kind = ObservationKind::wholeThickness, double z1 = 0.0,
                      double z2 = 1.0) {
  Well well;
  well.name = name;
  well.radius = radius;
  well.observation = kind;
  well.z1 = z1;
  well.z2 = z2;
  return well;
}

inline void addPoints(Well& well, const std::vector<double>& times,
                      const std::vector<double>& drawdown) {
  for (size_t i = 0; i < times.size(); ++i) {
    int number = static_cast<int>(well.points.size()) + 1;
    well.points.push_back({times[i], drawdown[i], number + 1, number});
  }
}

inline std::vector<double> theisDrawdown(const Test& test, const Well& well, double T, double S,
                                         const std::vector<double>& times) {
  std::vector<double> s;
  for (double t : times)
    s.push_back(test.rate / (4 * kPi * T) *
                typecurves::theisW(well.radius * well.radius * S / (4 * T * t)));
  return s;
}

// The geometry of a well as typecurves names it (written out here, not taken from the fit).
inline typecurves::NeumanCase laplaceCase(const Test& test, const Well& well, const Aquifer& a) {
  typecurves::NeumanCase c;
  c.beta = a.ratio * std::pow(well.radius / test.thickness, 2);
  c.sigma = a.S / a.Sy;
  if (test.fullPenetration && well.observation == ObservationKind::wholeThickness) return c;
  c.geometry.fullPenetration = false;
  c.geometry.pumpTop = test.fullPenetration ? 0.0 : test.pumpTop;
  c.geometry.pumpBottom = test.fullPenetration ? 1.0 : test.pumpBottom;
  c.geometry.observation =
      well.observation == ObservationKind::piezometer ? typecurves::Observation::piezometer
      : well.observation == ObservationKind::screen   ? typecurves::Observation::screen
                                                      : typecurves::Observation::wholeThickness;
  c.geometry.obsTop = well.z1;
  c.geometry.obsBottom = well.z2;
  return c;
}

inline std::vector<double> laplaceDrawdown(const Test& test, const Well& well, const Aquifer& a,
                                           const std::vector<double>& times) {
  const typecurves::NeumanCase c = laplaceCase(test, well, a);
  std::vector<double> s;
  for (double t : times)
    s.push_back(test.rate / (4 * kPi * a.T) *
                typecurves::stehfestDrawdown(c, a.T * t / (a.S * well.radius * well.radius)));
  return s;
}

// Multiplies every drawdown by exp(N(0, fraction)): log-normal noise of that relative size.
inline void addNoise(Test& test, unsigned seed, double fraction) {
  std::mt19937 random(seed);
  std::normal_distribution<double> normal(0.0, fraction);
  for (Well& well : test.wells)
    for (Point& p : well.points) p.drawdown *= std::exp(normal(random));
}

}  // namespace pumpfit::synthetic
