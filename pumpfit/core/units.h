// The units of pumpfit, reading and writing alike: the unit words a quantity may be given in
// with their SI values, the units of tables, and the output units of the results. Everything
// inside pumpfit is SI (m, s, m3/s); the factors are exact by definition: the international
// foot 0.3048 m, the US gallon 3.785411784 L.
#pragma once

#include <string>
#include <string_view>

#include "core/test.h"

namespace pumpfit {

constexpr double kFoot = 0.3048;                      // m
constexpr double kCubicFoot = kFoot * kFoot * kFoot;  // m3
constexpr double kUsGallon = 3.785411784e-3;          // m3
constexpr double kSecondsPerMinute = 60.0;
constexpr double kSecondsPerHour = 3600.0;
constexpr double kSecondsPerDay = 86400.0;

// ---- units a quantity is given in (the command line, test descriptions) ----------------------

// What a quantity read from text measures.
enum class QuantityKind { rate, length, time };

// The SI value of one unit of a word of the kind ("gpm", "ft", "min"; compared without regard
// to case); false when the word is not one. word, when given, gets the unit's word as listed.
bool unitToSI(std::string_view word, QuantityKind kind, double& toSI);
bool unitToSI(std::string_view word, QuantityKind kind, double& toSI, std::string& listed);

// The unit words of a kind as one text, "gpm, cfm, cfs, ...", for messages.
std::string unitWords(QuantityKind kind);

// "a pumping rate", "a length", "a time": the kind in messages.
const char* kindName(QuantityKind kind);

// ---- the units of tables (--length-unit, --time-unit) ---------------------------------------

bool parseLengthUnit(std::string_view word, LengthUnit& unit);
bool parseTimeUnit(std::string_view word, TimeUnit& unit);
const char* lengthUnitWord(LengthUnit unit);  // "m", "ft"
const char* timeUnitWord(TimeUnit unit);      // "s", "min", "h", "d"
double metresPer(LengthUnit unit);
double secondsPer(TimeUnit unit);

// ---- output units of the results -------------------------------------------------------------

// T in m2/d or ft2/d, K in m/d or ft/d, Ss in 1/m or 1/ft, lengths in m or ft.
enum class OutputUnits { m, ft };

// What a parameter of a model measures, which decides its output unit.
enum class Dimension {
  transmissivity,
  conductivity,
  specificStorage,
  dimensionless,
  perTime,
  area,
  time  // a resistance to flow (c of a leaky aquifer's aquitard), reported in days
};

// value in output units = value in SI units * outputFactor.
double outputFactor(Dimension dimension, OutputUnits units);
// "m2/d", "ft/d", "1/m", "" ...
const char* outputUnitName(Dimension dimension, OutputUnits units);

// A length (m) in the output length unit, and that unit's word ("m", "ft").
double outputLength(double metres, OutputUnits units);
const char* outputLengthWord(OutputUnits units);

}  // namespace pumpfit
