#pragma once
// The pump-setting depth program: from a 24-hour pumping test and the planned use of a well, the
// depth at which the pump should be set so that the well delivers a maximum rate until the end of
// a planning period. Units are fixed: gpm, gpd/ft, minutes, feet, acre-feet per year.
#include <cstdint>

#include "record_console.h"

namespace vorlane {

inline constexpr int32_t kHeadingWidth = 80;

// Everything the user answers; a repeat with the same parameters keeps all but QMAX and YEARS.
struct PumpSettingData {
  char HEAD[kHeadingWidth];  // heading, blank-filled
  float QT = 0.0f;           // pumping rate of the 24-hour test, gpm
  float TRANS = 0.0f;        // transmissivity from the test, gpd/ft
  float TPT = 0.0f;          // time of the chosen data point, minutes
  float SPT = 0.0f;          // drawdown at TPT on the best-fit line, feet
  float QMAX = 0.0f;         // maximum proposed pumping rate, gpm
  float AA = 0.0f;           // annual appropriation, acre-feet per year
  float YEARS = 0.0f;        // years of the setting period
  float SWL = 0.0f;          // static water level, feet below ground level
  float DECL = 0.0f;         // regional decline, feet per year
  float CONT = 0.0f;         // contingency allowance, feet
  int32_t SAMEANS = 0;       // 1: repeat with the same basic parameters
  int32_t NEXTANS = 0;       // 1: another run
};

// The computed quantities, each stored in single precision as its step computes it.
struct PumpSettingResult {
  float VOL, QAVG, DSAVG, TSET, CYC1, DDAVG1, SC, SAVG, SAVGN, TPUMP, DAYS, DSMAX, CYC2, DDMAX2,
      SMAXT, SMAXP, DDAVG2, SAVGP, EXCESS, TOTAL, DEPTH;
};

// Runs the 21 steps of the calculation in their order. False when a step fails: `check` then
// holds the failure of the earliest failing step and its place ("calculation step N (NAME)").
bool computePumpSetting(const PumpSettingData& data, PumpSettingResult& result,
                        recordconsole::RealCheck& check);

// The whole dialogue: banner, analyses, repeats, until the user stops or a fatal error ends it.
void runVorlane(recordconsole::RecordConsole& console);

}  // namespace vorlane
