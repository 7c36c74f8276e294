// Neuman fits of records whose first readings come long before the drawdown is measurable:
// noise-free distant wells read from one second on, whose earliest drawdowns are micrometres
// and less. The records come from typecurves' single-time routes (the adaptive time-domain
// integral once the drawdown is large enough for its absolute error, the early-time inversion
// before), not from the grid the fit interpolates.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "core/fit.h"
#include "core/fit_start.h"
#include "core/tests/synthetic.h"
#include "moench.h"

namespace {

using namespace pumpfit;
using namespace pumpfit::synthetic;

// T 432 m2/d, S 1e-3, Sy 0.2, Kz/Kr 0.3 in 12 m, 0.07 m3/s.
const Aquifer kAquifer{432.0 / 86400, 1e-3, 0.2, 0.3};

std::vector<double> exactDrawdown(const pumpfit::Test& test, const Well& well,
                                  const std::vector<double>& times) {
  const typecurves::NeumanCase c = laplaceCase(test, well, kAquifer);
  std::vector<double> s;
  for (double t : times) {
    const double ts = kAquifer.T * t / (kAquifer.S * well.radius * well.radius);
    const double sD = ts < 0.05 ? std::exp(typecurves::earlyLogDrawdown({c, {}}, ts))
                                : typecurves::neumanTimeDrawdown(c, ts);
    s.push_back(test.rate / (4 * kPi * kAquifer.T) * sD);
  }
  return s;
}

pumpfit::Test distantWells(const std::vector<Well>& wells) {
  pumpfit::Test test = emptyTest();
  const std::vector<double> times = logTimes(1, 2 * 86400, 60);
  for (Well well : wells) {
    addPoints(well, times, exactDrawdown(test, well, times));
    test.wells.push_back(well);
  }
  return test;
}

double si(const FitResult& r, const std::string& name) {
  for (const Estimate& e : r.parameters)
    if (e.name == name) {
      if (name == "T") return e.value / 86400;
      if (name == "Kz") return e.value / 86400;
      return e.value;
    }
  ADD_FAILURE() << "no " << name;
  return 0.0;
}

struct Record {
  const char* name;
  std::vector<Well> wells;
};

// The fit of a noise-free record: the aquifer to 0.1 %, residuals at rounding.
void checkFit(const std::string& name, const pumpfit::Test& test, const FitOptions& options) {
  FitResult r;
  std::string error;
  ASSERT_TRUE(fitTest(test, options, r, error)) << name << ": " << error;
  EXPECT_TRUE(r.converged) << name << ": " << (r.warnings.empty() ? "" : r.warnings[0]);
  EXPECT_NEAR(si(r, "T") / kAquifer.T, 1.0, 1e-3) << name;
  EXPECT_NEAR(si(r, "S") / kAquifer.S, 1.0, 1e-3) << name;
  EXPECT_NEAR(si(r, "Sy") / kAquifer.Sy, 1.0, 1e-3) << name;
  EXPECT_NEAR(si(r, "Kz/Kr") / kAquifer.ratio, 1.0, 1e-3) << name;
  EXPECT_LT(r.rmse, 1e-5) << name;
  for (const std::string& warning : r.warnings)
    EXPECT_EQ(warning.find("not proved"), std::string::npos) << name << ": " << warning;
}

// Alone and together, every well read from 1 s: ts = T t / (S r^2) from 0.0125 at 20 m to
// 5e-4 at 100 m, drawdowns from 1e-80 m up.
TEST(EarlyReadingsRecorded, DistantWellsFitAsExactlyAsNearOnes) {
  const std::vector<Record> records = {
      {"20 m", {emptyWell("20 m", 20)}},
      {"64 m piezometer", {emptyWell("64 m", 64, ObservationKind::piezometer, 0.6)}},
      {"100 m", {emptyWell("100 m", 100)}},
      {"three wells",
       {emptyWell("20 m", 20), emptyWell("64 m", 64, ObservationKind::piezometer, 0.6),
        emptyWell("100 m", 100)}},
  };
  for (const Record& record : records) {
    const pumpfit::Test test = distantWells(record.wells);
    FitOptions options;
    options.model = "neuman";
    checkFit(record.name, test, options);
  }
}

// A piezometer below a shallow pumped screen, in an aquifer of little vertical conductivity
// (beta 0.01): until ts of about 0.1 its early series cancels, and a gauge there reads only its
// noise, 0.1 mm. Those readings are fitted, but the fit says that its curve is not proved
// there; the same record from 60 s on draws no such warning. The fit starts at the aquifer's
// values: with the noise readings in, the cost also has a valley at eight times T, where those
// readings lie where the curve is proved, and whether the automatic start lands there turns
// on the rounding of the curves.
TEST(EarlyReadingsRecorded, PairsWhereTheCurveIsNotProvedAreNamed) {
  const Aquifer a{432.0 / 86400, 1e-3, 0.2, 0.01};
  pumpfit::Test test = emptyTest();
  test.fullPenetration = false;
  test.pumpBottom = 0.4;
  Well well = emptyWell("deep piezometer", 12, ObservationKind::piezometer, 0.7);
  const typecurves::NeumanCase c = laplaceCase(test, well, a);
  const std::vector<double> times = logTimes(1, 2 * 86400, 40);
  std::vector<double> s;
  for (double t : times) {
    double sD = 0.0;
    const double ts = a.T * t / (a.S * well.radius * well.radius);
    if (ts > 0.05) sD = typecurves::neumanTimeDrawdown(c, ts);
    s.push_back(std::max(test.rate / (4 * kPi * a.T) * sD, 1e-4));
  }
  addPoints(well, times, s);
  test.wells.push_back(well);
  FitOptions options;
  options.model = "neuman";
  options.fixed = {{"S", a.S}, {"Sy", a.Sy}, {"Kz/Kr", a.ratio}};
  std::string error;
  for (double from : {0.0, 60.0}) {
    if (from > 0) options.from = from;
    FitResult r;
    ASSERT_TRUE(fitTestFrom(test, options, {a.T, a.S, a.Sy, a.ratio}, r, error)) << error;
    int named = 0;
    for (const std::string& w : r.warnings)
      named += w.find("of \"deep piezometer\" up to") != std::string::npos &&
               w.find("not proved exact") != std::string::npos;
    EXPECT_EQ(named, from > 0 ? 0 : 1) << "from " << from;
  }
}

}  // namespace
