// What makePlotData takes from a test and a result: units, the use of each pair, residuals,
// the title, and Cooper-Jacob's semi-log plot.
#include "plot/plot_data.h"

#include <fmt/core.h>
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "core/numbers.h"
#include "core/tests/ione_data.h"
#include "plot/plot.h"
#include "plot/plot_style.h"
#include "plot/tests/picture_support.h"
#include "plot/tests/plot_support.h"
#include "write/report.h"

namespace pumpfit {
namespace {

using namespace pumpfit::fixtures;

TEST(PlotDataTest, TimesAndLengthsInTheInputsUnits) {
  const TheisCase c;
  pumpfit::Test test = theisTest(c, {theisWell(c, "OW", 30.0, {60.0, 600.0, 6000.0})});
  test.wells[0].timeUnit = TimeUnit::min;
  test.wells[0].lengthUnit = LengthUnit::ft;
  FitResult result = theisResult(c, test);
  result.residuals = Residuals::linear;
  result.rmse = 0.03048;  // m
  // Fitted 1 cm short of each pair: a linear residual of 0.01 m = 0.0328 ft.
  for (double& f : result.wells[0].fitted) f -= 0.01;
  const PlotData data = makePlotData(test, result, theisModel(c, test), {});
  EXPECT_EQ(data.timeUnit, "min");
  EXPECT_EQ(data.lengthUnit, "ft");
  EXPECT_EQ(data.residualTitle, "residual (ft)");
  EXPECT_EQ(data.rms, "rms residual 0.1000 ft");
  ASSERT_EQ(data.wells[0].drawdown.size(), 3u);
  EXPECT_DOUBLE_EQ(data.wells[0].drawdown[1].time, 10.0);
  EXPECT_DOUBLE_EQ(data.wells[0].drawdown[1].value, test.wells[0].points[1].drawdown / 0.3048);
  for (const PlotMark& r : data.wells[0].residual) EXPECT_NEAR(r.value, 0.01 / 0.3048, 1e-12);
  // The curves span the whole decades of the data, 1 to 100 min, in minutes and feet.
  EXPECT_DOUBLE_EQ(data.wells[0].fitted.time.front(), 1.0);
  EXPECT_NEAR(data.wells[0].fitted.time.back(), 100.0, 1e-9);
  EXPECT_NEAR(data.wells[0].fitted.value.back(), theisDrawdown(c, 30.0, 6000.0) / 0.3048, 1e-12);
}

TEST(PlotDataTest, LogResidualsOfEveryPairAndUseFromTheResult) {
  const TheisCase c;
  const pumpfit::Test test = theisTest(c, {theisWell(c, "OW", 30.0, logTimes(10.0, 1e4, 10))});
  FitResult result = theisResult(c, test, {2});
  result.wells[0].use[5] = PointUse::outsideWindow;
  for (double& f : result.wells[0].fitted) f /= std::pow(10.0, 0.02);
  const PlotData data = makePlotData(test, result, theisModel(c, test), {});
  EXPECT_EQ(data.residualTitle, "residual (log<sub>10</sub>)");
  ASSERT_EQ(data.wells[0].residual.size(), 10u);
  for (size_t i = 0; i < 10; ++i) {
    EXPECT_NEAR(data.wells[0].residual[i].value, 0.02, 1e-12);
    EXPECT_EQ(data.wells[0].drawdown[i].used, i != 2 && i != 5) << i;
    EXPECT_EQ(data.wells[0].residual[i].used, i != 2 && i != 5) << i;
  }
}

TEST(PlotDataTest, TheTitleIsTheOptionsThenTheTestsNameThenItsFile) {
  const TheisCase c;
  pumpfit::Test test = theisTest(c, {theisWell(c, "OW", 30.0, {60.0, 600.0})});
  test.source = "data/pumping/ione.csv";
  const FitResult result = theisResult(c, test);
  EXPECT_EQ(makePlotData(test, result, theisModel(c, test), {"Mine", 0.2, std::nullopt, 0.0}).title,
            "Mine");
  EXPECT_EQ(makePlotData(test, result, theisModel(c, test), {}).title, "Synthetic Theis test");
  test.name.clear();
  EXPECT_EQ(makePlotData(test, result, theisModel(c, test), {}).title, "ione.csv");
}

TEST(PlotDataTest, ParameterRowsSayFixedAndNotDetermined) {
  FitResult result;
  result.parameters = {{"T", 22050.3, "ft2/d", false, false, true, "", 10.0, 21000.0, 23100.0},
                       {"Sy", 0.2, "", true, false, true, "", 0.0, 0.0, 0.0},
                       {"Kz/Kr", 0.31, "", false, false, false, "spans decades", 0.0, 0.0, 0.0},
                       {"S", 8.166e-5, "", false, false, true, "", 0.0, 7.2e-5, 9.1e-5},
                       {"Kr", 559.6, "ft/d", false, true, true, "", 0.0, 533.0, 586.3}};
  const std::vector<ParameterRow> rows = parameterRows(result);
  ASSERT_EQ(rows.size(), 5u);
  EXPECT_EQ(rows[0].value, "22050");
  EXPECT_EQ(rows[0].interval, "21000 \u2013 23100");
  EXPECT_EQ(rows[1].interval, "fixed");
  EXPECT_EQ(rows[2].interval, "not determined");
  EXPECT_EQ(rows[3].value, "8.166e-05");
  EXPECT_TRUE(rows[4].derived);
}

TEST(PlotDataTest, ExponentsAreSetAsPowersOfTen) {
  const struct {
    const char* plain;
    const char* set;
  } cases[] = {
      {"8.166e-05", "8.166\u00d710<sup>\u22125</sup>"},
      {"1.000e+06", "1.000\u00d710<sup>6</sup>"},
      {"2.500e-12", "2.500\u00d710<sup>\u221212</sup>"},
      {"9.000e-05 \u2013 1.100e-04",
       "9.000\u00d710<sup>\u22125</sup> \u2013 1.100\u00d710<sup>\u22124</sup>"},
      {"22050", "22050"},
      {"not determined", "not determined"},  // an 'e' after a letter is a letter
      {"1e", "1e"},
      {"a<b & c", "a&lt;b &amp; c"},
  };
  for (const auto& c : cases) EXPECT_EQ(prettyNumbers(c.plain), c.set) << c.plain;
}

// Cooper-Jacob: s = Q/(4 pi T) ln(2.25 T t / (r^2 S)), a straight line on a semi-log plot.
TEST(PlotDataTest, CooperJacobIsSemiLogWithTheLinesPairs) {
  const TheisCase c;
  const pumpfit::Test test = theisTest(c, {theisWell(c, "OW", 30.0, logTimes(12.0, 8e4, 20))});
  FitResult result = theisResult(c, test);
  result.model = findModel("cooper-jacob");
  for (int i = 10; i < 20; ++i) result.lineUsed.push_back({0, i});
  result.wells[0].fitted[15] *= 0.9;
  const ModelDrawdown line = [&](int, const std::vector<double>& times) {
    std::vector<double> s;
    for (double t : times) {
      s.push_back(c.rate / (4.0 * std::numbers::pi * c.transmissivity) *
                  std::log(2.25 * c.transmissivity * t / (900.0 * c.storativity)));
    }
    return s;
  };
  const PlotData data = makePlotData(test, result, line, {});
  EXPECT_EQ(data.kind, PlotKind::semiLog);
  // A fit on log10 residuals still shows its panel in drawdown under the linear axis.
  ASSERT_EQ(result.residuals, Residuals::log10);
  EXPECT_EQ(data.residualTitle, "residual (m)");
  EXPECT_NEAR(data.wells[0].residual[15].value,
              test.wells[0].points[15].drawdown - result.wells[0].fitted[15], 1e-12);
  EXPECT_NE(data.rms.find("log<sub>10</sub>"), std::string::npos) << "the fit's own rms";
  EXPECT_TRUE(data.wells[0].derivative.empty());
  EXPECT_TRUE(data.wells[0].fittedDerivative.time.empty());
  for (int i = 0; i < 20; ++i) EXPECT_EQ(data.wells[0].drawdown[i].used, i >= 10) << i;

  // Drawdown on a linear axis from 0: the marks where a linear mapping puts them.
  const PlotLayout layout = plotLayout(data, 1600, 1000);
  ASSERT_FALSE(layout.value.log);
  EXPECT_DOUBLE_EQ(layout.value.lo, 0.0);
  std::string bytes, error;
  ASSERT_TRUE(renderPlot(data, PlotFormat::png, 1600, 1000, bytes, error)) << error;
  const Picture picture(bytes);
  for (const PlotMark& m : data.wells[0].drawdown) {
    // Times from 12 s to 80000 s: the axis from 10 s to 10^5 s.
    const double x = layout.main.x + std::log10(m.time / 10.0) / 4.0 * layout.main.width;
    const double y = layout.main.y + (1.0 - m.value / layout.value.hi) * layout.main.height;
    EXPECT_TRUE(near(picture.at(x, y), m.used ? wellColour(0) : unusedGrey, 30)) << m.time;
  }
}

// ---- the composite and the distance-drawdown plots ----

// The Ione record in its own units, and a perfect Theis fit of it that needs no fit.
pumpfit::Test ioneTest() {
  pumpfit::Test test;
  test.name = "Ione";
  test.rate = ione::kRateGpm * 3.785411784e-3 / 60.0;
  test.thickness = ione::kThicknessFt * 0.3048;
  Well well;
  well.name = "observation well";
  well.radius = ione::kRadiusFt * 0.3048;
  well.timeUnit = TimeUnit::min;
  well.lengthUnit = LengthUnit::ft;
  int number = 0;
  for (const ione::Pair& p : ione::kPairs) {
    ++number;
    well.points.push_back({p.minutes * 60.0, p.feet * 0.3048, number + 1, number});
  }
  test.wells.push_back(well);
  return test;
}

// Composite: each pair at t/r^2 in the data's units (min/ft2 for Ione: 1 min at 63 ft is
// 1/3969), and for Theis every well's curve the same curve of t/r^2.
TEST(PlotKindsTest, CompositeStandsOnTOverRSquared) {
  const pumpfit::Test ione = ioneTest();
  const TheisCase c{0.0247, 0.0076, ione.rate};
  PlotOptions options;
  options.kind = PlotKind::composite;
  const PlotData one = makePlotData(ione, theisResult(c, ione), theisModel(c, ione), options);
  ASSERT_EQ(one.wells[0].drawdown.size(), 72u);
  for (size_t i = 0; i < 72; ++i) {
    EXPECT_NEAR(one.wells[0].drawdown[i].time, ione::kPairs[i].minutes / (63.0 * 63.0), 1e-15);
    EXPECT_NEAR(one.wells[0].drawdown[i].value, ione::kPairs[i].feet, 1e-12);
  }
  EXPECT_EQ(one.xTitle, "<i>t</i>/<i>r</i><sup>2</sup> (min/ft<sup>2</sup>)");
  EXPECT_TRUE(one.wells[0].derivative.empty());

  const TheisCase t;
  const pumpfit::Test three = theisTest(t, {theisWell(t, "A", 10.0, logTimes(5.0, 1e5, 30)),
                                            theisWell(t, "B", 40.0, logTimes(20.0, 1e5, 30)),
                                            theisWell(t, "C", 160.0, logTimes(60.0, 1e5, 30))});
  const PlotData data = makePlotData(three, theisResult(t, three), theisModel(t, three), options);
  const double radii[] = {10.0, 40.0, 160.0};
  for (size_t w = 0; w < 3; ++w) {
    const PlotWell& well = data.wells[w];
    EXPECT_NEAR(well.drawdown[7].time, three.wells[w].points[7].time / (radii[w] * radii[w]),
                1e-12 * well.drawdown[7].time);
    // Theis's drawdown is a function of t/r^2: the three curves are one.
    ASSERT_EQ(well.fitted.value.size(), data.wells[0].fitted.value.size());
    for (size_t i = 0; i < well.fitted.value.size(); i += 7) {
      EXPECT_EQ(well.fitted.time[i], data.wells[0].fitted.time[i]);
      EXPECT_NEAR(well.fitted.value[i], data.wells[0].fitted.value[i],
                  1e-9 * data.wells[0].fitted.value[i] + 1e-300);
    }
  }
}

// Drawdowns exactly on Jacob's line at every well, s = Q/(4 pi T) ln(2.25 T t/(r^2 S)): the
// distance line gives T, S and r0 = sqrt(2.25 T t/S) back, and the plot stands on them.
TEST(PlotKindsTest, DistanceDrawdownGivesJacobsLineBack) {
  const double T = 0.01, S = 2e-4, Q = 0.02;
  pumpfit::Test test;
  test.name = "three wells";
  test.rate = Q;
  test.thickness = 20.0;
  const auto jacob = [&](double r, double t) {
    return Q / (4.0 * std::numbers::pi * T) * std::log(2.25 * T * t / (r * r * S));
  };
  for (double r : {10.0, 40.0, 160.0}) {
    Well well;
    well.name = fmt::format("{:g} m", r);
    well.radius = r;
    well.timeUnit = TimeUnit::min;
    well.lengthUnit = LengthUnit::m;
    int n = 0;
    for (double t : logTimes(600.0, r < 100.0 ? 90000.0 : 60000.0, 25)) {
      ++n;
      well.points.push_back({t, jacob(r, t), n + 1, n});
    }
    test.wells.push_back(well);
  }
  // The latest time all share: the last pair of the 160 m well; and one between pairs.
  EXPECT_DOUBLE_EQ(latestSharedTime(test), 60000.0);
  for (double time : {0.0, 20000.0}) {
    DistanceLine line;
    std::string why;
    ASSERT_TRUE(distanceLine(test, time, line, why)) << why;
    const double at = time > 0.0 ? time : 60000.0;
    EXPECT_EQ(line.time, at);
    EXPECT_EQ(line.wells, (std::vector<int>{0, 1, 2}));
    EXPECT_NEAR(line.drawdown[1], jacob(40.0, at), 1e-12);
    EXPECT_NEAR(line.perLogCycle, std::log(10.0) * Q / (2.0 * std::numbers::pi * T), 1e-12);
    EXPECT_NEAR(line.transmissivity, T, 1e-12);
    EXPECT_NEAR(line.storativity, S, 1e-12);
    EXPECT_NEAR(line.r0, std::sqrt(2.25 * T * at / S), 1e-9);
  }
  const FitResult result = [&] {
    FitResult r;
    r.model = findModel("theis");
    r.units = OutputUnits::m;
    return r;
  }();
  PlotOptions options;
  options.kind = PlotKind::distance;
  options.distanceTime = 20000.0;
  std::string why;
  const PlotData data = makePlotData(test, result, {}, options, &why);
  EXPECT_EQ(why, "");
  ASSERT_EQ(data.kind, PlotKind::distance);
  const double r0 = std::sqrt(2.25 * T * 20000.0 / S);
  for (size_t w = 0; w < 3; ++w) {
    ASSERT_EQ(data.wells[w].drawdown.size(), 1u);
    EXPECT_EQ(data.wells[w].drawdown[0].time, test.wells[w].radius);
    EXPECT_NEAR(data.wells[w].residual[0].value, 0.0, 1e-12);
  }
  EXPECT_NEAR(data.line.time.back(), r0, 1e-9);
  EXPECT_EQ(data.line.value.back(), 0.0);
  EXPECT_NEAR(data.line.value.front(), jacob(data.line.time.front(), 20000.0), 1e-12);
  EXPECT_EQ(data.parameters[3].name, "r0");
  EXPECT_EQ(data.parameters[3].value, formatNumber(r0));
  const PlotLayout layout = plotLayout(data, 1600, 1000);
  EXPECT_GE(layout.time.hi, r0);
  EXPECT_LE(layout.time.lo, 10.0);

  // Theis's drawdowns late in the test (u below 0.005 at 160 m): the line within 1 % of them.
  const TheisCase c{T, S, Q};
  const pumpfit::Test theis = theisTest(c, {theisWell(c, "10 m", 10.0, logTimes(600, 6e4, 20)),
                                            theisWell(c, "40 m", 40.0, logTimes(600, 6e4, 20)),
                                            theisWell(c, "160 m", 160.0, logTimes(600, 6e4, 20))});
  DistanceLine late;
  ASSERT_TRUE(distanceLine(theis, 0.0, late, why)) << why;
  EXPECT_NEAR(late.transmissivity / T, 1.0, 0.01);
  EXPECT_NEAR(late.storativity / S, 1.0, 0.02);

  // One well only (Ione): no line, and the plot says so and falls back to log-log.
  const pumpfit::Test ione = ioneTest();
  EXPECT_FALSE(distanceLine(ione, 0.0, late, why));
  EXPECT_EQ(why,
            "the distance-drawdown line needs the drawdowns of two wells at two distances at one "
            "time");
  std::string fallback;
  const PlotData single =
      makePlotData(ione, theisResult(c, ione), theisModel(c, ione), options, &fallback);
  EXPECT_EQ(single.kind, PlotKind::logLog);
  EXPECT_NE(fallback.find("the log-log plot instead"), std::string::npos);
}

}  // namespace
}  // namespace pumpfit
