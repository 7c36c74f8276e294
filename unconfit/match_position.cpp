#include "unconfit/match_position.h"

#include "nearest_float.h"

namespace unconfit {

namespace {

// Plot scales: 120 columns to a decade of time, 55 rows to a decade of drawdown.
constexpr float kColumnsPerTimeDecade = 120.0f;
constexpr float kRowsPerDrawdownDecade = 55.0f;

}  // namespace

void setStartingPosition(MatchPosition& position) {
  setCurveType(position, CurveType::late);
  position.curveNumber = 1;
  position.referenceRow = kReferenceRow;
  position.timeOneColumn = kStartTimeOneColumn;
  position.drawdownOneRow = kStartDrawdownOneRow;
}

void setCurveType(MatchPosition& position, CurveType type) {
  position.curveType = type;
  const bool late = type == CurveType::late;
  position.referenceColumn = late ? kLateReferenceColumn : kEarlyReferenceColumn;
  position.firstShownPoint = late ? kLateFirstShownPoint : kEarlyFirstShownPoint;
}

float timeUnderReference(const MatchPosition& position) {
  return nearestfloat::nearestPow(
      10.0f, (position.referenceColumn - position.timeOneColumn) / kColumnsPerTimeDecade);
}

float drawdownUnderReference(const MatchPosition& position) {
  return nearestfloat::nearestPow(
      10.0f, (position.drawdownOneRow - position.referenceRow) / kRowsPerDrawdownDecade);
}

}  // namespace unconfit
