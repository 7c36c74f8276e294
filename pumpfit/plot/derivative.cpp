#include "plot/derivative.h"

#include <algorithm>
#include <cmath>

namespace pumpfit {

std::vector<DerivativePoint> bourdetDerivative(const std::vector<double>& time,
                                               const std::vector<double>& drawdown, double cycles) {
  std::vector<int> order;
  const int count = static_cast<int>(std::min(time.size(), drawdown.size()));
  for (int i = 0; i < count; ++i) {
    if (time[i] > 0.0) order.push_back(i);
  }
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return time[a] < time[b]; });
  std::vector<double> x(order.size());
  for (size_t i = 0; i < order.size(); ++i) x[i] = std::log(time[order[i]]);

  // The nearest pairs at least span away on each side, by binary search (a logger's table has
  // thousands of pairs inside one span). Pairs at the same time have no slope between them:
  // with no span the neighbours are the nearest at another time.
  double span = std::max(cycles, 0.0) * std::log(10.0) * (1.0 - 1e-12);
  if (span < 1e-9) span = 0.0;  // below the resolution of ln t: the next pair
  std::vector<DerivativePoint> out;
  const int n = static_cast<int>(order.size());
  for (int i = 0; i < n; ++i) {
    const auto leftEnd = span > 0.0 ? std::upper_bound(x.begin(), x.end(), x[i] - span)
                                    : std::lower_bound(x.begin(), x.end(), x[i]);
    const auto rightAt = span > 0.0 ? std::lower_bound(x.begin(), x.end(), x[i] + span)
                                    : std::upper_bound(x.begin(), x.end(), x[i]);
    const int left = static_cast<int>(leftEnd - x.begin()) - 1;
    const int right = static_cast<int>(rightAt - x.begin());
    if (left < 0 || right >= n) continue;
    const double dl = x[i] - x[left];
    const double dr = x[right] - x[i];
    const double ml = (drawdown[order[i]] - drawdown[order[left]]) / dl;
    const double mr = (drawdown[order[right]] - drawdown[order[i]]) / dr;
    out.push_back({order[i], time[order[i]], (ml * dr + mr * dl) / (dl + dr)});
  }
  return out;
}

std::vector<double> centralLogDerivative(const std::vector<double>& below,
                                         const std::vector<double>& above, double h) {
  std::vector<double> out(std::min(below.size(), above.size()));
  for (size_t i = 0; i < out.size(); ++i) out[i] = (above[i] - below[i]) / (2.0 * h);
  return out;
}

}  // namespace pumpfit
