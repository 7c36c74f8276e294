// The log-log plot of the match: a grid of five decades of time by three decades of drawdown,
// the type curves (dotted, the current one as a line), the reference mark, and the data picture
// (one small ellipse per data point and the data mark at time 1, drawdown 1). The curves stay
// where they are; the match moves the data picture over them.
#pragma once

#include <array>
#include <cstdint>

#include "unconfit/match_position.h"
#include "unconfit/screen.h"
#include "unconfit/test_data.h"
#include "unconfit/type_curves.h"

namespace unconfit {

// The right edge of the grid, where the first shown curve point is drawn, and the columns
// between curve points (1/40 of a decade), in pixels.
constexpr int kGridRight = 639;
constexpr int kCurvePointSpacing = 3;

// The picture of the data: where each data point is plotted. Slots 1 to 50 are used (slot 0
// never), each holding a whole number of pixels. Set by `plotDataPoints`; afterwards changed
// only by `moveDataPoints`, always together with `timeOneColumn` and `drawdownOneRow`.
struct DataPicture {
  std::array<float, 51> pointColumns{};
  std::array<float, 51> pointRows{};
};

// The grid lines (rows from top to bottom, then columns from left to right) and the reference
// mark of the current curve type, all in the foreground colour.
void drawPlotFrame(Screen& screen, const MatchPosition& position);

// The reference mark alone: an X of 21 x 11 pixels centred on (referenceColumn, 89).
void drawReferenceMark(Screen& screen, const MatchPosition& position, int colour);

// The dotted picture of curve `curveNumber` (every second point, one dot per 6 columns) in the
// foreground colour. A curve number outside 1..20 draws nothing.
void drawCurveDots(Screen& screen, const TypeCurveFamily& family, const MatchPosition& position,
                   int curveNumber);

// The line picture of curve `curveNumber` in `colour`: its first pixel, at the right edge, is
// set to the background colour, then lines join the shown points; drawn in the background
// colour it erases the line. A curve number outside 1..20 draws nothing.
void drawCurveLine(Screen& screen, const TypeCurveFamily& family, const MatchPosition& position,
                   int curveNumber, int colour);

// Curves 1 to 20 dotted, then the current curve as a line in the foreground colour.
void drawTypeCurves(Screen& screen, const TypeCurveFamily& family, const MatchPosition& position);

// Computes the plotted place of data points 1..pairCount from timeOneColumn and drawdownOneRow
// and draws their ellipses in the foreground colour, in the order of the points. A time (or a
// drawdown) of 0 or less ends the run with "Illegal function call"; a place beyond the 16-bit
// coordinate range ends it with "Overflow".
void plotDataPoints(Screen& screen, const PumpingTest& test, const MatchPosition& position,
                    DataPicture& picture);

// The data mark, an X of 9 x 5 pixels centred on (timeOneColumn, drawdownOneRow), in `colour`.
// "Overflow" past the 16-bit coordinate range.
void drawDataMark(Screen& screen, const MatchPosition& position, int colour);

// Moves the data picture `dx` columns to the right and `dy` rows upwards: each point's ellipse
// is erased, shifted and redrawn in the order of the points, then the data mark. The grid and
// the curves are not redrawn, so pixels under the old places stay cleared. A step of (0, 0)
// redraws the data where they stand. "Overflow" when a new place leaves the 16-bit range.
void moveDataPoints(Screen& screen, const PumpingTest& test, MatchPosition& position,
                    DataPicture& picture, int dx, int dy);

// The first picture of a data set: clears the screen, sets the starting match position (type B
// curves, curve 1, reference point (399, 89), time 1 at column 159, drawdown 1 at row 144), and
// draws the curves, the data points, the grid with its reference mark and the data mark.
void drawFirstPicture(Screen& screen, const PumpingTest& test, const TypeCurveFamily& family,
                      MatchPosition& position, DataPicture& picture);

}  // namespace unconfit
