#include "plot/axis.h"

#include <fmt/core.h>

#include <algorithm>
#include <cmath>

namespace pumpfit {

AxisRange decadeRange(double lo, double hi) {
  // A hair of tolerance so that a value of exactly 10^k, which log10 may return as k + 1e-16,
  // does not open a nearly empty decade.
  const double eps = 1e-9;
  double a = std::floor(std::log10(lo) + eps);
  double b = std::ceil(std::log10(hi) - eps);
  if (b <= a) b = a + 1.0;
  return AxisRange{std::pow(10.0, a), std::pow(10.0, b), true, 0.0};
}

AxisRange linearRange(double lo, double hi) {
  if (hi < lo) std::swap(lo, hi);
  if (hi - lo <= 1e-12 * std::max(1.0, std::fabs(hi))) {
    const double half = std::fabs(lo) > 0.0 ? std::fabs(lo) * 0.5 : 1.0;
    lo -= half;
    hi += half;
  }
  const double raw = (hi - lo) / 5.0;
  const double power = std::pow(10.0, std::floor(std::log10(raw)));
  double step = power;
  for (double factor : {1.0, 2.0, 5.0, 10.0}) {
    step = factor * power;
    if (step >= raw) break;
  }
  const double eps = 1e-9;
  return AxisRange{std::floor(lo / step + eps) * step, std::ceil(hi / step - eps) * step, false,
                   step};
}

double axisFraction(const AxisRange& range, double value) {
  if (range.log) {
    return (std::log10(value) - std::log10(range.lo)) /
           (std::log10(range.hi) - std::log10(range.lo));
  }
  return (value - range.lo) / (range.hi - range.lo);
}

namespace {

// m times 10^exponent in plain decimals: "0.02", "500".
std::string plainNumber(int m, int exponent) {
  return fmt::format("{:.{}f}", m * std::pow(10.0, exponent), exponent < 0 ? -exponent : 0);
}

// The label of 10^exponent: as plain decimals ("0.01", "1000") when the whole axis lies
// between 0.001 and 1000, else as a power of ten.
std::string decadeLabel(int exponent, bool plain) {
  if (plain) return plainNumber(1, exponent);
  // A true minus sign (U+2212) in the superscript: a hyphen looks too short there.
  std::string sign = exponent < 0 ? "\u2212" : "";
  return fmt::format("10<sup>{}{}</sup>", sign, std::abs(exponent));
}

}  // namespace

std::string linearLabel(double value, double step) {
  const int decimals = std::max(0, static_cast<int>(-std::floor(std::log10(step) + 1e-9)));
  if (std::fabs(value) < step * 1e-6) value = 0.0;  // no "-0.0"
  std::string out = fmt::format("{:.{}f}", value, decimals);
  if (!out.empty() && out[0] == '-') out = "\u2212" + out.substr(1);
  return out;
}

std::vector<AxisTick> axisTicks(const AxisRange& range) {
  std::vector<AxisTick> ticks;
  if (range.log) {
    const int first = static_cast<int>(std::lround(std::log10(range.lo)));
    const int last = static_cast<int>(std::lround(std::log10(range.hi)));
    // One way of writing for the whole axis: "10", "100", "10<sup>4</sup>" side by side reads
    // badly.
    const bool plain = first >= -3 && last <= 3;
    const bool labelMinor = plain && last - first <= 2;
    for (int e = first; e <= last; ++e) {
      const double decade = std::pow(10.0, e);
      ticks.push_back({decade, true, decadeLabel(e, plain)});
      if (e == last) break;
      for (int m = 2; m <= 9; ++m) {
        const bool labelled = labelMinor && (m == 2 || m == 5);
        ticks.push_back({m * decade, false, labelled ? plainNumber(m, e) : ""});
      }
    }
    return ticks;
  }
  const int count = static_cast<int>(std::lround((range.hi - range.lo) / range.step));
  for (int i = 0; i <= count; ++i) {
    const double value = range.lo + i * range.step;
    ticks.push_back({value, true, linearLabel(value, range.step)});
    if (i == count) break;
    for (int m = 1; m < 5; ++m) ticks.push_back({value + m * range.step / 5.0, false, ""});
  }
  return ticks;
}

}  // namespace pumpfit
