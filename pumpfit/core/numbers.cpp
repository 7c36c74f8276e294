#include "core/numbers.h"

#include <fmt/core.h>

#include <algorithm>
#include <cmath>

namespace pumpfit {

std::string formatNumber(double value) {
  if (!std::isfinite(value)) return "-";
  if (value == 0.0) return "0";
  const double magnitude = std::abs(value);
  if (magnitude >= 1e-3 && magnitude < 1e6) {
    // The digits before the point count among the four.
    const int before = static_cast<int>(std::floor(std::log10(magnitude))) + 1;
    return fmt::format("{:.{}f}", value, std::max(0, 4 - before));
  }
  return fmt::format("{:.3e}", value);
}

}  // namespace pumpfit
