#include "write/bundled_curves.h"

#include <cmath>
#include <limits>

#include "unconfit/files.h"
#include "unconfit/library_folder.h"

namespace pumpfit {

int nearestCurve(const unconfit::TypeCurveFamily& family, double beta) {
  int best = 1;
  double bestDistance = std::numeric_limits<double>::infinity();
  for (int k = 1; k <= unconfit::kCurveCount; ++k) {
    const double curveBeta = static_cast<double>(family.curves[static_cast<std::size_t>(k)].beta);
    if (!(curveBeta > 0.0)) continue;
    const double distance = std::abs(std::log(curveBeta) - std::log(beta));
    if (distance < bestDistance) {
      bestDistance = distance;
      best = k;
    }
  }
  return best;
}

bool nearestBundledCurve(double beta, NearestCurve& nearest, std::string& error) {
  // "B:" names the bundled library to unconfit's file layer, installed beside the program as
  // unconfit finds it.
  const std::string library = unconfit::curveLibraryBesideProgram();
  std::string text;
  std::string message;
  if (!unconfit::readTextFile("B:SN0001.DAT", library, unconfit::kCurveFileReadLimit, text,
                              message)) {
    error = "the bundled type curves cannot be read (" +
            unconfit::resolveFileName("B:SN0001.DAT", library) + "): " + message;
    return false;
  }
  static unconfit::TypeCurveFamily family;  // some 11 kB: kept off the stack
  if (!unconfit::parseTypeCurveFamily(text, family, message)) {
    error = "the bundled type curves cannot be read: " + message;
    return false;
  }
  if (!(beta > 0.0) || !std::isfinite(beta)) {
    error = "no beta to compare with the bundled type curves";
    return false;
  }
  nearest.file = "curves/SN0001.DAT";
  nearest.number = nearestCurve(family, beta);
  nearest.beta = static_cast<double>(family.curves[static_cast<std::size_t>(nearest.number)].beta);
  return true;
}

}  // namespace pumpfit
