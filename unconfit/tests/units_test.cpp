// The unit dialogues with their labels and factors, feet and inches, and clock times.
#include "unconfit/units.h"

#include <gtest/gtest.h>

#include <string>

#include "support.h"
#include "unit_dialogues.h"

namespace unconfit {

namespace {

TEST(UnitTables, LabelsAndFactorsDigitForDigit) {
  struct Row {
    const UnitChoice& choice;
    const char* menuLine;
    const char* label;
    float factor;
  };
  const Row rows[] = {
      {kTimeUnits[0], "    1 = MINUTES", "MINUTES", 1.0f},
      {kTimeUnits[1], "    2 = SECONDS", "SECONDS", 0.0166667f},
      {kTimeUnits[2], "    3 = HOURS", "HOURS", 60.0f},
      {kTimeUnits[3], "    4 = DAYS", "DAYS", 1440.0f},
      {kTimeUnits[4], "    5 = DAYS HOURS MINUTES SECONDS  SINCE START", "DDHH.MMSS", 1440.0f},
      {kTimeUnits[5], "    6 = TIME OF DAY ", "DDHH.MMSS", 1440.0f},
      {kLengthUnits[0], "        1 = FEET AND DECIMAL FEET", "DECIMAL FEET", 1.0f},
      {kLengthUnits[1], "        2 = FEET AND INCHES ( FORMAT IS FFF.II)", "FEET AND INCHES", 1.0f},
      {kLengthUnits[2], "        3 = METERS", "METERS", 3.28084f},
      {kLengthUnits[3], "        4 = PSI (POUNDS PER SQUARE INCH)", "PSI", 2.308f},
      {kTransmissivityUnits[0], "        1 = FEET SQUARED PER MINUTE", "FEET SQUARED PER MINUTE",
       1.0f},
      {kTransmissivityUnits[1], "        2 = FEET SQUARED PER DAY", "FEET SQUARED PER DAY",
       1440.0f},
      {kTransmissivityUnits[2], "        3 = GALLONS PER DAY PER FOOT ( ' FIELD UNITS ' )",
       "GPD PER FOOT (FIELD UNITS", 10772.0f},
      {kTransmissivityUnits[3], "        4 = METERS SQUARED PER MINUTE",
       "METERS SQUARED PER MINUTE", 0.092903f},
      {kTransmissivityUnits[4], "        5 = METERS SQUARED PER DAY", "METERS SQUARED PER DAY",
       133.78f},
      {kRadiusUnits[0], "         1 = FEET AND DECIMAL FEET", "DECIMAL FEET", 1.0f},
      {kRadiusUnits[1], "         2 = FEET AND INCHES", "FEET AND INCHES", 1.0f},
      {kRadiusUnits[2], "         3 = METERS", "METERS", 3.28084f},
      {kDischargeUnits[0], "        1 = FEET CUBED PER MINUTE", "CUBIC FEET PER MINUTE", 1.0f},
      {kDischargeUnits[1], "        2 = FEET CUBED PER SECOND", "CUBIC FEET PER SECOND", 60.0f},
      {kDischargeUnits[2], "        3 = GALLONS PER MINUTE", "GALLONS PER MINUTE", 0.1337f},
      {kDischargeUnits[3], "        4 = ACRE - FEET PER DAY", "ACRE FEET PER DAY", 30.25f},
      {kDischargeUnits[4], "        5 = LITERS PER SECOND", "LITERS PER SECOND", 2.11888f},
      {kDischargeUnits[5], "        6 = CUBIC METERS PER MINUTE", "CUBIC METERS PER MINUTE",
       35.3147f},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(row.choice.menuLine, row.menuLine);
    EXPECT_EQ(row.choice.label, row.label) << row.menuLine;
    EXPECT_EQ(row.choice.factor, row.factor) << row.menuLine;
  }
}

TEST(FeetAndInches, WholeFeetPlusInchesOverTwelve) {
  struct Case {
    float typed;
    float feet;
  };
  const Case cases[] = {
      {12.06f, 12.500004f},  // single precision of 12 feet 6 inches
      {5.11f, 5.916668f},     {7.11f, 7.916668f}, {3.5f, 7.1666665f},  // 50 inches, not checked
      {-12.06f, -12.500004f}, {0.0f, 0.0f},       {10.0f, 10.0f},
  };
  for (const Case& c : cases) EXPECT_EQ(feetAndInchesToFeet(c.typed), c.feet) << c.typed;
}

TEST(ClockTimes, DayHoursMinutesSecondsInDays) {
  struct Case {
    float typed;
    float days;
    float minutes;  // the days times 1440, as the working units take them
  };
  const Case cases[] = {
      {105.3015f, 1.2293398f, 1770.2494f},  // day 1, 05:30:15
      {0.0f, 0.0f, 0.0f},
      {100.0f, 1.0f, 1440.0f},    // day 1, 00:00
      {12.0f, 0.5f, 720.0f},      // noon of day 0
      {0.3f, 0.0208333f, 30.0f},  // 30 minutes
  };
  for (const Case& c : cases) {
    float days = clockTimeToDays(c.typed);
    EXPECT_NEAR(days, c.days, 1e-6f) << c.typed;
    EXPECT_NEAR(days * 1440.0f, c.minutes, 0.002f) << c.typed;
  }
  EXPECT_EQ(clockTimeToDays(105.3015f), 1.22933984f);
  // The minutes go into days through the single-precision value nearest to 100/1440
  // (0.069444448), not through the one nearest to the seven digits 0.0694444 (0.069444403),
  // which would give 0.0208333209 and 0.021377299 here.
  EXPECT_EQ(clockTimeToDays(0.3f), 0.0208333358f);
  EXPECT_EQ(clockTimeToDays(0.3047f), 0.0213773139f);  // 00:30:47
}

PumpingTest typedTimes(std::initializer_list<float> times) {
  PumpingTest test;
  test.measurementType = "DEPTH";
  for (float t : times) {
    ++test.pairCount;
    test.time[test.pairCount] = t;
    test.timeTyped[test.pairCount] = true;
  }
  return test;
}

TEST(ClockTimes, TimeOfDayCountsFromTheStartingTime) {
  UnitAnswers answers;
  answers.timeChoice = 6;
  answers.startTime = clockTimeToDays(23.5f);
  PumpingTest test = typedTimes({100.1f});
  convertClockTimes(test, answers);
  EXPECT_EQ(test.time[1], 0.0138887763f);
  EXPECT_NEAR(test.time[1] * 1440.0f, 19.9998f, 0.0001f);

  answers.startTime = clockTimeToDays(8.0f);
  test = typedTimes({8.153f});
  convertClockTimes(test, answers);
  EXPECT_NEAR(test.time[1] * 1440.0f, 15.5f, 0.0001f);
}

TEST(ClockTimes, OnlyTypedTimesAreConvertedAndNeverTwice) {
  UnitAnswers answers;
  answers.timeChoice = 5;
  PumpingTest test = typedTimes({105.3015f, 12.0f, 100.0f});
  test.timeTyped[2] = false;  // read from a file: already days
  convertClockTimes(test, answers);
  EXPECT_EQ(test.time[1], clockTimeToDays(105.3015f));
  EXPECT_EQ(test.time[2], 12.0f);
  EXPECT_EQ(test.time[3], 1.0f);
  convertClockTimes(test, answers);  // a second call finds nothing left to convert
  EXPECT_EQ(test.time[1], clockTimeToDays(105.3015f));
  EXPECT_EQ(test.time[3], 1.0f);
}

TEST(ClockTimes, OtherTimeUnitsConvertNothingAndSettleTheTimes) {
  for (int choice : {0, 1, 2, 3, 4}) {
    UnitAnswers answers;
    answers.timeChoice = choice;
    PumpingTest test = typedTimes({105.3015f});
    convertClockTimes(test, answers);
    EXPECT_EQ(test.time[1], 105.3015f) << choice;
    // The times are now those of the file: a later clock choice must not convert them.
    answers.timeChoice = 5;
    convertClockTimes(test, answers);
    EXPECT_EQ(test.time[1], 105.3015f) << choice;
  }
}

TEST(ClockTimes, NothingBeyondThePairCountIsTouched) {
  UnitAnswers answers;
  answers.timeChoice = 5;
  PumpingTest test = typedTimes({100.0f, 200.0f});
  test.pairCount = 1;
  convertClockTimes(test, answers);
  EXPECT_EQ(test.time[1], 1.0f);
  EXPECT_EQ(test.time[2], 200.0f);
}

// ---- The dialogues, run on a scripted keyboard
// ----------------------------------------------------

struct Dialogue : ::testing::Test {
  Screen screen = blankScreen();
  PumpingTest test;
  UnitAnswers answers;
};

TEST_F(Dialogue, TimeMenuIgnoresOtherKeysAndTakesTheChoice) {
  pushKeys("7x<Right><F1>3");
  chooseTimeUnit(screen, test, answers);
  EXPECT_EQ(answers.timeChoice, 3);
  EXPECT_EQ(test.units.time.label, "HOURS");
  EXPECT_EQ(test.units.time.factor, 60.0f);
  EXPECT_EQ(memoryKeysLeft(), 0);
  EXPECT_EQ(screenRows(screen),
            "\nSELECT UNITS OF TIME FOR  TIME - DRAWDOWN PLOT\n\n"
            "    1 = MINUTES\n    2 = SECONDS\n    3 = HOURS\n    4 = DAYS\n"
            "    5 = DAYS HOURS MINUTES SECONDS  SINCE START\n    6 = TIME OF DAY\n" +
                std::string(16, '\n'));
}

TEST_F(Dialogue, TimeOfDayAsksTheStartingTime) {
  pushKeys(
      "6"
      "0023.5<Enter>");
  chooseTimeUnit(screen, test, answers);
  EXPECT_EQ(answers.timeChoice, 6);
  EXPECT_EQ(test.units.time.label, "DDHH.MMSS");
  EXPECT_EQ(answers.startTime, clockTimeToDays(23.5f));
  EXPECT_EQ(screenRow(screen, 10), "WHAT IS STARTING TIME ( FORMAT IS DDHH.MMSS )0023.5");
}

TEST_F(Dialogue, AStartingTimeWithoutAnElapsedTimeIsAskedAgain) {
  pushKeys(
      "6"
      "1E38<Enter>0023.5<Enter>");
  chooseTimeUnit(screen, test, answers);
  EXPECT_EQ(answers.startTime, clockTimeToDays(23.5f));
  EXPECT_EQ(screenRow(screen, 10), "WHAT IS STARTING TIME ( FORMAT IS DDHH.MMSS )1E38");
  EXPECT_EQ(screenRow(screen, 11), "Overflow");
  EXPECT_EQ(screenRow(screen, 12), "?Redo from start");
  EXPECT_EQ(screenRow(screen, 13), "WHAT IS STARTING TIME ( FORMAT IS DDHH.MMSS )0023.5");
}

// Where a clock time's elapsed time stops being finite: x * 100 past the largest float.
TEST(ClockTimeFits, UpToWhereItsHundredfoldOverflows) {
  EXPECT_TRUE(clockTimeFits(105.3015f));
  EXPECT_TRUE(clockTimeFits(-105.3015f));
  EXPECT_TRUE(clockTimeFits(0.0f));
  EXPECT_TRUE(clockTimeFits(3.4e36f));
  EXPECT_FALSE(clockTimeFits(3.5e36f));
  EXPECT_FALSE(clockTimeFits(1e37f));
  EXPECT_FALSE(clockTimeFits(-1e37f));
}

TEST_F(Dialogue, EveryMenuStoresItsLabelAndFactor) {
  pushKeys(
      "4"
      "3"
      "2"
      "2"
      "1,<Enter>20<Enter>"
      "3"
      "100<Enter>50<Enter>"
      "6"
      "2.5<Enter>");
  chooseLengthUnit(screen, test, answers);
  EXPECT_EQ(answers.lengthChoice, 4);
  EXPECT_EQ(test.units.length.label, "PSI");
  EXPECT_EQ(test.units.length.factor, 2.308f);
  chooseTransmissivityUnit(screen, test, answers);
  EXPECT_EQ(test.units.transmissivity.label, "GPD PER FOOT (FIELD UNITS");
  EXPECT_EQ(test.units.transmissivity.factor, 10772.0f);
  chooseMeasurementType(screen, test, answers);  // "2", then "1," is redone, then 20
  EXPECT_EQ(test.measurementType, "ELEVATION");
  EXPECT_EQ(test.staticLevel, 20.0f);
  chooseRadiusUnit(screen, test, answers);
  EXPECT_EQ(answers.radiusChoice, 3);
  EXPECT_EQ(test.units.radius.label, "METERS");
  EXPECT_EQ(test.radius, 100.0f);  // kept in the unit typed; the factor converts later
  EXPECT_EQ(test.thickness, 50.0f);
  chooseDischargeUnit(screen, test, answers);
  EXPECT_EQ(test.units.discharge.label, "CUBIC METERS PER MINUTE");
  EXPECT_EQ(test.units.discharge.factor, 35.3147f);
  EXPECT_EQ(test.dischargeRate, 2.5f);
  EXPECT_EQ(memoryKeysLeft(), 0);
  EXPECT_EQ(screenRow(screen, 1), "     SELECT UNITS FOR WELL DISCHARGE");
  EXPECT_EQ(screenRow(screen, 3), "        1 = FEET CUBED PER MINUTE");
  EXPECT_EQ(screenRow(screen, 10), "INPUT WELL DISCHARGE 2.5");
}

TEST_F(Dialogue, MeasurementTypeScreenAndStaticLevelInFeetAndInches) {
  answers.lengthChoice = 2;
  pushKeys(
      "<Up><snap>1"
      "12.06<Enter>");
  chooseMeasurementType(screen, test, answers);
  EXPECT_EQ(test.measurementType, "DEPTH");
  EXPECT_EQ(test.staticLevel, 12.500004f);
  EXPECT_EQ(screenRow(screen, 1), "WHAT IS STATIC WATER LEVEL ? 12.06");
  EXPECT_NE(memoryTranscript().find(
                "\n  WILL YOU BE INPUTING DEPTH BELOW OR ELEVATION ABOVE A MEASURING POINT ?\n"
                "        (SELECT  2  IF USING TRANSDUCER OR SIMILAR INSTRUMENT)\n\n"
                "        1 = DEPTH BELOW - (INCREASING WITH TIME)\n"
                "        2 = ELEVATION ABOVE - (DECREASES WITH TIME)\n"),
            std::string::npos)
      << memoryTranscript();
}

// Feet and inches apply to the values of their own unit only.
TEST_F(Dialogue, FeetAndInchesFollowTheirOwnUnit) {
  answers.lengthChoice = 1;
  pushKeys(
      "2"
      "100.06<Enter>"
      "50.03<Enter>"
      "1"
      "12.06<Enter>");
  chooseRadiusUnit(screen, test, answers);
  EXPECT_EQ(test.radius, feetAndInchesToFeet(100.06f));
  EXPECT_EQ(test.thickness, feetAndInchesToFeet(50.03f));
  chooseMeasurementType(screen, test, answers);
  EXPECT_EQ(test.staticLevel, 12.06f);

  answers.lengthChoice = 2;
  pushKeys(
      "1"
      "100.06<Enter>"
      "50.03<Enter>"
      "1"
      "12.06<Enter>");
  chooseRadiusUnit(screen, test, answers);
  EXPECT_EQ(test.radius, 100.06f);
  EXPECT_EQ(test.thickness, 50.03f);
  chooseMeasurementType(screen, test, answers);
  EXPECT_EQ(test.staticLevel, 12.500004f);
}

TEST_F(Dialogue, HeldAnswersKeepTheLastChoice) {
  pushKeys(
      "5"
      "2");
  chooseTimeUnit(screen, test, answers);
  chooseLengthUnit(screen, test, answers);
  EXPECT_EQ(answers.timeChoice, 5);
  EXPECT_EQ(answers.lengthChoice, 2);
  EXPECT_EQ(answers.startTime, 0.0f);  // only time of day asks a starting time
  pushKeys("1");
  chooseTimeUnit(screen, test, answers);
  EXPECT_EQ(answers.timeChoice, 1);
  EXPECT_EQ(answers.lengthChoice, 2);
}

}  // namespace

}  // namespace unconfit
