#include "core/autocorrelation.h"

#include <algorithm>

namespace pumpfit {

double lagOneAutocorrelation(std::span<const double> values) {
  const std::size_t n = values.size();
  if (n < 3) return 0.0;
  double mean = 0.0;
  for (double v : values) mean += v;
  mean /= static_cast<double>(n);
  double lagged = 0.0, squares = 0.0;
  for (std::size_t k = 0; k < n; ++k) {
    const double d = values[k] - mean;
    squares += d * d;
    if (k + 1 < n) lagged += d * (values[k + 1] - mean);
  }
  return squares > 0.0 ? lagged / squares : 0.0;
}

EffectivePoints effectivePoints(std::span<const double> residuals, std::span<const int> sizes) {
  EffectivePoints out;
  std::size_t at = 0;
  double total = 0.0;
  for (int size : sizes) {
    const auto n = static_cast<std::size_t>(std::max(size, 0));
    const double rho = lagOneAutocorrelation(residuals.subspan(at, n));
    out.autocorrelation.push_back(rho);
    const double kept = std::min(rho, 0.99);
    out.points += rho > kCorrelatedResiduals && size >= kDenseRecord
                      ? static_cast<double>(n) * (1.0 - kept) / (1.0 + kept)
                      : static_cast<double>(n);
    total += static_cast<double>(n);
    at += n;
  }
  out.inflation = out.points > 0.0 ? total / out.points : 1.0;
  return out;
}

}  // namespace pumpfit
