// The Neuman curve sD(ts) of one case on a fine grid in ln ts over the range a well's data need,
// read back by interpolation: the time-domain solution costs tens of microseconds a point plus
// a few milliseconds a curve, so a fit evaluates it once on the grid and interpolates at every
// data time, however many there are.
#pragma once

#include <vector>

#include "moench.h"
#include "neuman.h"

namespace pumpfit {

// ln sD on equally spaced nodes x0 + k*h of x = ln ts.
struct CurveGrid {
  double x0 = 0.0;
  double h = 0.0;
  std::vector<double> lnValue;
  // From this ts on every node is known to within kCurveTolerance (relative); before it the
  // curve is not proved: the drawdown is below what a double holds, or the series of a
  // piezometer beside the pumped screen cancels at early time.
  double provedFrom = 0.0;
};

// Grid nodes per decade of ts: the interpolation error stays below 1e-6 relative (tested).
constexpr int kCurveNodesPerDecade = 16;

// From this ts on the time-domain integral gives the nodes (its absolute error, about 1e-13,
// is then a small part of sD wherever the drawdown is not tiny); earlier ones, and later ones
// where the drawdown is still tiny, come from the early-time inversion of typecurves, exact in
// relative terms. Coarse grids (fewer nodes per decade, for a start) do not go below it: there
// the curve continues as Theis's W(1/(4 ts)) scaled to meet the first node.
constexpr double kCurveEarliest = 0.03;

// Below this ts, sD < exp(-1/(4 ts)) is below the smallest double for a fully penetrating
// observation well: the grid does not go there.
constexpr double kCurveFloor = 1.0 / (4.0 * 745.0);

// The relative error below which a node counts as proved.
constexpr double kCurveTolerance = 1e-7;

// Fills grid with ln sD of the case over tsMin..tsMax (0 < tsMin <= tsMax), with spare nodes
// beyond both ends so that every point in the range has its full stencil. A coarser grid
// (fewer nodes per decade) serves where 1e-6 is not needed, as in finding a start.
void buildCurve(const typecurves::NeumanCase& c, double tsMin, double tsMax, CurveGrid& grid,
                int nodesPerDecade = kCurveNodesPerDecade);

// Fills grid with ln sD of a gradual-drainage case over tsMin..tsMax like buildCurve, on the
// same nodes: the early-time inversion before typecurves::kEarlyTime at an observation point
// (exact however small the drawdown, so the grid starts at tsMin however early), de Hoog's
// inversion elsewhere. A fit reads every data time from it: the inversion costs a few hundred
// transforms a curve, but its continued fraction a few microseconds per time.
void buildMoenchCurve(const typecurves::MoenchCase& c, double tsMin, double tsMax, CurveGrid& grid);

// Whether the curve of the case (Neuman's, or gradual drainage with its options) is known at ts
// to within kCurveTolerance by the routes the fit takes: false below the smallest drawdown a
// double holds, or where the early-time series cancels and the time-domain integral's
// absolute error is no small part of the drawdown either. Costs a few dozen transforms.
bool curveProvedAt(const typecurves::MoenchCase& c, double ts);

// sD at ts within the grid's range, by 8-point Lagrange interpolation of ln sD in ln ts (Theis's
// scaling before the first node); when slope is given, also d ln sD / d ln ts.
double curveValue(const CurveGrid& grid, double ts, double* slope = nullptr);

// The interpolation of one time on grids laid out alike (the same x0, h and number of nodes, as
// the grids of one evaluation are, all built over one range): the Lagrange basis at that time,
// computed once for all of them.
struct CurveStencil {
  double ts = 0.0;
  bool beforeFirst = false;  // before the grid's range: each grid scales Theis's W itself
  int k0 = 0;                // first node of the stencil
  double numerator[8] = {}, denominator[8] = {}, dNumerator[8] = {};
  double x0 = 0.0, h = 0.0;  // the layout it was made for
  int count = 0;
};

// The stencil of ts on grids laid out like layout.
CurveStencil curveStencil(const CurveGrid& layout, double ts);

// curveValue(grid, stencil.ts, slope), bit for bit, with the stencil's basis when grid is laid
// out as the stencil's (else computed anew).
double curveValue(const CurveGrid& grid, const CurveStencil& stencil, double* slope = nullptr);

}  // namespace pumpfit
