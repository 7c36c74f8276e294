// Quantities with units as the command line and the test descriptions give them ("1170 gpm",
// 1170gpm, "63 ft"), and the units of tables, all brought to SI: m3/s, m, s. The factors are
// exact by definition: the international foot 0.3048 m, the US gallon 3.785411784 L.
#pragma once

#include <string>
#include <string_view>

#include "core/test.h"

namespace pumpfit {

enum class QuantityKind { rate, length, time };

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

// The SI value of one unit of a word of the kind; false when the word is not one.
bool unitToSI(std::string_view word, QuantityKind kind, double& toSI);

// The words of the table units (--length-unit, --time-unit) and their SI factors.
bool parseLengthUnit(std::string_view word, LengthUnit& unit);
bool parseTimeUnit(std::string_view word, TimeUnit& unit);
const char* lengthUnitWord(LengthUnit unit);  // "m", "ft"
const char* timeUnitWord(TimeUnit unit);      // "s", "min", "h", "d"
double metresPer(LengthUnit unit);
double secondsPer(TimeUnit unit);

}  // namespace pumpfit
