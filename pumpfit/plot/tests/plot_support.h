// Fits made by hand for the plot tests: a Theis test with a known T and S, its drawdowns from
// the well function, and the FitResult a perfect fit would give, so that no fit runs here.
#pragma once

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "core/fit.h"
#include "core/test.h"
#include "neuman.h"
#include "plot/plot_data.h"

namespace pumpfit::fixtures {

struct TheisCase {
  double transmissivity = 0.01;  // m2/s
  double storativity = 1e-4;
  double rate = 0.02;  // m3/s
};

// s = Q/(4 pi T) W(r^2 S / (4 T t)), m, at t in s.
inline double theisDrawdown(const TheisCase& c, double radius, double t) {
  const double u = radius * radius * c.storativity / (4.0 * c.transmissivity * t);
  return c.rate / (4.0 * std::numbers::pi * c.transmissivity) * typecurves::theisW(u);
}

// A well at `radius` with pairs at the given times (s), drawdowns exactly on the curve.
inline Well theisWell(const TheisCase& c, const std::string& name, double radius,
                      const std::vector<double>& times) {
  Well well;
  well.name = name;
  well.source = name + ".csv";
  well.radius = radius;
  well.timeUnit = TimeUnit::s;
  well.lengthUnit = LengthUnit::m;
  for (size_t i = 0; i < times.size(); ++i) {
    const int number = static_cast<int>(i) + 1;
    well.points.push_back({times[i], theisDrawdown(c, radius, times[i]), number + 1, number});
  }
  return well;
}

inline Test theisTest(const TheisCase& c, const std::vector<Well>& wells) {
  Test test;
  test.name = "Synthetic Theis test";
  test.source = "synthetic.toml";
  test.rate = c.rate;
  test.thickness = 20.0;
  test.wells = wells;
  return test;
}

// The result of a perfect fit; `unused` point indices of well 0 are left out.
inline FitResult theisResult(const TheisCase& c, const Test& test,
                             const std::vector<int>& unused = {}) {
  FitResult r;
  r.model = findModel("theis");
  r.converged = true;
  r.iterations = 7;
  r.rmse = 0.0123;
  r.parameters = {{"T", c.transmissivity * 86400.0, "m2/d", false, false, true, "", 12.0,
                   c.transmissivity * 86400.0 * 0.97, c.transmissivity * 86400.0 * 1.03},
                  {"S", c.storativity, "", false, false, true, "", 1e-6, c.storativity * 0.9,
                   c.storativity * 1.1},
                  {"Ss", c.storativity / test.thickness, "1/m", false, true, true, "", 0.0,
                   c.storativity / test.thickness * 0.9, c.storativity / test.thickness * 1.1}};
  for (size_t w = 0; w < test.wells.size(); ++w) {
    WellFit fit;
    fit.name = test.wells[w].name;
    fit.radius = test.wells[w].radius;
    for (size_t i = 0; i < test.wells[w].points.size(); ++i) {
      const bool left =
          w == 0 && std::find(unused.begin(), unused.end(), static_cast<int>(i)) != unused.end();
      fit.use.push_back(left ? PointUse::excluded : PointUse::used);
      fit.fitted.push_back(theisDrawdown(c, test.wells[w].radius, test.wells[w].points[i].time));
      fit.residual.push_back(0.0);
      fit.pointsUsed += left ? 0 : 1;
    }
    r.pointsUsed += fit.pointsUsed;
    r.wells.push_back(fit);
  }
  return r;
}

inline ModelDrawdown theisModel(const TheisCase& c, const Test& test) {
  return [c, test](int well, const std::vector<double>& times) {
    std::vector<double> s;
    for (double t : times) s.push_back(theisDrawdown(c, test.wells[well].radius, t));
    return s;
  };
}

// Times spread evenly in log time from first to last (s).
inline std::vector<double> logTimes(double first, double last, int count) {
  std::vector<double> t;
  for (int i = 0; i < count; ++i) {
    t.push_back(first * std::pow(last / first, static_cast<double>(i) / (count - 1)));
  }
  return t;
}

}  // namespace pumpfit::fixtures
