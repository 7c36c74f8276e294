// Levels that a transducer gives as a pressure: the units loggers write it in, and the head of
// water it stands for, p / (rho g).
#pragma once

#include <string>
#include <string_view>

namespace pumpfit {

enum class PressureUnit { psi, kPa, bar, mbar, hPa, cmH2O, mH2O, inH2O, ftH2O };

// The density of water that turns a pressure into a head when none is given: fresh water at
// about 15 degrees C, kg/m3.
inline constexpr double kWaterDensity = 999.1;

// Standard gravity, m/s2.
inline constexpr double kGravity = 9.80665;

// The unit a word names, without regard to case ("psi", "kPa", "cmH2O", "ftH2O"); false for
// another word.
bool pressureUnitOf(std::string_view word, PressureUnit& unit);

// The unit's word as messages and reports write it, "kPa".
const char* pressureUnitWord(PressureUnit unit);

// The words of every pressure unit as a message lists them: "psi, kPa, ... or ftH2O".
std::string pressureUnitWords();

// Pascals in one of the unit (the water columns at 4 degrees C and standard gravity, as
// gauges define them).
double pascalsPer(PressureUnit unit);

// The head of water (m) of density `density` (kg/m3) that a pressure in the unit stands for.
double headOf(double pressure, PressureUnit unit, double density);

}  // namespace pumpfit
