#include "core/runs.h"

#include <cmath>

namespace pumpfit {

RunsOfSigns runsOfSigns(const std::vector<double>& residuals) {
  RunsOfSigns r;
  int last = 0;
  for (double e : residuals) {
    const int sign = e > 0.0 ? 1 : e < 0.0 ? -1 : 0;
    if (sign == 0) continue;
    (sign > 0 ? r.positive : r.negative) += 1;
    if (sign != last) ++r.runs;
    last = sign;
  }
  const double n1 = r.positive, n2 = r.negative, n = n1 + n2;
  if (n == 0) return r;
  r.expected = 1.0 + 2.0 * n1 * n2 / n;
  // With one sign only, or one of each (two runs in either order), there is no spread to test.
  if (r.positive == 0 || r.negative == 0 || n < 3) return r;
  const double variance = 2.0 * n1 * n2 * (2.0 * n1 * n2 - n) / (n * n * (n - 1.0));
  r.tested = true;
  r.z = (r.runs - r.expected) / std::sqrt(variance);
  r.p = std::erfc(std::fabs(r.z) / std::sqrt(2.0));
  return r;
}

bool formsRuns(const RunsOfSigns& r) {
  return r.tested && r.p < 0.01;
}

}  // namespace pumpfit
