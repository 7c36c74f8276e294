/*
 * Turns text and a fault's place into lines fit for a terminal. The escaping walks the text one
 * UTF-8 sequence at a time: a helper measures the sequence at the current byte, and its length
 * decides whether those bytes are copied, written as an escape, or, for 0, escaped singly.
 */
#include "read/input_error.h"

#include <fmt/core.h>

namespace pumpfit {

namespace {

// The length of the UTF-8 sequence that starts at `at` (1 to 4), or 0 when it is none: a
// stray continuation byte, a sequence cut short, an overlong form, a surrogate, a value past
// U+10FFFF.
std::size_t utf8Length(std::string_view text, std::size_t at) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[at + k]); };
  const unsigned char first = byte(0);
  if (first < 0x80) return 1;
  std::size_t length = 0;
  unsigned value = 0;
  // C0 and C1 are left out because they could only start overlong forms of ASCII.
  if (first >= 0xC2 && first <= 0xDF) {
    length = 2;
    value = first & 0x1Fu;
  } else if (first >= 0xE0 && first <= 0xEF) {
    length = 3;
    value = first & 0x0Fu;
  } else if (first >= 0xF0 && first <= 0xF4) {
    length = 4;
    value = first & 0x07u;
  } else {
    return 0;
  }
  // Must come before the loop, which reads the following bytes without a bounds check.
  if (at + length > text.size()) return 0;
  for (std::size_t k = 1; k < length; ++k) {
    if ((byte(k) & 0xC0u) != 0x80u) return 0;
    value = (value << 6) | (byte(k) & 0x3Fu);
  }
  // Smallest code point that needs each length, indexed by length. E0 80 AF gives 0x2F, below
  // 0x800, so it is refused as overlong.
  const unsigned smallest[] = {0, 0, 0x80, 0x800, 0x10000};
  if (value < smallest[length] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
    return 0;
  return length;
}

}  // namespace

std::string escapeControls(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t at = 0; at < text.size();) {
    const auto c = static_cast<unsigned char>(text[at]);
    const std::size_t length = utf8Length(text, at);
    if (length == 0) {
      // Advancing by one byte only lets a valid sequence right after the bad byte still be read
      // whole.
      out += fmt::format("\\x{:02x}", c);
      ++at;
      continue;
    }
    if (length == 2 && c == 0xC2 && static_cast<unsigned char>(text[at + 1]) < 0xA0) {
      out += fmt::format("\\u{:04x}", static_cast<unsigned char>(text[at + 1]));
    } else if (c == 0) {
      out += "\\0";
    } else if (c == '\t') {
      out += "\\t";
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else if (c < 0x20 || c == 0x7F) {
      out += fmt::format("\\x{:02x}", c);
    } else {
      out.append(text.substr(at, length));
    }
    at += length;
  }
  return out;
}

std::string formatInputError(const InputError& error) {
  if (error.line > 0 && error.column > 0) {
    return fmt::format("{}:{}:{}: {}", error.file, error.line, error.column, error.message);
  }
  if (error.line > 0) return fmt::format("{}:{}: {}", error.file, error.line, error.message);
  return fmt::format("{}: {}", error.file, error.message);
}

}  // namespace pumpfit
