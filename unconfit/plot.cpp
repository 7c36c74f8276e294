#include "unconfit/plot.h"

#include <cmath>

#include "nearest_float.h"
#include "unconfit/console.h"

namespace unconfit {

namespace {

// Geometry of the grid, in pixels.
constexpr int kGridLeft = 39;
constexpr int kGridTop = 34;
constexpr int kGridBottom = 199;
constexpr int kColumnsPerDecade = 120;
constexpr int kRowsPerDecade = 55;

// Pixels per unit of natural logarithm for time and drawdown, the program's own values for
// 120 and 55 pixels per decade; used with exactly these digits.
constexpr float kTimeLogScale = 52.11523f;
constexpr float kDrawdownLogScale = 23.88615f;

// Radii of the ellipse of a data point: 5 columns by 2 rows looks circular on this screen.
constexpr int kDataRadiusX = 5;
constexpr int kDataRadiusY = 2;

// Reference mark: an X of 21 x 11 pixels around the reference point, whose row is always 89.
constexpr int kReferenceHalfWidth = 10;
constexpr int kReferenceTop = 84;
constexpr int kReferenceBottom = 94;

// Data mark: an X of 9 x 5 pixels.
constexpr int kDataMarkHalfWidth = 4;
constexpr int kDataMarkHalfHeight = 2;

// The curve of number `curveNumber` (1..20), or nullptr outside that range.
const TypeCurve* curveOf(const TypeCurveFamily& family, int curveNumber) {
  if (curveNumber < 1 || curveNumber > kCurveCount) return nullptr;
  return &family.curves[static_cast<std::size_t>(curveNumber)];
}

// The stored row of point j (1..281) of a curve.
int curveRow(const TypeCurve& curve, int j) {
  return curve.rows[static_cast<std::size_t>(j)];
}

// The last point of a curve that may be read: its count, never past slot 281.
int lastReadablePoint(const TypeCurve& curve) {
  return curve.pointCount < kMaxCurvePoints ? curve.pointCount : kMaxCurvePoints;
}

// A curve point is shown only right of the grid's left edge and above its bottom row; there is
// no test against the top, so curves may run into the text area.
bool curvePointShown(int x, int row) {
  return x > kGridLeft && row < kGridBottom;
}

// A coordinate as the 16-bit pixel coordinate it is drawn at; a value beyond the 16-bit range
// ends the run with "Overflow", as drawing it would overflow the coordinate.
int pixelCoordinate(Screen& screen, float value) {
  // Written so that a NaN fails the test as well.
  if (!(value >= -32768.0f && value <= 32767.0f)) fatalError(screen, "Overflow");
  return static_cast<int>(std::lround(value));
}

void drawDataEllipse(Screen& screen, const DataPicture& picture, int i, int colour) {
  const auto slot = static_cast<std::size_t>(i);
  const int x = pixelCoordinate(screen, picture.pointColumns[slot]);
  const int y = pixelCoordinate(screen, picture.pointRows[slot]);
  drawEllipse(screen, x, y, kDataRadiusX, kDataRadiusY, colour);
}

// The number of data points the picture holds: pairCount, within the 50 slots.
int shownPointCount(const PumpingTest& test) {
  const int count = test.pairCount;
  if (count < 0) return 0;
  return count > kMaxPairs ? kMaxPairs : count;
}

// The whole-pixel offset of a logarithm: floor(scale * ln(value) + 0.5), the nearest whole
// number with a half going upwards.
float logOffset(float scale, float value) {
  // The logarithm is the float nearest to ln(value), not the C library's float routine, which
  // is off by one float for some values.
  return std::floor(scale * nearestfloat::nearestLog(value) + 0.5f);
}

}  // namespace

void drawReferenceMark(Screen& screen, const MatchPosition& position, int colour) {
  const int x = pixelCoordinate(screen, position.referenceColumn);
  drawLine(screen, x - kReferenceHalfWidth, kReferenceTop, x + kReferenceHalfWidth,
           kReferenceBottom, colour);
  drawLine(screen, x - kReferenceHalfWidth, kReferenceBottom, x + kReferenceHalfWidth,
           kReferenceTop, colour);
}

void drawPlotFrame(Screen& screen, const MatchPosition& position) {
  for (int y = kGridTop; y <= kGridBottom; y += kRowsPerDecade) {
    drawLine(screen, kGridLeft, y, kGridRight, y, kForeground);
  }
  for (int x = kGridLeft; x <= kGridRight; x += kColumnsPerDecade) {
    drawLine(screen, x, kGridTop, x, kGridBottom, kForeground);
  }
  drawReferenceMark(screen, position, kForeground);
}

void drawCurveDots(Screen& screen, const TypeCurveFamily& family, const MatchPosition& position,
                   int curveNumber) {
  const TypeCurve* curve = curveOf(family, curveNumber);
  if (curve == nullptr) return;
  const int last = lastReadablePoint(*curve);
  int x = kGridRight;
  // Every second point, one dot per 6 columns.
  for (int j = position.firstShownPoint; j >= 1 && j <= last; j += 2) {
    const int row = curveRow(*curve, j);
    if (curvePointShown(x, row)) setPixel(screen, x, row, kForeground);
    x -= 2 * kCurvePointSpacing;
  }
}

void drawCurveLine(Screen& screen, const TypeCurveFamily& family, const MatchPosition& position,
                   int curveNumber, int colour) {
  const TypeCurve* curve = curveOf(family, curveNumber);
  const int first = position.firstShownPoint;
  if (curve == nullptr || first < 1 || first > kMaxCurvePoints) return;
  const int last = lastReadablePoint(*curve);
  int x = kGridRight;
  int penX = x;
  int penY = curveRow(*curve, first);
  // The pen's first place is set to the background whatever its row, even for a curve
  // that has no point to show.
  setPixel(screen, penX, penY, kBackground);
  for (int j = first + 1; j <= last; ++j) {
    x -= kCurvePointSpacing;
    const int row = curveRow(*curve, j);
    // A point that is not shown is skipped: the next line joins the last shown point.
    if (!curvePointShown(x, row)) continue;
    drawLine(screen, penX, penY, x, row, colour);
    penX = x;
    penY = row;
  }
}

void drawTypeCurves(Screen& screen, const TypeCurveFamily& family, const MatchPosition& position) {
  for (int c = 1; c <= kCurveCount; ++c) drawCurveDots(screen, family, position, c);
  drawCurveLine(screen, family, position, position.curveNumber, kForeground);
}

void plotDataPoints(Screen& screen, const PumpingTest& test, const MatchPosition& position,
                    DataPicture& picture) {
  const int count = shownPointCount(test);
  for (int i = 1; i <= count; ++i) {
    const auto slot = static_cast<std::size_t>(i);
    const float time = test.time[slot];
    const float drawdown = test.drawdown[slot];
    // No logarithm of 0 or less (a NaN fails the test too). Drawdowns are checked when the
    // data are converted; the test here only keeps a bad one from reaching the logarithm.
    if (!(time > 0.0f) || !(drawdown > 0.0f)) fatalError(screen, "Illegal function call");
    picture.pointColumns[slot] = position.timeOneColumn + logOffset(kTimeLogScale, time);
    picture.pointRows[slot] = position.drawdownOneRow - logOffset(kDrawdownLogScale, drawdown);
    drawDataEllipse(screen, picture, i, kForeground);
  }
}

void drawDataMark(Screen& screen, const MatchPosition& position, int colour) {
  const float x = position.timeOneColumn;
  const float y = position.drawdownOneRow;
  const float halfWidth = static_cast<float>(kDataMarkHalfWidth);
  const float halfHeight = static_cast<float>(kDataMarkHalfHeight);
  const int left = pixelCoordinate(screen, x - halfWidth);
  const int right = pixelCoordinate(screen, x + halfWidth);
  const int top = pixelCoordinate(screen, y - halfHeight);
  const int bottom = pixelCoordinate(screen, y + halfHeight);
  drawLine(screen, left, top, right, bottom, colour);
  drawLine(screen, left, bottom, right, top, colour);
}

void moveDataPoints(Screen& screen, const PumpingTest& test, MatchPosition& position,
                    DataPicture& picture, int dx, int dy) {
  const float stepRight = static_cast<float>(dx);
  const float stepUp = static_cast<float>(dy);
  const int count = shownPointCount(test);
  // Point by point: a later point's erasure may clear part of an earlier point's new ellipse,
  // as the picture has always looked.
  for (int i = 1; i <= count; ++i) {
    const auto slot = static_cast<std::size_t>(i);
    drawDataEllipse(screen, picture, i, kBackground);
    picture.pointColumns[slot] += stepRight;
    picture.pointRows[slot] -= stepUp;
    drawDataEllipse(screen, picture, i, kForeground);
  }
  drawDataMark(screen, position, kBackground);
  position.timeOneColumn += stepRight;
  position.drawdownOneRow -= stepUp;
  drawDataMark(screen, position, kForeground);
}

void drawFirstPicture(Screen& screen, const PumpingTest& test, const TypeCurveFamily& family,
                      MatchPosition& position, DataPicture& picture) {
  clearScreen(screen);
  // The curves read only the curve type, the first shown point and the current curve, so the
  // whole starting position may be set before they are drawn.
  setStartingPosition(position);
  drawTypeCurves(screen, family, position);
  plotDataPoints(screen, test, position, picture);
  drawPlotFrame(screen, position);
  drawDataMark(screen, position, kForeground);
}

}  // namespace unconfit
