// The match: misfit, key table, moves by key, curve choice, curve-type switch, option menu.
#include "unconfit/match.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "memory_platform.h"
#include "support.h"
#include "unconfit/console.h"

namespace unconfit {

namespace {

// Curve 1 rises 30 rows a point: row 30*j, so that interpolation gives round numbers.
void fillSteepCurve(TypeCurveFamily& family) {
  // Only curve 1 is filled, the curve a match starts on. Slot 0 of the rows stays untouched, since
  // points count from 1.
  TypeCurve& curve = family.curves[1];
  curve.pointCount = kMaxCurvePoints;
  curve.beta = 0.5f;
  // The last row is 30 * 281 = 8430, far below the screen but within 16 bits. That is enough for
  // the misfit, which is plain arithmetic on rows; the tests that draw curves replace these rows
  // with ones on the screen.
  for (int j = 1; j <= kMaxCurvePoints; ++j)
    curve.rows[static_cast<std::size_t>(j)] = static_cast<std::int16_t>(30 * j);
}

// The records of a match without the program around them. A test changes the picture, the split or
// the curve directly and then calls the operation it checks, with no file read and no question
// asked.
struct MatchFixture : ::testing::Test {
  Screen screen = blankScreen();
  PumpingTest test;
  TypeCurveFamily family;
  MatchPosition position;
  DataPicture picture;
  AquiferParameters parameters;
  // Refers to the members above instead of copying them: computeMisfit called with it changes
  // position.misfit, and a slot that a test changes in the picture counts at the next call. The
  // const covers the bundle, not the records behind it.
  const MatchContext match{test, family, position, picture, parameters};

  void SetUp() override {
    memoryReset();
    fillSteepCurve(family);
    setStartingPosition(position);
    // Values other than zero, so that the parameters come out as numbers. A radius of 0, for one,
    // would leave the storage coefficient UNDEFINED.
    test.dischargeRate = 10.0f;
    test.radius = 100.0f;
    test.thickness = 50.0f;
    test.units.transmissivity = {"SQ FT/DAY", 1440.0f};
  }

  // Places data points directly, as (column, row) pairs, points 1..N.
  void placePoints(const std::vector<std::pair<float, float>>& places) {
    // Slot 0 stays out of use: places[0] goes to point 1. The times and drawdowns are left alone,
    // because the misfit needs just the places in the picture; slots beyond N keep what they held.
    test.pairCount = static_cast<std::int16_t>(places.size());
    for (std::size_t i = 0; i < places.size(); ++i) {
      picture.pointColumns[i + 1] = places[i].first;
      picture.pointRows[i + 1] = places[i].second;
    }
  }

  // Data pairs (time, drawdown) plotted on the first picture.
  void setPairs(const std::vector<std::pair<float, float>>& pairs) {
    // Fills the records but not the picture. The places on the screen follow when drawFirstPicture
    // works them out from these pairs, so this has to come before it.
    test.pairCount = static_cast<std::int16_t>(pairs.size());
    for (std::size_t i = 0; i < pairs.size(); ++i) {
      test.time[i + 1] = pairs[i].first;
      test.drawdown[i + 1] = pairs[i].second;
    }
  }

  // The switch moves the first shown point from 1 to 81, so that column 639 stands for point 81.
  // The same curve then appears 80 points * 3 = 240 columns further right.
  void useEarlyCurves() { setCurveType(position, CurveType::early); }

