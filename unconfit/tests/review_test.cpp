// The pair entry, the review screen and the paged data list with its corrections, run on a
// scripted keyboard.
#include "review.h"

#include <gtest/gtest.h>

#include <string>

#include "support.h"
#include "test_data_dialogues.h"

namespace unconfit {

namespace {

// Text placed at given columns of one row, as the print zones place it.
std::string atColumns(std::initializer_list<std::pair<int, std::string>> items) {
  std::string row;
  for (const auto& [column, text] : items) {
    row.resize(static_cast<std::size_t>(column - 1), ' ');
    row += text;
  }
  return row;
}

struct Review : ::testing::Test {
  Screen screen = blankScreen();
  PumpingTest test;
  UnitAnswers answers;

  void SetUp() override {
    test = cannedTestParameters();
    test.staticLevel = 20.0f;
    answers.timeChoice = 1;
    answers.lengthChoice = 1;
    answers.radiusChoice = 1;
  }

  // Pairs 1..count with time k and reading 20 + k.
  void fillPairs(int count) {
    test.pairCount = static_cast<std::int16_t>(count);
    for (int k = 1; k <= count; ++k) {
      test.time[k] = static_cast<float>(k);
      test.reading[k] = 20.0f + static_cast<float>(k);
    }
  }
};

// ---- pair entry -------------------------------------------------------------------------------

TEST_F(Review, EntryScreenAndTwoPairs) {
  pushKeys("1<Enter>25<Enter>2.5<Enter>26<Enter><Enter>");
  enterDataPairs(screen, test, answers);
  EXPECT_EQ(test.pairCount, 2);
  EXPECT_EQ(test.time[2], 2.5f);
  EXPECT_EQ(test.reading[2], 26.0f);
  EXPECT_TRUE(test.timeTyped[1] && test.timeTyped[2]);
  EXPECT_EQ(memoryKeysLeft(), 0);
  EXPECT_EQ(screenRows(screen),
            "\n"
            "YOU ARE GENERATING A NEW DATA FILE USING  DEPTH\n"
            "ENTER TEST DATA : TIME  RETURN   THEN     DEPTH          RETURN\n"
            "     HIT RETURN TWICE OR ENTER 0 FOR TIME WHEN DONE\n"
            "USE UNITS SELECTED ABOVE\n"
            "\n"
            "DATA PAIR NUMBER             1\n"
            "TIME               ? 1\n"
            "DEPTH OR ELEVATION ? 25\n"
            "\n"
            "DATA PAIR NUMBER             2\n"
            "TIME               ? 2.5\n"
            "DEPTH OR ELEVATION ? 26\n"
            "\n"
            "DATA PAIR NUMBER             3\n"
            "TIME               ?\n" +
                std::string(9, '\n'));
}

TEST_F(Review, EntryNotesClockTimesAndEndsOnAnEmptyOrNegativeTime) {
  answers.timeChoice = 5;
  test.measurementType = "ELEVATION";
  pushKeys("-3<Enter>");
  enterDataPairs(screen, test, answers);
  EXPECT_EQ(test.pairCount, 0);
  EXPECT_EQ(screenRow(screen, 2), "YOU ARE GENERATING A NEW DATA FILE USING  ELEVATION");
  EXPECT_EQ(screenRow(screen, 3),
            "ENTER TEST DATA : TIME  RETURN   THEN     ELEVATION      RETURN");
  EXPECT_EQ(screenRow(screen, 6), " TIME FORMAT IS DDHH.MMSS");
  pushKeys("<Enter>");
  enterDataPairs(screen, test, answers);
  EXPECT_EQ(test.pairCount, 0);
}

TEST_F(Review, EntryRefusesReadingsOfZeroOrLessAndAsksThePairAgain) {
  pushKeys(
      "1<Enter>0<Enter>"
      "1<Enter>-2<Enter>"
      "1.5<Enter>22<Enter>"
      "0<Enter>");
  enterDataPairs(screen, test, answers);
  EXPECT_EQ(test.pairCount, 1);
  EXPECT_EQ(test.time[1], 1.5f);
  EXPECT_EQ(test.reading[1], 22.0f);
  std::string rows = screenRows(screen);
  EXPECT_NE(
      rows.find(
          "DEPTH OR ELEVATION ? 0\nNEGATIVE DRAWDOWNS ILLEGAL\n\nDATA PAIR NUMBER             1\n"),
      std::string::npos)
      << rows;
}

// A clock time of 37 digits is within single precision, but its x * 100 is not: its elapsed
// time would be NaN, saved as "NAN" and read back as 0. It is answered as any number out of
// range is, and the same question is asked again; in minutes the same number is a time.
TEST_F(Review, EntryRefusesAClockTimeWithoutAnElapsedTime) {
  for (int choice : {5, 6}) {
    answers.timeChoice = choice;
    test = cannedTestParameters();
    screen = blankScreen();
    pushKeys("1E37<Enter>105.3015<Enter>25<Enter><Enter>");
    enterDataPairs(screen, test, answers);
    EXPECT_EQ(test.pairCount, 1) << choice;
    EXPECT_EQ(test.time[1], 105.3015f) << choice;
    EXPECT_EQ(memoryKeysLeft(), 0) << choice;
    const std::string rows = screenRows(screen);
    EXPECT_NE(rows.find("TIME               ? 1E37\nOverflow\n?Redo from start\n"
                        "TIME               ? 105.3015\nDEPTH OR ELEVATION ? 25\n"),
              std::string::npos)
        << rows;
  }
  answers.timeChoice = 1;
  test = cannedTestParameters();
  pushKeys("1E37<Enter>25<Enter><Enter>");
  enterDataPairs(screen, test, answers);
  EXPECT_EQ(test.pairCount, 1);
  EXPECT_EQ(test.time[1], 1e37f);
}

TEST_F(Review, EntryTakesReadingsAsFeetAndInches) {
  answers.lengthChoice = 2;
  pushKeys("1<Enter>12.06<Enter>2<Enter>7.11<Enter><Enter>");
  enterDataPairs(screen, test, answers);
  EXPECT_EQ(test.reading[1], 12.500004f);
  EXPECT_EQ(test.reading[2], feetAndInchesToFeet(7.11f));
}

// The entry stops after the 50th pair: no 51st is asked, nothing is written past slot 50. The
// note waits for a key, since the review screen that follows clears it at once; the first key
// of a time typed for a 51st pair only dismisses it.
TEST_F(Review, EntryEndsAfterTheFiftiethPair) {
  std::string keys;
  for (int k = 1; k <= 51; ++k) keys += std::to_string(k) + "<Enter>30<Enter>";
  pushKeys(keys);
  enterDataPairs(screen, test, answers);
  EXPECT_EQ(test.pairCount, 50);
  EXPECT_EQ(test.time[50], 50.0f);
  EXPECT_EQ(memoryKeysLeft(), 5);  // "1", Enter, "30", Enter are left unread
  EXPECT_NE(screenRows(screen).find(" 50 PAIRS ENTERED: THE MOST A DATA SET HOLDS\n"
                                    " TYPE ANY KEY TO CONTINUE\n"),
            std::string::npos);
}

// ---- review screen ----------------------------------------------------------------------------

const char* const kReviewScreen =
    "\n"
    "\n"
    "YOU HAVE ENTERED THE FOLLOWING PARAMETERS\n"
    "\n"
    " 1 UNITS FOR TIME                         MINUTES\n"
    " 2 UNITS FOR DRAWDOWN                     DECIMAL FEET\n"
    " 3 UNITS FOR TRANSMISSIVITY               FEET SQUARED PER DAY\n"
    "\n"
    " 4 TYPE OF MEASUREMENT                    DEPTH\n"
    " 5 STATIC WATER LEVEL              20.000 DECIMAL FEET\n"
    "\n"
    " 6 UNITS FOR RADIUS AND AQUIFER THICKNESS DECIMAL FEET\n"
    " 7 RADIUS TO OBSERVATION POINT  .1000E+03 DECIMAL FEET\n"
    " 8 AQUIFER THICKNESS                50.00 DECIMAL FEET\n"
    "\n"
    " 9 UNITS FOR PUMPING RATE                 GALLONS PER MINUTE\n"
    " 0 PUMPING RATE                 .5000E+03 GALLONS PER MINUTE\n"
    "\n"
    " TO CHANGE ANY OF ABOVE, TYPE THE NUMBER\n"
    "  OR TYPE N FOR NO CHANGES\n"
    "\n\n\n\n\n";

TEST_F(Review, ReviewScreenShowsTheParameters) {
  pushKeys("<snap>x<Down>Y<Enter>n");
  reviewParameters(screen, test, answers);
  EXPECT_EQ(memoryKeysLeft(), 0);
  EXPECT_EQ(screenRows(screen), kReviewScreen);
}

TEST_F(Review, ReviewKeysRunTheirDialoguesAndShowTheScreenAgain) {
  pushKeys(
      "5"
      "2"
      "30<Enter>"
      "8"
      "3"
      "10<Enter>5<Enter>"
      "0"
      "4"
      "2<Enter>"
      "3"
      "5"
      "1"
      "4"
      "2"
      "2"
      "N");
  reviewParameters(screen, test, answers);
  EXPECT_EQ(memoryKeysLeft(), 0);
  EXPECT_EQ(test.measurementType, "ELEVATION");
  EXPECT_EQ(test.staticLevel, 30.0f);
  EXPECT_EQ(test.units.radius.label, "METERS");
  EXPECT_EQ(test.radius, 10.0f);
  EXPECT_EQ(test.thickness, 5.0f);
  EXPECT_EQ(test.units.discharge.label, "ACRE FEET PER DAY");
  EXPECT_EQ(test.dischargeRate, 2.0f);
  EXPECT_EQ(test.units.transmissivity.label, "METERS SQUARED PER DAY");
  EXPECT_EQ(test.units.time.label, "DAYS");
  EXPECT_EQ(test.units.length.label, "FEET AND INCHES");
  EXPECT_EQ(screenRow(screen, 9), " 4 TYPE OF MEASUREMENT                    ELEVATION");
  EXPECT_EQ(screenRow(screen, 10), " 5 STATIC WATER LEVEL              30.000 FEET AND INCHES");
  EXPECT_EQ(screenRow(screen, 13), " 7 RADIUS TO OBSERVATION POINT  .1000E+02 METERS");
}

// ---- data list --------------------------------------------------------------------------------

TEST_F(Review, ListPageWithDrawdowns) {
  fillPairs(2);
  pushKeys("N");
  listAndCorrectData(screen, test, answers);
  EXPECT_EQ(screenRows(screen),
            "THIS IS A LIST OF TEST DATA YOU HAVE ENTERED\n"
            "\n"
            "STATIC WATER LEVEL =         20\n"
            "POINT NUMBER   TIME         DEPTH         DRAWDOWN\n"
            "\n" +
                atColumns({{2, "1"}, {16, "1"}, {30, "21"}, {44, "1"}}) + "\n" +
                atColumns({{2, "2"}, {16, "2"}, {30, "22"}, {44, "2"}}) +
                "\n"
                "\n"
                "ARE THERE ANY ERRORS OR ADDITIONS : TYPE Y OR N\n" +
                std::string(16, '\n'));
  EXPECT_EQ(test.drawdown[1], 1.0f);
}

TEST_F(Review, ElevationDrawdownsAndTheFeetAndInchesNote) {
  test.measurementType = "ELEVATION";
  test.units.length.label = "FEET AND INCHES";
  test.pairCount = 1;
  test.time[1] = 3.0f;
  test.reading[1] = 15.0f;
  pushKeys("n");
  listAndCorrectData(screen, test, answers);
  EXPECT_EQ(screenRow(screen, 3), "DRAWDOWN DATA ENTERED AS FEET & INCHES NOW IN DECIMAL FEET");
  EXPECT_EQ(screenRow(screen, 6), "POINT NUMBER   TIME         ELEVATION     DRAWDOWN");
  EXPECT_EQ(screenRow(screen, 8), atColumns({{2, "1"}, {16, "3"}, {30, "15"}, {44, "5"}}));
}

TEST_F(Review, NoPairsListsTheHeadingsAndTheQuestion) {
  test.pairCount = 0;
  pushKeys("N");
  listAndCorrectData(screen, test, answers);
  EXPECT_EQ(screenRow(screen, 4), "POINT NUMBER   TIME         DEPTH         DRAWDOWN");
  EXPECT_EQ(screenRow(screen, 5), "");
  EXPECT_EQ(screenRow(screen, 6), "");
  EXPECT_EQ(screenRow(screen, 7), "ARE THERE ANY ERRORS OR ADDITIONS : TYPE Y OR N");
}

// How many pages "N" walks through, by the pairs held and the points added: the list waits
// for one more key until the last page is accepted, and then returns.
TEST_F(Review, PagesOfTenPairs) {
  struct Case {
    int pairs;
    std::string keys;   // up to the last page
    int lastPageStart;  // the first pair of the last page
  };
  const Case cases[] = {
      {10, "", 1},
      {11, "N", 11},
      {20, "N", 11},
      {21, "NN", 21},
      {10, "Y11<Enter>12<Enter>40<Enter>N", 11},  // the added point makes a second page
      {50, "NNNN", 41},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    screen = blankScreen();
    fillPairs(c.pairs);
    pushKeys("x<Up>" + c.keys);
    EXPECT_THROW(listAndCorrectData(screen, test, answers), EndOfRun);
    std::string rows = screenRows(screen);
    EXPECT_NE(rows.find("\n " + std::to_string(c.lastPageStart) + " "), std::string::npos) << rows;
    screen = blankScreen();
    fillPairs(c.pairs);
    pushKeys("x<Up>" + c.keys + "N");
    listAndCorrectData(screen, test, answers);
    EXPECT_EQ(memoryKeysLeft(), 0);
  }
}

// Point numbers beyond pairCount + 1, beyond 50, or below 1 are refused: nothing is written and
// the page is shown again.
TEST_F(Review, PointNumbersOutOfRangeAreRefused) {
  struct Case {
    int pairs;
    const char* point;
    const char* limit;
  };
  const Case cases[] = {
      {10, "0", "11"},  {10, "-1", "11"}, {10, "12", "11"},
      {50, "51", "50"}, {0, "2", "1"},    {10, "32767", "11"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.point);
    screen = blankScreen();
    fillPairs(c.pairs);
    PumpingTest before = test;
    pushKeys(std::string("Y") + c.point + "<Enter><snap>" + std::string(c.pairs > 10 ? 5 : 1, 'N'));
    listAndCorrectData(screen, test, answers);
    EXPECT_EQ(memoryKeysLeft(), 0);
    EXPECT_EQ(test.pairCount, before.pairCount);
    EXPECT_EQ(test.time, before.time);
    EXPECT_EQ(test.reading, before.reading);
    // The refusal and the page shown again, in the snapshot taken at the page's question.
    std::string shown = memoryTranscript();
    EXPECT_NE(
        shown.find(std::string("  POINT NUMBER TO BE CHANGED OR ADDED?") + c.point +
                   "\n  POINT NUMBER MUST BE FROM 1 TO " + c.limit + "\n\nSTATIC WATER LEVEL ="),
        std::string::npos)
        << shown;
  }
}

TEST_F(Review, CorrectionsChangeAPairOrAddOne) {
  fillPairs(3);
  pushKeys(
      "Y2<Enter>7.5<Enter>33<Enter>"
      "y4<Enter>9<Enter>34<Enter>"
      "N");
  listAndCorrectData(screen, test, answers);
  EXPECT_EQ(test.pairCount, 4);
  EXPECT_EQ(test.time[2], 7.5f);
  EXPECT_EQ(test.reading[2], 33.0f);
  EXPECT_EQ(test.time[4], 9.0f);
  EXPECT_EQ(test.reading[4], 34.0f);
  EXPECT_TRUE(test.timeTyped[2] && test.timeTyped[4]);
  EXPECT_FALSE(test.timeTyped[1]);
  std::string rows = screenRows(screen);
  EXPECT_NE(rows.find("  POINT NUMBER TO BE CHANGED OR ADDED?4\n  CORRECT TIME ?     9\n"
                      "  CORRECT  DEPTH ?   34\n"),
            std::string::npos)
      << rows;
  EXPECT_NE(rows.find(atColumns({{2, "4"}, {16, "9"}, {30, "34"}, {44, "14"}})), std::string::npos)
      << rows;
}

// An ELEVATION test asks the elevation itself, which the list and the file keep.
TEST_F(Review, ElevationCorrectionAsksTheElevation) {
  test.measurementType = "ELEVATION";
  fillPairs(1);
  pushKeys("Y1<Enter>2<Enter>12<Enter>N");
  listAndCorrectData(screen, test, answers);
  EXPECT_EQ(test.reading[1], 12.0f);
  EXPECT_EQ(test.drawdown[1], 8.0f);
  std::string rows = screenRows(screen);
  EXPECT_NE(rows.find("  CORRECT ELEVATION ? 12\n"), std::string::npos) << rows;
}

// Corrections are taken as typed: no feet and inches, no sign check.
TEST_F(Review, CorrectionsAreTakenAsTyped) {
  answers.lengthChoice = 2;
  fillPairs(1);
  pushKeys("Y1<Enter>-1<Enter>12.06<Enter>N");
  listAndCorrectData(screen, test, answers);
  EXPECT_EQ(test.time[1], -1.0f);
  EXPECT_EQ(test.reading[1], 12.06f);
}

// The edit path with clock times: the file holds elapsed days, the held time choice is 5 from
// an earlier data set. Only the time typed in this data set is a clock time to convert; the
// times of the file are converted never, and nothing twice.
TEST_F(Review, EditPathConvertsOnlyTheClockTimesTypedNow) {
  ScratchFolder scratch;
  writeBytes("CLOCK.DAT",
             "2,1440,\"DDHH.MMSS\",1,\"DECIMAL FEET\",1,\"FEET SQUARED PER MINUTE\",\"DEPTH\",20,1,"
             "\"DECIMAL FEET\",100,50,1,\"CUBIC FEET PER MINUTE\",10\r\n"
             ".5,21\r\n1,22\r\n\x1a");
  answers.timeChoice = 5;
  pushKeys(
      "CLOCK.DAT<Enter>"
      "Y3<Enter>105.3015<Enter>23<Enter>N"
      "SAVED.DAT<Enter>");
  loadTestData(screen, test, LoadForm::edit);
  listAndCorrectData(screen, test, answers);
  convertClockTimes(test, answers);
  saveTestData(screen, test);
  EXPECT_EQ(test.time[1], 0.5f);
  EXPECT_EQ(test.time[2], 1.0f);
  EXPECT_EQ(test.time[3], clockTimeToDays(105.3015f));
  PumpingTest saved;
  std::string error;
  ASSERT_TRUE(parseTestData(readBytes("SAVED.DAT"), saved, error)) << error;
  EXPECT_EQ(saved.pairCount, 3);
  EXPECT_EQ(saved.time[1], 0.5f);
  EXPECT_EQ(saved.time[3], 1.22934f);  // seven digits of the file
  convertClockTimes(test, answers);    // a second pass finds nothing to convert
  EXPECT_EQ(test.time[3], clockTimeToDays(105.3015f));
}

// A corrected clock time is refused as an entered one is, and asked again.
TEST_F(Review, ACorrectedClockTimeWithoutAnElapsedTimeIsAskedAgain) {
  answers.timeChoice = 5;
  fillPairs(1);
  pushKeys("Y1<Enter>3E37<Enter>2<Enter>24<Enter>N");
  listAndCorrectData(screen, test, answers);
  EXPECT_EQ(test.time[1], 2.0f);
  EXPECT_EQ(test.reading[1], 24.0f);
  const std::string rows = screenRows(screen);
  EXPECT_NE(rows.find("  CORRECT TIME ?     3E37\nOverflow\n?Redo from start\n"
                      "  CORRECT TIME ?     2\n"),
            std::string::npos)
      << rows;
}

// The new path converts every time, the corrected ones included.
TEST_F(Review, NewPathConvertsEveryTypedTime) {
  answers.timeChoice = 6;
  answers.startTime = clockTimeToDays(8.0f);
  pushKeys(
      "8.153<Enter>21<Enter><Enter>"
      "Y2<Enter>9<Enter>22<Enter>N");
  enterDataPairs(screen, test, answers);
  listAndCorrectData(screen, test, answers);
  convertClockTimes(test, answers);
  EXPECT_EQ(test.pairCount, 2);
  EXPECT_NEAR(test.time[1] * 1440.0f, 15.5f, 0.0001f);
  EXPECT_NEAR(test.time[2] * 1440.0f, 60.0f, 0.001f);
}

}  // namespace

}  // namespace unconfit
