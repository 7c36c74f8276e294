// The derivative of drawdown with respect to the logarithm of time, ds/d ln t: the diagnostic
// curve of a pumping test (the late Theis plateau Q/(4 pi T), the dip of delayed yield, the
// bend of a boundary show there first).
#pragma once

#include <vector>

namespace pumpfit {

struct DerivativePoint {
  int index = 0;       // of the pair in the input vectors
  double time = 0.0;   // as given
  double value = 0.0;  // ds/d ln t, in the unit of the drawdowns
};

// Bourdet's derivative of measured pairs (Bourdet, Ayoub and Pirard 1989, SPE Formation
// Evaluation 4(2)): at each pair the weighted mean of the slopes to the nearest pair on its
// left and on its right that lie at least `cycles` log10 cycles away (0: the next pair),
//   s'_i = (m_left dX_right + m_right dX_left) / (dX_left + dX_right),  X = ln t.
// Pairs with no such neighbour on one side (the ends) get none; pairs with a time that is not
// positive are skipped. The times need not be sorted; the result is in order of time.
std::vector<DerivativePoint> bourdetDerivative(const std::vector<double>& time,
                                               const std::vector<double>& drawdown, double cycles);

// The derivative of a smooth curve from its values at t e^-h and t e^h: (s+ - s-) / (2 h),
// exact to O(h^2).
std::vector<double> centralLogDerivative(const std::vector<double>& below,
                                         const std::vector<double>& above, double h);

}  // namespace pumpfit