  // Computed afresh at each call from the present picture, split and curve, so a test can change
  // one slot between two calls and compare the results.
  float misfit() { return misfitOf(match); }
};

// ---- Misfit -----------------------------------------------------------------------------

struct MisfitCase {
  const char* what;
  CurveType type;
  float column;
  float row;
  // The squared distance in rows between the point and the curve at its column, or kNoMisfit
  // (-999) when no point counts or the mean is above 40000.
  float expected;
};

// The fixture supplies the records and the parameter interface supplies GetParam, so every row of
// the table starts from newly built records.
class MisfitTest : public MatchFixture, public ::testing::WithParamInterface<MisfitCase> {};

TEST_P(MisfitTest, OnePointAgainstTheInterpolatedCurve) {
  const MisfitCase& c = GetParam();
  if (c.type == CurveType::early) useEarlyCurves();
  placePoints({{c.column, c.row}});
  // With N = 1 the single point belongs to both parts: late curves read from firstLatePoint to N,
  // early curves from 1 to lastEarlyPoint. One placing therefore serves both curve types.
  position.firstLatePoint = 1;
  position.lastEarlyPoint = 1;
  // Column 638 gives w = (639 - 638) / 3 = 1/3 between point 1 on row 30 and point 2 on row 60, so
  // the curve is at row 40 and a point on row 30 yields 100. At the limit, 200 rows off is 40000
  // and still a value, while 201 rows off is 40401 and none.
  EXPECT_FLOAT_EQ(misfit(), c.expected) << c.what;
}

// Late curves: point k is at column 639 - 3(k - 1), row 30k. Early curves: point k at
// column 639 - 3(k - 81).
INSTANTIATE_TEST_SUITE_P(
    Table, MisfitTest,
    ::testing::Values(
        MisfitCase{"w = 0 on point 2", CurveType::late, 636.0f, 60.0f, 0.0f},
        MisfitCase{"w = 0, 7 rows below", CurveType::late, 636.0f, 67.0f, 49.0f},
        MisfitCase{"w = 1/3 between points 1 and 2", CurveType::late, 638.0f, 40.0f, 0.0f},
        MisfitCase{"w = 1/3, 10 rows above", CurveType::late, 638.0f, 30.0f, 100.0f},
        MisfitCase{"w = 2/3 between points 2 and 3", CurveType::late, 634.0f, 80.0f, 0.0f},
        MisfitCase{"w = 2/3, 10 rows below", CurveType::late, 634.0f, 90.0f, 100.0f},
        MisfitCase{"left window edge 99 is point 181", CurveType::late, 99.0f, 5433.0f, 9.0f},
        MisfitCase{"column 98 is outside", CurveType::late, 98.0f, 5460.0f, kNoMisfit},
        MisfitCase{"right window edge 638", CurveType::late, 638.0f, 43.0f, 9.0f},
        MisfitCase{"column 639 is outside", CurveType::late, 639.0f, 30.0f, kNoMisfit},
        MisfitCase{"far off the screen", CurveType::late, -5000.0f, 30.0f, kNoMisfit},
        MisfitCase{"early: w = 0 on point 82", CurveType::early, 636.0f, 2460.0f, 0.0f},
        MisfitCase{"early: w = 1/3 from point 81", CurveType::early, 638.0f, 2440.0f, 0.0f},
        MisfitCase{"early: left edge is point 261", CurveType::early, 99.0f, 7830.0f, 0.0f},
        MisfitCase{"exactly 40000", CurveType::late, 636.0f, 260.0f, 40000.0f},
        MisfitCase{"above 40000", CurveType::late, 636.0f, 261.0f, kNoMisfit},
        MisfitCase{"exactly 40000 above the curve", CurveType::late, 636.0f, -140.0f, 40000.0f}));

TEST_F(MatchFixture, MisfitIsTheMeanOverThePointsInTheWindow) {
  // Distances 0, 100 and 300 rows; the point outside the window does not count.
  placePoints({{636.0f, 60.0f}, {633.0f, 190.0f}, {630.0f, 420.0f}, {639.0f, 0.0f}});
  // Points 2 to 4 form the late part, but point 4 at column 639 lies outside the window. It adds
  // nothing to the sum or to the divisor, which is therefore 2 and not 3.
  position.firstLatePoint = 2;
  EXPECT_FLOAT_EQ(misfit(), -999.0f) << "(10000 + 90000) / 2 = 50000 is above the limit";
  // Column 630 is curve point 4 on row 120, so the distance drops from 300 rows to 200. The mean
  // becomes 25000, below the limit.
  picture.pointRows[3] = 120.0f + 200.0f;
  EXPECT_FLOAT_EQ(misfit(), (10000.0f + 40000.0f) / 2.0f);
  // Point 1 lies on the curve: it adds 0 to the sum but counts in the divisor, so the mean falls
  // to 50000 / 3, about 16667.
  position.firstLatePoint = 1;
  EXPECT_FLOAT_EQ(misfit(), (0.0f + 10000.0f + 40000.0f) / 3.0f);
}

TEST_F(MatchFixture, MisfitReadsOnlyThePointsOfThePartWithin1ToN) {
  // Points 1 and 2 lie on the curve; slot 3 (beyond N = 2) would spoil any mean it entered.
  placePoints({{636.0f, 60.0f}, {630.0f, 120.0f + 20.0f}});
  // The column is inside the window on purpose, or the slot would be passed over for its place and
  // prove nothing. On the late curve it is 3090 rows off, more than 9.5 million squared, so
  // reading it once would turn the result into kNoMisfit.
  picture.pointColumns[3] = 633.0f;
  picture.pointRows[3] = -3000.0f;
  // Slot 0 gets the same bait, for a split that begins at 0 or below.
  picture.pointColumns[0] = 633.0f;
  picture.pointRows[0] = -3000.0f;

  struct SplitCase {
    CurveType type;
    int lastEarly;
    int firstLate;
    // Point 1 is on the curve and point 2 is 20 rows below it: 0 for point 1 alone, 400 for point
    // 2 alone and 200 for both. The value thus tells which points were read.
    float expected;
  };
  // The ends of the 16-bit range are among the cases because the split comes from typed answers
  // and is kept as given; the limits 1 and N have to be applied when the points are read.
  for (const SplitCase& c : std::vector<SplitCase>{
           {CurveType::late, 0, 1, 200.0f},
           {CurveType::late, 0, 2, 400.0f},
           {CurveType::late, 0, 3, kNoMisfit},  // beyond N
           {CurveType::late, 0, 0, 200.0f},     // from point 1, never slot 0
           {CurveType::late, 0, -32768, 200.0f},
           {CurveType::early, 0, 1, kNoMisfit},
           {CurveType::early, -7, 1, kNoMisfit},
           {CurveType::early, 1, 1, 0.0f},
           {CurveType::early, 2, 1, 200.0f},
           {CurveType::early, 32767, 1, 200.0f},  // up to N only
       }) {
    setCurveType(position, c.type);
    if (c.type == CurveType::early) {
      // The early picture of the same curve is 240 columns to the right: use points 81 on.
      family.curves[1].rows[81] = 60;
      // On the early picture column 636 is point 82 and column 630 is point 84. Rows 60 and 120
      // there give the two data points the same distances, 0 and 20, as the late picture does, so
      // one set of expected values fits both types.
      family.curves[1].rows[82] = 60;
      family.curves[1].rows[83] = 120;
      family.curves[1].rows[84] = 120;
      family.curves[1].rows[85] = 120;
    }
    position.lastEarlyPoint = static_cast<std::int16_t>(c.lastEarly);
    position.firstLatePoint = static_cast<std::int16_t>(c.firstLate);
    EXPECT_FLOAT_EQ(misfit(), c.expected) << c.lastEarly << " " << c.firstLate;
    // Puts back rows 81 to 85, which an early case overwrites, so that the next case starts from
    // the steep curve again.
    fillSteepCurve(family);
  }
}

TEST_F(MatchFixture, MisfitOfACurveNumberOutside1To20IsNoValue) {
  // This point lies exactly on curve 1 and would give 0 there, so a result of no value can come
  // from nothing but the curve number.
  placePoints({{636.0f, 60.0f}});
  position.firstLatePoint = 1;
  for (int bad : {0, 21, -1}) {
    position.curveNumber = static_cast<std::int16_t>(bad);
    EXPECT_FLOAT_EQ(misfit(), kNoMisfit) << bad;
  }
}

TEST_F(MatchFixture, ComputeMisfitStoresItAndShowsIt) {
  placePoints({{636.0f, 67.0f}});
  position.firstLatePoint = 1;
  computeMisfit(screen, match);
  EXPECT_FLOAT_EQ(position.misfit, 49.0f);
  // The number shown is the mean of the squares itself, 7 * 7 = 49, not its logarithm, whatever
  // the label says.
  EXPECT_NE(screenRow(screen, 3).find("LOG MEAN SQUARED ERROR =    49.00"), std::string::npos)
      << screenRow(screen, 3);
  // The late part now begins beyond N = 1 and is empty. The line must then show -999.00, not keep
  // the 49.00 of the call before.
  position.firstLatePoint = 2;
  computeMisfit(screen, match);
  EXPECT_NE(screenRow(screen, 3).find(" -999.00"), std::string::npos) << screenRow(screen, 3);
}

// ---- Keys -------------------------------------------------------------------------------

struct KeyCase {
  // Each case of the table has one of the two codes at 0: a key with a character carries no scan
  // code, and an arrow, function or Alt key has character 0. The same number can therefore mean
  // two different keys.
  unsigned char character;
  unsigned char scanCode;
  KeyAction action;
  // Columns to the right and rows upward count as positive, although screen rows grow downward:
  // the Up arrow is (0, 1). A decade is 120 columns or 55 rows, the size of the Alt steps.
  int dx;
  int dy;
};

TEST(MatchKeys, EveryKeyOfTheTable) {
  const std::vector<KeyCase> cases = {
      {0, kScanUp, KeyAction::step, 0, 1},
      {'8', 0, KeyAction::step, 0, 1},
      {0, kScanDown, KeyAction::step, 0, -1},
      {'2', 0, KeyAction::step, 0, -1},
      {0, kScanLeft, KeyAction::step, -1, 0},
      {'4', 0, KeyAction::step, -1, 0},
      {0, kScanRight, KeyAction::step, 1, 0},
      {'6', 0, KeyAction::step, 1, 0},
      {'E', 0, KeyAction::step, 0, 5},
      {'e', 0, KeyAction::step, 0, 5},
      {'X', 0, KeyAction::step, 0, -5},
      {'x', 0, KeyAction::step, 0, -5},
      {'S', 0, KeyAction::step, -12, 0},
      {'s', 0, KeyAction::step, -12, 0},
      {'D', 0, KeyAction::step, 12, 0},
      {'d', 0, KeyAction::step, 12, 0},
      {0, kScanAltE, KeyAction::step, 0, 55},
      {0, kScanAltX, KeyAction::step, 0, -55},
      {0, kScanAltS, KeyAction::step, -120, 0},
      {0, kScanAltD, KeyAction::step, 120, 0},
      {'B', 0, KeyAction::chooseCurve, 0, 0},
      {'b', 0, KeyAction::chooseCurve, 0, 0},
      {'5', 0, KeyAction::optionMenu, 0, 0},
      // Not in the table.
      {kKeyEnter, 0, KeyAction::ignored, 0, 0},
      {kKeyEscape, 0, KeyAction::ignored, 0, 0},
      {0, kScanF1, KeyAction::ignored, 0, 0},
      {0, kScanHome, KeyAction::ignored, 0, 0},
      {'A', 0, KeyAction::ignored, 0, 0},
      {'1', 0, KeyAction::ignored, 0, 0},
      {'0', 0, KeyAction::ignored, 0, 0},
      {'9', 0, KeyAction::ignored, 0, 0},
      // A character equal to a scan code is a character: 'H' is 72, the Up arrow's code.
      {'H', 0, KeyAction::ignored, 0, 0},
      {'P', 0, KeyAction::ignored, 0, 0},
      {0x12, 0, KeyAction::ignored, 0, 0},
      // A scan code equal to a character is a scan code: 53 is '5', 66 is 'B', 56 is '8'.
      {0, '5', KeyAction::ignored, 0, 0},
      {0, 'B', KeyAction::ignored, 0, 0},
      {0, '8', KeyAction::ignored, 0, 0},
      {0, 'D', KeyAction::ignored, 0, 0},
  };
  for (const KeyCase& c : cases) {
    // Starts at a value that no key produces. A classification that left the step alone would show
    // up as 99, so this also proves that ignored keys set it to (0, 0).
    MatchStep step{99, 99};
    const KeyAction action = classifyMatchKey(KeyPress{c.character, c.scanCode}, step);
    EXPECT_EQ(action, c.action) << int(c.character) << "/" << int(c.scanCode);
    EXPECT_EQ(step.dx, c.dx) << int(c.character) << "/" << int(c.scanCode);
    EXPECT_EQ(step.dy, c.dy) << int(c.character) << "/" << int(c.scanCode);
  }
}

// A match already under way: twenty curves on the screen, five pairs plotted and the split chosen,
// so that keys can be handled without going through the questions.
struct MovingFixture : MatchFixture {
  void SetUp() override {
    MatchFixture::SetUp();
    for (int c = 1; c <= kCurveCount; ++c) {
      TypeCurve& curve = family.curves[static_cast<std::size_t>(c)];
      curve.pointCount = kMaxCurvePoints;
      curve.beta = 0.001f * static_cast<float>(c);
      for (int j = 1; j <= kMaxCurvePoints; ++j) {
        // The integer division drops a curve one row every two points, and neighbouring curves lie
        // one row apart. Point 2, at column 636, is on row 42 for curve 1 and on row 48 for curve
        // 7, the pixels that the curve-choice tests look at.
        curve.rows[static_cast<std::size_t>(j)] = static_cast<std::int16_t>(40 + c + j / 2);
      }
    }
    // Times 1 to 200 span columns 159 to about 435, so the whole set starts inside the window of
    // columns 99 to 638. Points 3 to 5, the late part, start at columns 279, 351 and 435.
    setPairs({{1.0f, 0.5f}, {3.0f, 0.9f}, {10.0f, 1.5f}, {40.0f, 2.5f}, {200.0f, 3.0f}});
    drawFirstPicture(screen, test, family, position, picture);
    // Set by hand because no question is asked here. Parameters and misfit are computed after it,
    // so the values a test saves at its start belong to this split.
    position.lastEarlyPoint = 2;
    position.firstLatePoint = 3;
    updateParameters(screen, match);
    computeMisfit(screen, match);
  }

