// The report, the JSON document and the residual table of a hand-made result, and the
// nearest bundled curve. The JSON keys are an interface: they are checked by name, in order.
#include "write/report.h"

#include <fmt/core.h>
#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>
#include <numbers>

#include "core/autocorrelation.h"
#include "core/numbers.h"
#include "write/bundled_curves.h"

namespace pumpfit {
namespace {

// Metres in one foot. The fixtures hold lengths in metres and multiply by this; checks of output
// in feet divide by it, so 63 ft is stored as 19.2024 and must come out as 63.
constexpr double kFoot = 0.3048;

// The standard error is a quarter of the interval's width, as if the interval were two standard
// errors to each side: T from 21900 to 23700 gives 450.0, the number the report test expects.
// Bounds of 0 and 0 give a standard error of 0, used below for the parameters that have no
// interval.
Estimate estimate(const char* name, double value, const char* unit, double low, double high) {
  Estimate e;
  e.name = name;
  e.value = value;
  e.unit = unit;
  e.standardError = (high - low) / 4;
  e.ci95Low = low;
  e.ci95High = high;
  return e;
}

// A Neuman result of one well of three pairs, the second excluded, in feet.
ReadTest ioneLike() {
  // Numbers are in metres and seconds whatever the well's units say: the first pair is 60 s and
  // 0.28 ft turned into metres, and the residual table prints it as 1 (minute) and 0.28. The
  // strings set at the end, such as "1170 gpm", are the wording the report is expected to show for
  // the same quantities, so a changed number needs its string changed too.
  ReadTest read;
  pumpfit::Test& test = read.test;
  test.name = "Ione, Colorado";
  test.source = "examples/ione.toml";
  test.rate = 0.0738;
  test.thickness = 39.4 * kFoot;
  Well well;
  well.name = "observation well";
  well.source = "examples/ione.csv";
  well.radius = 63 * kFoot;
  well.observation = ObservationKind::piezometer;
  well.z1 = well.z2 = 0.5;
  well.timeUnit = TimeUnit::min;
  well.lengthUnit = LengthUnit::ft;
  well.points = {{60, 0.28 * kFoot, 2, 1}, {120, 0.38 * kFoot, 3, 2}, {180, 0.38 * kFoot, 4, 3}};
  test.wells.push_back(well);
  test.warnings.push_back(
      "examples/ione.csv: 1 pair left out with a drawdown of zero or less, on line 9");
  read.rate = "1170 gpm";
  read.thickness = "39.4 ft";
  read.radius = {"63 ft"};
  return read;
}

// Goes with ioneLike(): one well, three pairs, the middle one excluded. The use, fitted and
// residual lists have an entry for every pair, while pointsUsed counts the two used ones; a pair
// added there needs an entry in each list here.
FitResult neumanResult() {
  FitResult r;
  r.model = findModel("neuman");
  r.units = OutputUnits::ft;
  r.converged = true;
  r.iterations = 17;
  r.pointsUsed = 2;
  r.rmse = 0.0123;
  r.parameters = {estimate("T", 22800, "ft2/d", 21900, 23700),
                  estimate("S", 0.00203, "", 0.0015, 0.00276), estimate("Sy", 0.2, "", 0, 0),
                  estimate("Kz/Kr", 0.28, "", 0, 0)};
  // Positions 2 and 3 are Sy and Kz/Kr in the list above. Kr is appended only after these lines,
  // so inserting a parameter earlier in the list would mark the wrong ones.
  r.parameters[2].fixed = true;
  r.parameters[3].determined = false;
  r.parameters[3].whyNotDetermined = "its interval spans 3 decades";
  // The derived Kr agrees with the other numbers: T over the thickness, 22800 / 39.4 = 578.7 ft/d.
  Estimate kr = estimate("Kr", 578.7, "ft/d", 556, 601);
  kr.derived = true;
  r.parameters.push_back(kr);
  // Sy is absent because it is fixed and so has no correlation. Rows and columns of the matrix
  // follow the order of these names.
  r.correlationNames = {"T", "S", "Kz/Kr"};
  r.correlation = {{1, -0.5, 0.2}, {-0.5, 1, 0.9}, {0.2, 0.9, 1}};
  WellFit w;
  w.name = "observation well";
  w.radius = 63 * kFoot;
  w.beta = 0.7157;
  w.pointsUsed = 2;
  w.use = {PointUse::used, PointUse::excluded, PointUse::used};
  w.fitted = {0.29 * kFoot, 0.37 * kFoot, 0.37 * kFoot};
  // Log10 of observed over fitted: log10(0.28 / 0.29) = -0.0152, so a negative residual means the
  // curve lies above the observation. The excluded pair holds 0.0 as a filler, and runsOfSigns
  // below is given only the two used residuals.
  w.residual = {-0.0152, 0.0, 0.0114};
  w.runs = runsOfSigns({-0.0152, 0.0114});
  r.wells.push_back(w);
  r.warnings.push_back("Kz/Kr is not determined: its interval spans 3 decades");
  return r;
}

TEST(Report, SaysTheTestTheModelEachParameterAndTheWarnings) {
  ReportExtras extras;
  extras.nearest = NearestCurve{"curves/SN0001.DAT", 11, 0.8};
  extras.unconfitWell = "observation well";
  const std::string report = formatReport(ioneLike(), neumanResult(), extras);
  // The whole text is compared, so any change of spacing, wording or section order has to be made
  // here too. Values carry four significant digits (0.00203 becomes 0.002030), the correlation
  // matrix shows its lower triangle only, and the warnings of the reading come before those of the
  // fit.
  const std::string expected =
      "pumpfit: Ione, Colorado\n"
      "  from examples/ione.toml\n"
      "  rate 1170 gpm, saturated thickness 39.4 ft, pumped well over the whole thickness\n"
      "  observation well: 3 pairs from examples/ione.csv\n"
      "    63 ft from the pumped well, a piezometer at 0.5 of the thickness\n"
      "\n"
      "Fit\n"
      "  model neuman, residuals log10\n"
      "  converged after 17 iterations, 2 points used, rms residual 0.01230 log10 cycles\n"
      "\n"
      "Parameters (value, unit, 95 % interval)\n"
      "  T      22800       ft2/d  21900 to 23700 (standard error 450.0)\n"
      "  S      0.002030           0.001500 to 0.002760 (standard error 3.150e-04)\n"
      "  Sy     0.2000             fixed\n"
      "  Kz/Kr  0.2800             not determined: its interval spans 3 decades\n"
      "\n"
      "Derived\n"
      "  Kr     578.7       ft/d   556.0 to 601.0\n"
      "\n"
      "Correlation\n"
      "         T       S       Kz/Kr\n"
      "  T      1.000\n"
      "  S      -0.500  1.000\n"
      "  Kz/Kr  0.200   0.900   1.000\n"
      "\n"
      "Wells\n"
      "  observation well: 2 points used, 1 excluded, beta 0.7157\n"
      "    2 runs of residual signs: too few of each sign to test\n"
      "  the unconfit data file holds observation well\n"
      "  nearest curve of the bundled family curves/SN0001.DAT (full penetration): curve 11, "
      "beta 0.8000\n"
      "\n"
      "Warnings\n"
      "  examples/ione.csv: 1 pair left out with a drawdown of zero or less, on line 9\n"
      "  Kz/Kr is not determined: its interval spans 3 decades\n";
  EXPECT_EQ(report, expected);
}

// The well still carries beta 0.7157 from neumanResult(), so the second check shows that the model
// decides whether beta is printed, not the stored value. The extras must stay empty: a nearest
// curve would print a beta of its own.
TEST(Report, SaysWhenTheFitDidNotConverge) {
  FitResult r = neumanResult();
  r.converged = false;
  r.model = findModel("theis");
  const std::string report = formatReport(ioneLike(), r, {});
  EXPECT_NE(report.find("did NOT converge (the best point reached)"), std::string::npos);
  EXPECT_EQ(report.find("beta"), std::string::npos) << "Theis has no beta";
}

TEST(Report, CooperJacobLineIsListedAsRunsOfPairNumbers) {
  // Entries of lineUsed are a well index and a pair index, both from 0, while the report counts
  // pairs from 1: {1, 1} and {1, 2} become "2-3 (far)". The fit result keeps a single well, so the
  // name "far" can come only from the test that was read.
  ReadTest read = ioneLike();
  Well second = read.test.wells[0];
  second.name = "far";
  read.test.wells.push_back(second);
  FitResult r = neumanResult();
  r.model = findModel("cooper-jacob");
  r.lineUsed = {{0, 0}, {0, 1}, {0, 2}, {1, 1}, {1, 2}};
  const std::string report = formatReport(read, r, {});
  EXPECT_NE(report.find("  the straight line of Cooper-Jacob through pairs 1-3 (observation "
                        "well), 2-3 (far)\n"),
            std::string::npos)
      << report;
  // With one well left the report drops the well's name, and pairs that are not neighbours are
  // listed singly: indices 0 and 2 give "1, 3", not "1-3".
  read.test.wells.pop_back();
  r.lineUsed = {{0, 0}, {0, 2}};
  EXPECT_NE(formatReport(read, r, {}).find("through pairs 1, 3\n"), std::string::npos);
}

// Cooper-Jacob's line of three wells, checked against the hand formulas: ds = 2.303 Q/(4 pi T)
// a log cycle, the same at every well, and t0 = r^2 S/(2.25 T), each well's own; in the
// text report and the JSON in the output length unit and each well's time unit.
TEST(Report, CooperJacobGivesTheDrawdownALogCycleAndT0OfEachWell) {
  ReadTest read = ioneLike();
  read.test.rate = 0.02;
  const double T = 0.01, S = 2e-4, radii[] = {10.0, 40.0, 160.0};
  read.test.wells.clear();
  for (double r : radii) {
    Well well;
    well.name = fmt::format("r{}", r);
    well.radius = r;
    // Only the 160 m well is above 100 and gets hours; the other two get minutes, so a unit taken
    // from the wrong well would show.
    well.timeUnit = r > 100.0 ? TimeUnit::h : TimeUnit::min;
    well.lengthUnit = LengthUnit::ft;
    read.test.wells.push_back(well);
  }
  FitResult result;
  result.model = findModel("cooper-jacob");
  result.units = OutputUnits::ft;
  // The values are in the order T, S, in square metres a second and without unit. The fit's wells
  // are added in the order of the test's wells, and the lines are checked by that same index.
  result.values = {T, S};
  for (const Well& well : read.test.wells) {
    WellFit fit;
    fit.name = well.name;
    result.wells.push_back(fit);
  }
  const std::vector<StraightLine> lines = straightLines(read.test, result);
  ASSERT_EQ(lines.size(), 3u);
  // About 0.3665 m, or 1.202 ft. It uses the exact ln 10, because the rounded 2.303 is off by
  // about 2 parts in 10000 and would fail the relative tolerance of 1e-12.
  const double perCycle = std::log(10.0) * 0.02 / (4.0 * std::numbers::pi * T);
  for (std::size_t k = 0; k < 3; ++k) {
    EXPECT_NEAR(lines[k].perLogCycle, perCycle, 1e-12 * perCycle) << k;
    // At 40 m this is 1600 x 0.0002 / 0.0225 = 14.22 s, which the report check below expects as
    // 0.2370 min. The constant must be the rounded 2.25: the unrounded 2.2458 would shift t0 by
    // about 0.2 %, far beyond the tolerance.
    const double t0 = radii[k] * radii[k] * S / (2.25 * T);
    EXPECT_NEAR(lines[k].t0, t0, 1e-9 * t0) << k;
  }
  const nlohmann::json doc =
      nlohmann::json::parse(formatJson(result, {}, straightLines(read.test, result)));
  EXPECT_NEAR(doc["wells"][0]["drawdown_per_log_cycle"].get<double>(), perCycle / kFoot, 1e-9);
  EXPECT_EQ(doc["wells"][0]["drawdown_unit"], "ft");
  // 160 m: t0 = 2.2756 s, in hours.
  EXPECT_NEAR(doc["wells"][2]["t0"].get<double>(), 160.0 * 160.0 * S / (2.25 * T) / 3600.0, 1e-12);
  EXPECT_EQ(doc["wells"][2]["t0_unit"], "h");
  EXPECT_EQ(doc["wells"][1]["t0_unit"], "min");
  const std::string report = formatReport(read, result, {});
  EXPECT_NE(report.find(fmt::format("  r40: {} ft a log cycle of time, t0 {} min\n",
                                    formatNumber(perCycle / kFoot),
                                    formatNumber(40.0 * 40.0 * S / (2.25 * T) / 60.0))),
            std::string::npos)
      << report;
  // Another model: no line, and the JSON's wells without its keys.
  result.model = findModel("theis");
  EXPECT_TRUE(straightLines(read.test, result).empty());
  EXPECT_FALSE(nlohmann::json::parse(formatJson(result))["wells"][0].contains("t0"));
}

TEST(Report, JsonHasTheKeysOfTheInterfaceInOrder) {
  // The ordered variant is needed here: plain nlohmann::json sorts its keys by name, which would
  // hide the order in which they were written.
  const nlohmann::ordered_json doc = nlohmann::ordered_json::parse(formatJson(neumanResult()));
  std::vector<std::string> keys;
  for (const auto& item : doc.items()) keys.push_back(item.key());
  EXPECT_EQ(keys, (std::vector<std::string>{"model", "points_used", "rmse", "residuals",
                                            "converged", "parameters", "wells"}));
  EXPECT_EQ(doc["model"], "neuman");
  EXPECT_EQ(doc["points_used"], 2);
  // Log10 residuals have no length unit, so the rmse passes unconverted although the output is in
  // feet. The linear case further down is the one that is converted.
  EXPECT_EQ(doc["rmse"], 0.0123);
  EXPECT_EQ(doc["residuals"], "log10");
  EXPECT_EQ(doc["converged"], true);
  std::vector<std::string> names;
  for (const auto& item : doc["parameters"].items()) names.push_back(item.key());
  EXPECT_EQ(names, (std::vector<std::string>{"T", "S", "Sy", "Kz/Kr", "Kr"}));
  for (const auto& item : doc["parameters"].items()) {
    std::vector<std::string> fields;
    for (const auto& f : item.value().items()) fields.push_back(f.key());
    // Every parameter has the same five keys, the fixed, undetermined and derived ones included;
    // an interval that does not exist is written as null rather than left out.
    EXPECT_EQ(fields, (std::vector<std::string>{"value", "unit", "ci95", "determined", "fixed"}))
        << item.key();
  }
  const auto& t = doc["parameters"]["T"];
  EXPECT_EQ(t["value"], 22800.0);
  EXPECT_EQ(t["unit"], "ft2/d");
  EXPECT_EQ(t["ci95"], nlohmann::ordered_json::array({21900.0, 23700.0}));
  EXPECT_TRUE(doc["parameters"]["Sy"]["ci95"].is_null()) << "fixed";
  EXPECT_EQ(doc["parameters"]["Sy"]["fixed"], true);
  EXPECT_TRUE(doc["parameters"]["Kz/Kr"]["ci95"].is_null()) << "not determined";
  EXPECT_EQ(doc["parameters"]["Kz/Kr"]["determined"], false);
  ASSERT_EQ(doc["wells"].size(), 1u);
  std::vector<std::string> wellKeys;
  for (const auto& f : doc["wells"][0].items()) wellKeys.push_back(f.key());
  EXPECT_EQ(wellKeys,
            (std::vector<std::string>{"name", "radius", "radius_unit", "beta", "points_used",
                                      "runs", "runs_expected", "runs_z", "runs_p"}));
  EXPECT_NEAR(doc["wells"][0]["radius"].get<double>(), 63.0, 1e-12) << "in the output units";
  EXPECT_EQ(doc["wells"][0]["radius_unit"], "ft");
  EXPECT_EQ(doc["wells"][0]["beta"], 0.7157);
  EXPECT_EQ(doc["wells"][0]["runs"], 2);
  // One negative and one positive residual: 2 x 1 x 1 / 2 + 1 = 2 runs expected, with a variance
  // of 0. No z can be formed from that, hence the nulls for runs_z and runs_p.
  EXPECT_EQ(doc["wells"][0]["runs_expected"], 2.0);
  EXPECT_TRUE(doc["wells"][0]["runs_z"].is_null()) << "one of each sign: nothing to test";
  EXPECT_TRUE(doc["wells"][0]["runs_p"].is_null());

  FitResult theis = neumanResult();
  theis.model = findModel("theis");
  theis.units = OutputUnits::m;
  theis.residuals = Residuals::linear;
  const nlohmann::json t2 = nlohmann::json::parse(formatJson(theis));
  EXPECT_EQ(t2["model"], "theis");
  EXPECT_EQ(t2["residuals"], "linear");
  EXPECT_EQ(t2["rmse"], 0.0123) << "linear residuals in metres with --units m";
  theis.units = OutputUnits::ft;
  const nlohmann::json t3 = nlohmann::json::parse(formatJson(theis));
  // The stored linear rmse is in metres: 0.0123 / 0.3048 = 0.04035 ft, the figure the text report
  // must show as well.
  EXPECT_NEAR(t3["rmse"].get<double>(), 0.0123 / kFoot, 1e-15) << "and in feet with --units ft";
  EXPECT_NE(formatReport(ioneLike(), theis, {}).find("rms residual 0.04035 ft"), std::string::npos);
  EXPECT_TRUE(t2["wells"][0]["beta"].is_null());
  EXPECT_NEAR(t2["wells"][0]["radius"].get<double>(), 63 * kFoot, 1e-12);
  EXPECT_EQ(t2["wells"][0]["radius_unit"], "m");
}

// A logger's dense record carries its residuals' autocorrelation and the widening of the
// intervals; a sparse record's document has neither key.
TEST(Report, JsonGivesTheAutocorrelationOfDenseRecordsOnly) {
  FitResult result = neumanResult();
  // One value for each well. The inflation of 19 matches a lag-1 correlation of 0.9: (1 + 0.9) /
  // (1 - 0.9) = 19.
  result.autocorrelation = {0.9};
  result.covarianceInflation = 19.0;
  nlohmann::json dense = nlohmann::json::parse(formatJson(result));
  EXPECT_FALSE(dense["wells"][0].contains("lag1_autocorrelation")) << "2 pairs are no logger";
  EXPECT_EQ(dense["covariance_inflation"], 19.0);
  // Exactly kDenseRecord points already count as dense, so the limit is inclusive. The inflation
  // key does not depend on this count: it was present with 2 points, and disappears below once the
  // factor is 1.
  result.wells[0].pointsUsed = kDenseRecord;
  dense = nlohmann::json::parse(formatJson(result));
  EXPECT_EQ(dense["wells"][0]["lag1_autocorrelation"], 0.9);
  result.covarianceInflation = 1.0;
  EXPECT_FALSE(nlohmann::json::parse(formatJson(result)).contains("covariance_inflation"));
}

// A leaky aquifer's wells add their leakage factor and r/L, in the output length unit, after
// the keys every model writes; the text names both on the well's line.
TEST(Report, LeakyWellsGiveTheirLeakageFactor) {
  FitResult leaky = neumanResult();
  leaky.model = findModel("hantush-jacob");
  leaky.wells[0].beta = 0.0;
  leaky.wells[0].leakageFactor = 200 * kFoot;
  // 3 and 3 in 6 runs: 4 expected, variance 1.2.
  leaky.wells[0].runs = runsOfSigns({0.1, -0.1, 0.1, -0.1, 0.1, -0.1});
  const nlohmann::ordered_json doc = nlohmann::ordered_json::parse(formatJson(leaky));
  std::vector<std::string> wellKeys;
  for (const auto& f : doc["wells"][0].items()) wellKeys.push_back(f.key());
  // The three leakage keys stand between points_used and runs. The beta key stays in place for
  // this model, with null as its value.
  EXPECT_EQ(wellKeys,
            (std::vector<std::string>{"name", "radius", "radius_unit", "beta", "points_used",
                                      "leakage_factor", "leakage_factor_unit", "r_over_L", "runs",
                                      "runs_expected", "runs_z", "runs_p"}));
  EXPECT_NEAR(doc["wells"][0]["leakage_factor"].get<double>(), 200.0, 1e-12);
  EXPECT_EQ(doc["wells"][0]["leakage_factor_unit"], "ft");
  EXPECT_NEAR(doc["wells"][0]["r_over_L"].get<double>(), 63.0 / 200.0, 1e-15);
  EXPECT_TRUE(doc["wells"][0]["beta"].is_null());
  EXPECT_NE(formatReport(ioneLike(), leaky, {})
                .find("observation well: 2 points used, 1 "
                      "excluded, L 200.0 ft, r/L 0.3150\n"),
            std::string::npos)
      << formatReport(ioneLike(), leaky, {});
}

// Only used pairs get a row, so the one at 2 minutes is missing. Log10 residuals are printed as
// they are, while linear ones are lengths and follow the output unit. Times stay in the well's own
// unit, even in the metric table.
TEST(Report, ResidualTableHoldsTheUsedPairsInOutputUnits) {
  const std::string table = formatResidualTable(ioneLike().test, neumanResult());
  EXPECT_EQ(table,
            "well,time,observed,fitted,residual\n"
            "observation well,1,0.28,0.29,-0.0152\n"
            "observation well,3,0.38,0.37,0.0114\n");
  FitResult linear = neumanResult();
  linear.residuals = Residuals::linear;
  linear.units = OutputUnits::m;
  linear.wells[0].residual = {-0.01 * kFoot, 0, 0.01 * kFoot};
  ReadTest read = ioneLike();
  // Only the test's well is renamed, not the fit's, so the table must take the name from the test.
  // A comma or quote forces the field into quotes, with inner quotes doubled.
  read.test.wells[0].name = "well, \"deep\"";
  const std::string metric = formatResidualTable(read.test, linear);
  EXPECT_EQ(metric,
            "well,time,observed,fitted,residual\n"
            "\"well, \"\"deep\"\"\",1,0.085344,0.088392,-0.003048\n"
            "\"well, \"\"deep\"\"\",3,0.115824,0.112776,0.003048\n");
}

TEST(BundledCurves, NearestInLogBeta) {
  unconfit::TypeCurveFamily family;
  const float betas[] = {0.001f, 0.004f, 0.01f, 0.02f, 0.03f, 0.06f, 0.1f, 0.2f, 0.4f, 0.6f,
                         0.8f,   1.0f,   1.5f,  2.0f,  2.5f,  3.0f,  4.0f, 5.0f, 6.0f, 7.0f};
  // Curves are numbered from 1, so element 0 of the family stays unset, and the list of betas,
  // which starts at 0, is read at k - 1.
  for (int k = 1; k <= unconfit::kCurveCount; ++k)
    family.curves[static_cast<std::size_t>(k)].beta = betas[k - 1];
  // The border between curves 10 and 11 is the geometric mean, sqrt(0.6 x 0.8) = 0.6928, so 0.7
  // falls above it and 0.69 below. The arithmetic mean is 0.7 itself and would not tell them
  // apart. Values beyond either end take the first or the last curve.
  EXPECT_EQ(nearestCurve(family, 0.7), 11) << "0.7 is nearer to 0.8 than to 0.6 in log beta";
  EXPECT_EQ(nearestCurve(family, 0.69), 10);
  EXPECT_EQ(nearestCurve(family, 1e-6), 1);
  EXPECT_EQ(nearestCurve(family, 100), 20);
}

TEST(BundledCurves, ReadsTheFamilyOfFullPenetration) {
  NearestCurve nearest;
  std::string error;
  // 0.75 lies above the border of 0.6928 between 0.6 and 0.8, so curve 11 is expected again, this
  // time from the bundled family.
  ASSERT_TRUE(nearestBundledCurve(0.75, nearest, error)) << error;
  EXPECT_EQ(nearest.file, "curves/SN0001.DAT");
  EXPECT_EQ(nearest.number, 11);
  EXPECT_NEAR(nearest.beta, 0.8, 1e-6);
}

}  // namespace
}  // namespace pumpfit
