#include "unconfit/type_curves.h"

#include <cfloat>
#include <cmath>
#include <cstdlib>

namespace unconfit {

namespace {

constexpr std::string_view kInputPastEnd = "Input past end";
constexpr std::string_view kOverflow = "Overflow";
constexpr char kEndOfText = 26;

// Reads the numbers of a type-curve file one after another, without regard to lines.
struct NumberReader {
  std::string_view text;
  std::size_t position = 0;
};

bool isBlank(char c) {
  return c == ' ' || c == '\t';
}
bool isLineEnd(char c) {
  return c == '\r' || c == '\n';
}
bool endsNumber(char c) {
  return isBlank(c) || isLineEnd(c) || c == ',' || c == kEndOfText;
}
bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

// The value of the longest prefix of `field` that reads as a number: optional sign, digits
// with an optional point, an optional exponent (E or D). A field that does not begin with a
// number reads as 0, as everywhere in the program's files.
double numberValue(std::string_view field) {
  std::string number;
  std::size_t at = 0;
  auto take = [&](auto fits) {
    std::size_t count = 0;
    while (at < field.size() && fits(field[at])) {
      number += field[at++];
      ++count;
    }
    return count;
  };
  take([&](char c) { return (c == '+' || c == '-') && number.empty(); });
  std::size_t digits = take(isDigit);
  if (at < field.size() && field[at] == '.') {
    number += field[at++];
    digits += take(isDigit);
  }
  if (digits == 0) return 0.0;
  if (at < field.size() &&
      (field[at] == 'E' || field[at] == 'e' || field[at] == 'D' || field[at] == 'd')) {
    std::string exponent = "e";
    std::size_t mark = at + 1;
    if (mark < field.size() && (field[mark] == '+' || field[mark] == '-'))
      exponent += field[mark++];
    std::size_t exponentDigits = 0;
    while (mark < field.size() && isDigit(field[mark])) {
      exponent += field[mark++];
      ++exponentDigits;
    }
    if (exponentDigits > 0) number += exponent;
  }
  return std::strtod(number.c_str(), nullptr);
}

// The next number field. Blanks and line ends in front are skipped; a field runs to the next
// blank, comma or line end; blanks after it are skipped up to one comma, which is consumed,
// so that "1,,2" holds an empty field (0) between 1 and 2.
bool readField(NumberReader& reader, double& value) {
  const std::string_view text = reader.text;
  std::size_t& at = reader.position;
  while (at < text.size() && (isBlank(text[at]) || isLineEnd(text[at]))) ++at;
  if (at >= text.size() || text[at] == kEndOfText) return false;
  const std::size_t begin = at;
  while (at < text.size() && !endsNumber(text[at])) ++at;
  value = numberValue(text.substr(begin, at - begin));
  while (at < text.size() && isBlank(text[at])) ++at;
  if (at < text.size() && text[at] == ',') ++at;
  return true;
}

bool readInteger(NumberReader& reader, long& value, std::string& error) {
  double number = 0.0;
  if (!readField(reader, number)) {
    error = kInputPastEnd;
    return false;
  }
  // A 16-bit integer field takes the nearest whole number, halves away from zero.
  const double rounded = std::round(number);
  if (!(rounded >= -32768.0 && rounded <= 32767.0)) {
    error = kOverflow;
    return false;
  }
  value = static_cast<long>(rounded);
  return true;
}

bool readReal(NumberReader& reader, float& value, std::string& error) {
  double number = 0.0;
  if (!readField(reader, number)) {
    error = kInputPastEnd;
    return false;
  }
  if (!(std::fabs(number) <= static_cast<double>(FLT_MAX))) {
    error = kOverflow;
    return false;
  }
  value = static_cast<float>(number);
  return true;
}

// One record: count, an unused integer, beta, two unused reals, then the rows of points
// 1..count. A count above 281 is refused before any row is stored.
// The message of a record whose count does not fit the 281 slots of a curve.
std::string tooManyPointsMessage(int curveNumber, long count) {
  return "TYPE CURVE " + std::to_string(curveNumber) + " HAS " + std::to_string(count) +
         " POINTS, MORE THAN " + std::to_string(kMaxCurvePoints);
}

bool readCurve(NumberReader& reader, int curveNumber, TypeCurve& curve, std::string& error) {
  long count = 0;
  long unusedWhole = 0;
  float beta = 0.0f;
  float unusedReal = 0.0f;
  if (!readInteger(reader, count, error) || !readInteger(reader, unusedWhole, error) ||
      !readReal(reader, beta, error) || !readReal(reader, unusedReal, error) ||
      !readReal(reader, unusedReal, error)) {
    return false;
  }
  if (count > kMaxCurvePoints) {
    error = tooManyPointsMessage(curveNumber, count);
    return false;
  }
  curve.pointCount = static_cast<std::int16_t>(count);
  curve.beta = beta;
  for (long j = 1; j <= count; ++j) {
    long row = 0;
    if (!readInteger(reader, row, error)) return false;
    curve.rows[static_cast<std::size_t>(j)] = static_cast<std::int16_t>(row);
  }
  return true;
}

}  // namespace

bool parseTypeCurveFamily(std::string_view text, TypeCurveFamily& family, std::string& error) {
  // The new curves go into a copy so that a failed load leaves the family as it was; the copy
  // starts from the old curves, whose slots above each new count are kept.
  std::array<TypeCurve, kCurveCount + 1> curves = family.curves;
  NumberReader reader{text, 0};
  for (int k = 1; k <= kCurveCount; ++k) {
    if (!readCurve(reader, k, curves[static_cast<std::size_t>(k)], error)) return false;
  }
  family.curves = curves;
  return true;
}

}  // namespace unconfit