  // Hands the key straight to the handler, past the key loop. A B still reads its curve number
  // from the queued keys, so pushKeys has to come before the press.
  void press(KeyPress key, int times = 1) {
    for (int i = 0; i < times; ++i) {
      handleMatchKey(screen, match, key);
    }
  }
};

TEST_F(MovingFixture, TenDAreOneAltDAndTenSUndoThem) {
  // A copy, since the presses change the picture itself through the match.
  const DataPicture start = picture;
  const float startMisfit = position.misfit;
  press(KeyPress{'D', 0}, 10);
  const DataPicture afterTenD = picture;
  const MatchPosition positionAfterTenD = position;
  EXPECT_EQ(position.timeOneColumn, 159.0f + 120.0f);
  press(KeyPress{'s', 0}, 10);
  // Compared without a tolerance: ten moves of 12 columns and ten back must bring every column to
  // the very same float, so that long sessions do not drift.
  EXPECT_EQ(picture.pointColumns, start.pointColumns);
  EXPECT_FLOAT_EQ(position.misfit, startMisfit);

  press(KeyPress{0, kScanAltD});
  EXPECT_EQ(picture.pointColumns, afterTenD.pointColumns);
  EXPECT_EQ(picture.pointRows, afterTenD.pointRows);
  EXPECT_EQ(position.timeOneColumn, positionAfterTenD.timeOneColumn);
  EXPECT_FLOAT_EQ(position.misfit, positionAfterTenD.misfit);
  for (int i = 1; i <= 5; ++i) {
    EXPECT_EQ(picture.pointColumns[i] - start.pointColumns[i], 120.0f) << i;
  }
}

TEST_F(MovingFixture, AltEThenAltXRestoresPositionMisfitAndParameters) {
  const DataPicture start = picture;
  const MatchPosition startPosition = position;
  const AquiferParameters startParameters = parameters;
  press(KeyPress{0, kScanAltE});
  // Row 89 is the row of the reference point, so drawdown 1 now lies level with it and the
  // dimensionless drawdown reads exactly 1.
  EXPECT_EQ(position.drawdownOneRow, 144.0f - 55.0f);
  EXPECT_FLOAT_EQ(parameters.dimensionlessDrawdown, 1.0f);
  press(KeyPress{0, kScanAltX});
  EXPECT_EQ(picture.pointRows, start.pointRows);
  EXPECT_EQ(position.drawdownOneRow, startPosition.drawdownOneRow);
  EXPECT_FLOAT_EQ(position.misfit, startPosition.misfit);
  EXPECT_FLOAT_EQ(parameters.reportedTransmissivity, startParameters.reportedTransmissivity);
  EXPECT_FLOAT_EQ(parameters.specificYield, startParameters.specificYield);
}

TEST_F(MovingFixture, KeysNotInTheTableChangeNothingOnTheScreen) {
  const Screen before = screen;
  const MatchPosition startPosition = position;
  for (KeyPress key : {KeyPress{kKeyEnter, 0}, KeyPress{kKeyEscape, 0}, KeyPress{0, kScanF1},
                       KeyPress{'Q', 0}, KeyPress{'1', 0}}) {
    press(key);
  }
  // Pixels and text cells are compared separately, so that neither a redrawn plot nor a rewritten
  // status line goes unnoticed.
  EXPECT_EQ(screen.pixels, before.pixels);
  EXPECT_EQ(screen.cells, before.cells);
  EXPECT_EQ(position.timeOneColumn, startPosition.timeOneColumn);
}

TEST_F(MovingFixture, EveryStepMovesByItsSize) {
  struct Step {
    KeyPress key;
    float columns;
    float rowsUp;
  };
  // The steps follow one another with no reset, and each is measured from where the one before
  // left the data.
  for (const Step& s : std::vector<Step>{{{0, kScanUp}, 0, 1},
                                         {{'2', 0}, 0, -1},
                                         {{'4', 0}, -1, 0},
                                         {{0, kScanRight}, 1, 0},
                                         {{'e', 0}, 0, 5},
                                         {{'X', 0}, 0, -5},
                                         {{'S', 0}, -12, 0},
                                         {{'d', 0}, 12, 0},
                                         {{0, kScanAltE}, 0, 55},
                                         {{0, kScanAltX}, 0, -55},
                                         {{0, kScanAltS}, -120, 0},
                                         {{0, kScanAltD}, 120, 0}}) {
    const float column = picture.pointColumns[3];
    const float row = picture.pointRows[3];
    const float timeOne = position.timeOneColumn;
    press(s.key);
    EXPECT_EQ(picture.pointColumns[3] - column, s.columns);
    // The subtraction is turned round because a move up makes the row number smaller.
    EXPECT_EQ(row - picture.pointRows[3], s.rowsUp);
    EXPECT_EQ(position.timeOneColumn - timeOne, s.columns);
  }
}

TEST_F(MovingFixture, DataMovedOutOfTheWindowHaveNoMisfitUntilMovedBack) {
  const float before = position.misfit;
  // Without a real misfit at the start, the comparisons after moving back would hold even if the
  // value never returned.
  ASSERT_NE(before, kNoMisfit);
  press(KeyPress{0, kScanAltS}, 3);  // the late points now lie left of column 99
  EXPECT_FLOAT_EQ(position.misfit, kNoMisfit);
  EXPECT_NE(screenRow(screen, 3).find(" -999.00"), std::string::npos) << screenRow(screen, 3);
  // Three decades back to the starting place, from which the four decades to the right are then
  // counted.
  press(KeyPress{0, kScanAltD}, 3);
  EXPECT_FLOAT_EQ(position.misfit, before);
  press(KeyPress{0, kScanAltD}, 4);  // right of column 638
  EXPECT_FLOAT_EQ(position.misfit, kNoMisfit);
  press(KeyPress{0, kScanAltS}, 4);
  EXPECT_FLOAT_EQ(position.misfit, before);
}

TEST_F(MovingFixture, HundredsOfDecadeStepsEndInOverflowNotInAWrongPicture) {
  // The fixture handles keys without the key loop, so the key line is not on the screen yet. It is
  // written here so that the message has something to cover.
  setCursor(screen, 4, 1);
  writeLine(screen, "TYPE  B  TO SELECT A CURVE TO HIGHLIGHT");
  int presses = 0;
  std::string message;
  try {
    // The counter lives outside the try block and grows after a completed press, so it survives
    // the exception and leaves out the press that failed. The bound of 1000 ends the test if no
    // overflow comes.
    for (; presses < 1000; ++presses) press(KeyPress{0, kScanAltD});
  } catch (const EndOfRun& end) {
    EXPECT_EQ(end.how, RunEnd::fatalError);
    message = end.message;
  }
  EXPECT_EQ(message, "Overflow");
  // Point 5 (time 200, 276 columns right of time 1) is the first to pass column 32767.
  EXPECT_EQ(presses, (32767 - (159 + 276)) / 120);
  // The status lines leave the cursor at the start of the key line: the message takes that
  // row for itself, with nothing of the key line left beside it.
  EXPECT_EQ(screenRow(screen, 4), "Overflow");
}

// ---- Curve choice -----------------------------------------------------------------------

TEST_F(MovingFixture, CurveChoiceDrawsTheNewCurveAsALine) {
  // The answer must be queued before the B is pressed, because the handler asks for the number and
  // reads it within the same call.
  pushKeys("7<Enter>");
  press(KeyPress{'B', 0});
  EXPECT_EQ(position.curveNumber, 7);
  // Curve 1 (row 41 + j/2) is dotted again, curve 7 (row 47 + j/2) is a line.
  EXPECT_EQ(pixelAt(screen, 636, 42), 0);
  EXPECT_EQ(pixelAt(screen, 636, 48), 1);
  EXPECT_EQ(screenRow(screen, 4).substr(0, 39), "TYPE  B  TO SELECT A CURVE TO HIGHLIGHT");
  EXPECT_FLOAT_EQ(position.misfit, misfitOf(match));
  EXPECT_NE(screenRow(screen, 3).find("NUMBER  7 ="), std::string::npos) << screenRow(screen, 3);
}

TEST_F(MovingFixture, ChoosingTheCurrentCurveLeavesTheMisfit) {
  const float before = position.misfit;
  pushKeys("1<Enter>");
  press(KeyPress{'b', 0});
  EXPECT_EQ(position.curveNumber, 1);
  EXPECT_FLOAT_EQ(position.misfit, before);
  // This pixel, point 2 of curve 1, is lit while the curve is drawn as a line and dark once it is
  // dotted, so it shows that curve 1 is still the highlighted one.
  EXPECT_EQ(pixelAt(screen, 636, 42), 1);
}

TEST_F(MovingFixture, CurveNumbersOutside1To20AreAskedAgain) {
  pushKeys("0<Enter>21<Enter>-3<Enter>20<Enter>");
  press(KeyPress{'B', 0});
  EXPECT_EQ(position.curveNumber, 20);
  // Nothing left in the queue means that the three refused answers were each read and the question
  // was put again until 20.
  EXPECT_EQ(memoryKeysLeft(), 0);
  // The key line is written over the question; the last answer stays behind it.
  EXPECT_EQ(screenRow(screen, 4), "TYPE  B  TO SELECT A CURVE TO HIGHLIGHT20");
}

// ---- The whole match: questions, key loop, option menu ----------------------------------

struct RunFixture : MovingFixture {
  // The script has to end the match by option 5 or 6. If the keys run out first, EndOfRun is
  // thrown instead of a result, and the tests that want to look at the screen in mid-match expect
  // exactly that.
  MatchOutcome run(std::string_view script) {
    pushKeys(script);
    return runMatch(screen, match);
  }

