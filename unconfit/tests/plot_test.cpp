// Pixel checks of the log-log plot: grid, reference mark, curves, data picture, moves, erasing.
#include "unconfit/plot.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "unconfit/console.h"

namespace unconfit {

namespace {

// Sets point j of curve c of the family.
void setCurveRow(TypeCurveFamily& family, int c, int j, int row) {
  // Curves and points are both counted from 1, and the numbers are used as indexes without
  // shifting, so slot 0 stays out of use. The row is stored in 16 bits.
  family.curves[static_cast<std::size_t>(c)].rows[static_cast<std::size_t>(j)] =
      static_cast<std::int16_t>(row);
}

// Makes a level curve: points 1 to count all get the same row, so a test can tell from the column
// alone which points were drawn. Rows past count keep what they held, and a test may overwrite
// single points afterwards with setCurveRow.
void setCurve(TypeCurveFamily& family, int c, int count, int row) {
  family.curves[static_cast<std::size_t>(c)].pointCount = static_cast<std::int16_t>(count);
  for (int j = 1; j <= count; ++j) setCurveRow(family, c, j, row);
}

// Both corners belong to the box, so 154 to 164 covers 11 columns. The sum is a count because a
// pixel reads as 0 or 1.
int countSetPixels(const Screen& screen, int left, int top, int right, int bottom) {
  int count = 0;
  for (int y = top; y <= bottom; ++y) {
    for (int x = left; x <= right; ++x) count += pixelAt(screen, x, y);
  }
  return count;
}

// Compared with countSetPixels over a box, this proves that nothing is set outside the box. An
// empty screen would pass too, so the tests pair the comparison with checks of single pixels.
int countAllSetPixels(const Screen& screen) {
  return countSetPixels(screen, 0, 0, kScreenWidth - 1, kScreenHeight - 1);
}

// Holds everything the drawing functions take, as plain members that the tests change directly.
// GoogleTest builds a new fixture for each test, so no picture or position carries over from one
// to the next.
struct PlotFixture : ::testing::Test {
  Screen screen;
  PumpingTest test;
  TypeCurveFamily family;
  MatchPosition position;
  DataPicture picture;

  // The position is that of late curves, the same values that drawFirstPicture sets. The reference
  // point (399, 89) and the data mark (159, 144) both lie on crossings of the grid, which gives
  // the tests round numbers to work from.
  void SetUp() override {
    clearScreen(screen);
    position.curveType = CurveType::late;
    position.referenceColumn = 399.0f;
    position.referenceRow = 89.0f;
    position.firstShownPoint = 1;
    position.curveNumber = 1;
    position.timeOneColumn = 159.0f;
    position.drawdownOneRow = 144.0f;
  }

  // Shifts the pairs by one: pairs[0] goes to slot 1, the first slot the plot reads. Slots past
  // the new count keep their old values, so the count alone decides how many are used.
  void setPairs(const std::vector<std::pair<float, float>>& pairs) {
    test.pairCount = static_cast<std::int16_t>(pairs.size());
    for (std::size_t i = 0; i < pairs.size(); ++i) {
      test.time[i + 1] = pairs[i].first;
      test.drawdown[i + 1] = pairs[i].second;
    }
  }

