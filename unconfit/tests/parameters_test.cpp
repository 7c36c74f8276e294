// The match position's readings, the parameters computed from them, the status lines and the
// results report on the screen and on the printer.
#include "unconfit/parameters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "support.h"
#include "unconfit/match_position.h"
#include "unconfit/plot.h"
#include "unconfit/test_data.h"
#include "unconfit/type_curves.h"

namespace unconfit {

namespace {

// A test in working units: 100 cubic feet per minute, radius 100 feet, thickness 50 feet,
// transmissivity reported in square feet per day (1440 per square foot per minute).
PumpingTest cannedTest() {
  // The round numbers keep the expected values easy to derive: (thickness / radius)^2 is 0.25, and
  // radius squared times the factor is 100 * 100 * 1440 = 1.44e7, the divisor of both storage
  // values. The unit name and the data file name appear literally in the expected status lines and
  // reports, so a change here must be carried into those texts.
  PumpingTest test;
  test.dischargeRate = 100.0f;
  test.radius = 100.0f;
  test.thickness = 50.0f;
  test.units.transmissivity = {"FEET SQUARED PER DAY", 1440.0f};
  test.dataFileName = "PUMP.DAT";
  return test;
}

// A curve's beta can be read off its number: curve 1 has 0.02 and curve 3 has 0.06, which the
// reports show as 0.020 and 0.060.
TypeCurveFamily cannedFamily() {
  TypeCurveFamily family;
  family.fileName = "B:SN0001.DAT";
  // Curves are numbered from 1 and the number is used directly as the index, so element 0 is left
  // as constructed.
  for (int k = 1; k <= kCurveCount; ++k) {
    family.curves[static_cast<std::size_t>(k)].beta = 0.02f * static_cast<float>(k);
  }
  return family;
}

// The records of a match, held together for the functions that take them as one context.
struct MatchRecords {
  PumpingTest test = cannedTest();
  TypeCurveFamily family = cannedFamily();
  MatchPosition position;
  DataPicture picture;
  AquiferParameters parameters;
  // The list is positional, so its order has to follow what MatchContext expects, whatever the
  // order of the members above.
  MatchContext context() { return {test, family, position, picture, parameters}; }
};

// The type goes through setCurveType rather than a plain assignment, because the reference column
// and the first shown point have to change with it. Assigning curveType alone would leave an early
// position reading its time against the late reference column.
MatchPosition positionAt(float timeOneColumn, float drawdownOneRow, CurveType type) {
  MatchPosition position;
  setCurveType(position, type);
  position.timeOneColumn = timeOneColumn;
  position.drawdownOneRow = drawdownOneRow;
  return position;
}

// ---- MatchPosition ----

TEST(MatchPosition, StartingValues) {
  MatchPosition position;
  EXPECT_EQ(position.timeOneColumn, 159.0f);
  EXPECT_EQ(position.drawdownOneRow, 144.0f);
  EXPECT_EQ(position.curveType, CurveType::late);
  EXPECT_EQ(position.referenceColumn, 399.0f);
  EXPECT_EQ(position.referenceRow, 89.0f);
  EXPECT_EQ(position.firstShownPoint, 1);
  EXPECT_EQ(position.curveNumber, 1);

  // A later data set starts again from the same place; the split is asked anew.
  setCurveType(position, CurveType::early);
  position.timeOneColumn = 3.0f;
  position.drawdownOneRow = -7.0f;
  position.curveNumber = 12;
  // This value must survive the reset, unlike the others changed here: setStartingPosition puts
  // back the marks, the curve type and the curve number but leaves the split point alone.
  position.lastEarlyPoint = 4;
  setStartingPosition(position);
  EXPECT_EQ(position.timeOneColumn, 159.0f);
  EXPECT_EQ(position.drawdownOneRow, 144.0f);
  EXPECT_EQ(position.curveType, CurveType::late);
  EXPECT_EQ(position.referenceColumn, 399.0f);
  EXPECT_EQ(position.firstShownPoint, 1);
  EXPECT_EQ(position.curveNumber, 1);
  EXPECT_EQ(position.lastEarlyPoint, 4);
}

// The two reference columns are 399 - 159 = 240 columns apart, two decades of time at 120 columns
// each. Switching type moves the reference and not the data mark, which has to stay at column 200,
// so the same placement of the data gives a time 100 times smaller on the early curves.
TEST(MatchPosition, CurveTypeSetsReferenceColumnAndFirstShownPoint) {
  MatchPosition position;
  position.timeOneColumn = 200.0f;
  setCurveType(position, CurveType::early);
  EXPECT_EQ(position.referenceColumn, 159.0f);
  EXPECT_EQ(position.firstShownPoint, 81);
  EXPECT_EQ(position.referenceRow, 89.0f);
  EXPECT_EQ(position.timeOneColumn, 200.0f);
  setCurveType(position, CurveType::late);
  EXPECT_EQ(position.referenceColumn, 399.0f);
  EXPECT_EQ(position.firstShownPoint, 1);
}

// The expected readings follow 10^((referenceColumn - timeOneColumn) / 120) for time and
// 10^((drawdownOneRow - referenceRow) / 55) for drawdown. At the starting place of a late match
// that is 10^((399 - 159) / 120) = 100 and 10^((144 - 89) / 55) = 10. The signs differ because
// columns grow with time while rows grow downwards, against drawdown.
TEST(MatchPosition, ReadingsUnderTheReferencePoint) {
  struct Case {
    float timeOneColumn, drawdownOneRow;
    CurveType type;
    float time, drawdown;
  };
  const std::vector<Case> cases = {
      {399, 89, CurveType::late, 1.0f, 1.0f},  // data mark on the reference point
      {159, 89, CurveType::early, 1.0f, 1.0f},
      {159, 144, CurveType::late, 100.0f, 10.0f},  // the starting place
      {519, 89, CurveType::late, 0.1f, 1.0f},      // 120 columns right: time / 10
      {399, 34, CurveType::late, 1.0f, 0.1f},      // 55 rows up: drawdown / 10
      {159, 144, CurveType::early, 1.0f, 10.0f},   // early: the time reads 100 times less
      {411, 94.5f, CurveType::late, 0.7943282f, 1.2589254f},  // a tenth of a decade each
  };
  for (const Case& c : cases) {
    const MatchPosition position = positionAt(c.timeOneColumn, c.drawdownOneRow, c.type);
    EXPECT_FLOAT_EQ(timeUnderReference(position), c.time) << c.timeOneColumn;
    EXPECT_FLOAT_EQ(drawdownUnderReference(position), c.drawdown) << c.drawdownOneRow;
  }
}

// ---- updateParameters ----

TEST(Parameters, ConstantHasTheProgramsDigits) {
  // The comparison is exact on purpose. 1 / (4 * pi) is nearer to 0.07957747, so replacing the
  // literal by a computed quotient would fail here and shift the last digits of every
  // transmissivity.
  EXPECT_EQ(kQuarterOverPi, 0.07957729f);
  // At the reference point T is Q * fT * 0.07957729, in this order of single-precision steps.
  PumpingTest test = cannedTest();
  AquiferParameters parameters;
  computeParameters(test, positionAt(399, 89, CurveType::late), parameters);
  EXPECT_EQ(parameters.reportedTransmissivity, 100.0f * 1440.0f * 0.07957729f);
  EXPECT_EQ(parameters.dimensionlessDrawdown, 1.0f);
  EXPECT_EQ(parameters.lateDimensionlessTime, 1.0f);
}

// In the start case sD is 10, so T is 1145.913; divided by 1.44e7 this gives 7.957729e-5, and the
// late time of 100 makes it 7.957729e-3. The early case at the same place has time 1 and stays at
// 7.957729e-5.
TEST(Parameters, ValuesForPositionsAndCurveTypes) {
  struct Case {
    const char* what;
    float timeOneColumn, drawdownOneRow;
    CurveType type;
    float transmissivity, coefficient, time, drawdown;
  };
  // T = 100 * 1440 * 0.07957729 / sD = 11459.13 / sD; S or Sy = T / (100 * 100 * 1440) * M.
  const std::vector<Case> cases = {
      {"reference point", 399, 89, CurveType::late, 11459.13f, 7.957729e-4f, 1, 1},
      {"start", 159, 144, CurveType::late, 1145.913f, 7.957729e-3f, 100, 10},
      {"55 rows up", 159, 89, CurveType::late, 11459.13f, 7.957729e-2f, 100, 1},
      {"120 columns right", 279, 144, CurveType::late, 1145.913f, 7.957729e-4f, 10, 10},
      {"early at start", 159, 144, CurveType::early, 1145.913f, 7.957729e-5f, 1, 10},
      {"early, a decade left", 39, 144, CurveType::early, 1145.913f, 7.957729e-4f, 10, 10},
  };
  for (const Case& c : cases) {
    PumpingTest test = cannedTest();
    AquiferParameters parameters;
    // Four distinct markers that no case produces are stored first, so an overwritten value of the
    // other curve type shows up below. A match relies on this: the early pair has to outlast a
    // switch to the late curves, and the reverse.
    parameters.storageCoefficient = 5.0f;
    parameters.specificYield = 6.0f;
    parameters.earlyDimensionlessTime = 7.0f;
    parameters.lateDimensionlessTime = 8.0f;
    computeParameters(test, positionAt(c.timeOneColumn, c.drawdownOneRow, c.type), parameters);
    SCOPED_TRACE(c.what);
    EXPECT_FLOAT_EQ(parameters.reportedTransmissivity, c.transmissivity);
    EXPECT_FLOAT_EQ(parameters.dimensionlessDrawdown, c.drawdown);
    if (c.type == CurveType::late) {
      EXPECT_FLOAT_EQ(parameters.specificYield, c.coefficient);
      EXPECT_FLOAT_EQ(parameters.lateDimensionlessTime, c.time);
      EXPECT_EQ(parameters.storageCoefficient, 5.0f);  // the other pair keeps its values
      EXPECT_EQ(parameters.earlyDimensionlessTime, 7.0f);
    } else {
      EXPECT_FLOAT_EQ(parameters.storageCoefficient, c.coefficient);
      EXPECT_FLOAT_EQ(parameters.earlyDimensionlessTime, c.time);
      EXPECT_EQ(parameters.specificYield, 6.0f);
      EXPECT_EQ(parameters.lateDimensionlessTime, 8.0f);
    }
  }
}

// The factor enters T and is divided out again in the storage values, so these must not depend on
// the output unit. Both conductivities derive from the reported T and therefore scale with it,
// here by 1440 / 1.
TEST(Parameters, OutputUnitChangesOnlyTransmissivityAndConductivities) {
  PumpingTest perDay = cannedTest();
  PumpingTest perMinute = cannedTest();
  perMinute.units.transmissivity = {"FEET SQUARED PER MINUTE", 1.0f};
  const MatchPosition position = positionAt(230, 120, CurveType::late);
  AquiferParameters a;
  AquiferParameters b;
  computeParameters(perDay, position, a);
  computeParameters(perMinute, position, b);
  EXPECT_FLOAT_EQ(a.reportedTransmissivity / b.reportedTransmissivity, 1440.0f);
  EXPECT_FLOAT_EQ(a.specificYield, b.specificYield);
  const DerivedResults da = deriveResults(perDay, a, 0.1f);
  const DerivedResults db = deriveResults(perMinute, b, 0.1f);
  EXPECT_FLOAT_EQ(da.horizontalConductivity / db.horizontalConductivity, 1440.0f);
  EXPECT_FLOAT_EQ(da.verticalConductivity / db.verticalConductivity, 1440.0f);
}

// With radius 0, T is still finite and the yield has a zero divisor. With factor 0, T itself is a
// valid 0 but the yield becomes 0 / 0. A pumping rate of 0 leaves every divisor nonzero, so both
// results are plain zeros.
TEST(Parameters, ZeroDivisorsGiveUndefinedValuesNotFaults) {
  struct Case {
    const char* what;
    float rate, radius, factor;
    bool transmissivityDefined, yieldDefined;
  };
  const std::vector<Case> cases = {
      {"radius 0", 100, 0, 1440, true, false},
      {"factor 0", 100, 100, 0, true, false},  // T is 0, then 0 / 0
      {"pumping rate 0", 0, 100, 1440, true, true},
  };
  for (const Case& c : cases) {
    PumpingTest test = cannedTest();
    test.dischargeRate = c.rate;
    test.radius = c.radius;
    test.units.transmissivity.factor = c.factor;
    AquiferParameters parameters;
    computeParameters(test, positionAt(159, 144, CurveType::late), parameters);
    // isfinite rejects infinity and NaN alike, so this test does not settle which of the two
    // stands for an undefined value.
    EXPECT_EQ(std::isfinite(parameters.reportedTransmissivity), c.transmissivityDefined) << c.what;
    EXPECT_EQ(std::isfinite(parameters.specificYield), c.yieldDefined) << c.what;
  }
}

TEST(Parameters, DataMovedFarAwayGiveNoFault) {
  // Far up, the drawdown under the reference point underflows to 0: T has no value. Far down
  // it overflows: T is 0. Far left the time overflows, far right it is 0.
  struct Case {
    float timeOneColumn, drawdownOneRow;
    bool transmissivityDefined;
  };
  // Row -3000 gives 10^(-3089 / 55), about 10^-56, which is below the smallest float and becomes
  // 0. Row 3000 gives about 10^53, beyond the largest float, and dividing by infinity leaves T at
  // a finite 0. The two column cases push the time out of range in the same way, but T does not
  // use the time and stays defined.
  for (const Case& c : {Case{159, -3000, false}, Case{159, 3000, true}, Case{-6000, 144, true},
                        Case{9000, 144, true}}) {
    AquiferParameters parameters;
    computeParameters(cannedTest(), positionAt(c.timeOneColumn, c.drawdownOneRow, CurveType::late),
                      parameters);
    EXPECT_EQ(std::isfinite(parameters.reportedTransmissivity), c.transmissivityDefined)
        << c.timeOneColumn << "," << c.drawdownOneRow;
  }
}

// With everything defined, the ratio is 0.06 * (50 / 100)^2 = 0.015, the horizontal conductivity
// 1000 / 50 = 20, the vertical 0.015 * 20 = 0.3, sigma 1e-4 / 1e-2 = 0.01 and the specific storage
// 1e-4 / 50 = 2e-6. An undefined input carries on into what is computed from it: with thickness 0
// the ratio is 0, yet the vertical conductivity is undefined because the horizontal one is.
TEST(Parameters, DerivedResults) {
  struct Case {
    const char* what;
    float radius, thickness, storage, yield;
    float ratio, horizontal, vertical, sigma, specificStorage;  // NaN: undefined
  };
  const float none = std::nanf("");
  // T = 1000 throughout; beta 0.06.
  const std::vector<Case> cases = {
      {"all defined", 100, 50, 1e-4f, 1e-2f, 0.015f, 20.0f, 0.3f, 0.01f, 2e-6f},
      {"type A never shown", 100, 50, 0, 1e-2f, 0.015f, 20.0f, 0.3f, 0, 0},
      {"radius 0", 0, 50, 1e-4f, 1e-2f, none, 20.0f, none, 0.01f, 2e-6f},
      {"thickness 0", 100, 0, 1e-4f, 1e-2f, 0, none, none, 0.01f, none},
      {"specific yield 0", 100, 50, 1e-4f, 0, 0.015f, 20.0f, 0.3f, none, 2e-6f},
  };
  // NaN compares unequal to itself, hence the separate test. It accepts NaN alone, so an infinity
  // from a zero divisor would fail: deriveResults has to deliver NaN there. For an expected 0 the
  // tolerance is 0 too, and the match must be exact.
  auto same = [](float actual, float expected) {
    return std::isnan(expected) ? std::isnan(actual)
                                : std::fabs(actual - expected) <= 1e-6f * std::fabs(expected);
  };
  for (const Case& c : cases) {
    PumpingTest test = cannedTest();
    test.radius = c.radius;
    test.thickness = c.thickness;
    AquiferParameters parameters;
    parameters.reportedTransmissivity = 1000.0f;
    parameters.storageCoefficient = c.storage;
    parameters.specificYield = c.yield;
    const DerivedResults d = deriveResults(test, parameters, 0.06f);
    SCOPED_TRACE(c.what);
    EXPECT_PRED2(same, d.conductivityRatio, c.ratio);
    EXPECT_PRED2(same, d.horizontalConductivity, c.horizontal);
    EXPECT_PRED2(same, d.verticalConductivity, c.vertical);
    EXPECT_PRED2(same, d.sigma, c.sigma);
    EXPECT_PRED2(same, d.specificStorage, c.specificStorage);
  }
}

// ---- Status lines ----

TEST(StatusLines, ShowStoredValuesOverTheRestOfTheRows) {
  // The rows are filled with '=' so that the expected text shows exactly how far each line writes:
  // 69, 62 and 70 columns. The unit name is padded with blanks, which wipes a longer name left
  // from before, and what lies beyond must stay.
  Screen screen = blankScreen();
  for (int row = 1; row <= 4; ++row) {
    setCursor(screen, row, 1);
    writeText(screen, std::string(80, '='));
  }
  MatchRecords match;
  match.position.curveNumber = 3;
  // The misfit is set by hand and must come out as stored, since updateParameters recomputes the
  // parameters from the position but not this value.
  match.position.misfit = -999.0f;
  updateParameters(screen, match.context());
  EXPECT_EQ(screenRow(screen, 1),
            "TRANSMISSIVITY         = .115E+04   FEET SQUARED PER DAY             " +
                std::string(80 - 69, '='));
  EXPECT_EQ(screenRow(screen, 2), "STORAGE COEFFICIENT    = .000E+00    SPECIFIC YIELD = .796E-02" +
                                      std::string(18, '='));
  EXPECT_EQ(screenRow(screen, 3),
            "LOG MEAN SQUARED ERROR =  -999.00    CURENT BETA IS NUMBER  3 =  0.060" +
                std::string(10, '='));
  EXPECT_EQ(screenRow(screen, 4), std::string(80, '='));
  EXPECT_EQ(screen.cursorRow, 4);
  EXPECT_EQ(screen.cursorColumn, 1);
}

// A curve number past the end of the family must not be used as an index. The number itself is
// still shown, with UNDEFINED in place of its beta.
TEST(StatusLines, CurveOutsideTheFamilyShowsNoBeta) {
  Screen screen = blankScreen();
  MatchRecords match;
  match.position.curveNumber = 21;
  match.position.misfit = 12.345f;
  showStatusLines(screen, match.context());
  EXPECT_EQ(screenRow(screen, 3),
            "LOG MEAN SQUARED ERROR =    12.35    CURENT BETA IS NUMBER 21 = UNDEFINED");
}

// ---- Reports ----

// The canned match after a switch to type A curves and back: every field has a value.
AquiferParameters matchedParameters(const PumpingTest& test) {
  AquiferParameters parameters;
  // Each call fills one pair, early then late, and both set T. As the row is the same, T is
  // 1145.913 either way, and the two storage values differ by the 100 between the two times, which
  // gives sigma 0.01.
  computeParameters(test, positionAt(159, 144, CurveType::early), parameters);
  computeParameters(test, positionAt(159, 144, CurveType::late), parameters);
  return parameters;
}

// The derived lines follow from T = 1145.913 and beta 0.06: 1145.913 / 50 = 22.9, then 0.015 *
// 22.9 = 0.344, and 7.96e-5 / 50 = 1.59e-6, written .159E-05. Tests below address these lines by
// index, so an inserted or removed line shifts their numbers. The two blanks after the storage
// values are part of the text.
const std::vector<std::string> kPrintedReport = {
    "     COMPUTED RESULTS FROM DATA FILE PUMP.DAT ",
    "     USING NEUMAN UNCONFINED TYPE CURVES (B:SN0001.DAT)",
    "",
    "",
    "          TRANSMISSIVITY      = .115E+04 FEET SQUARED PER DAY",
    "",
    "          SPECIFIC YIELD      = .796E-02  ",
    "",
    "          STORAGE COEFFICIENT = .796E-04  ",
    "",
    "          MATCH POINTS",
    "               TIME                       = 1 MINUTE",
    "               DRAWDOWN                   = 1 FOOT",
    "               DIMENSIONLESS TIME (early) = .100E+01",
    "               DIMENSIONLESS TIME (late)  = .100E+03",
    "               DIMENSIONLESS DRAWDOWN     = .100E+02",
    "",
    "            BETA = (Kz/Kr)*(R/B)^2  = 0.060",
    "            HORIZONTAL CONDUCTIVITY = .229E+02",
    "            VERTICAL   CONDUCTIVITY = .344E+00",
    "                              SIGMA = .100E-01",
    "                   SPECIFIC STORAGE = .159E-05",
};

TEST(ResultsReport, PrinterLinesLineForLine) {
  MatchRecords match;
  match.position.curveNumber = 3;
  match.parameters = matchedParameters(match.test);
  EXPECT_EQ(resultsReportLines(match.context(), true), kPrintedReport);
}

TEST(ResultsReport, ScreenLinesDifferOnlyWhereTheyShould) {
  MatchRecords match;
  match.position.curveNumber = 3;
  match.parameters = matchedParameters(match.test);
  std::vector<std::string> expected = kPrintedReport;
  // Index 7 is counted in the printed report, so this has to come before the two blank lines are
  // put in front; afterwards the same line would be at index 9.
  expected.erase(expected.begin() + 7);  // no blank between specific yield and storage
  expected.insert(expected.begin(), 2, "");
  expected.push_back("");
  expected.push_back("          TYPE ANY KEY TO RETURN TO MENU");
  EXPECT_EQ(resultsReportLines(match.context(), false), expected);
  // 22 printed lines, less 1, plus 2 in front and 2 at the end. The scrolling expected in
  // OnTheScreenUntilAKey depends on this count.
  EXPECT_EQ(expected.size(), 25u);
}

// Without an early match the storage coefficient is 0, so sigma is 0 over a nonzero yield and
// prints as a number. The specific storage is 0 / 0 with thickness 0 and prints as UNDEFINED. Beta
// is read from the family for curve 1 and does not depend on the thickness.
TEST(ResultsReport, TypeANeverShownAndZeroDivisors) {
  MatchRecords match;
  match.test.thickness = 0.0f;
  computeParameters(match.test, positionAt(159, 144, CurveType::late), match.parameters);
  const std::vector<std::string> lines = resultsReportLines(match.context(), true);
  EXPECT_EQ(lines[8], "          STORAGE COEFFICIENT = .000E+00  ");
  EXPECT_EQ(lines[13], "               DIMENSIONLESS TIME (early) = .000E+00");
  EXPECT_EQ(lines[17], "            BETA = (Kz/Kr)*(R/B)^2  = 0.020");
  EXPECT_EQ(lines[18], "            HORIZONTAL CONDUCTIVITY = UNDEFINED");
  EXPECT_EQ(lines[19], "            VERTICAL   CONDUCTIVITY = UNDEFINED");
  EXPECT_EQ(lines[20], "                              SIGMA = .000E+00");
  EXPECT_EQ(lines[21], "                   SPECIFIC STORAGE = UNDEFINED");
}

TEST(ResultsReport, OnTheScreenUntilAKey) {
  pushKeys("<F1>x");
  Screen screen = blankScreen();
  MatchRecords match;
  match.position.curveNumber = 3;
  match.parameters = matchedParameters(match.test);
  showResultsReport(screen, match.context());
  EXPECT_EQ(memoryKeysLeft(), 1);  // one key, a two-code one, ends the report
  // 25 lines, each ended by a line break, scroll the two leading blank lines off rows 1-24.
  std::string expected;
  std::vector<std::string> lines = kPrintedReport;
  lines.erase(lines.begin() + 7);
  for (std::string line : lines) {
    // For a blank line find_last_not_of returns npos, and npos + 1 wraps to 0, so the erase leaves
    // an empty string as intended.
    line.erase(line.find_last_not_of(' ') + 1);  // the screen's text has no trailing blanks
    expected += line + "\n";
  }
  // The 21 report lines, a blank and the prompt take rows 1 to 23; the last two line breaks stand
  // for the empty rows 24 and 25.
  expected += "\n          TYPE ANY KEY TO RETURN TO MENU\n\n\n";
  EXPECT_EQ(screenRows(screen), expected);
}

TEST(ResultsReport, PrintedAsOneJob) {
  // The key has to be queued beforehand, because printResultsReport waits for one before it
  // prints. The zero count at the end shows that it takes this key and asks for no second one.
  pushKeys("<Enter>");
  Screen screen = blankScreen();
  MatchRecords match;
  match.position.curveNumber = 3;
  match.parameters = matchedParameters(match.test);
  printResultsReport(screen, match.context());
  EXPECT_EQ(memoryPrintedLines(), kPrintedReport);
  // The message stands on row 10 from column 20 with all other rows empty, so the printer prompt
  // must have been cleared by then.
  EXPECT_EQ(screenRows(screen), std::string(9, '\n') + std::string(19, ' ') + "PRINTING OUTPUT\n" +
                                    std::string(15, '\n'));
  EXPECT_EQ(memoryKeysLeft(), 0);
}

TEST(ResultsReport, AskForThePrinterFirst) {
  // The prompt is gone once the report has been printed, so it cannot be checked on the final
  // screen. The transcript holds the screen as it was while the prompt waited, with the text on
  // row 2, and x then answers it.
  pushKeys("<snap>x");
  Screen screen = blankScreen();
  MatchRecords match;
  printResultsReport(screen, match.context());
  EXPECT_NE(memoryTranscript().find("--- screen 1 ---\n\n  PREPARE PRINTER  TYPE ANY KEY TO "
                                    "CONTINUE\n"),
            std::string::npos)
      << memoryTranscript();
}

TEST(ResultsReport, PrinterFaultEndsTheRun) {
  pushKeys("x");
  memorySetPrinterFault("Device Fault");
  Screen screen = blankScreen();
  MatchRecords match;
  try {
    printResultsReport(screen, match.context());
    // Reached only if no exception was thrown. ADD_FAILURE records the failure without leaving the
    // test, so the printer setting below is still put back.
    ADD_FAILURE() << "the report was printed";
  } catch (const EndOfRun& end) {
    EXPECT_EQ(end.how, RunEnd::fatalError);
    EXPECT_EQ(end.message, "Device Fault");
  }
  memorySetPrinterFault("");
  // The fault text goes on the row under the PRINTING OUTPUT message, and the failed job must
  // leave no lines behind, not even the first ones.
  EXPECT_EQ(screenRow(screen, 11), "Device Fault");
  EXPECT_TRUE(memoryPrintedLines().empty());
}

}  // namespace

}  // namespace unconfit