  // The picture that a clean drawing of the present position gives.
  Screen cleanPicture() {
    Screen clean = blankScreen();
    drawPlotFrame(clean, position);
    drawTypeCurves(clean, family, position);
    // The move by (0, 0) draws the points where they stand but takes the position and the picture
    // as records to update. Copies keep the match under test untouched by the comparison.
    MatchPosition copy = position;
    DataPicture pictureCopy = picture;
    moveDataPoints(clean, test, copy, pictureCopy, 0, 0);
    return clean;
  }
};

// The pixels below the text rows that carry the status lines and the key line.
bool samePlot(const Screen& a, const Screen& b) {
  // Four text rows of 8 pixels each end at pixel row 31. They are left out because cleanPicture
  // writes no status lines.
  for (int y = 32; y < kScreenHeight; ++y) {
    for (int x = 0; x < kScreenWidth; ++x) {
      if (pixelAt(a, x, y) != pixelAt(b, x, y)) return false;
    }
  }
  return true;
}

TEST_F(RunFixture, QuestionsSetTheSplitAndTheKeyLineFollows) {
  pushKeys("2<Enter>4<Enter>");
  // The two answers use up the keys, so the run ends while waiting for the next one. The position
  // and the screen stay as the match left them and can be checked.
  EXPECT_THROW(runMatch(screen, match), EndOfRun);
  EXPECT_EQ(position.lastEarlyPoint, 2);
  EXPECT_EQ(position.firstLatePoint, 4);
  EXPECT_EQ(screenRow(screen, 4), "TYPE  B  TO SELECT A CURVE TO HIGHLIGHT");
  EXPECT_EQ(screenRow(screen, 1).substr(0, 24), "TRANSMISSIVITY         =");
  EXPECT_EQ(screenRow(screen, 3).substr(0, 24), "LOG MEAN SQUARED ERROR =");
  EXPECT_FLOAT_EQ(position.misfit, misfitOf(match));
}

TEST_F(RunFixture, SplitAnswersOutsideTheDataAreTakenAndReadNothingBeyondN) {
  EXPECT_EQ(run("-4<Enter>999<Enter>55"), MatchOutcome::exitProgram);
  EXPECT_EQ(position.lastEarlyPoint, -4);
  EXPECT_EQ(position.firstLatePoint, 999);
  // The late part would begin at 999 with N = 5, so no point counts. The answers are accepted, and
  // the range is respected when the points are read.
  EXPECT_FLOAT_EQ(position.misfit, kNoMisfit);
}

TEST_F(RunFixture, OptionMenuShowsSixOptionsAndIgnoresOtherKeys) {
  pushKeys("2<Enter>3<Enter>5a0<Up><Enter>7");
  EXPECT_THROW(runMatch(screen, match), EndOfRun);
  const std::string expected =
      "\n"
      "SELECT AN OPTION\n"
      "\n"
      "          1 = RESTORE PREVIOUS SCREEN\n"
      "          2 = CHANGE BETWEEN TYPE A AND TYPE B CURVES\n"
      "\n"
      "          3 = DISPLAY COMPUTED OUTPUT\n"
      "          4 = SEND OUTPUT TO PRINTER\n"
      "\n"
      "          5 = EXIT PROGRAM\n"
      "          6 = DO ANOTHER DATA SET\n";
  // Compared from the top row down to the end of the menu, so a leftover status line above or
  // between the options would show as a difference.
  EXPECT_EQ(screenRows(screen).substr(0, expected.size()), expected);
  EXPECT_EQ(position.timeOneColumn, 159.0f) << "keys at the menu move nothing";
}

TEST_F(RunFixture, OptionFiveExitsAndOptionSixAsksForAnotherDataSet) {
  // The first 5 opens the option menu and the second one chooses the exit there.
  EXPECT_EQ(run("2<Enter>3<Enter>55"), MatchOutcome::exitProgram);
  EXPECT_EQ(memoryKeysLeft(), 0);
  EXPECT_EQ(run("2<Enter>3<Enter>56"), MatchOutcome::anotherDataSet);
  EXPECT_EQ(memoryKeysLeft(), 0);
}

// After the split answers, 5 opens the menu, 3 shows the report and x leaves it; 4 prints, the
// next x is a key the menu ignores, and 5 exits.
TEST_F(RunFixture, ReportsReturnToTheMenu) {
  // Option 3 waits for a key and shows the menu again; option 4 returns at once to it.
  EXPECT_EQ(run("2<Enter>3<Enter>53x4x5"), MatchOutcome::exitProgram);
  EXPECT_EQ(memoryKeysLeft(), 0);
  EXPECT_EQ(screenRow(screen, 2), "SELECT AN OPTION");
}

TEST_F(RunFixture, MovesLeaveErasedPixelsUntilTheRedraw) {
  for (KeyPress key : {KeyPress{'d', 0}, KeyPress{'d', 0}, KeyPress{0, kScanUp}}) press(key);
  EXPECT_FALSE(samePlot(screen, cleanPicture())) << "the moves erased grid and curve pixels";
  redrawPicture(screen, match);
  EXPECT_TRUE(samePlot(screen, cleanPicture()));
}

TEST_F(RunFixture, OptionOneAfterMovesDrawsEverythingAnew) {
  // The moves add up to 3 * 12 - 1 = 35 columns right and 1 + 2 * 5 - 5 = 6 rows up, which puts
  // time 1 at (194, 138). Then 5 opens the menu and 1 restores the picture.
  pushKeys("2<Enter>3<Enter>ddd<Up>ee<Left>x51");
  EXPECT_THROW(runMatch(screen, match), EndOfRun);
  EXPECT_EQ(position.timeOneColumn, 159.0f + 36.0f - 1.0f);
  EXPECT_EQ(position.drawdownOneRow, 144.0f - 1.0f - 10.0f + 5.0f);
  EXPECT_TRUE(samePlot(screen, cleanPicture()));
  EXPECT_EQ(screenRow(screen, 4), "") << "the key line is not shown again";
  EXPECT_EQ(screenRow(screen, 3).substr(0, 24), "LOG MEAN SQUARED ERROR =");
}

TEST_F(RunFixture, OptionTwoSwitchesCurveTypeAndTwiceComesBack) {
  // The d takes time 1 from column 159 to 171, so the data are off their starting place and a
  // switch that reset them would be noticed.
  pushKeys("2<Enter>3<Enter>dB4<Enter>52");
  EXPECT_THROW(runMatch(screen, match), EndOfRun);
  EXPECT_EQ(position.curveType, CurveType::early);
  EXPECT_EQ(position.referenceColumn, 159.0f);
  EXPECT_EQ(position.firstShownPoint, 81);
  EXPECT_EQ(position.curveNumber, 4);
  EXPECT_EQ(position.timeOneColumn, 171.0f) << "the data stay where they stand";
  EXPECT_EQ(pixelAt(screen, 149, 84), 1) << "reference mark at 159";
  EXPECT_EQ(pixelAt(screen, 389, 84), 0);
  EXPECT_TRUE(samePlot(screen, cleanPicture()));
  // Unlike option 1, the switch shows the key line again.
  EXPECT_EQ(screenRow(screen, 4), "TYPE  B  TO SELECT A CURVE TO HIGHLIGHT");
  EXPECT_FLOAT_EQ(position.misfit, misfitOf(match));
  const Screen early = screen;

  const float earlyStorage = parameters.storageCoefficient;
  EXPECT_GT(earlyStorage, 0.0f);

  // Option 2 again, with no move in between; the keys then run out in the key loop.
  pushKeys("52");
  EXPECT_THROW(runKeyLoop(screen, match), EndOfRun);
  EXPECT_EQ(position.curveType, CurveType::late);
  EXPECT_EQ(position.referenceColumn, 399.0f);
  EXPECT_EQ(position.firstShownPoint, 1);
  EXPECT_EQ(position.timeOneColumn, 171.0f);
  EXPECT_EQ(pixelAt(screen, 389, 84), 1);
  EXPECT_TRUE(samePlot(screen, cleanPicture()));
  // Shows that samePlot can tell the two curve types apart, without which the comparisons above
  // would prove little.
  EXPECT_FALSE(samePlot(screen, early));
}

// ---- The status lines, written once for each change ------------------------------------

// The screens are the same cell for cell and pixel for pixel.
void expectSameScreen(const Screen& actual, const Screen& expected) {
  EXPECT_EQ(screenText(actual), screenText(expected));
  // The comparison is wrapped in a truth check so that a failure prints this one sentence and not
  // the pixel values.
  EXPECT_TRUE(actual.pixels == expected.pixels) << "the pixels differ";
}

// The first row whose transmissivity, moved down one row, turns from UNDEFINED into a number.
float rowWhereTransmissivityReturns(const MatchContext& match) {
  AquiferParameters parameters;
  // A copy, so that trying out rows does not move the data of the match.
  MatchPosition position = match.position;
  // Goes up one row at a time, a factor of 10 every 55 rows. The 4089 rows are about 74 decades,
  // well past the range of a float near 10 to the 38th, so the transmissivity has to overflow on
  // the way.
  for (float row = 89.0f; row > -4000.0f; row -= 1.0f) {
    position.drawdownOneRow = row;
    computeParameters(match.test, position, parameters);
    if (std::isnan(parameters.reportedTransmissivity) ||
        std::isinf(parameters.reportedTransmissivity)) {
      return row;
    }
  }
  // Stands for not found. The caller requires a row below 0 and so stops here.
  return 0.0f;
}

TEST_F(MovingFixture, AStepWritesTheStatusLinesAsTheMisfitAndThenTheParametersDid) {
  Screen written = screen;
  MatchPosition writtenPosition = position;
  DataPicture writtenPicture = picture;
  AquiferParameters writtenParameters = parameters;
  // The test data and the family are shared, while position, picture and parameters are the
  // copies. The sequence written out below can then run beside the real one without either
  // disturbing the other.
  const MatchContext before{test, family, writtenPosition, writtenPicture, writtenParameters};
  for (const KeyPress key : {KeyPress{'d', 0}, KeyPress{0, kScanAltE}, KeyPress{'x', 0}}) {
    press(key);
    MatchStep step;
    classifyMatchKey(key, step);
    moveDataPoints(written, test, writtenPosition, writtenPicture, step.dx, step.dy);
    computeMisfit(written, before);
    // The order matters: the misfit writes the status lines while the parameters are still those
    // from before the move, and the parameters then write them again with the new values. The step
    // under test must end with the same screen.
    updateParameters(written, before);
    expectSameScreen(screen, written);
  }
}

TEST_F(MovingFixture, ALineThatGetsShorterIsFirstWrittenWithTheValuesBefore) {
  // The data so high that the transmissivity is UNDEFINED; one row down it is a number again,
  // and its line one character shorter.
  const float row = rowWhereTransmissivityReturns(match);
  ASSERT_LT(row, 0.0f);
  // Rows are whole numbers here, so the cast loses nothing. The difference is positive, which
  // moves the data up to the row found.
  moveDataPoints(screen, test, position, picture, 0,
                 static_cast<int>(position.drawdownOneRow - row));
  updateParameters(screen, match);
  ASSERT_TRUE(std::isinf(parameters.reportedTransmissivity) ||
              std::isnan(parameters.reportedTransmissivity));
  // Pixels under the end of the line, as a data point far below could have left there.
  const int lastColumn = static_cast<int>(statusLines(match)[0].size());
  // Text column c covers pixels 8 * (c - 1) to 8 * (c - 1) + 7, so this is an upright bar inside
  // the last character cell of row 1. A number one character shorter does not reach that cell.
  for (int y = 0; y < 8; ++y) setPixel(screen, 8 * (lastColumn - 1) + 3, y, kForeground);

  Screen written = screen;
  MatchPosition writtenPosition = position;
  DataPicture writtenPicture = picture;
  AquiferParameters writtenParameters = parameters;
  const MatchContext before{test, family, writtenPosition, writtenPicture, writtenParameters};
  press(KeyPress{0, kScanDown});
  moveDataPoints(written, test, writtenPosition, writtenPicture, 0, -1);
  computeMisfit(written, before);
  updateParameters(written, before);
  ASSERT_FALSE(std::isinf(parameters.reportedTransmissivity));
  // Confirms that the line did get shorter by one, without which the rest of the test would check
  // nothing.
  EXPECT_EQ(statusLines(match)[0].size() + 1, static_cast<std::size_t>(lastColumn));
  expectSameScreen(screen, written);
  EXPECT_EQ(pixelAt(screen, 8 * (lastColumn - 1) + 3, 4), kBackground) << "the cell was blanked";
}

TEST_F(RunFixture, OptionTwoLeavesTheEndOfALongerStorageLineAsItWasWritten) {
  // A storage coefficient left UNDEFINED by an earlier data set (a radius of 0): the switch to
  // type A curves computes a number, one character shorter.
  parameters.storageCoefficient = std::numeric_limits<float>::quiet_NaN();
  // Copied after the coefficient was made undefined, so both sequences start from the same long
  // line.
  Screen written = screen;
  MatchPosition writtenPosition = position;
  DataPicture writtenPicture = picture;
  AquiferParameters writtenParameters = parameters;
  const MatchContext before{test, family, writtenPosition, writtenPicture, writtenParameters};
  const std::string longer = statusLines(match)[1];

  pushKeys("52");
  EXPECT_THROW(runKeyLoop(screen, match), EndOfRun);

  clearScreen(written);
  setCurveType(writtenPosition, CurveType::early);
  drawPlotFrame(written, writtenPosition);
  drawTypeCurves(written, family, writtenPosition);
  moveDataPoints(written, test, writtenPosition, writtenPicture, 0, 0);
  // Writes the storage line on the cleared screen while the coefficient is still UNDEFINED. The
  // next call puts the number over it, one character shorter, and the last character of the long
  // line stays.
  computeMisfit(written, before);
  updateParameters(written, before);
  computeMisfit(written, before);
  setCursor(written, 4, 1);
  writeLine(written, "TYPE  B  TO SELECT A CURVE TO HIGHLIGHT");
  const std::string shorter = statusLines(match)[1];
  ASSERT_EQ(shorter.size() + 1, longer.size());
  // The row is the new line followed by the one character left over from the old line. Writing the
  // lines just once, with the final values, would lose it.
  EXPECT_EQ(screenRow(screen, 2), shorter + longer.back());
  expectSameScreen(screen, written);
}

}  // namespace

namespace {

// A whole run, in memory: a data file whose second time is 0 cannot be plotted.
TEST(MatchWholeRun, TimeOfZeroEndsTheRunWhenThePictureIsDrawn) {
  // Stands before the first write and until the end of the run, which opens both files by their
  // bare names.
  ScratchFolder folder;
  writeBytes("ZERO.DAT",
             "2,1,\"MINUTES\",1,\"DECIMAL FEET\",1440,\"FEET SQUARED PER DAY\",\"DEPTH\",10,1,"
             "\"DECIMAL FEET\",100,50,.1337,\"GALLONS PER MINUTE\",500\r\n"
             "1,11\r\n"
             "0,12\r\n"
             "\x1a");
  std::string family;
  // The shortest family that can be read: twenty records of one point each, with beta .1 and the
  // point on row 100. The curves thus give the run no reason to stop.
  for (int c = 1; c <= 20; ++c) family += "1,0,.1,0,0,100\r\n";
  writeBytes("FAM.DAT", family + "\x1a");
  // The keys end with the name of the family file and hold no answers for the split. The run has
  // to stop while the picture is drawn, since the logarithm of a time of 0 has no value.
  const CannedRun run = runCanned("xOZERO.DAT<Enter>2FAM.DAT<Enter>");
  EXPECT_EQ(run.how, RunEnd::fatalError);
  EXPECT_EQ(run.message, "Illegal function call");
  EXPECT_NE(run.screen.find("Illegal function call"), std::string::npos) << run.screen;
}

}  // namespace

}  // namespace unconfit
