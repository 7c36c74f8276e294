#include "read/settings.h"

namespace pumpfit {

namespace {

bool inUnitRange(double x) {
  return x >= 0.0 && x <= 1.0;
}

}  // namespace

bool parseDepthPair(std::string_view text, std::array<double, 2>& depths) {
  const std::size_t comma = text.find(',');
  if (comma == std::string_view::npos) return false;
  double a = 0.0;
  double b = 0.0;
  if (!parseNumber(text.substr(0, comma), a) || !parseNumber(text.substr(comma + 1), b)) {
    return false;
  }
  if (!inUnitRange(a) || !inUnitRange(b) || !(a < b)) return false;
  depths = {a, b};
  return true;
}

bool parseDepth(std::string_view text, double& depth) {
  double z = 0.0;
  if (!parseNumber(text, z) || !inUnitRange(z)) return false;
  depth = z;
  return true;
}

}  // namespace pumpfit
