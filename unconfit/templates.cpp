#include "templates.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "exact_decimal.h"
#include "unconfit/console.h"
#include "unconfit/screen.h"

namespace unconfit {

namespace {

// The shape of a numeric field.
struct NumberField {
  int before = 0;  // F: '#'s before the point
  int after = 0;   // R: '#'s after the point
  bool point = false;
  bool exponent = false;
};

// A value ready for a field: its magnitude and whether it is below zero. Negative zero is zero:
// a positive value, and zero, never get a sign.
struct FieldValue {
  decimal::ExactDecimal magnitude;
  bool negative = false;
  bool real = false;  // single precision: rounded through eight significant digits first
};

// Rounds to the digits the field shows. The value's own decimal form is taken to eight
// significant digits first (more when the field shows more), so that a value typed as 2.675,
// held as 2.67499995, rounds as 2.675 does.
template <typename KeptDigits>
decimal::ExactDecimal roundForField(const FieldValue& value, KeptDigits kept) {
  decimal::ExactDecimal number = value.magnitude;
  if (value.real && kept(number) < 8) decimal::roundToSignificant(number, 8);
  decimal::roundToSignificant(number, kept(number));
  return number;
}

std::string exponentText(int exponent) {
  std::string text = exponent < 0 ? "E-" : "E+";
  const std::string digits = std::to_string(std::abs(exponent));
  if (digits.size() < 2) text += '0';
  return text + digits;
}

std::string exponentForm(const NumberField& field, const FieldValue& value) {
  int mantissaBefore = field.before > 1 ? field.before - 1 : 0;  // one place kept for the sign
  if (mantissaBefore + field.after == 0) mantissaBefore = 1;
  const int significant = mantissaBefore + field.after;
  const decimal::ExactDecimal number =
      roundForField(value, [&](const decimal::ExactDecimal&) { return significant; });
  const int exponent = number.digits.empty() ? 0 : number.exponent - mantissaBefore;

  std::string text;
  const int needed = mantissaBefore + (value.negative ? 1 : 0);
  if (needed > field.before) {
    text += '%';
  } else if (needed < field.before) {
    const int blanks = field.before - needed - (mantissaBefore == 0 ? 1 : 0);
    text.append(static_cast<std::size_t>(blanks), ' ');
    if (mantissaBefore == 0) text += '0';
  }
  if (value.negative) text += '-';
  if (number.digits.empty() && mantissaBefore > 1) {
    // Zero shows a single 0 before the point, like a fixed field.
    text.append(static_cast<std::size_t>(mantissaBefore - 1), ' ');
    text += '0';
  } else {
    for (int n = 1; n <= mantissaBefore; ++n) text += decimal::digitAt(number, n);
  }
  if (field.point) text += '.';
  for (int n = mantissaBefore + 1; n <= significant; ++n) text += decimal::digitAt(number, n);
  return text + exponentText(exponent);
}

std::string fixedForm(const NumberField& field, const FieldValue& value) {
  // Digits are kept down to the place 10^-R.
  const decimal::ExactDecimal number = roundForField(
      value, [&](const decimal::ExactDecimal& d) { return d.exponent + field.after; });
  const int integerDigits = number.digits.empty() || number.exponent < 1 ? 0 : number.exponent;
  const int needed = integerDigits + (value.negative ? 1 : 0);
  if (needed - field.before >= 5) return "%" + exponentForm(field, value);

  std::string text;
  if (needed > field.before) {
    text += '%';
  } else {
    const bool leadingZero = integerDigits == 0 && needed < field.before;
    text.append(static_cast<std::size_t>(field.before - needed - (leadingZero ? 1 : 0)), ' ');
    if (value.negative) text += '-';
    if (leadingZero) text += '0';
  }
  if (needed > field.before && value.negative) text += '-';
  for (int n = 1; n <= integerDigits; ++n) text += decimal::digitAt(number, n);
  if (field.point) {
    text += '.';
    for (int place = 1; place <= field.after; ++place) text += decimal::digitAtPlace(number, place);
  }
  return text;
}

std::string formatField(const NumberField& field, const FieldValue& value) {
  return field.exponent ? exponentForm(field, value) : fixedForm(field, value);
}

constexpr std::string_view kUndefinedText = "UNDEFINED";

// ---- Scanning a template ----

bool isNumberFieldStart(std::string_view text, std::size_t at) {
  if (text[at] == '#') return true;
  return text[at] == '.' && at + 1 < text.size() && text[at + 1] == '#';
}

struct FieldSpan {
  std::size_t begin = 0;
  std::size_t end = 0;  // one past the field
  bool isText = false;
  NumberField number;
};

FieldSpan scanNumberField(std::string_view text, std::size_t begin) {
  FieldSpan span;
  span.begin = begin;
  std::size_t at = begin;
  while (at < text.size() && text[at] == '#') ++at;
  span.number.before = static_cast<int>(at - begin);
  if (at < text.size() && text[at] == '.') {
    span.number.point = true;
    const std::size_t fraction = ++at;
    while (at < text.size() && text[at] == '#') ++at;
    span.number.after = static_cast<int>(at - fraction);
  }
  if (text[at - 1] == '#' && text.substr(at, 4) == "^^^^") {
    span.number.exponent = true;
    at += 4;
  }
  span.end = at;
  return span;
}

// The next field at or after `from`; false when none is left.
bool nextField(std::string_view text, std::size_t from, FieldSpan& span) {
  for (std::size_t at = from; at < text.size(); ++at) {
    if (text[at] == '&') {
      span = FieldSpan{at, at + 1, true, {}};
      return true;
    }
    if (isNumberFieldStart(text, at)) {
      span = scanNumberField(text, at);
      return true;
    }
  }
  return false;
}

FieldValue fieldValueOf(const TemplateValue& value) {
  FieldValue field;
  if (value.kind == TemplateValue::Kind::whole) {
    field.magnitude = decimal::exactDecimal(value.whole);
    field.negative = value.whole < 0;
  } else {
    field.magnitude = decimal::exactDecimal(value.real);
    field.negative = value.real < 0.0f;
    field.real = true;
  }
  return field;
}

std::string renderValue(const FieldSpan& span, const TemplateValue& value) {
  if (value.kind == TemplateValue::Kind::text) return value.text;
  if (span.isText) {
    return value.kind == TemplateValue::Kind::whole ? std::to_string(value.whole)
                                                    : numberDigits(value.real);
  }
  if (value.kind == TemplateValue::Kind::real && !std::isfinite(value.real)) {
    return std::string(kUndefinedText);
  }
  return formatField(span.number, fieldValueOf(value));
}

bool parseFieldText(std::string_view fieldText, FieldSpan& span) {
  if (fieldText.empty() || !isNumberFieldStart(fieldText, 0)) return false;
  span = scanNumberField(fieldText, 0);
  return span.end == fieldText.size();
}

}  // namespace

std::string fillTemplate(OutputTemplate line, std::initializer_list<TemplateValue> values) {
  const std::string_view text = line.text;
  std::string out;
  auto value = values.begin();
  std::size_t position = 0;
  bool anyField = false;
  for (;;) {
    FieldSpan span;
    if (!nextField(text, position, span)) {
      out.append(text.substr(position));
      // Values left over start the template again; without any field they are dropped.
      if (value == values.end() || !anyField) break;
      position = 0;
      continue;
    }
    anyField = true;
    out.append(text.substr(position, span.begin - position));
    if (value == values.end()) break;
    out += renderValue(span, *value++);
    position = span.end;
  }
  return out;
}

std::string formatNumberField(std::string_view field, float value) {
  FieldSpan span;
  if (!parseFieldText(field, span)) return "";
  return renderValue(span, TemplateValue(value));
}

std::string formatNumberField(std::string_view field, int value) {
  FieldSpan span;
  if (!parseFieldText(field, span)) return "";
  return renderValue(span, TemplateValue(value));
}

void renderTemplate(Screen& screen, OutputTemplate line,
                    std::initializer_list<TemplateValue> values) {
  for (const char c : fillTemplate(line, values)) putCharacter(screen, c);
  lineBreak(screen);
}

void renderTemplate(std::vector<std::string>& printerLines, OutputTemplate line,
                    std::initializer_list<TemplateValue> values) {
  printerLines.push_back(fillTemplate(line, values));
}

}  // namespace unconfit
