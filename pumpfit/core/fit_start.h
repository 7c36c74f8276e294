// The fit from start values given by the caller instead of the automatic start: what shows
// that the optimum does not depend on where the search begins.
#pragma once

#include <string>
#include <vector>

#include "core/fit.h"

namespace pumpfit {

// fitTest from start (SI units: m2/s for T, in the model's parameter order; fixed parameters
// keep their fixed values whatever start says).
bool fitTestFrom(const Test& test, const FitOptions& options, const std::vector<double>& start,
                 FitResult& result, std::string& error);

}  // namespace pumpfit
