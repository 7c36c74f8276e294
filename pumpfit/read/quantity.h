// Quantities with units as the command line and the test descriptions give them ("1170 gpm",
// 1170gpm, "63 ft"), brought to SI (m3/s, m, s) by the units of core/units.h.
#pragma once

#include <string>
#include <string_view>

#include "core/test.h"
#include "core/units.h"

namespace pumpfit {

// A quantity as read: the SI value, and the unit it was given in (its word as listed, e.g.
// "gpm"; empty when the text had no unit and none was assumed).
struct Quantity {
  double si = 0.0;
  double value = 0.0;  // as written, in `unit`
  std::string unit;
  bool operator==(const Quantity&) const = default;
};

// A whole text as a finite decimal number: optional sign, digits with an optional decimal
// point (a comma too when `decimalComma`), optional exponent. No blanks, no inf or nan.
bool parseNumber(std::string_view text, double& value, bool decimalComma = false);

// A quantity of the given kind: a number and a unit word, with or without blanks between.
// A bare number takes `assumedUnit` (a unit word of that kind) or, when it is empty, is
// refused. False with a message that lists the units of the kind.
bool parseQuantity(std::string_view text, QuantityKind kind, std::string_view assumedUnit,
                   Quantity& quantity, std::string& error);

}  // namespace pumpfit
