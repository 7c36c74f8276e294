// Fits of synthetic tests whose drawdowns come from another route than the fit's (the Laplace
// inversion of typecurves, or Theis's formula), of a published test, and of bad requests.
#include "core/fit.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "core/fit_start.h"
#include "core/tests/ione_data.h"
#include "core/tests/results.h"
#include "core/tests/synthetic.h"

namespace pumpfit {
namespace {

using namespace pumpfit::synthetic;
using namespace pumpfit::results;

// A parameter in SI units from a result in metric output units (T m2/d, K m/d).
double si(const FitResult& r, const std::string& name) {
  const double v = get(r, name).value;
  return name == "T" || name == "Kr" || name == "Kz" ? v / 86400.0 : v;
}

FitOptions optionsFor(const char* model) {
  FitOptions options;
  options.model = model;
  return options;
}

pumpfit::Test theisTest(double T, double S, const std::vector<double>& times, double r = 25.0) {
  pumpfit::Test test = emptyTest();
  Well well = emptyWell("obs", r);
  addPoints(well, times, theisDrawdown(test, well, T, S, times));
  test.wells.push_back(well);
  return test;
}

// ---------------------------------------------------------------------------------------------
// Theis and Cooper-Jacob.

TEST(Theis, TheisDataGiveTheis) {
  for (Residuals kind : {Residuals::log10, Residuals::linear}) {
    FitOptions options = optionsFor("theis");
    options.residuals = kind;
    FitResult r = fitted(theisTest(1e-2, 2e-4, logTimes(30, 2e5, 40)), options);
    EXPECT_TRUE(r.converged);
    EXPECT_NEAR(si(r, "T") / 1e-2, 1.0, 1e-6);
    EXPECT_NEAR(si(r, "S") / 2e-4, 1.0, 1e-6);
    EXPECT_NEAR(si(r, "Kr") / (1e-2 / 12), 1.0, 1e-6);
    EXPECT_NEAR(get(r, "Ss").value / (2e-4 / 12), 1.0, 1e-6);
    EXPECT_EQ(get(r, "Kr").unit, "m/d");
    EXPECT_TRUE(get(r, "Kr").derived);
    EXPECT_EQ(r.pointsUsed, 40);
    EXPECT_LT(r.rmse, 1e-8);
    EXPECT_FALSE(parameterValue(r, "Sy").has_value());
    ASSERT_EQ(r.correlationNames, (std::vector<std::string>{"T", "S"}));
    EXPECT_DOUBLE_EQ(r.correlation[0][0], 1.0);
  }
}

// With every parameter fixed there is nothing to fit: the result is the model's curve at the
// fixed values, its residuals and rms against the data, and no interval or correlation. The
// oracle is the synthetic route's own Theis curve at those values.
TEST(Theis, EveryParameterFixedGivesTheCurveOfTheFixedValues) {
  const std::vector<double> times = logTimes(30, 2e5, 40);
  const pumpfit::Test test = theisTest(1e-2, 2e-4, times);
  FitOptions options = optionsFor("theis");
  options.fixed = {{"T", 2e-2 * 86400}, {"S", 1e-4}};
  const FitResult r = fitted(test, options);
  EXPECT_TRUE(r.converged);
  EXPECT_EQ(r.iterations, 0);
  EXPECT_EQ(r.pointsUsed, 40);
  EXPECT_NEAR(si(r, "T"), 2e-2, 1e-15);
  EXPECT_NEAR(si(r, "S"), 1e-4, 1e-19);
  for (const Estimate& e : r.parameters) {
    EXPECT_TRUE(e.fixed && e.determined) << e.name;
    EXPECT_TRUE(e.atBound.empty()) << e.name;
  }
  EXPECT_TRUE(r.correlationNames.empty());
  const std::vector<double> curve = theisDrawdown(test, test.wells[0], 2e-2, 1e-4, times);
  double sum = 0.0;
  for (std::size_t i = 0; i < times.size(); ++i) {
    const double residual = std::log10(test.wells[0].points[i].drawdown / curve[i]);
    EXPECT_NEAR(r.wells[0].residual[i], residual, 1e-7) << i;
    sum += residual * residual;
  }
  EXPECT_NEAR(r.rmse, std::sqrt(sum / 40), 1e-7);
}

// With T held far too high, no S fits and S runs to the bottom of its range; the fits across
// its range then hold both, and have nothing free.
TEST(Theis, AParameterRunToItsBoundIsReportedSo) {
  FitOptions options = optionsFor("theis");
  options.fixed = {{"T", 1e3 * 86400}};
  const FitResult r = fitted(theisTest(1e-2, 2e-4, logTimes(30, 2e5, 40)), options);
  const Estimate& s = get(r, "S");
  EXPECT_FALSE(s.determined);
  EXPECT_EQ(s.atBound, "lower");
  EXPECT_NE(s.whyNotDetermined.find("stopped at the end of its range"), std::string::npos);
  EXPECT_TRUE(get(r, "T").atBound.empty());
}

// The automatic start must not depend on the data being near the usual values: T over four
// decades and S over five, each recorded from u = 5 to u = 0.001.
TEST(Theis, StartFindsFarValues) {
  for (double T : {1e-5, 1e-3, 0.3})
    for (double S : {1e-6, 1e-4, 0.2}) {
      const double r = 10.0, t5 = r * r * S / (4 * T * 5);
      FitResult r1 = fitted(theisTest(T, S, logTimes(t5, t5 * 5000, 30), r), optionsFor("theis"));
      EXPECT_NEAR(si(r1, "T") / T, 1.0, 1e-5) << T << " " << S;
      EXPECT_NEAR(si(r1, "S") / S, 1.0, 1e-5) << T << " " << S;
    }
}

TEST(Theis, OutputUnitsInFeet) {
  FitOptions options = optionsFor("theis");
  options.units = OutputUnits::ft;
  FitResult r = fitted(theisTest(1e-2, 2e-4, logTimes(30, 2e5, 40)), options);
  const double foot = 0.3048;
  EXPECT_NEAR(get(r, "T").value / (1e-2 * 86400 / (foot * foot)), 1.0, 1e-6);
  EXPECT_EQ(get(r, "T").unit, "ft2/d");
  EXPECT_NEAR(get(r, "Kr").value / (1e-2 / 12 * 86400 / foot), 1.0, 1e-6);
  EXPECT_EQ(get(r, "Ss").unit, "1/ft");
  EXPECT_NEAR(get(r, "Ss").value / (2e-4 / 12 * foot), 1.0, 1e-6);
}

TEST(Theis, WindowAndExcludedPairs) {
  pumpfit::Test test = theisTest(1e-2, 2e-4, logTimes(30, 2e5, 40));
  // Spoil the pairs that will be left out: the result must not see them.
  for (int i : {2, 19, 0, 39}) test.wells[0].points[i].drawdown *= 3.0;
  FitOptions options = optionsFor("theis");
  options.from = test.wells[0].points[1].time;
  options.to = test.wells[0].points[38].time;
  options.excluded = {3, 20};
  FitResult r = fitted(test, options);
  const std::vector<PointUse>& use = r.wells[0].use;
  EXPECT_EQ(use[0], PointUse::outsideWindow);
  EXPECT_EQ(use[1], PointUse::used);
  EXPECT_EQ(use[2], PointUse::excluded);
  EXPECT_EQ(use[19], PointUse::excluded);
  EXPECT_EQ(use[39], PointUse::outsideWindow);
  EXPECT_EQ(r.pointsUsed, 36);
  EXPECT_EQ(r.wells[0].pointsUsed, 36);
  EXPECT_EQ(r.wells[0].residual[2], 0.0);
  EXPECT_NEAR(si(r, "T") / 1e-2, 1.0, 1e-6);
  // The fitted line is given at every pair, used or not.
  EXPECT_NEAR(r.wells[0].fitted[2] * 3.0 / test.wells[0].points[2].drawdown, 1.0, 1e-6);
  const std::vector<double> again = modelDrawdown(test, 0, r, {test.wells[0].points[5].time});
  EXPECT_DOUBLE_EQ(again[0], r.wells[0].fitted[5]);
}

// Theis data late enough for the line (u < 0.01 over the later half): T and S of the line are
// those of the data within the error of the straight line itself.
TEST(CooperJacob, LateLineOfTheisData) {
  const double T = 1e-2, S = 2e-4;  // u = 0.01 at t = 312 s for r = 25 m
  pumpfit::Test test = theisTest(T, S, logTimes(10, 1e6, 41));
  FitResult r = fitted(test, optionsFor("cooper-jacob"));
  EXPECT_NEAR(si(r, "T") / T, 1.0, 2e-3);
  EXPECT_NEAR(si(r, "S") / S, 1.0, 2e-2);
  // The later half of the span in log time: t >= 3162 s, pairs 21..41.
  ASSERT_EQ(r.lineUsed.size(), 21u);
  EXPECT_EQ(r.lineUsed.front(), (std::pair<int, int>{0, 20}));
  EXPECT_EQ(r.wells[0].use[19], PointUse::outsideWindow);
  EXPECT_EQ(r.pointsUsed, 21);
  for (const std::string& w : r.warnings) EXPECT_EQ(w.find("0.01"), std::string::npos) << w;
}

TEST(CooperJacob, WarnsWhereTheLineDoesNotHoldYet) {
  pumpfit::Test test = theisTest(1e-2, 2e-4, logTimes(10, 1000, 21));
  FitResult r = fitted(test, optionsFor("cooper-jacob"));
  ASSERT_FALSE(r.warnings.empty());
  EXPECT_NE(r.warnings.back().find("exceeds 0.01 at"), std::string::npos) << r.warnings.back();
}

// ---------------------------------------------------------------------------------------------
// Neuman: data from the Laplace route, fitted on the time-domain route.

struct Geometry {
  const char* name;
  bool fullPenetration;
  double pumpTop, pumpBottom;
  ObservationKind kind;
  double z1, z2, radius;
};

const Geometry kGeometries[] = {
    {"full penetration", true, 0, 1, ObservationKind::wholeThickness, 0, 1, 20},
    {"piezometer", true, 0, 1, ObservationKind::piezometer, 0.5, 0, 20},
    {"partial screens", false, 0.0, 0.6, ObservationKind::screen, 0.3, 0.9, 15},
};

pumpfit::Test neumanTest(const Geometry& g, const Aquifer& a, const std::vector<double>& times) {
  pumpfit::Test test = emptyTest();
  test.fullPenetration = g.fullPenetration;
  test.pumpTop = g.pumpTop;
  test.pumpBottom = g.pumpBottom;
  Well well = emptyWell(g.name, g.radius, g.kind, g.z1, g.z2);
  addPoints(well, times, laplaceDrawdown(test, well, a, times));
  test.wells.push_back(well);
  return test;
}

const std::vector<double> kTimes = logTimes(10, 3 * 86400, 50);

TEST(NeumanRecorded, RecoversTheAquiferOfEachGeometry) {
  const Aquifer a;
  for (const Geometry& g : kGeometries) {
    FitResult r = fitted(neumanTest(g, a, kTimes), optionsFor("neuman"));
    EXPECT_TRUE(r.converged) << g.name;
    EXPECT_NEAR(si(r, "T") / a.T, 1.0, 1e-3) << g.name;
    EXPECT_NEAR(si(r, "S") / a.S, 1.0, 1e-3) << g.name;
    EXPECT_NEAR(si(r, "Sy") / a.Sy, 1.0, 1e-3) << g.name;
    EXPECT_NEAR(si(r, "Kz/Kr") / a.ratio, 1.0, 1e-3) << g.name;
    EXPECT_NEAR(si(r, "sigma") / (a.S / a.Sy), 1.0, 2e-3) << g.name;
    EXPECT_NEAR(si(r, "Kz") / (a.ratio * a.T / 12), 1.0, 2e-3) << g.name;
    EXPECT_NEAR(r.wells[0].beta / (a.ratio * g.radius * g.radius / 144), 1.0, 1e-3) << g.name;
    for (const Estimate& e : r.parameters) EXPECT_TRUE(e.determined) << g.name << " " << e.name;
  }
}

TEST(NeumanRecorded, SeveralStartsReachOneOptimum) {
  const Aquifer a;
  pumpfit::Test test = neumanTest(kGeometries[0], a, kTimes);
  addNoise(test, 7, 0.02);
  FitResult reference = fitted(test, optionsFor("neuman"));
  const std::vector<std::vector<double>> starts = {
      {a.T * 2, a.S * 0.3, a.Sy * 0.5, a.ratio * 3},
      {a.T / 2, a.S * 3, a.Sy * 1.5, a.ratio / 3},
      {a.T * 1.5, a.S * 0.5, 0.4, a.ratio / 10},
  };
  for (const std::vector<double>& start : starts) {
    FitResult r;
    std::string error;
    ASSERT_TRUE(fitTestFrom(test, optionsFor("neuman"), start, r, error)) << error;
    // One optimum up to the rounding of the curve (1e-7): far inside the standard errors.
    for (const char* name : {"T", "S", "Sy", "Kz/Kr"})
      EXPECT_NEAR(get(r, name).value, get(reference, name).value,
                  0.05 * get(reference, name).standardError)
          << name << " from T " << start[0];
    EXPECT_NEAR(r.rmse / reference.rmse, 1.0, 1e-5);
  }
}

// Records of only the early or only the late part mislead the straight lines that a start by
// hand would draw; the automatic start must still reach the optimum that a search from the
// true values finds.
TEST(NeumanRecorded, StartForPartialRecords) {
  const Aquifer a;
  const std::pair<double, double> spans[] = {{5, 40}, {10, 60}, {3e4, 1e6}};
  for (auto [first, last] : spans) {
    pumpfit::Test test = neumanTest(kGeometries[0], a, logTimes(first, last, 30));
    addNoise(test, 3, 0.02);
    FitResult automatic = fitted(test, optionsFor("neuman")), fromTruth;
    std::string error;
    ASSERT_TRUE(
        fitTestFrom(test, optionsFor("neuman"), {a.T, a.S, a.Sy, a.ratio}, fromTruth, error));
    EXPECT_LT(automatic.rmse, fromTruth.rmse * (1 + 1e-3)) << first << " to " << last << " s";
  }
}

// With 2 % log-normal noise the 95 % intervals must hold the truth about 19 times in 20; 17 is
// what 20 draws allow for a true 95 % (binomial: P(fewer than 17) = 1.6 %).
TEST(NeumanRecordedSlow, IntervalsHoldTheTrueValue) {
  const Aquifer a;
  const pumpfit::Test exact = neumanTest(kGeometries[0], a, kTimes);
  int inT = 0, inSy = 0;
  for (unsigned seed = 1; seed <= 20; ++seed) {
    pumpfit::Test test = exact;
    addNoise(test, seed, 0.02);
    FitResult r = fitted(test, optionsFor("neuman"));
    const Estimate &T = get(r, "T"), &Sy = get(r, "Sy");
    ASSERT_TRUE(T.determined && Sy.determined) << seed;
    inT += T.ci95Low <= a.T * 86400 && a.T * 86400 <= T.ci95High;
    inSy += Sy.ci95Low <= a.Sy && a.Sy <= Sy.ci95High;
    EXPECT_NEAR(r.rmse, 0.02 / std::log(10.0), 0.003) << seed;
  }
  EXPECT_GE(inT, 17);
  EXPECT_GE(inSy, 17);
}

// Lohman's Ione test: T 22 000 ft2/d by eye, 22 980 ft2/d by software; Sy 0.15 to 0.2.
TEST(NeumanRecorded, IoneColorado) {
  const double foot = 0.3048, gallon = 3.785411784e-3;
  pumpfit::Test test = emptyTest(ione::kRateGpm * gallon / 60, ione::kThicknessFt * foot);
  Well well = emptyWell("observation well", ione::kRadiusFt * foot, ObservationKind::piezometer,
                        ione::kPiezometerDepth, 0.0);
  for (int i = 0; i < 72; ++i)
    well.points.push_back(
        {ione::kPairs[i].minutes * 60, ione::kPairs[i].feet * foot, i + 2, i + 1});
  test.wells.push_back(well);
  FitOptions options = optionsFor("neuman");
  options.units = OutputUnits::ft;
  FitResult r = fitted(test, options);
  EXPECT_TRUE(r.converged);
  EXPECT_EQ(r.pointsUsed, 72);
  EXPECT_GT(get(r, "T").value, 0.9 * 22000);
  EXPECT_LT(get(r, "T").value, 1.1 * 23000);
  EXPECT_GT(get(r, "Sy").value, 0.1);
  EXPECT_LT(get(r, "Sy").value, 0.3);
  EXPECT_TRUE(get(r, "T").determined);
  EXPECT_LT(r.rmse, 0.03);
}

// ---------------------------------------------------------------------------------------------
// Fixed parameters.

TEST(FixedRecorded, HeldAtTheirValues) {
  const Aquifer a;
  const pumpfit::Test test = neumanTest(kGeometries[0], a, kTimes);
  {
    // A wrong Sy held: the others move to fit as well as they can.
    FitOptions options = optionsFor("neuman");
    options.fixed = {{"Sy", 0.25}};
    FitResult r = fitted(test, options);
    EXPECT_EQ(get(r, "Sy").value, 0.25);
    EXPECT_TRUE(get(r, "Sy").fixed);
    EXPECT_EQ(get(r, "Sy").ci95Low, 0.0);
    EXPECT_FALSE(get(r, "T").fixed);
    EXPECT_EQ(r.correlationNames, (std::vector<std::string>{"T", "S", "Kz/Kr"}));
    EXPECT_GT(r.rmse, 1e-4);
  }
  {
    // The true sigma held (a derived name): S follows Sy, everything is found again.
    FitOptions options = optionsFor("neuman");
    options.fixed = {{"sigma", a.S / a.Sy}};
    FitResult r = fitted(test, options);
    EXPECT_NEAR(get(r, "S").value / get(r, "Sy").value, a.S / a.Sy, 1e-12);
    EXPECT_TRUE(get(r, "sigma").fixed);
    EXPECT_TRUE(get(r, "S").derived);
    EXPECT_FALSE(get(r, "S").fixed);
    EXPECT_TRUE(get(r, "S").determined);
    EXPECT_NEAR(si(r, "T") / a.T, 1.0, 1e-3);
    EXPECT_NEAR(si(r, "Sy") / a.Sy, 1.0, 1e-3);
  }
  {
    // Kr in ft/d held: T = Kr b in the output units, both fixed.
    FitOptions options = optionsFor("theis");
    options.units = OutputUnits::ft;
    options.fixed = {{"Kr", 100.0}};
    FitResult r = fitted(theisTest(1e-2, 2e-4, logTimes(30, 2e5, 40)), options);
    EXPECT_NEAR(get(r, "Kr").value, 100.0, 1e-9);
    EXPECT_NEAR(get(r, "T").value, 100.0 * 12 / 0.3048, 1e-7);
    EXPECT_TRUE(get(r, "T").fixed);
    EXPECT_EQ(r.correlationNames, (std::vector<std::string>{"S"}));
  }
}

// ---------------------------------------------------------------------------------------------
// Parameters the data cannot determine.

// Early data only (the water table has hardly begun to drain): T, S and the start of the
// delayed drainage are there, Sy is not, and gets no interval.
TEST(NotDeterminedRecorded, EarlyDataSayLittleOfSy) {
  const Aquifer a;
  for (unsigned seed : {3u, 5u}) {
    pumpfit::Test test = neumanTest(kGeometries[0], a, logTimes(10, 120, 30));
    addNoise(test, seed, 0.02);
    FitResult r = fitted(test, optionsFor("neuman"));
    const Estimate& sy = get(r, "Sy");
    EXPECT_FALSE(sy.determined) << seed;
    EXPECT_NE(sy.whyNotDetermined.find("more than two decades"), std::string::npos)
        << sy.whyNotDetermined;
    EXPECT_EQ(sy.ci95Low, 0.0);
    EXPECT_EQ(sy.ci95High, 0.0);
    EXPECT_EQ(sy.standardError, 0.0);
    EXPECT_FALSE(get(r, "sigma").determined) << "sigma = S/Sy follows Sy";
    const Estimate& T = get(r, "T");
    EXPECT_TRUE(T.determined);
    EXPECT_LE(T.ci95Low, a.T * 86400);
    EXPECT_GE(T.ci95High, a.T * 86400);
    const bool warned = std::any_of(r.warnings.begin(), r.warnings.end(), [](const std::string& w) {
      return w.rfind("Sy is not determined: ", 0) == 0;
    });
    EXPECT_TRUE(warned);
  }
}

// A parameter stopped at the end of its range: it and what follows from it get no interval,
// and the others none either where the data fit as well with it elsewhere in its range.
TEST(NotDeterminedRecorded, ParameterAtTheEndOfItsRange) {
  const Aquifer a;
  pumpfit::Test test = neumanTest(kGeometries[0], a, logTimes(10, 120, 30));
  addNoise(test, 3, 0.02);
  FitOptions options = optionsFor("neuman");
  FitResult r;
  std::string error;
  // Started at the top of the range of Kz/Kr, the search stays in that corner.
  ASSERT_TRUE(fitTestFrom(test, options, {2e-2, 1e-3, 2e-3, 1e3}, r, error)) << error;
  const Estimate& ratio = get(r, "Kz/Kr");
  if (ratio.determined) GTEST_SKIP() << "the search left the corner: Kz/Kr = " << ratio.value;
  EXPECT_NE(ratio.whyNotDetermined.find("stopped at the end of its range"), std::string::npos)
      << ratio.whyNotDetermined;
  EXPECT_FALSE(get(r, "Kz").determined);
  EXPECT_TRUE(std::any_of(r.warnings.begin(), r.warnings.end(), [](const std::string& w) {
    return w.rfind("the intervals of the other parameters hold with Kz/Kr at ", 0) == 0;
  }));
  // Every interval still given holds the true value.
  const double truth[] = {a.T * 86400, a.S, a.Sy};
  for (int i = 0; i < 3; ++i) {
    const Estimate& e = r.parameters[i];
    if (!e.determined) continue;
    EXPECT_LE(e.ci95Low, truth[i]) << e.name;
    EXPECT_GE(e.ci95High, truth[i]) << e.name;
  }
}

// Two wells at 8 m and 40 m, each with a short record: alone, neither fixes Kz/Kr (or only
// loosely); together, with one T, S and Sy, they do.
TEST(NotDeterminedRecorded, JointFitOfTwoWellsFixesKzKr) {
  const Aquifer a;
  pumpfit::Test joint = emptyTest();
  Well nearWell = emptyWell("near", 8.0), farWell = emptyWell("far", 40.0);
  const std::vector<double> nearTimes = logTimes(5, 600, 25), farTimes = logTimes(3e4, 1e6, 25);
  addPoints(nearWell, nearTimes, laplaceDrawdown(joint, nearWell, a, nearTimes));
  addPoints(farWell, farTimes, laplaceDrawdown(joint, farWell, a, farTimes));
  joint.wells = {nearWell, farWell};
  addNoise(joint, 11, 0.02);
  auto width = [](const Estimate& e) {
    return e.determined ? std::log(e.ci95High / e.ci95Low) : HUGE_VAL;
  };
  FitResult both = fitted(joint, optionsFor("neuman"));
  const Estimate& ratio = get(both, "Kz/Kr");
  ASSERT_TRUE(ratio.determined) << ratio.whyNotDetermined;
  EXPECT_NEAR(ratio.value / a.ratio, 1.0, 0.2);
  EXPECT_LE(ratio.ci95Low, a.ratio);
  EXPECT_GE(ratio.ci95High, a.ratio);
  EXPECT_EQ(both.wells[1].pointsUsed, 25);
  EXPECT_NEAR(both.wells[1].beta / both.wells[0].beta, 25.0, 1e-9);
  for (int w = 0; w < 2; ++w) {
    pumpfit::Test alone = joint;
    alone.wells = {joint.wells[w]};
    FitResult r = fitted(alone, optionsFor("neuman"));
    const Estimate& e = get(r, "Kz/Kr");
    EXPECT_GT(width(e), 3.0 * width(ratio))
        << "well " << w << " " << e.ci95Low << " " << e.ci95High;
  }
}

// ---------------------------------------------------------------------------------------------
// Requests that cannot be posed.

TEST(Errors, Messages) {
  struct Case {
    const char* model;
    int pairs;
    std::vector<FixedParameter> fixed;
    const char* message;
  };
  const Case cases[] = {
      {"theis", 2, {}, "too few pairs for the theis model: 2 in use, at least 3 needed"},
      {"neuman", 4, {}, "too few pairs for the neuman model: 4 in use, at least 5 needed"},
      {"theis", 2, {{"T", 864.0}}, nullptr},
      {"theis", 20, {{"Sy", 0.2}}, "parameter Sy is not one of the theis model (T, S, Kr, Ss)"},
      {"neuman",
       20,
       {{"Q", 1.0}},
       "parameter Q is not one of the neuman model (T, S, Sy, Kz/Kr, Kr, Kz, Ss, sigma)"},
      {"theis", 20, {{"T", 1.0}, {"T", 2.0}}, "parameter T is fixed twice"},
      {"theis",
       20,
       {{"T", 1.0}, {"Kr", 2.0}},
       "parameter Kr cannot be fixed as well: the other fixed parameters already fix it"},
      {"theis", 20, {{"S", -1.0}}, "the fixed value of S must be a positive number (got -1)"},
      {"moench", 5, {}, "too few pairs for the moench model: 5 in use, at least 6 needed"},
      {"moench",
       20,
       {{"alpha3", 1.0}, {"alpha4", 1.0}},
       "parameter alpha4 is not one of the moench model (T, S, Sy, Kz/Kr, alpha1, alpha2, "
       "alpha3, Kr, Kz, Ss, sigma)"},
  };
  for (const Case& c : cases) {
    FitOptions options = optionsFor(c.model);
    options.fixed = c.fixed;
    FitResult r;
    std::string error;
    const bool ok = fitTest(theisTest(1e-2, 2e-4, logTimes(30, 2e5, c.pairs)), options, r, error);
    if (!c.message) {
      EXPECT_TRUE(ok) << error;
      continue;
    }
    EXPECT_FALSE(ok) << c.message;
    EXPECT_EQ(error, c.message);
  }
}

TEST(Errors, BadTests) {
  pumpfit::Test test = theisTest(1e-2, 2e-4, logTimes(30, 2e5, 20));
  FitResult r;
  std::string error;
  pumpfit::Test noRadius = test;
  noRadius.wells[0].radius = 0.0;
  EXPECT_FALSE(fitTest(noRadius, optionsFor("theis"), r, error));
  EXPECT_EQ(error, "well \"obs\" needs its distance from the pumped well (radius)");
  pumpfit::Test noWells = test;
  noWells.wells.clear();
  EXPECT_FALSE(fitTest(noWells, optionsFor("theis"), r, error));
  EXPECT_EQ(error, "the test has no observation well");
  pumpfit::Test badScreen = test;
  badScreen.wells[0].observation = ObservationKind::screen;
  badScreen.wells[0].z1 = 0.8;
  badScreen.wells[0].z2 = 0.2;
  EXPECT_FALSE(fitTest(badScreen, optionsFor("neuman"), r, error));
  EXPECT_EQ(error,
            "well \"obs\": the top of the observation screen must lie above its bottom: z1 < z2 "
            "(got z1=0.8, z2=0.2)");
  pumpfit::Test noThickness = test;
  noThickness.thickness = 0.0;
  FitOptions fixKr = optionsFor("theis");
  fixKr.fixed = {{"Kr", 10.0}};
  EXPECT_FALSE(fitTest(noThickness, fixKr, r, error));
  EXPECT_EQ(error, "parameter Kr cannot be fixed without the saturated thickness");
  EXPECT_FALSE(fitTest(noThickness, optionsFor("neuman"), r, error));
  EXPECT_EQ(error, "the neuman model needs the saturated thickness");
  EXPECT_FALSE(fitTestFrom(test, optionsFor("theis"), {1e-2, 0.0}, r, error));
  EXPECT_EQ(error, "start values must be positive numbers");
  // Theis without a thickness: no Kr and Ss, the rest as usual.
  ASSERT_TRUE(fitTest(noThickness, optionsFor("theis"), r, error)) << error;
  EXPECT_FALSE(parameterValue(r, "Kr").has_value());
  EXPECT_NEAR(si(r, "T") / 1e-2, 1.0, 1e-6);
  // Pairs a reader should have left out are left out here too, not fitted.
  pumpfit::Test zeros = test;
  zeros.wells[0].points[4].drawdown = 0.0;
  zeros.wells[0].points[5].time = -1.0;
  ASSERT_TRUE(fitTest(zeros, optionsFor("theis"), r, error)) << error;
  EXPECT_EQ(r.pointsUsed, 18);
  EXPECT_EQ(r.wells[0].use[4], PointUse::excluded);
  EXPECT_NEAR(si(r, "T") / 1e-2, 1.0, 1e-6);
}

TEST(Names, ResultNamesItsModel) {
  for (const char* word : {"theis", "cooper-jacob"}) {
    FitResult r = fitted(theisTest(1e-2, 2e-4, logTimes(30, 2e5, 30)), optionsFor(word));
    ASSERT_NE(r.model, nullptr) << word;
    EXPECT_STREQ(r.model->word, word);
  }
}

}  // namespace
}  // namespace pumpfit
