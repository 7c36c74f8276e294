// What makePlotData takes from a test and a result: units, the use of each pair, residuals,
// the title, and Cooper-Jacob's semi-log plot.
#include "plot/plot_data.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "plot/plot.h"
#include "plot/plot_style.h"
#include "plot/tests/picture_support.h"
#include "plot/tests/plot_support.h"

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
  EXPECT_EQ(makePlotData(test, result, theisModel(c, test), {"Mine", 0.2}).title, "Mine");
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

}  // namespace
}  // namespace pumpfit
