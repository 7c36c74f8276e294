#include "read/quantity.h"

#include <fmt/format.h>

#include <array>
#include <cctype>
#include <charconv>
#include <cmath>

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

constexpr double kFoot = 0.3048;                      // m, exact
constexpr double kCubicFoot = kFoot * kFoot * kFoot;  // m3
constexpr double kUsGallon = 3.785411784e-3;          // m3, exact

constexpr std::array<UnitWord, 14> kUnits = {{
    {"gpm", QuantityKind::rate, kUsGallon / 60.0},
    {"cfm", QuantityKind::rate, kCubicFoot / 60.0},
    {"cfs", QuantityKind::rate, kCubicFoot},
    {"ft3/d", QuantityKind::rate, kCubicFoot / 86400.0},
    {"L/s", QuantityKind::rate, 1e-3},
    {"m3/min", QuantityKind::rate, 1.0 / 60.0},
    {"m3/h", QuantityKind::rate, 1.0 / 3600.0},
    {"m3/d", QuantityKind::rate, 1.0 / 86400.0},
    {"ft", QuantityKind::length, kFoot},
    {"m", QuantityKind::length, 1.0},
    {"s", QuantityKind::time, 1.0},
    {"min", QuantityKind::time, 60.0},
    {"h", QuantityKind::time, 3600.0},
    {"d", QuantityKind::time, 86400.0},
}};

const UnitWord* findUnit(std::string_view word, QuantityKind kind) {
  for (const UnitWord& unit : kUnits) {
    if (unit.kind == kind && equalsIgnoringCase(word, unit.word)) return &unit;
  }
  return nullptr;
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

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) {
    text.remove_prefix(1);
  }
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) {
    text.remove_suffix(1);
  }
  return text;
}

// Where the number at the front of `text` ends: sign, digits, point, digits, exponent.
std::size_t numberLength(std::string_view text) {
  std::size_t i = 0;
  auto digits = [&] {
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) ++i;
  };
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  digits();
  if (i < text.size() && text[i] == '.') {
    ++i;
    digits();
  }
  // An exponent only when digits follow it: "1e5" is a number, "5 ft" is not "5" and "e".
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    std::size_t j = i + 1;
    if (j < text.size() && (text[j] == '+' || text[j] == '-')) ++j;
    if (j < text.size() && std::isdigit(static_cast<unsigned char>(text[j]))) {
      i = j;
      digits();
    }
  }
  return i;
}

}  // namespace

bool parseNumber(std::string_view text, double& value, bool decimalComma) {
  // A decimal comma is read through a copy with a point: from_chars knows only the point.
  std::array<char, 64> buffer{};
  if (decimalComma && text.find(',') != std::string_view::npos) {
    if (text.size() >= buffer.size()) return false;
    for (std::size_t i = 0; i < text.size(); ++i) buffer[i] = text[i] == ',' ? '.' : text[i];
    text = std::string_view(buffer.data(), text.size());
  }
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty() || numberLength(text) != text.size()) return false;
  // numberLength has already refused "inf", "nan" and hexadecimal forms.
  const auto [end, fault] = std::from_chars(text.data(), text.data() + text.size(), value);
  return fault == std::errc() && end == text.data() + text.size() && std::isfinite(value);
}

bool unitToSI(std::string_view word, QuantityKind kind, double& toSI) {
  const UnitWord* unit = findUnit(word, kind);
  if (!unit) return false;
  toSI = unit->toSI;
  return true;
}

namespace {

// The unit words of a kind as one text, "gpm, cfm, cfs, ...", for messages.
std::string unitWords(QuantityKind kind) {
  std::string words;
  for (const UnitWord& unit : kUnits) {
    if (unit.kind != kind) continue;
    if (!words.empty()) words += ", ";
    words += unit.word;
  }
  return words;
}

}  // namespace

bool parseQuantity(std::string_view text, QuantityKind kind, std::string_view assumedUnit,
                   Quantity& quantity, std::string& error) {
  const std::string_view whole = trimmed(text);
  const std::size_t length = numberLength(whole);
  double value = 0.0;
  if (length == 0 || !parseNumber(whole.substr(0, length), value)) {
    error = fmt::format("\"{}\" is not {} (a number and a unit)", text, kindName(kind));
    return false;
  }
  std::string_view word = trimmed(whole.substr(length));
  if (word.empty()) word = assumedUnit;
  if (word.empty()) {
    error = fmt::format("\"{}\" needs a unit: {}", text, unitWords(kind));
    return false;
  }
  const UnitWord* unit = findUnit(word, kind);
  if (!unit) {
    error = fmt::format("unknown unit \"{}\" in \"{}\" (units of {}: {})", word, text,
                        kindName(kind), unitWords(kind));
    return false;
  }
  quantity.value = value;
  quantity.unit = unit->word;
  quantity.si = value * unit->toSI;
  return true;
}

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

double secondsPer(TimeUnit unit) {
  double toSI = 60.0;
  unitToSI(timeUnitWord(unit), QuantityKind::time, toSI);
  return toSI;
}

}  // namespace pumpfit
