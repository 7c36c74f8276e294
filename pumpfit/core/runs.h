// The runs test of Wald and Wolfowitz on the signs of a well's residuals: a model that fits
// leaves its residuals' signs in random order; one that does not leaves long runs of one sign
// (the data above the curve early, below it late), fewer runs than chance gives.
#pragma once

#include <vector>

namespace pumpfit {

struct RunsOfSigns {
  int positive = 0;       // residuals above zero
  int negative = 0;       // below zero (those of exactly zero take no part)
  int runs = 0;           // maximal stretches of one sign, in time order
  double expected = 0.0;  // the mean number of runs of random order: 1 + 2 n+ n- / n
  // (runs - expected) / its standard deviation, and the two-sided p of the normal
  // approximation; both 0 and 1 when there are no runs of both signs to compare.
  double z = 0.0;
  double p = 1.0;
  bool tested = false;  // both signs occur, so z and p are defined
};

// The test of residuals given in time order.
RunsOfSigns runsOfSigns(const std::vector<double>& residuals);

// Whether the signs are not in random order at the 1 % level (two-sided).
bool formsRuns(const RunsOfSigns& r);

}  // namespace pumpfit
