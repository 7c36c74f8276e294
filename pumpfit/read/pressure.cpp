/*
 * Converts logged pressures to heads of water and maps unit words to units and back. One table
 * holds each unit's word and its size in pascals, and the lookups, the word list and the
 * conversion all read from it.
 */
#include "read/pressure.h"

#include <array>

#include "ascii_case.h"

namespace pumpfit {

namespace {

struct UnitRow {
  PressureUnit unit;
  const char* word;
  double pascals;
};

// A column of water of 1000 kg/m3 under standard gravity: 9806.65 Pa per metre.
constexpr double kWaterColumn = 9806.65;

// The order here is the order in which messages list the words. A unit added to the enum needs a
// row here, or rowOf falls back to the first row, psi.
constexpr std::array<UnitRow, 9> kUnits = {{
    {PressureUnit::psi, "psi", 6894.757293168361},
    {PressureUnit::kPa, "kPa", 1000.0},
    {PressureUnit::bar, "bar", 100000.0},
    {PressureUnit::mbar, "mbar", 100.0},
    {PressureUnit::hPa, "hPa", 100.0},
    {PressureUnit::cmH2O, "cmH2O", kWaterColumn * 0.01},
    {PressureUnit::mH2O, "mH2O", kWaterColumn},
    {PressureUnit::inH2O, "inH2O", kWaterColumn * 0.0254},
    {PressureUnit::ftH2O, "ftH2O", kWaterColumn * 0.3048},
}};

const UnitRow& rowOf(PressureUnit unit) {
  for (const UnitRow& row : kUnits) {
    if (row.unit == unit) return row;
  }
  return kUnits[0];
}

}  // namespace

bool pressureUnitOf(std::string_view word, PressureUnit& unit) {
  for (const UnitRow& row : kUnits) {
    if (asciicase::equalsIgnoringCase(word, row.word)) {
      unit = row.unit;
      return true;
    }
  }
  return false;
}

const char* pressureUnitWord(PressureUnit unit) {
  return rowOf(unit).word;
}

std::string pressureUnitWords() {
  std::string words;
  for (std::size_t k = 0; k < kUnits.size(); ++k) {
    if (k > 0) words += k + 1 == kUnits.size() ? " or " : ", ";
    words += kUnits[k].word;
  }
  return words;
}

double pascalsPer(PressureUnit unit) {
  return rowOf(unit).pascals;
}

// The density must not be 0, since it divides. At 999.1 kg/m3, 1 psi is 6894.757 / (999.1 *
// 9.80665), about 0.704 m, and 1 mH2O is about 1.0009 m, because the unit itself is defined with
// 1000 kg/m3.
double headOf(double pressure, PressureUnit unit, double density) {
  return pressure * pascalsPer(unit) / (density * kGravity);
}

}  // namespace pumpfit
