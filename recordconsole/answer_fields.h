#pragma once
// Taking fixed-width fields from one typed answer line: pure functions on the line text.
#include <cstdint>
#include <string_view>

namespace recordconsole {

inline constexpr int32_t kAnswerLineCapacity = 126;

// How a blank or tab typed inside a numeric field counts. Columns past the end of the typed line
// (fill blanks) are skipped in both modes.
enum class BlankMode : uint8_t { BlankZero, BlankIgnore };

// One typed line and the column where the next field starts (0-based).
struct FieldCursor {
  std::string_view line;
  int32_t column = 0;
};

// A real: sign, digits, at most one point, an exponent after E, e, D or d or after a sign that
// follows the mantissa. Without a point the last `decimals` digits are decimals. Empty text is
// 0.0. False when the text is not a number or its magnitude is above 3.4028235E38; otherwise the
// value is the nearest single-precision number.
bool parseRealText(std::string_view text, int32_t decimals, float& value);

// The next `width` columns as text, fill blanks included; `out` must hold `width` characters.
void takeTextField(FieldCursor& cursor, int32_t width, char* out);

// Takes an integer field of `width` columns; false (and value 0) on a data format error.
bool takeIntegerField(FieldCursor& cursor, int32_t width, BlankMode mode, int32_t& value);

// Takes a real field of `width` columns with `decimals` implied decimals; false on a data format
// error.
bool takeRealField(FieldCursor& cursor, int32_t width, int32_t decimals, BlankMode mode,
                   float& value);

// Passes over `count` columns.
void skipFieldColumns(FieldCursor& cursor, int32_t count);

}  // namespace recordconsole
