#include "core/thinning.h"

#include <cmath>

namespace pumpfit {

std::vector<int> logUniformSubset(std::span<const double> times, std::size_t most) {
  std::vector<int> kept;
  const std::size_t n = times.size();
  if (n <= most || most == 0 || !(times[0] > 0.0)) {
    for (std::size_t k = 0; k < n; ++k) kept.push_back(static_cast<int>(k));
    return kept;
  }
  const double first = std::log(times[0]);
  const double span = std::log(times[n - 1]) - first;
  long last = -1;
  for (std::size_t k = 0; k < n; ++k) {
    // The interval of log time the reading falls in; the last reading closes the last one.
    const double where = span > 0.0 ? (std::log(times[k]) - first) / span : 0.0;
    const long bin =
        std::min(static_cast<long>(where * static_cast<double>(most)), static_cast<long>(most) - 1);
    if (bin > last) {
      kept.push_back(static_cast<int>(k));
      last = bin;
    }
  }
  return kept;
}

}  // namespace pumpfit
