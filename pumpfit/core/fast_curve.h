// The Neuman curve sD(ts) of one case on a fine grid in ln ts over the range a well's data need,
// read back by interpolation: the time-domain solution costs tens of microseconds a point plus
// a few milliseconds a curve, so a fit evaluates it once on the grid and interpolates at every
// data time, however many there are.
#pragma once

#include <vector>

#include "neuman.h"

namespace pumpfit {

// ln sD on equally spaced nodes x0 + k*h of x = ln ts.
struct CurveGrid {
  double x0 = 0.0;
  double h = 0.0;
  std::vector<double> lnValue;
};

// Grid nodes per decade of ts: the interpolation error stays below 1e-6 relative (tested).
constexpr int kCurveNodesPerDecade = 16;

// Below this ts (u = 1/(4 ts) above 8, sD under 3e-5) the grid does not go: the time-domain
// integral costs more the earlier the time, and at u of 25 and more it returns rounding noise
// of about 1e-12. Earlier times follow the grid's first node scaled as Theis's W(1/(4 ts)),
// the early-time form of every curve with a fully penetrating pumped well.
constexpr double kCurveEarliest = 0.03;

// Fills grid with ln sD of the case over tsMin..tsMax (0 < tsMin <= tsMax), with spare nodes
// beyond both ends so that every point in the range has its full stencil. A coarser grid
// (fewer nodes per decade) serves where 1e-6 is not needed, as in finding a start.
void buildCurve(const typecurves::NeumanCase& c, double tsMin, double tsMax, CurveGrid& grid,
                int nodesPerDecade = kCurveNodesPerDecade);

// sD at ts within the grid's range, by 8-point Lagrange interpolation of ln sD in ln ts (Theis's
// scaling before kCurveEarliest); when slope is given, also d ln sD / d ln ts.
double curveValue(const CurveGrid& grid, double ts, double* slope = nullptr);

}  // namespace pumpfit
