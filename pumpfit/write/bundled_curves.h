// The bundled type-curve family of full penetration (curves/SN0001.DAT), read with unconfit's
// reader from where unconfit finds it, to name the curve nearest to a fitted beta.
#pragma once

#include <string>

#include "unconfit/type_curves.h"
#include "write/report.h"

namespace pumpfit {

// The curve (1 to 20) whose beta is nearest to `beta` in log beta.
int nearestCurve(const unconfit::TypeCurveFamily& family, double beta);

// The nearest curve of the bundled full-penetration family. False with a message when the
// family cannot be read.
bool nearestBundledCurve(double beta, NearestCurve& nearest, std::string& error);

}  // namespace pumpfit
