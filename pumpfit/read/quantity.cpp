#include "read/quantity.h"

#include <fmt/core.h>

#include <array>
#include <cctype>
#include <charconv>
#include <cmath>

namespace pumpfit {

namespace {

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
  double toSI = 0.0;
  std::string listed;
  if (!unitToSI(word, kind, toSI, listed)) {
    error = fmt::format("unknown unit \"{}\" in \"{}\" (units of {}: {})", word, text,
                        kindName(kind), unitWords(kind));
    return false;
  }
  // A number near the largest double can pass it in SI units.
  if (!std::isfinite(value * toSI)) {
    error = fmt::format("\"{}\" is too large for {}", text, kindName(kind));
    return false;
  }
  quantity.value = value;
  quantity.unit = listed;
  quantity.si = value * toSI;
  return true;
}

}  // namespace pumpfit
