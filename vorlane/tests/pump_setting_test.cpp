#include "pump_setting.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace vorlane {

using recordconsole::fieldText;
using recordconsole::formatFixed;
using recordconsole::RealCheck;
using recordconsole::RealFault;

namespace {

// The worked example: a 500 gpm test, T = 20000 gpd/ft, 20 ft at 100 min; 800 gpm maximum,
// 300 acre-ft/yr over 20 years, static level 150 ft, decline 2 ft/yr, contingency 20 ft.
PumpSettingData workedExample() {
  PumpSettingData d;
  d.QT = 500.0f;
  d.TRANS = 20000.0f;
  d.TPT = 100.0f;
  d.SPT = 20.0f;
  d.QMAX = 800.0f;
  d.AA = 300.0f;
  d.YEARS = 20.0f;
  d.SWL = 150.0f;
  d.DECL = 2.0f;
  d.CONT = 20.0f;
  return d;
}

std::string fixed(float value, int32_t width, int32_t decimals) {
  return std::string(fieldText(formatFixed(value, width, decimals)));
}

TEST(PumpSetting, WorkedExampleGivesADepthOf279Point35) {
  PumpSettingResult r{};
  RealCheck check;
  ASSERT_TRUE(computePumpSetting(workedExample(), r, check));
  EXPECT_EQ(fixed(r.SC, 8, 2), "   25.00");
  EXPECT_EQ(fixed(r.SMAXT, 8, 2), "   32.00");
  EXPECT_EQ(fixed(r.DAYS, 8, 2), "   84.86");
  EXPECT_EQ(fixed(r.DEPTH, 8, 2), "  279.35");
  // The closed form, in double precision, agrees to well within the report's two decimals:
  // SWL + DECL*YEARS + CONT + QMAX/SC + DSAVG*log10(TSET/TPT) + (DSMAX-DSAVG)*log10(TPUMP/TPT).
  const double qavg = 300.0 * 325851.0 / 525960.0;
  const double dsavg = qavg * 264.0 / 20000.0;
  const double dsmax = 800.0 * 264.0 / 20000.0;
  const double tpump = 300.0 * 325851.0 / 800.0;
  const double depth = 150.0 + 40.0 + 20.0 + 32.0 +
                       dsavg * std::log10(20.0 * 365.25 * 1440.0 / 100.0) +
                       (dsmax - dsavg) * std::log10(tpump / 100.0);
  EXPECT_NEAR(r.DEPTH, depth, 1e-3);
}

struct FailureCase {
  const char* name;
  void (*change)(PumpSettingData&);
  RealFault fault;
  const char* where;
};

const FailureCase kFailures[] = {
    {"TRANS 0", [](PumpSettingData& d) { d.TRANS = 0.0f; }, RealFault::divideByZero,
     "calculation step 3 (DSAVG)"},
    {"TRANS and AA 0", [](PumpSettingData& d) { d.TRANS = 0.0f, d.AA = 0.0f; },
     RealFault::indefinite, "calculation step 3 (DSAVG)"},
    {"TRANS 0 before TPT 0", [](PumpSettingData& d) { d.TRANS = 0.0f, d.TPT = 0.0f; },
     RealFault::divideByZero, "calculation step 3 (DSAVG)"},
    {"YEARS 0", [](PumpSettingData& d) { d.YEARS = 0.0f; }, RealFault::lnNonPositive,
     "calculation step 5 (CYC1)"},
    {"YEARS negative", [](PumpSettingData& d) { d.YEARS = -3.0f; }, RealFault::lnNonPositive,
     "calculation step 5 (CYC1)"},
    {"TPT 0", [](PumpSettingData& d) { d.TPT = 0.0f; }, RealFault::lnNonPositive,
     "calculation step 5 (CYC1)"},
    {"SPT 0", [](PumpSettingData& d) { d.SPT = 0.0f; }, RealFault::divideByZero,
     "calculation step 7 (SC)"},
    {"SPT and QT 0", [](PumpSettingData& d) { d.SPT = 0.0f, d.QT = 0.0f; }, RealFault::indefinite,
     "calculation step 7 (SC)"},
    {"QT 0", [](PumpSettingData& d) { d.QT = 0.0f; }, RealFault::divideByZero,
     "calculation step 8 (SAVG)"},
    {"QT and AA 0", [](PumpSettingData& d) { d.QT = 0.0f, d.AA = 0.0f; }, RealFault::indefinite,
     "calculation step 8 (SAVG)"},
    {"QMAX 0", [](PumpSettingData& d) { d.QMAX = 0.0f; }, RealFault::divideByZero,
     "calculation step 10 (TPUMP)"},
    {"QMAX and AA 0", [](PumpSettingData& d) { d.QMAX = 0.0f, d.AA = 0.0f; }, RealFault::indefinite,
     "calculation step 10 (TPUMP)"},
    {"AA 0", [](PumpSettingData& d) { d.AA = 0.0f; }, RealFault::lnNonPositive,
     "calculation step 13 (CYC2)"},
    {"AA and QMAX of opposite signs", [](PumpSettingData& d) { d.QMAX = -800.0f; },
     RealFault::lnNonPositive, "calculation step 13 (CYC2)"},
    {"AA too large", [](PumpSettingData& d) { d.AA = 1.0e35f; }, RealFault::overflow,
     "calculation step 1 (VOL)"},
    {"YEARS too large", [](PumpSettingData& d) { d.YEARS = 1.0e36f; }, RealFault::overflow,
     "calculation step 4 (TSET)"},
    {"TRANS tiny", [](PumpSettingData& d) { d.TRANS = 1.0e-38f; }, RealFault::overflow,
     "calculation step 3 (DSAVG)"},
};

TEST(PumpSetting, TheEarliestFailingStepDecidesTheReport) {
  for (const FailureCase& c : kFailures) {
    PumpSettingData data = workedExample();
    c.change(data);
    PumpSettingResult r{};
    RealCheck check;
    EXPECT_FALSE(computePumpSetting(data, r, check)) << c.name;
    EXPECT_EQ(check.fault, c.fault) << c.name;
    EXPECT_STREQ(check.faultWhere, c.where) << c.name;
  }
}

}  // namespace

}  // namespace vorlane
