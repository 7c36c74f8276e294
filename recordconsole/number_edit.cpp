#include "number_edit.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "exact_decimal.h"

namespace recordconsole {

namespace {

int32_t clampWidth(int32_t width) {
  if (width < 1) return 1;
  return width > kEditedFieldCapacity ? kEditedFieldCapacity : width;
}

// Puts `text` right-justified into a field of `width`, or asterisks when it does not fit.
EditedField justify(const char* text, int32_t length, int32_t width) {
  EditedField field;
  field.length = clampWidth(width);
  if (length > field.length) {
    std::memset(field.text, '*', static_cast<size_t>(field.length));
    return field;
  }
  const int32_t pad = field.length - length;
  std::memset(field.text, ' ', static_cast<size_t>(pad));
  std::memcpy(field.text + pad, text, static_cast<size_t>(length));
  return field;
}

}  // namespace

EditedField formatFixed(float value, int32_t width, int32_t decimals) {
  if (decimals < 0) decimals = 0;
  if (decimals > kEditedFieldCapacity) decimals = kEditedFieldCapacity;
  if (std::isnan(value) || std::isinf(value)) return justify("", kEditedFieldCapacity + 1, width);
  decimal::ExactDecimal number = decimal::exactDecimal(value);
  decimal::roundToPlaces(number, decimals);
  const bool zero = number.digits.empty();
  // A float has at most 39 integer digits: with the sign, the point and at most 40 decimals
  // the text fits.
  char text[96];
  int32_t length = 0;
  if (std::signbit(value) && !zero) text[length++] = '-';
  const int32_t integerDigits = !zero && number.exponent > 0 ? number.exponent : 0;
  if (integerDigits == 0 && decimals == 0) text[length++] = '0';
  for (int32_t n = 1; n <= integerDigits; ++n) text[length++] = decimal::digitAt(number, n);
  text[length++] = '.';
  for (int32_t place = 1; place <= decimals; ++place)
    text[length++] = decimal::digitAtPlace(number, place);
  return justify(text, length, width);
}

EditedField formatInteger(int32_t value, int32_t width) {
  char text[16];
  const int length = std::snprintf(text, sizeof text, "%d", static_cast<int>(value));
  return justify(text, static_cast<int32_t>(length), width);
}

}  // namespace recordconsole
