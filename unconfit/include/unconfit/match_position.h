// Where the data picture stands over the type curves, which curves are shown, the current curve,
// the split of the data into early and late points, and the last misfit.
#pragma once

#include <cstdint>

namespace unconfit {

// late: type B curves, matched with the late data points; early: type A curves, early points.
enum class CurveType { late, early };

// The reference point of each curve type (type-curve time 1, dimensionless drawdown 1) and the
// curve point drawn at the right edge of the grid.
constexpr float kLateReferenceColumn = 399.0f;
constexpr float kEarlyReferenceColumn = 159.0f;
constexpr float kReferenceRow = 89.0f;
constexpr std::int16_t kLateFirstShownPoint = 1;
constexpr std::int16_t kEarlyFirstShownPoint = 81;

// Where the data picture starts: time 1 minute at column 159, drawdown 1 foot at row 144.
constexpr float kStartTimeOneColumn = 159.0f;
constexpr float kStartDrawdownOneRow = 144.0f;

// One record for the whole run; the first picture of each data set sets the starting values.
struct MatchPosition {
  float timeOneColumn = kStartTimeOneColumn;    // column of data time 1 (a whole number)
  float drawdownOneRow = kStartDrawdownOneRow;  // row of data drawdown 1 (a whole number)
  CurveType curveType = CurveType::late;
  float referenceColumn = kLateReferenceColumn;
  float referenceRow = kReferenceRow;
  std::int16_t firstShownPoint = kLateFirstShownPoint;
  std::int16_t curveNumber = 1;     // current curve, 1 to 20
  std::int16_t lastEarlyPoint = 0;  // typed at the start of the match
  std::int16_t firstLatePoint = 0;  // typed at the start of the match
  float misfit = 0.0f;              // -999 when not defined
};

// Sets the starting values of a data set's first picture: type B curves, curve 1, reference
// point (399, 89), first shown point 1, time 1 at column 159, drawdown 1 at row 144. The split
// and the misfit are left as they are.
void setStartingPosition(MatchPosition& position);

// Sets the curve type and with it the reference column (399 late, 159 early) and the first
// shown point (1 late, 81 early). Nothing else changes.
void setCurveType(MatchPosition& position, CurveType type);

// The data time under the reference point, in minutes: 10^((referenceColumn - timeOneColumn)/120).
float timeUnderReference(const MatchPosition& position);

// The data drawdown under the reference point, in feet: 10^((drawdownOneRow - referenceRow)/55).
float drawdownUnderReference(const MatchPosition& position);

}  // namespace unconfit
