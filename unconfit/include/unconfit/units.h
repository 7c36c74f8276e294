// The units of a test: the six unit dialogues with their labels and factors, feet and inches,
// and clock times turned into elapsed days.
#pragma once

#include <string_view>

#include "unconfit/test_data.h"

namespace unconfit {

struct Screen;

// The answers to the unit menus that the run holds across data sets and that are not part of
// the data file. A choice of 0 means none yet.
struct UnitAnswers {
  int timeChoice = 0;      // 1 to 6; 5 and 6 mean times typed as DDHH.MMSS
  int lengthChoice = 0;    // 1 to 4; 2 means readings typed as feet and inches
  int radiusChoice = 0;    // 1 to 3; 2 means radius and thickness typed as feet and inches
  float startTime = 0.0f;  // with time choice 6: the starting time of the test, in days
};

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

// The six dialogues. Each writes its unit of `test.units`, its held answer, and the values it
// asks. Menus take one key; other keys are ignored.
void chooseTimeUnit(Screen& screen, PumpingTest& test, UnitAnswers& answers);
void chooseLengthUnit(Screen& screen, PumpingTest& test, UnitAnswers& answers);
void chooseTransmissivityUnit(Screen& screen, PumpingTest& test, UnitAnswers& answers);
// The kind of reading, then the static water level (feet and inches with length choice 2).
void chooseMeasurementType(Screen& screen, PumpingTest& test, UnitAnswers& answers);
// The unit of radius and thickness, then both values (feet and inches with radius choice 2).
void chooseRadiusUnit(Screen& screen, PumpingTest& test, UnitAnswers& answers);
// The discharge unit, then the pumping rate.
void chooseDischargeUnit(Screen& screen, PumpingTest& test, UnitAnswers& answers);

// A length typed as FFF.II (whole feet, two digits of inches) in decimal feet, with the sign
// of x: 12.06 -> 12.5. The inches are not checked: 3.5 is 3 feet 50 inches.
float feetAndInchesToFeet(float x);

// A clock time typed as DDHH.MMSS (day, hours, minutes, seconds) in days since day 0, 00:00:00.
float clockTimeToDays(float x);

// With time choice 5 or 6, turns every marked time of pairs 1..pairCount from a clock time into
// elapsed days (since `startTime` with choice 6) and clears its mark, so that no time is
// converted twice. Unmarked times (read from a file) are already days and stay as they are.
void convertClockTimes(PumpingTest& test, const UnitAnswers& answers);

}  // namespace unconfit
