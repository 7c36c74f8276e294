#include "answer_fields.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace recordconsole {

namespace {

bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

// Digits of a number with its decimal exponent: value = 0.digits x 10^exponent10 (digits without
// leading zeros; empty digits mean zero).
struct DecimalNumber {
  char digits[kAnswerLineCapacity + 1];
  int32_t count = 0;
  int64_t exponent10 = 0;
  bool negative = false;
};

// Reads a run of digits at `pos`, appending them to `number` unless `number` is null; returns
// how many there were.
int32_t scanDigits(std::string_view text, size_t& pos, DecimalNumber* number) {
  int32_t seen = 0;
  while (pos < text.size() && isDigit(text[pos])) {
    if (number != nullptr && number->count < kAnswerLineCapacity) {
      number->digits[number->count++] = text[pos];
    }
    ++pos;
    ++seen;
  }
  return seen;
}

bool isExponentLetter(char c) {
  return c == 'E' || c == 'e' || c == 'D' || c == 'd';
}

// Reads an exponent (after its letter, or starting at its sign); false if it has no digits.
bool scanExponent(std::string_view text, size_t& pos, int64_t& exponent) {
  bool negative = false;
  if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) negative = text[pos++] == '-';
  int32_t seen = 0;
  exponent = 0;
  while (pos < text.size() && isDigit(text[pos])) {
    // Beyond a million the number is zero or out of range anyway; stop growing.
    if (exponent < 1000000) exponent = exponent * 10 + (text[pos] - '0');
    ++pos;
    ++seen;
  }
  if (negative) exponent = -exponent;
  return seen > 0;
}

// Splits real text into sign, mantissa digits and decimal exponent; false if it is not a number.
bool scanReal(std::string_view text, int32_t decimals, DecimalNumber& number) {
  size_t pos = 0;
  if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
    number.negative = text[pos++] == '-';
  }
  const int32_t integerDigits = scanDigits(text, pos, &number);
  int32_t fractionDigits = 0;
  bool point = false;
  if (pos < text.size() && text[pos] == '.') {
    point = true;
    ++pos;
    fractionDigits = scanDigits(text, pos, &number);
  }
  if (integerDigits + fractionDigits == 0) return false;
  int64_t exponent = 0;
  if (pos < text.size() && isExponentLetter(text[pos])) {
    ++pos;
    if (!scanExponent(text, pos, exponent)) return false;
  } else if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
    if (!scanExponent(text, pos, exponent)) return false;
  }
  if (pos != text.size()) return false;
  // Mantissa digits are an integer here; the point (or the implied decimals) shifts it.
  number.exponent10 = exponent - (point ? fractionDigits : decimals) + number.count;
  int32_t lead = 0;
  while (lead < number.count && number.digits[lead] == '0') ++lead;
  std::memmove(number.digits, number.digits + lead, static_cast<size_t>(number.count - lead));
  number.count -= lead;
  number.exponent10 -= lead;
  while (number.count > 0 && number.digits[number.count - 1] == '0') --number.count;
  return true;
}

// True when 0.digits x 10^exponent10 is above 3.4028235E38 = 0.34028235 x 10^39.
bool aboveFloatRange(const DecimalNumber& number) {
  if (number.count == 0) return false;
  if (number.exponent10 != 39) return number.exponent10 > 39;
  const char limit[] = "34028235";
  for (int32_t i = 0; i < number.count; ++i) {
    const char edge = i < 8 ? limit[i] : '0';
    if (number.digits[i] != edge) return number.digits[i] > edge;
  }
  return false;
}

// The characters of the next `width` columns of a numeric field: blanks and tabs per `mode`,
// fill blanks skipped, a comma ends the field (and is consumed), leading zeros before a sign
// dropped. At most kAnswerLineCapacity characters.
struct FieldChars {
  char text[kAnswerLineCapacity];
  int32_t length = 0;
};

