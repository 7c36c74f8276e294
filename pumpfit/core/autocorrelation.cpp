#include "core/autocorrelation.h"

#include <algorithm>
#include <cmath>

namespace pumpfit {

namespace {

constexpr double kPi = 3.14159265358979323846;

}  // namespace

double lagOneAutocorrelation(std::span<const double> values) {
  const std::size_t n = values.size();
  if (n < 3) return 0.0;
  double mean = 0.0;
  for (double v : values) mean += v;
  mean /= static_cast<double>(n);
  auto sign = [&](std::size_t k) {
    const double d = values[k] - mean;
    return d > 0.0 ? 1.0 : d < 0.0 ? -1.0 : 0.0;
  };
  double agreement = 0.0;
  int pairs = 0;
  for (std::size_t k = 0; k + 1 < n; ++k) {
    const double product = sign(k) * sign(k + 1);
    agreement += product;
    pairs += product != 0.0;
  }
  return pairs > 0 ? std::sin(0.5 * kPi * agreement / pairs) : 0.0;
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
