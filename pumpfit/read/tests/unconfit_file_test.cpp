// unconfit data files as input, read by unconfit's reader with their header's units, and the
// data files written for a check by eye: thinned in log time, in the input's units, read back
// by unconfit's reader.
#include "read/unconfit_file.h"

#include <gtest/gtest.h>

#include <cmath>

#include "test_files.h"

namespace pumpfit {
namespace {

constexpr double kFoot = 0.3048;
const std::string kExamples = std::string(PUMPFIT_SOURCE_DIR) + "/examples/";

TEST(UnconfitFile, KnowsADataFileByItsHeader) {
  EXPECT_TRUE(isUnconfitDataFile(readBytes(kExamples + "ione.dat")));
  EXPECT_TRUE(isUnconfitDataFile(readBytes(kExamples + "ionem.dat")));
  EXPECT_TRUE(isUnconfitDataFile(
      "1,1,\"MINUTES\",1,\"METERS\",1,\"X\", \"ELEVATION\" ,0,1,\"M\",1,1,1,\"Q\",1\n1,1\n"));
  EXPECT_FALSE(isUnconfitDataFile("time,level\n1,0.28\n"));
  EXPECT_FALSE(isUnconfitDataFile("1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16\n"));
}

// The Ione file in feet and gallons per minute, and its metric twin, give one test in SI.
TEST(UnconfitFile, ReadsTheHeadersUnitsIntoSI) {
  for (const char* name : {"ione.dat", "ionem.dat"}) {
    pumpfit::Test test;
    UnconfitUnits units;
    InputError error;
    ASSERT_TRUE(readUnconfitDataFile(readBytes(kExamples + name), name, test, units, error))
        << formatInputError(error);
    // The file's own factors (0.1337 cubic feet per gallon, 3.28084 feet per metre) are what
    // unconfit computes with: agreement with the exact values to their digits.
    EXPECT_NEAR(test.rate, 1170 * 3.785411784e-3 / 60, 2e-4 * test.rate) << name;
    EXPECT_NEAR(test.thickness, 39.4 * kFoot, 1e-5) << name;
    ASSERT_EQ(test.wells.size(), 1u);
    const Well& well = test.wells[0];
    EXPECT_NEAR(well.radius, 63 * kFoot, 1e-5) << name;
    EXPECT_EQ(well.timeUnit, TimeUnit::min) << name;
    ASSERT_EQ(well.points.size(), 50u) << name;
    EXPECT_NEAR(well.points[0].time, 60.0, 1e-9) << name;
    EXPECT_NEAR(well.points[0].drawdown, 0.28 * kFoot, 1e-6) << name;
    EXPECT_NEAR(well.points[49].time, 4240 * 60.0, 1e-6) << name;
    EXPECT_EQ(well.points[0].line, 2);
    EXPECT_EQ(well.points[49].line, 51);
    EXPECT_EQ(well.points[49].number, 50);
    EXPECT_TRUE(test.warnings.empty());
  }
  pumpfit::Test test;
  UnconfitUnits units;
  InputError error;
  ASSERT_TRUE(readUnconfitDataFile(readBytes(kExamples + "ionem.dat"), "m", test, units, error));
  EXPECT_EQ(test.wells[0].lengthUnit, LengthUnit::m);
  EXPECT_EQ(units.set.discharge.label, "LITERS PER SECOND");
}

// Elevations above a measuring point, seconds, a depth at the static level and one time 0.
TEST(UnconfitFile, DerivesDrawdownsAsUnconfitDoesAndLeavesOutWhatCannotBeFitted) {
  const std::string text =
      "4,.0166667,\"SECONDS\",3.28084,\"METERS\",133.78,\"METERS SQUARED PER DAY\","
      "\"ELEVATION\",10,3.28084,\"METERS\",20,12,2.11888,\"LITERS PER SECOND\",50\r\n"
      "0,9.9\r\n30,9.9\r\n60,10\r\n90,9.5\r\n\x1a";
  pumpfit::Test test;
  UnconfitUnits units;
  InputError error;
  ASSERT_TRUE(readUnconfitDataFile(text, "e.dat", test, units, error)) << formatInputError(error);
  const Well& well = test.wells[0];
  EXPECT_EQ(well.timeUnit, TimeUnit::s);
  ASSERT_EQ(well.points.size(), 2u);
  EXPECT_NEAR(well.points[0].time, 30.0, 1e-4);
  EXPECT_NEAR(well.points[0].drawdown, 0.1, 1e-6);
  EXPECT_NEAR(well.points[1].drawdown, 0.5, 1e-6);
  EXPECT_EQ(well.points[1].number, 4);
  EXPECT_EQ(well.points[1].line, 5);
  EXPECT_NEAR(test.rate, 0.050, 1e-6);
  ASSERT_EQ(test.warnings.size(), 2u);
  EXPECT_EQ(test.warnings[0],
            "e.dat: 1 pair left out at or before the start of pumping, on line 2");
  EXPECT_EQ(test.warnings[1], "e.dat: 1 pair left out with a drawdown of zero or less, on line 4");
}

TEST(UnconfitFile, LineFeedsAloneReadAsCrLf) {
  std::string text = readBytes(kExamples + "ione.dat");
  std::string lf;
  for (char c : text) {
    if (c != '\r') lf += c;
  }
  pumpfit::Test a;
  pumpfit::Test b;
  UnconfitUnits units;
  InputError error;
  ASSERT_TRUE(readUnconfitDataFile(text, "x", a, units, error));
  ASSERT_TRUE(readUnconfitDataFile(lf, "x", b, units, error)) << formatInputError(error);
  ASSERT_EQ(a.wells[0].points.size(), b.wells[0].points.size());
  EXPECT_EQ(a.wells[0].points[49].drawdown, b.wells[0].points[49].drawdown);
  EXPECT_EQ(a.rate, b.rate);
}

TEST(UnconfitFile, FaultsNameThePlaceAndUnconfitsMessage) {
  struct Case {
    const char* text;
    const char* message;
  };
  const Case cases[] = {
      {"3,1,\"MINUTES\",1,\"DECIMAL "
       "FEET\",1440,\"T\",\"DEPTH\",0,1,\"F\",63,39.4,.1337,\"G\",1170\r\n"
       "1,.28\r\n2,.38\r\n\x1a",
       "p.dat:4:1: unconfit data file: Input past end"},
      {"51,1,\"MINUTES\",1,\"DECIMAL "
       "FEET\",1440,\"T\",\"DEPTH\",0,1,\"F\",63,39.4,.1337,\"G\",1170\r\n",
       "p.dat:2:1: unconfit data file: NUMBER OF PAIRS IN FILE IS NOT 0 TO 50"},
  };
  for (const Case& c : cases) {
    pumpfit::Test test;
    test.name = "before";
    UnconfitUnits units;
    InputError error;
    EXPECT_FALSE(readUnconfitDataFile(c.text, "p.dat", test, units, error));
    EXPECT_EQ(formatInputError(error), c.message);
    EXPECT_EQ(test.name, "before");
  }
}

TEST(UnconfitFile, ThinsEvenlyInLogTimeKeepingBothEnds) {
  std::vector<double> times;
  for (int k = 1; k <= 1000; ++k) times.push_back(k);  // denser and denser in log time
  const std::vector<std::size_t> chosen = thinInLogTime(times, 50);
  ASSERT_EQ(chosen.size(), 50u);
  EXPECT_EQ(chosen.front(), 0u);
  EXPECT_EQ(chosen.back(), 999u);
  for (std::size_t k = 1; k < chosen.size(); ++k) EXPECT_GT(chosen[k], chosen[k - 1]);
  // In the first decade every time is taken (ten times for some fifteen places); from where
  // the picks have caught up, each stands within a hundredth of a log cycle of its even place.
  for (std::size_t k = 0; k < 10; ++k) EXPECT_EQ(chosen[k], k);
  for (std::size_t k = 0; k < chosen.size(); ++k) {
    const double even = 3.0 * static_cast<double>(k) / 49.0;
    if (even > 1.5) {
      EXPECT_NEAR(std::log10(times[chosen[k]]), even, 0.01) << k;
    }
  }
  EXPECT_EQ(thinInLogTime({1, 2, 3}, 50).size(), 3u);
  EXPECT_TRUE(thinInLogTime({}, 50).empty());
}

// A written file reads back with unconfit's reader as the pairs the fit used, in the units
// asked for.
TEST(UnconfitFile, WritesTheUsedPairsInTheInputsUnits) {
  pumpfit::Test test;
  test.rate = 1170 * 3.785411784e-3 / 60;
  test.thickness = 39.4 * kFoot;
  Well well;
  well.radius = 63 * kFoot;
  WellFit fit;
  for (int k = 1; k <= 80; ++k) {
    well.points.push_back({60.0 * k, 0.01 * k, k + 1, k});
    fit.use.push_back(k <= 5 ? PointUse::excluded : PointUse::used);
  }
  test.wells.push_back(well);
  const UnconfitUnits units =
      unconfitUnitsFor(TimeUnit::min, LengthUnit::ft, "gpm", OutputUnits::ft);
  const std::string file = unconfitDataFile(test, 0, fit, units);
  unconfit::PumpingTest back;
  std::string error;
  ASSERT_TRUE(unconfit::parseTestData(file, back, error)) << error;
  EXPECT_EQ(back.pairCount, 50);
  EXPECT_EQ(back.units.time.label, "MINUTES");
  EXPECT_EQ(back.units.length.label, "DECIMAL FEET");
  EXPECT_EQ(back.units.transmissivity.label, "FEET SQUARED PER DAY");
  EXPECT_EQ(back.units.discharge.label, "GALLONS PER MINUTE");
  EXPECT_EQ(back.measurementType, "DEPTH");
  EXPECT_FLOAT_EQ(back.dischargeRate, 1170.0f);
  EXPECT_FLOAT_EQ(back.radius, 63.0f);
  EXPECT_FLOAT_EQ(back.thickness, 39.4f);
  EXPECT_FLOAT_EQ(back.time[1], 6.0f) << "the first used pair";
  EXPECT_FLOAT_EQ(back.time[50], 80.0f) << "the last";
  EXPECT_FLOAT_EQ(back.reading[50], static_cast<float>(0.8 / kFoot));
  EXPECT_EQ(file.back(), '\x1a');
}

TEST(UnconfitFile, UnitsForEveryRateUnit) {
  struct Case {
    const char* rate;
    const char* label;
    double toSI;  // m3/s per unit of the label
  };
  const double cfm = kFoot * kFoot * kFoot / 60;
  const Case cases[] = {
      {"gpm", "GALLONS PER MINUTE", 3.785411784e-3 / 60},
      {"cfm", "CUBIC FEET PER MINUTE", cfm},
      {"cfs", "CUBIC FEET PER SECOND", cfm * 60},
      {"L/s", "LITERS PER SECOND", 1e-3},
      {"m3/min", "CUBIC METERS PER MINUTE", 1.0 / 60},
      {"ft3/d", "CUBIC FEET PER MINUTE", cfm},
      {"m3/h", "CUBIC METERS PER MINUTE", 1.0 / 60},
      {"m3/d", "CUBIC METERS PER MINUTE", 1.0 / 60},
  };
  for (const Case& c : cases) {
    const UnconfitUnits u = unconfitUnitsFor(TimeUnit::h, LengthUnit::m, c.rate, OutputUnits::m);
    EXPECT_EQ(u.set.discharge.label, c.label) << c.rate;
    EXPECT_NEAR(u.cubicMetresPerSecondPerRate, c.toSI, 1e-15) << c.rate;
    EXPECT_EQ(u.set.time.label, "HOURS");
    EXPECT_EQ(u.set.length.label, "METERS");
    EXPECT_EQ(u.set.radius.label, "METERS");
    EXPECT_EQ(u.set.transmissivity.label, "METERS SQUARED PER DAY");
    EXPECT_DOUBLE_EQ(u.secondsPerTime, 3600.0);
  }
}

}  // namespace
}  // namespace pumpfit
