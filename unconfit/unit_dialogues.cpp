// The six unit dialogues: a menu of the units of each quantity, one key for the choice, and the
// values asked in the unit chosen.
#include "unit_dialogues.h"

#include <string>
#include <string_view>

#include "unconfit/console.h"

namespace unconfit {

namespace {

// Writes the menu lines and returns the choice of the key pressed, 1 to count.
template <int count>
int readUnitChoice(Screen& screen, const UnitChoice (&choices)[count]) {
  std::string keys;
  for (int n = 1; n <= count; ++n) {
    writeLine(screen, choices[n - 1].menuLine);
    keys += static_cast<char>('0' + n);
  }
  return readChoiceKey(screen, keys) - '0';
}

void setUnit(MeasureUnit& unit, const UnitChoice& choice) {
  unit.label = std::string(choice.label);
  unit.factor = choice.factor;
}

// A length asked in the unit chosen; typed as feet and inches when `feetAndInches`.
float askLength(Screen& screen, std::string_view question, bool feetAndInches) {
  float value = askReal(screen, question);
  return feetAndInches ? feetAndInchesToFeet(value) : value;
}

}  // namespace

void chooseTimeUnit(Screen& screen, PumpingTest& test, UnitAnswers& answers) {
  writeBlankLine(screen);
  writeLine(screen, "SELECT UNITS OF TIME FOR  TIME - DRAWDOWN PLOT");
  writeBlankLine(screen);
  answers.timeChoice = readUnitChoice(screen, kTimeUnits);
  setUnit(test.units.time, kTimeUnits[answers.timeChoice - 1]);
  if (answers.timeChoice == kTimeOfDayChoice) {
    answers.startTime = clockTimeToDays(askRealThatFits(
        screen, "WHAT IS STARTING TIME ( FORMAT IS DDHH.MMSS )", false, clockTimeFits));
  }
}

void chooseLengthUnit(Screen& screen, PumpingTest& test, UnitAnswers& answers) {
  clearScreen(screen);
  writeBlankLine(screen);
  writeLine(screen, " SELECT UNITS OF LENGTH FOR DEPTH OR DRAWDOWN");
  writeBlankLine(screen);
  answers.lengthChoice = readUnitChoice(screen, kLengthUnits);
  setUnit(test.units.length, kLengthUnits[answers.lengthChoice - 1]);
}

void chooseTransmissivityUnit(Screen& screen, PumpingTest& test, UnitAnswers&) {
  clearScreen(screen);
  writeBlankLine(screen);
  writeLine(screen, " SELECT UNITS OF TRANSMISSIVITY FOR OUTPUT");
  writeBlankLine(screen);
  setUnit(test.units.transmissivity,
          kTransmissivityUnits[readUnitChoice(screen, kTransmissivityUnits) - 1]);
}

void chooseMeasurementType(Screen& screen, PumpingTest& test, UnitAnswers& answers) {
  clearScreen(screen);
  writeBlankLine(screen);
  writeLine(screen, "  WILL YOU BE INPUTING DEPTH BELOW OR ELEVATION ABOVE A MEASURING POINT ?");
  writeLine(screen, "        (SELECT  2  IF USING TRANSDUCER OR SIMILAR INSTRUMENT)");
  writeBlankLine(screen);
  writeLine(screen, "        1 = DEPTH BELOW - (INCREASING WITH TIME)");
  writeLine(screen, "        2 = ELEVATION ABOVE - (DECREASES WITH TIME)");
  writeBlankLine(screen);
  test.measurementType = std::string(readChoiceKey(screen, "12") == '1' ? kDepth : kElevation);
  clearScreen(screen);
  test.staticLevel = askLength(screen, "WHAT IS STATIC WATER LEVEL ? ",
                               answers.lengthChoice == kFeetAndInchesChoice);
}

void chooseRadiusUnit(Screen& screen, PumpingTest& test, UnitAnswers& answers) {
  clearScreen(screen);
  writeBlankLine(screen);
  writeLine(screen, "     SELECT UNITS FOR RADIUS TO OBSERVATION POINT AND AQUIFER THICKNESS");
  writeBlankLine(screen);
  answers.radiusChoice = readUnitChoice(screen, kRadiusUnits);
  setUnit(test.units.radius, kRadiusUnits[answers.radiusChoice - 1]);
  bool feetAndInches = answers.radiusChoice == kFeetAndInchesChoice;
  test.radius = askLength(screen, "INPUT RADIUS TO OBSERVATION POINT ", feetAndInches);
  test.thickness = askLength(screen, "INPUT AQUIFER THICKNESS ", feetAndInches);
}

void chooseDischargeUnit(Screen& screen, PumpingTest& test, UnitAnswers&) {
  clearScreen(screen);
  writeLine(screen, "     SELECT UNITS FOR WELL DISCHARGE");
  writeBlankLine(screen);
  setUnit(test.units.discharge, kDischargeUnits[readUnitChoice(screen, kDischargeUnits) - 1]);
  writeBlankLine(screen);
  test.dischargeRate = askReal(screen, "INPUT WELL DISCHARGE ");
}

}  // namespace unconfit
