/*
 * Turns unit words into SI factors and SI results into output units. One constant table serves
 * both the lookup of a typed word and the lists of accepted words in messages, so a row added
 * there reaches both. The units of tables go through their own enums and exact words, and the
 * seconds of a time unit come from the same table by way of its word. Output factors and output
 * names are two parallel switches over the dimension, which have to agree case by case. Nothing
 * here keeps changing state.
 */
#include "core/units.h"

#include <array>

#include "ascii_case.h"

namespace pumpfit {
namespace {

// One unit a quantity may be given in: its word (as typed, compared without regard to case)
// and the SI value of one unit.
struct UnitWord {
  const char* word;
  QuantityKind kind;
  double toSI;
};

// The size must equal the number of rows: a larger one still compiles and leaves rows with a null
// word and the kind rate. Row order is the order in messages. A factor is SI per unit, so 100 gpm
// is 100 * 3.785411784e-3 / 60, about 0.00631 m3/s.
constexpr std::array<UnitWord, 16> kUnits = {{
    {"gpm", QuantityKind::rate, kUsGallon / 60.0},
    {"cfm", QuantityKind::rate, kCubicFoot / 60.0},
    {"cfs", QuantityKind::rate, kCubicFoot},
    {"ft3/d", QuantityKind::rate, kCubicFoot / kSecondsPerDay},
    {"L/s", QuantityKind::rate, 1e-3},
    {"m3/min", QuantityKind::rate, 1.0 / 60.0},
    {"m3/h", QuantityKind::rate, 1.0 / 3600.0},
    {"m3/d", QuantityKind::rate, 1.0 / kSecondsPerDay},
    {"ft", QuantityKind::length, kFoot},
    {"m", QuantityKind::length, 1.0},
    {"cm", QuantityKind::length, 0.01},
    {"mm", QuantityKind::length, 0.001},
    {"s", QuantityKind::time, 1.0},
    {"min", QuantityKind::time, kSecondsPerMinute},
    {"h", QuantityKind::time, kSecondsPerHour},
    {"d", QuantityKind::time, kSecondsPerDay},
}};

// The kind has to match too, so "m" asked for as a rate gives null. The pointer leads into the
// constant table and stays valid.
const UnitWord* findUnit(std::string_view word, QuantityKind kind) {
  for (const UnitWord& unit : kUnits) {
    if (unit.kind == kind && asciicase::equalsIgnoringCase(word, unit.word)) return &unit;
  }
  return nullptr;
}

}  // namespace

bool unitToSI(std::string_view word, QuantityKind kind, double& toSI) {
  std::string listed;
  return unitToSI(word, kind, toSI, listed);
}

// On false, toSI and listed keep their former values.
bool unitToSI(std::string_view word, QuantityKind kind, double& toSI, std::string& listed) {
  const UnitWord* unit = findUnit(word, kind);
  if (!unit) return false;
  toSI = unit->toSI;
  listed = unit->word;
  return true;
}

std::string unitWords(QuantityKind kind) {
  std::string words;
  for (const UnitWord& unit : kUnits) {
    if (unit.kind != kind) continue;
    if (!words.empty()) words += ", ";
    words += unit.word;
  }
  return words;
}

const char* kindName(QuantityKind kind) {
  switch (kind) {
    case QuantityKind::rate:
      return "a pumping rate";
    case QuantityKind::length:
      return "a length";
    case QuantityKind::time:
      return "a time";
  }
  return "";
}

// Unlike unitToSI, this compares case exactly: "FT" is refused, and unit is then left as it was.
bool parseLengthUnit(std::string_view word, LengthUnit& unit) {
  if (word == "m")
    unit = LengthUnit::m;
  else if (word == "ft")
    unit = LengthUnit::ft;
  else
    return false;
  return true;
}

bool parseTimeUnit(std::string_view word, TimeUnit& unit) {
  if (word == "s")
    unit = TimeUnit::s;
  else if (word == "min")
    unit = TimeUnit::min;
  else if (word == "h")
    unit = TimeUnit::h;
  else if (word == "d")
    unit = TimeUnit::d;
  else
    return false;
  return true;
}

const char* lengthUnitWord(LengthUnit unit) {
  return unit == LengthUnit::ft ? "ft" : "m";
}

const char* timeUnitWord(TimeUnit unit) {
  switch (unit) {
    case TimeUnit::s:
      return "s";
    case TimeUnit::min:
      return "min";
    case TimeUnit::h:
      return "h";
    case TimeUnit::d:
      return "d";
  }
  return "min";
}

double metresPer(LengthUnit unit) {
  return unit == LengthUnit::ft ? kFoot : 1.0;
}

// The word always comes from timeUnitWord, so the lookup finds its row; the minute set beforehand
// matches that function's own fallback.
double secondsPer(TimeUnit unit) {
  double toSI = kSecondsPerMinute;
  unitToSI(timeUnitWord(unit), QuantityKind::time, toSI);
  return toSI;
}

// A transmissivity of 0.001 m2/s gives 86.4 m2/d, or 86.4 / 0.3048^2, about 930 ft2/d.
double outputFactor(Dimension dimension, OutputUnits units) {
  const double foot = units == OutputUnits::ft ? kFoot : 1.0;
  switch (dimension) {
    case Dimension::transmissivity:
      return kSecondsPerDay / (foot * foot);
    case Dimension::conductivity:
      return kSecondsPerDay / foot;
    case Dimension::specificStorage:
      // Per length, so the foot multiplies: 1e-5 per m is 3.048e-6 per ft.
      return foot;
    case Dimension::dimensionless:
      return 1.0;
    case Dimension::perTime:
      return kSecondsPerDay;
    case Dimension::area:
      return 1.0 / (foot * foot);
    case Dimension::time:
      return 1.0 / kSecondsPerDay;
  }
  return 1.0;
}

// A change to a case here needs the same change in outputFactor, or numbers are printed under the
// wrong unit.
const char* outputUnitName(Dimension dimension, OutputUnits units) {
  const bool ft = units == OutputUnits::ft;
  switch (dimension) {
    case Dimension::transmissivity:
      return ft ? "ft2/d" : "m2/d";
    case Dimension::conductivity:
      return ft ? "ft/d" : "m/d";
    case Dimension::specificStorage:
      return ft ? "1/ft" : "1/m";
    case Dimension::dimensionless:
      return "";
    case Dimension::perTime:
      return "1/d";
    case Dimension::area:
      return ft ? "ft2" : "m2";
    case Dimension::time:
      return "d";
  }
  return "";
}

double outputLength(double metres, OutputUnits units) {
  return units == OutputUnits::ft ? metres / kFoot : metres;
}

const char* outputLengthWord(OutputUnits units) {
  return units == OutputUnits::ft ? "ft" : "m";
}

}  // namespace pumpfit