  // The message of the fatal error that `action` ends the run with, or "" when it returns.
  template <typename Action>
  std::string fatalMessageOf(Action action) {
    // Catches EndOfRun only; any other exception goes on to GoogleTest and fails the test. The
    // check of the kind of end must be an EXPECT, because the ASSERT macros cannot be used in a
    // function that returns a value.
    try {
      action();
    } catch (const EndOfRun& end) {
      EXPECT_EQ(end.how, RunEnd::fatalError);
      return end.message;
    }
    return "";
  }
};

// ---- Grid and reference mark ------------------------------------------------------------

TEST_F(PlotFixture, GridLinesLieEvery120ColumnsAnd55Rows) {
  drawPlotFrame(screen, position);
  // Rows are 55 apart, one decade of drawdown, from 34 down to 199. ASSERT inside the loops stops
  // at the first wrong pixel rather than reporting some 600 of them.
  for (int y : {34, 89, 144, 199}) {
    for (int x = 39; x <= 639; ++x) ASSERT_EQ(pixelAt(screen, x, y), 1) << x << "," << y;
    EXPECT_EQ(pixelAt(screen, 38, y), 0) << "row " << y << " starts at column 39";
  }
  // Five decades of time, 120 columns each, run from 39 to 39 + 5 * 120 = 639, the last column of
  // the screen.
  for (int x : {39, 159, 279, 399, 519, 639}) {
    for (int y = 34; y <= 199; ++y) ASSERT_EQ(pixelAt(screen, x, y), 1) << x << "," << y;
    EXPECT_EQ(pixelAt(screen, x, 33), 0) << "column " << x << " starts at row 34";
  }
  // Nothing but the lines and the mark: no labels, no ticks, nothing in the text rows.
  EXPECT_EQ(countSetPixels(screen, 0, 0, 639, 33), 0);
  EXPECT_EQ(countSetPixels(screen, 0, 0, 38, 199), 0);
  // (40, 35) is the first pixel inside the top left cell, so a line two pixels thick would show
  // here. (100, 120) lies in the open middle of another cell.
  EXPECT_EQ(pixelAt(screen, 40, 35), 0);
  EXPECT_EQ(pixelAt(screen, 100, 120), 0);
}

// otherColumn is where the mark would stand for the other curve type; the test checks that this
// place stays empty.
struct ReferenceCase {
  CurveType type;
  float column;
  int otherColumn;
};

class ReferenceMarkTest : public PlotFixture,
                          public ::testing::WithParamInterface<ReferenceCase> {};

// The arms reach 10 columns and 5 rows from the centre, which gives 2 * 10 + 1 = 21 by 2 * 5 + 1 =
// 11 pixels. For late curves the corners are (389, 84) and (409, 94).
TEST_P(ReferenceMarkTest, IsAnXOf21By11PixelsOnTheReferencePoint) {
  const ReferenceCase& c = GetParam();
  position.curveType = c.type;
  position.referenceColumn = c.column;
  drawReferenceMark(screen, position, kForeground);
  const int x = static_cast<int>(c.column);
  for (auto [px, py] : std::vector<std::pair<int, int>>{
           {x - 10, 84}, {x + 10, 94}, {x - 10, 94}, {x + 10, 84}, {x, 89}}) {
    EXPECT_EQ(pixelAt(screen, px, py), 1) << px << "," << py;
  }
  // Exactly the box of the X, nothing at the other type's place.
  EXPECT_EQ(countSetPixels(screen, x - 10, 84, x + 10, 94), countAllSetPixels(screen));
  EXPECT_EQ(pixelAt(screen, c.otherColumn, 89), 0);
  // One column left of the box and one row above it, on a screen that holds the mark alone.
  EXPECT_EQ(pixelAt(screen, x - 11, 84), 0);
  EXPECT_EQ(pixelAt(screen, x, 83), 0);

  // The frame draws the same mark.
  Screen framed;
  clearScreen(framed);
  drawPlotFrame(framed, position);
  EXPECT_EQ(pixelAt(framed, x - 10, 84), 1);
  EXPECT_EQ(pixelAt(framed, x + 10, 84), 1);
  // Uses a corner of the other mark instead of its centre: on a framed screen the centre is a grid
  // crossing and is set in any case, while row 84 carries no grid line.
  EXPECT_EQ(pixelAt(framed, c.otherColumn - 10, 84), 0);
}

INSTANTIATE_TEST_SUITE_P(BothCurveTypes, ReferenceMarkTest,
                         ::testing::Values(ReferenceCase{CurveType::late, 399.0f, 159},
                                           ReferenceCase{CurveType::early, 159.0f, 399}));

// ---- Data picture -----------------------------------------------------------------------

TEST_F(PlotFixture, PointAtTimeOneAndDrawdownOneIsCentredOnTheDataMark) {
  // The logarithm of 1 is 0, so the point falls on the data mark itself, with no rounding
  // involved.
  setPairs({{1.0f, 1.0f}});
  plotDataPoints(screen, test, position, picture);
  EXPECT_EQ(picture.pointColumns[1], 159.0f);
  EXPECT_EQ(picture.pointRows[1], 144.0f);
  // The ellipse alone: radii 5 and 2 around (159, 144).
  EXPECT_EQ(countSetPixels(screen, 154, 142, 164, 146), countAllSetPixels(screen));
  for (auto [px, py] :
       std::vector<std::pair<int, int>>{{154, 144}, {164, 144}, {159, 142}, {159, 146}}) {
    EXPECT_EQ(pixelAt(screen, px, py), 1) << px << "," << py;
  }
  // Must be read before drawDataMark runs below, because the X crosses at this very pixel and sets
  // it.
  EXPECT_EQ(pixelAt(screen, 159, 144), 0) << "an outline, not a disc";
  // The ellipse is symmetric about its centre.
  for (int y = 140; y <= 148; ++y) {
    for (int x = 150; x <= 168; ++x) {
      // Mirrors through the centre: 318 is 2 * 159 and 288 is 2 * 144, so (154, 144) is compared
      // with (164, 144). The window is wider than the ellipse, so stray pixels near it count as
      // well.
      ASSERT_EQ(pixelAt(screen, x, y), pixelAt(screen, 318 - x, 288 - y)) << x << "," << y;
    }
  }

  // The data mark's ends and crossing lie symmetric about the same centre, within the ellipse.
  drawDataMark(screen, position, kForeground);
  for (auto [px, py] : std::vector<std::pair<int, int>>{
           {155, 142}, {163, 146}, {155, 146}, {163, 142}, {159, 144}}) {
    EXPECT_EQ(pixelAt(screen, px, py), 1) << px << "," << py;
  }
  EXPECT_EQ(countSetPixels(screen, 154, 142, 164, 146), countAllSetPixels(screen));
}

// The arms reach 4 columns and 2 rows from the centre. Drawing the same X in the background must
// leave an empty screen, since moving the data relies on erasing the mark this way.
TEST_F(PlotFixture, DataMarkIsAnXOf9By5Pixels) {
  position.timeOneColumn = 300.0f;
  position.drawdownOneRow = 100.0f;
  drawDataMark(screen, position, kForeground);
  EXPECT_EQ(countSetPixels(screen, 296, 98, 304, 102), countAllSetPixels(screen));
  EXPECT_EQ(pixelAt(screen, 296, 98), 1);
  EXPECT_EQ(pixelAt(screen, 304, 102), 1);
  EXPECT_EQ(pixelAt(screen, 296, 102), 1);
  EXPECT_EQ(pixelAt(screen, 304, 98), 1);
  drawDataMark(screen, position, kBackground);
  EXPECT_EQ(countAllSetPixels(screen), 0);
}

// A data pair and the place expected for its centre. Places are whole numbers held as floats, so
// the test can compare them exactly.
struct PlaceCase {
  float time;
  float drawdown;
  float column;
  float row;
};

class DataPlaceTest : public PlotFixture, public ::testing::WithParamInterface<PlaceCase> {};

// The column is 159 + ln(time) * 52.11523 and the row 144 - ln(drawdown) * 23.88615, with each
// product rounded to a whole number. The factors are 120 / ln 10 and 55 / ln 10. A place below the
// screen is still recorded, as for drawdown 0.01: 144 + 110 = 254.
TEST_P(DataPlaceTest, DecadesAre120ColumnsAnd55Rows) {
  const PlaceCase& c = GetParam();
  setPairs({{1.0f, 1.0f}, {c.time, c.drawdown}});
  plotDataPoints(screen, test, position, picture);
  EXPECT_EQ(picture.pointColumns[2], c.column);
  EXPECT_EQ(picture.pointRows[2], c.row);
  EXPECT_EQ(picture.pointColumns[2] - picture.pointColumns[1], c.column - 159.0f);
}

INSTANTIATE_TEST_SUITE_P(
    Decades, DataPlaceTest,
    ::testing::Values(PlaceCase{10.0f, 10.0f, 279.0f, 89.0f},     // one decade each way
                      PlaceCase{100.0f, 100.0f, 399.0f, 34.0f},   // top of the grid
                      PlaceCase{0.1f, 0.1f, 39.0f, 199.0f},       // left and bottom edges
                      PlaceCase{10000.0f, 1.0f, 639.0f, 144.0f},  // right edge
                      PlaceCase{1000.0f, 0.01f, 519.0f, 254.0f},  // below the screen
                      // ln 2 * 52.11523 = 36.123 -> 36; ln 2 * 23.88615 = 16.557 -> 17 rows up
                      PlaceCase{2.0f, 2.0f, 195.0f, 127.0f},
                      // ln 0.5: -36.123 -> -36 and -16.557 -> -17
                      PlaceCase{0.5f, 0.5f, 123.0f, 161.0f}));

TEST_F(PlotFixture, EveryPointIsDrawnAtItsPlace) {
  setPairs({{1.0f, 1.0f}, {10.0f, 10.0f}, {100.0f, 0.1f}});
  plotDataPoints(screen, test, position, picture);
  // Each check reads the left end of an ellipse, 5 columns left of its centre, because the centre
  // of an outline is not set. The second point has its centre at 279, the third at 399.
  EXPECT_EQ(pixelAt(screen, 274, 89), 1);
  EXPECT_EQ(pixelAt(screen, 394, 199), 1);
  EXPECT_EQ(pixelAt(screen, 154, 144), 1);
}

// Neither 0 nor a negative number has a logarithm. The bad time stands between two good ones, to
// show that points are placed and drawn one by one until the run ends.
TEST_F(PlotFixture, TimeOfZeroOrLessIsAnIllegalFunctionCall) {
  for (float badTime : {0.0f, -1.0f}) {
    setPairs({{1.0f, 1.0f}, {badTime, 1.0f}, {10.0f, 1.0f}});
    clearScreen(screen);
    EXPECT_EQ(fatalMessageOf([&] { plotDataPoints(screen, test, position, picture); }),
              "Illegal function call");
    // The points before the bad one are drawn, the ones after it are not.
    EXPECT_EQ(pixelAt(screen, 154, 144), 1);
    EXPECT_EQ(pixelAt(screen, 274, 144), 0);
  }
}

TEST_F(PlotFixture, NoMoreThanFiftyPointsAreRead) {
  setPairs({{1.0f, 1.0f}});
  // Set directly, because setPairs would also write slot 51. Both plotDataPoints and
  // moveDataPoints must limit the count themselves.
  test.pairCount = 51;  // beyond the capacity: only slots 1..50 exist
  for (std::size_t i = 1; i <= 50; ++i) {
    test.time[i] = 1.0f;
    test.drawdown[i] = 1.0f;
  }
  plotDataPoints(screen, test, position, picture);
  moveDataPoints(screen, test, position, picture, 1, 0);
  // The last slot was both placed and moved: 159 + 1 = 160.
  EXPECT_EQ(picture.pointColumns[50], 160.0f);
}

// ---- Curves -----------------------------------------------------------------------------

TEST_F(PlotFixture, DotsShowEverySecondPointOnePer6Columns) {
  // Point j lies at column 639 - 3 * (j - firstShownPoint), so later points stand further left.
  // Dots take every other point, hence 6 columns apart. Points 1 to 199 give 100 dots, the last at
  // 639 - 3 * 198 = 45.
  setCurve(family, 1, 281, 100);
  drawCurveDots(screen, family, position, 1);
  // Points 1, 3, 5, ... at columns 639, 633, 627, ...; point 201 would be at 39.
  EXPECT_EQ(pixelAt(screen, 639, 100), 1);
  EXPECT_EQ(pixelAt(screen, 636, 100), 0);
  EXPECT_EQ(pixelAt(screen, 633, 100), 1);
  EXPECT_EQ(pixelAt(screen, 45, 100), 1);
  EXPECT_EQ(pixelAt(screen, 39, 100), 0);
  EXPECT_EQ(countAllSetPixels(screen), 100);
}

TEST_F(PlotFixture, LineEndsAtTheLastPointRightOfColumn39) {
  setCurve(family, 1, 281, 100);
  drawCurveLine(screen, family, position, 1, kForeground);
  EXPECT_EQ(pixelAt(screen, 42, 100), 1);  // point 200
  EXPECT_EQ(pixelAt(screen, 41, 100), 0);  // point 201 lies on column 39
  EXPECT_EQ(pixelAt(screen, 39, 100), 0);
  EXPECT_EQ(countAllSetPixels(screen), 639 - 42 + 1);

  clearScreen(screen);
  // The first shown point becomes 81 with this call, so point 280 now falls at 639 - 3 * 199 = 42,
  // where point 200 fell for late curves.
  setCurveType(position, CurveType::early);
  drawCurveLine(screen, family, position, 1, kForeground);
  EXPECT_EQ(pixelAt(screen, 42, 100), 1);  // point 280
  EXPECT_EQ(pixelAt(screen, 39, 100), 0);  // point 281
  EXPECT_EQ(countAllSetPixels(screen), 639 - 42 + 1);
}

TEST_F(PlotFixture, EarlyCurvesStartAtPoint81) {
  setCurve(family, 1, 281, 100);
  // Rows of their own for three points show which point landed in which column: 81 at 639, 83 at
  // 633, and 281 at 39, where drawing has already stopped.
  setCurveRow(family, 1, 81, 60);
  setCurveRow(family, 1, 83, 61);
  setCurveRow(family, 1, 281, 62);
  position.curveType = CurveType::early;
  position.firstShownPoint = 81;
  drawCurveDots(screen, family, position, 1);
  EXPECT_EQ(pixelAt(screen, 639, 60), 1);
  EXPECT_EQ(pixelAt(screen, 633, 61), 1);
  EXPECT_EQ(pixelAt(screen, 39, 62), 0) << "point 281 falls on column 39";
  EXPECT_EQ(countAllSetPixels(screen), 100);
}

struct RowCase {
  int row;
  bool shown;
};

class CurveRowTest : public PlotFixture, public ::testing::WithParamInterface<RowCase> {};

// The limit is exclusive: row 198 is drawn, and row 199, the bottom grid line, is not. The dot is
// read at point 3 (column 633), the line at point 4 (column 630), which has no dot. Ten points
// span 9 * 3 + 1 = 28 columns.
TEST_P(CurveRowTest, PointsAtRow199OrBelowAreNotDrawn) {
  const RowCase& c = GetParam();
  setCurve(family, 1, 10, c.row);
  drawCurveDots(screen, family, position, 1);
  EXPECT_EQ(pixelAt(screen, 633, c.row), c.shown ? 1 : 0);
  clearScreen(screen);
  drawCurveLine(screen, family, position, 1, kForeground);
  EXPECT_EQ(pixelAt(screen, 630, c.row), c.shown ? 1 : 0);
  EXPECT_EQ(countAllSetPixels(screen), c.shown ? 28 : 0);  // columns 639 down to 612
}

INSTANTIATE_TEST_SUITE_P(Rows, CurveRowTest,
                         ::testing::Values(RowCase{198, true}, RowCase{199, false},
                                           RowCase{250, false}, RowCase{0, true}));

TEST_F(PlotFixture, CurveAboveTheGridRunsIntoTheTextRows) {
  setCurve(family, 1, 5, 10);
  drawCurveDots(screen, family, position, 1);
  EXPECT_EQ(pixelAt(screen, 639, 10), 1);
}

TEST_F(PlotFixture, LineJoinsShownPointsAndSkipsTheOthers) {
  family.curves[1].pointCount = 4;
  setCurveRow(family, 1, 1, 100);
  setCurveRow(family, 1, 2, 102);
  setCurveRow(family, 1, 3, 250);  // not shown: the line goes from point 2 to point 4
  setCurveRow(family, 1, 4, 108);
  drawCurveLine(screen, family, position, 1, kForeground);
  EXPECT_EQ(pixelAt(screen, 639, 100), 1);
  EXPECT_EQ(pixelAt(screen, 636, 102), 1);
  EXPECT_EQ(pixelAt(screen, 630, 108), 1);
  // Point 3 belongs to this column but has row 250. The pixel comes from the straight line between
  // (636, 102) and (630, 108), whose middle is (633, 105).
  EXPECT_EQ(pixelAt(screen, 633, 105), 1) << "the middle of the joining line";
  EXPECT_EQ(countSetPixels(screen, 0, 110, 639, 199), 0);
}

TEST_F(PlotFixture, LineSetsItsFirstPixelToTheBackground) {
  // Point 1 is shown as a dot; the line's next points are below the grid, so the only thing
  // the line does is set its first pixel to the background, which clears the dot.
  setCurve(family, 1, 10, 230);
  setCurveRow(family, 1, 1, 120);
  drawCurveDots(screen, family, position, 1);
  ASSERT_EQ(pixelAt(screen, 639, 120), 1);
  drawCurveLine(screen, family, position, 1, kForeground);
  EXPECT_EQ(pixelAt(screen, 639, 120), 0);
}

// The curve ends at point 80, one short of the first shown point 81, so there is nothing to start
// from and the line must not clear a pixel either.
TEST_F(PlotFixture, CurveWithFewerPointsThanTheFirstShownDrawsNothing) {
  setCurve(family, 1, 80, 100);
  position.curveType = CurveType::early;
  position.firstShownPoint = 81;
  drawCurveDots(screen, family, position, 1);
  drawCurveLine(screen, family, position, 1, kForeground);
  EXPECT_EQ(countAllSetPixels(screen), 0);
}

// All twenty curves are filled first, so that a number wrongly mapped onto a real curve would show
// at row 100. The numbers just outside the range and a very large one must be turned away before
// they serve as an index.
TEST_F(PlotFixture, CurveNumbersOutside1To20DrawNothing) {
  for (int c = 1; c <= 20; ++c) setCurve(family, c, 281, 100);
  for (int bad : {0, 21, -1, 32767}) {
    drawCurveDots(screen, family, position, bad);
    drawCurveLine(screen, family, position, bad, kForeground);
  }
  EXPECT_EQ(countAllSetPixels(screen), 0);
}

TEST_F(PlotFixture, LineInTheBackgroundErasesTheLine) {
  // The row grows by one every three points, from 60 to 126 over the 200 shown, so the line has
  // steps. Erasing works only if the second pass takes exactly the same pixels as the first.
  for (int j = 1; j <= 281; ++j) setCurveRow(family, 1, j, 60 + j / 3);
  family.curves[1].pointCount = 281;
  drawCurveLine(screen, family, position, 1, kForeground);
  EXPECT_GT(countAllSetPixels(screen), 200);
  drawCurveLine(screen, family, position, 1, kBackground);
  EXPECT_EQ(countAllSetPixels(screen), 0);
}

TEST_F(PlotFixture, AllCurvesDottedAndTheCurrentOneAsALine) {
  for (int c = 1; c <= 20; ++c) setCurve(family, c, 281, 40 + 5 * c);
  position.curveNumber = 7;
  drawTypeCurves(screen, family, position);
  for (int c = 1; c <= 20; ++c) {
    EXPECT_EQ(pixelAt(screen, 633, 40 + 5 * c), 1) << "curve " << c;
    // Column 636 belongs to point 2, which the dots skip, so only the curve drawn as a line sets
    // it.
    EXPECT_EQ(pixelAt(screen, 636, 40 + 5 * c), c == 7 ? 1 : 0) << "curve " << c;
  }
}

// ---- Moving and erasing -----------------------------------------------------------------

TEST_F(PlotFixture, MoveOneRightAndBackKeepsPlacesButErasesTheGridUnderneath) {
  setPairs({{1.0f, 1.0f}, {10.0f, 10.0f}});
  drawPlotFrame(screen, position);
  plotDataPoints(screen, test, position, picture);
  drawDataMark(screen, position, kForeground);
  const DataPicture before = picture;

  // A move erases each ellipse and draws it at its new place, and shifts the data mark along with
  // the points. Erasing writes background without restoring what lay beneath.
  moveDataPoints(screen, test, position, picture, 1, 0);
  EXPECT_EQ(picture.pointColumns[1], 160.0f);
  EXPECT_EQ(picture.pointColumns[2], 280.0f);
  EXPECT_EQ(position.timeOneColumn, 160.0f);
  moveDataPoints(screen, test, position, picture, -1, 0);
  EXPECT_EQ(picture.pointColumns, before.pointColumns);
  EXPECT_EQ(picture.pointRows, before.pointRows);
  EXPECT_EQ(position.timeOneColumn, 159.0f);
  EXPECT_EQ(position.drawdownOneRow, 144.0f);

  // The ellipse erased at column 160 took the grid pixels at (155, 144) and (165, 144) with it.
  EXPECT_EQ(pixelAt(screen, 165, 144), 0);
  EXPECT_EQ(pixelAt(screen, 154, 144), 1);
  EXPECT_EQ(pixelAt(screen, 170, 144), 1);
}

TEST_F(PlotFixture, MoveUpIsTowardsSmallerRows) {
  setPairs({{1.0f, 1.0f}});
  plotDataPoints(screen, test, position, picture);
  drawDataMark(screen, position, kForeground);
  // The vertical step counts upwards while rows count downwards, so it is subtracted: 144 - 55 =
  // 89.
  moveDataPoints(screen, test, position, picture, 0, 55);
  EXPECT_EQ(picture.pointRows[1], 89.0f);
  EXPECT_EQ(position.drawdownOneRow, 89.0f);
  // Only the new picture is left: the old place is wholly erased.
  EXPECT_EQ(countSetPixels(screen, 0, 120, 639, 199), 0);
  EXPECT_EQ(pixelAt(screen, 154, 89), 1);
  // The upper left end of the data mark, 4 columns and 2 rows from (159, 89), which shows that the
  // mark moved with the point.
  EXPECT_EQ(pixelAt(screen, 155, 87), 1);
}

TEST_F(PlotFixture, LaterErasureClearsPartOfAnEarlierNewEllipse) {
  // Point 2 lies 10 columns right of point 1. Moved 10 columns right, point 1's new ellipse is
  // drawn on point 2's old place, and erasing point 2 right after clears it again.
  setPairs({{1.0f, 1.0f}, {1.2120f, 1.0f}});  // 52.11523 * ln 1.212 = 10.02 -> 10 columns
  plotDataPoints(screen, test, position, picture);
  ASSERT_EQ(picture.pointColumns[2], 169.0f);
  // The order is erase 1, draw 1, erase 2, draw 2. Erasing all points before drawing any would
  // leave the left edge at 164 intact.
  moveDataPoints(screen, test, position, picture, 10, 0);
  EXPECT_EQ(picture.pointColumns[1], 169.0f);
  EXPECT_EQ(picture.pointColumns[2], 179.0f);
  EXPECT_EQ(pixelAt(screen, 164, 144), 0) << "point 1's new left edge, erased with point 2";
  EXPECT_EQ(pixelAt(screen, 184, 144), 1) << "point 2's new right edge";
}

TEST_F(PlotFixture, DataMovedOffTheScreenComeBack) {
  setPairs({{1.0f, 1.0f}});
  plotDataPoints(screen, test, position, picture);
  drawDataMark(screen, position, kForeground);
  // Ten steps of 120 lead to 159 + 1200 = 1359. From the fifth step on (column 759) the picture
  // lies right of the screen; its places are still kept in full, not clipped to the edge, or the
  // way back would not end at 159.
  for (int i = 0; i < 10; ++i) moveDataPoints(screen, test, position, picture, 120, 0);
  EXPECT_EQ(picture.pointColumns[1], 1359.0f);
  EXPECT_EQ(countAllSetPixels(screen), 0);
  for (int i = 0; i < 10; ++i) moveDataPoints(screen, test, position, picture, -120, 0);
  EXPECT_EQ(picture.pointColumns[1], 159.0f);
  EXPECT_EQ(pixelAt(screen, 154, 144), 1);
  EXPECT_EQ(pixelAt(screen, 155, 142), 1);
}

TEST_F(PlotFixture, StepOfZeroRedrawsTheDataWhereTheyStand) {
  setPairs({{1.0f, 1.0f}});
  plotDataPoints(screen, test, position, picture);
  clearScreen(screen);
  // The screen was cleared, so the pixels below can come only from this call: a zero step must not
  // be skipped as having no effect.
  moveDataPoints(screen, test, position, picture, 0, 0);
  EXPECT_EQ(pixelAt(screen, 154, 144), 1);
  EXPECT_EQ(pixelAt(screen, 155, 142), 1);
  EXPECT_EQ(picture.pointColumns[1], 159.0f);
}

// The step is added to the column but subtracted from the row, so a positive dy lowers the row
// number. Row -32740 with dy 55 overflows at -32795, while row 32740 with dy 55 gives 32685 and
// fits.
struct OverflowCase {
  float column;  // of the point before the move
  float row;
  int dx;
  int dy;
  bool overflows;
};

class OverflowTest : public PlotFixture, public ::testing::WithParamInterface<OverflowCase> {};

TEST_P(OverflowTest, PlacesPastThe16BitRangeOverflow) {
  const OverflowCase& c = GetParam();
  setPairs({{1.0f, 1.0f}});
  plotDataPoints(screen, test, position, picture);
  // Put the point near the limit without drawing it; the data mark stays at (159, 144).
  picture.pointColumns[1] = c.column;
  picture.pointRows[1] = c.row;
  const std::string message =
      fatalMessageOf([&] { moveDataPoints(screen, test, position, picture, c.dx, c.dy); });
  EXPECT_EQ(message, c.overflows ? "Overflow" : "");
}

INSTANTIATE_TEST_SUITE_P(
    Limits, OverflowTest,
    ::testing::Values(OverflowCase{32647.0f, 144.0f, 120, 0, false},    // centre 32767
                      OverflowCase{32648.0f, 144.0f, 120, 0, true},     // centre 32768
                      OverflowCase{-32648.0f, 144.0f, -120, 0, false},  // centre -32768
                      OverflowCase{-32649.0f, 144.0f, -120, 0, true},
                      OverflowCase{159.0f, -32740.0f, 0, 55, true},  // row -32795
                      OverflowCase{159.0f, 32740.0f, 0, -55, true},  // row 32795
                      OverflowCase{159.0f, 32740.0f, 0, 55, false}));

TEST_F(PlotFixture, DataMarkEndsPastThe16BitRangeOverflow) {
  struct Case {
    float column;
    float row;
    bool overflows;
  };
  // Here the ends of the X are limited, not its centre as for a point: 32763 + 4 = 32767 still
  // fits, 32764 + 4 does not. Rows have a reach of 2, so 32765 is the last centre that fits.
  for (const Case& c : std::vector<Case>{{32763.0f, 144.0f, false},  // right end 32767
                                         {32764.0f, 144.0f, true},
                                         {-32764.0f, 144.0f, false},  // left end -32768
                                         {-32765.0f, 144.0f, true},
                                         {159.0f, 32765.0f, false},  // lower end 32767
                                         {159.0f, 32766.0f, true}}) {
    position.timeOneColumn = c.column;
    position.drawdownOneRow = c.row;
    EXPECT_EQ(fatalMessageOf([&] { drawDataMark(screen, position, kForeground); }),
              c.overflows ? "Overflow" : "")
        << c.column << "," << c.row;
  }
}

// ---- The first picture ------------------------------------------------------------------

TEST_F(PlotFixture, FirstPictureSetsTheStartingPositionAndDrawsEverything) {
  // Each of these values differs from the starting one, so the checks below prove that
  // drawFirstPicture sets them itself. The text written further down shows in the same way that it
  // clears the screen.
  position.curveType = CurveType::early;
  position.firstShownPoint = 81;
  position.curveNumber = 5;
  position.referenceColumn = 159.0f;
  position.timeOneColumn = 500.0f;
  position.drawdownOneRow = 20.0f;
  for (int c = 1; c <= 20; ++c) setCurve(family, c, 281, 40 + 5 * c);
  setPairs({{10.0f, 2.0f}});
  setCursor(screen, 5, 5);
  writeText(screen, "OLD TEXT");

  drawFirstPicture(screen, test, family, position, picture);
  EXPECT_EQ(position.curveType, CurveType::late);
  EXPECT_EQ(position.firstShownPoint, 1);
  EXPECT_EQ(position.curveNumber, 1);
  EXPECT_EQ(position.referenceColumn, 399.0f);
  EXPECT_EQ(position.referenceRow, 89.0f);
  EXPECT_EQ(position.timeOneColumn, 159.0f);
  EXPECT_EQ(position.drawdownOneRow, 144.0f);
  EXPECT_EQ(cellAt(screen, 5, 5), ' ');
  EXPECT_EQ(pixelAt(screen, 389, 84), 1);               // reference mark at 399
  EXPECT_EQ(pixelAt(screen, 636, 45), 1);               // curve 1 as a line
  EXPECT_EQ(pixelAt(screen, 636, 50), 0);               // curve 2 dotted
  // The left end of the ellipse around (279, 127): 159 + 120 columns, and 144 - 17 rows because ln
  // 2 * 23.88615 is 16.557.
  EXPECT_EQ(pixelAt(screen, 274, 127), 1);              // the data point (10, 2)
  EXPECT_EQ(pixelAt(screen, 155, 142), 1);              // the data mark
  EXPECT_EQ(countSetPixels(screen, 0, 0, 639, 33), 0);  // no text
}

TEST_F(PlotFixture, FirstPictureDrawsTheGridAfterTheCurves) {
  // Curve 1's line clears its first pixel, (639, 89), which is a grid pixel: drawn before the
  // grid, the grid puts it back.
  setCurve(family, 1, 10, 230);
  // Only point 1 is shown, on grid row 89; the others at 230 lie below the grid. The line
  // therefore does nothing but clear (639, 89), and the final check depends on the drawing order
  // alone.
  setCurveRow(family, 1, 1, 89);
  setPairs({{1.0f, 1.0f}});
  drawFirstPicture(screen, test, family, position, picture);
  EXPECT_EQ(pixelAt(screen, 639, 89), 1);
}

}  // namespace

}  // namespace unconfit
