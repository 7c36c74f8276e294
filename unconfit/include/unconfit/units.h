// The units of a test: the labels and factors of the unit menus, feet and inches, and clock
// times turned into elapsed days.
#pragma once

#include <string_view>

#include "unconfit/test_data.h"

namespace unconfit {

// The answers to the unit menus that the run holds across data sets and that are not part of
// the data file. A choice of 0 means none yet.
struct UnitAnswers {
  int timeChoice = 0;      // 1 to 6; 5 and 6 mean times typed as DDHH.MMSS
  int lengthChoice = 0;    // 1 to 4; 2 means readings typed as feet and inches
  int radiusChoice = 0;    // 1 to 3; 2 means radius and thickness typed as feet and inches
  float startTime = 0.0f;  // with time choice 6: the starting time of the test, in days
};

// The choices that change how values are typed: times as clock times since the start or as
// times of day, lengths as feet and inches.
constexpr int kClockTimeChoice = 5;
constexpr int kTimeOfDayChoice = 6;
constexpr int kFeetAndInchesChoice = 2;

// One choice of a unit menu: the menu line, the label stored and the factor, digit for digit.
struct UnitChoice {
  std::string_view menuLine;
  std::string_view label;
  float factor;
};

// The choices of each menu; choice n is entry n - 1.
extern const UnitChoice kTimeUnits[6];
extern const UnitChoice kLengthUnits[4];
extern const UnitChoice kTransmissivityUnits[5];
extern const UnitChoice kRadiusUnits[3];
extern const UnitChoice kDischargeUnits[6];

// A length typed as FFF.II (whole feet, two digits of inches) in decimal feet, with the sign
// of x: 12.06 -> 12.5. The inches are not checked: 3.5 is 3 feet 50 inches.
float feetAndInchesToFeet(float x);

// A clock time typed as DDHH.MMSS (day, hours, minutes, seconds) in days since day 0, 00:00:00.
float clockTimeToDays(float x);
// Whether a clock time typed as DDHH.MMSS gives a finite elapsed time: one of 37 digits and
// more gives none (its x * 100 is beyond single precision), and is refused as it is typed.
bool clockTimeFits(float x);

// With time choice 5 or 6, turns every marked time of pairs 1..pairCount from a clock time into
// elapsed days (since `startTime` with choice 6) and clears its mark, so that no time is
// converted twice. Unmarked times (read from a file) are already days and stay as they are.
void convertClockTimes(PumpingTest& test, const UnitAnswers& answers);

}  // namespace unconfit
