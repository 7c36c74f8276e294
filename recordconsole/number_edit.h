#pragma once
// Fixed-field editing of numbers for report records.
#include <cstdint>
#include <string_view>

namespace recordconsole {

inline constexpr int32_t kEditedFieldCapacity = 40;

// The text of one edited field: exactly `length` characters.
struct EditedField {
  char text[kEditedFieldCapacity];
  int32_t length = 0;
};

inline std::string_view fieldText(const EditedField& field) {
  return std::string_view(field.text, static_cast<size_t>(field.length));
}

// `value` rounded to `decimals` decimals (ties away from zero, on the exact binary value),
// right-justified in `width` columns: optional minus, integer digits (none when the integer part
// is zero, except that 0 decimals keep one digit), a point, the decimals. A value that rounds to
// zero has no minus sign. Too long for the width: `width` asterisks. Widths are clamped to
// 1..kEditedFieldCapacity, decimals to 0..kEditedFieldCapacity.
EditedField formatFixed(float value, int32_t width, int32_t decimals);

// `value` as an optional minus and its digits, right-justified in `width` columns; `width`
// asterisks when longer. Widths are clamped to 1..kEditedFieldCapacity.
EditedField formatInteger(int32_t value, int32_t width);

}  // namespace recordconsole