FieldChars collectNumericField(FieldCursor& cursor, int32_t width, BlankMode mode) {
  FieldChars chars;
  const int32_t lineLength = static_cast<int32_t>(cursor.line.size());
  for (int32_t taken = 0; taken < width; ++taken) {
    const int32_t column = cursor.column++;
    if (column >= lineLength) continue;  // a fill blank
    const char c = cursor.line[static_cast<size_t>(column)];
    if (c == ',') break;
    if (c == ' ' || c == '\t') {
      if (mode == BlankMode::BlankIgnore) continue;
      if (chars.length < kAnswerLineCapacity) chars.text[chars.length++] = '0';
      continue;
    }
    if (chars.length < kAnswerLineCapacity) chars.text[chars.length++] = c;
  }
  // Zeros before a sign come from blanks typed in front of a right-aligned signed number. Zeros
  // before anything else are kept: they do not change the value ("0.5", "0E3").
  int32_t lead = 0;
  while (lead < chars.length && chars.text[lead] == '0') ++lead;
  if (lead < chars.length && (chars.text[lead] == '-' || chars.text[lead] == '+')) {
    std::memmove(chars.text, chars.text + lead, static_cast<size_t>(chars.length - lead));
    chars.length -= lead;
  }
  return chars;
}

// An optionally signed decimal integer within 32 bits; empty text is 0. False when the text is
// not such an integer.
bool parseIntegerText(std::string_view text, int32_t& value) {
  value = 0;
  if (text.empty()) return true;
  size_t pos = 0;
  bool negative = false;
  if (text[0] == '+' || text[0] == '-') negative = text[pos++] == '-';
  if (pos == text.size()) return false;
  int64_t magnitude = 0;
  for (; pos < text.size(); ++pos) {
    if (!isDigit(text[pos])) return false;
    magnitude = magnitude * 10 + (text[pos] - '0');
    if (magnitude > 2147483648LL) return false;
  }
  if (!negative && magnitude > 2147483647LL) return false;
  value = static_cast<int32_t>(negative ? -magnitude : magnitude);
  return true;
}

}  // namespace

bool parseRealText(std::string_view text, int32_t decimals, float& value) {
  value = 0.0f;
  if (text.empty()) return true;
  DecimalNumber number;
  if (!scanReal(text, decimals, number)) return false;
  if (aboveFloatRange(number)) return false;
  if (number.count == 0) {
    value = number.negative ? -0.0f : 0.0f;
    return true;
  }
  // "0.<digits>e<exp>" is converted once, with correct rounding, by the C library.
  char canonical[kAnswerLineCapacity + 40];
  int32_t length = 0;
  if (number.negative) canonical[length++] = '-';
  canonical[length++] = '.';
  std::memcpy(canonical + length, number.digits, static_cast<size_t>(number.count));
  length += number.count;
  length += std::snprintf(canonical + length, sizeof canonical - static_cast<size_t>(length),
                          "e%lld", static_cast<long long>(number.exponent10));
  value = std::strtof(canonical, nullptr);
  return true;
}

void takeTextField(FieldCursor& cursor, int32_t width, char* out) {
  const int32_t lineLength = static_cast<int32_t>(cursor.line.size());
  for (int32_t i = 0; i < width; ++i) {
    const int32_t column = cursor.column++;
    out[i] = column < lineLength ? cursor.line[static_cast<size_t>(column)] : ' ';
  }
}

bool takeIntegerField(FieldCursor& cursor, int32_t width, BlankMode mode, int32_t& value) {
  const FieldChars chars = collectNumericField(cursor, width, mode);
  if (parseIntegerText(std::string_view(chars.text, static_cast<size_t>(chars.length)), value)) {
    return true;
  }
  value = 0;
  return false;
}

bool takeRealField(FieldCursor& cursor, int32_t width, int32_t decimals, BlankMode mode,
                   float& value) {
  const FieldChars chars = collectNumericField(cursor, width, mode);
  if (parseRealText(std::string_view(chars.text, static_cast<size_t>(chars.length)), decimals,
                    value)) {
    return true;
  }
  value = 0.0f;
  return false;
}

void skipFieldColumns(FieldCursor& cursor, int32_t count) {
  if (count > 0) cursor.column += count;
}

}  // namespace recordconsole
