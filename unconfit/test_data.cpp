// The test data set and its data file: reading and writing the text, deriving drawdowns.
#include "unconfit/test_data.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <utility>

#include "unconfit/number_text.h"

namespace unconfit {

namespace {

// The message of a file whose pair count the 50 slots cannot take.
constexpr std::string_view kPairCountRefused = "NUMBER OF PAIRS IN FILE IS NOT 0 TO 50";

// The byte that ends the readable text of a data file.
constexpr char kEndOfData = 26;
constexpr std::size_t kMaxFieldLength = 255;
constexpr std::string_view kOverflow = "Overflow";

// ---- Fields ---------------------------------------------------------------------------------

bool atEnd(const DataFieldReader& reader) {
  return reader.position >= reader.text.size() || reader.text[reader.position] == kEndOfData;
}

char peek(const DataFieldReader& reader) {
  return reader.text[reader.position];
}

void skipBlanks(DataFieldReader& reader) {
  while (!atEnd(reader) && peek(reader) == ' ') ++reader.position;
}

// A field ends at a comma or a line end: CR LF as the program writes it, or a line feed alone,
// as a file copied through an editor or a version-control tool may come back.
bool endsField(char c) {
  return c == ',' || c == '\r' || c == '\n';
}

// Consumes the comma or the line end (CR and the LF after it, or LF alone) that ends a field, if
// one follows.
void consumeSeparator(DataFieldReader& reader) {
  if (atEnd(reader)) return;
  if (peek(reader) == ',' || peek(reader) == '\n') {
    ++reader.position;
  } else if (peek(reader) == '\r') {
    ++reader.position;
    if (!atEnd(reader) && peek(reader) == '\n') ++reader.position;
  }
}

// Skips the blanks before a field; false when the data have ended.
bool startField(DataFieldReader& reader, std::string& error) {
  skipBlanks(reader);
  if (atEnd(reader)) {
    error = kInputPastEnd;
    return false;
  }
  return true;
}

// A text in double quotes: everything up to the closing quote, commas and line ends included.
void readQuotedText(DataFieldReader& reader, std::string& value) {
  std::size_t start = ++reader.position;  // after the opening quote
  while (!atEnd(reader) && peek(reader) != '"' && reader.position - start < kMaxFieldLength) {
    ++reader.position;
  }
  value.assign(reader.text.substr(start, reader.position - start));
  // A quote right after the 255th character still closes this field rather than opening one.
  if (!atEnd(reader) && peek(reader) == '"') ++reader.position;
  skipBlanks(reader);
}

void readBareText(DataFieldReader& reader, std::string& value) {
  std::size_t start = reader.position;
  while (!atEnd(reader) && !endsField(peek(reader)) && reader.position - start < kMaxFieldLength) {
    ++reader.position;
  }
  value.assign(reader.text.substr(start, reader.position - start));
  while (!value.empty() && value.back() == ' ') value.pop_back();
}

bool readTextField(DataFieldReader& reader, std::string& value, std::string& error) {
  if (!startField(reader, error)) return false;
  value.clear();
  if (peek(reader) == '"') {
    readQuotedText(reader, value);
  } else {
    readBareText(reader, value);
  }
  consumeSeparator(reader);
  return true;
}

bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

std::size_t skipDigits(std::string_view s, std::size_t i) {
  while (i < s.size() && isDigit(s[i])) ++i;
  return i;
}

// The longest start of `s` that is a number: the mantissa with its point, and an exponent
// (E or D) only when digits follow it. Written for from_chars, which knows only "e".
std::string numberPrefix(std::string_view s, std::size_t& i) {
  std::size_t start = i;
  i = skipDigits(s, i);
  if (i < s.size() && s[i] == '.') i = skipDigits(s, i + 1);
  std::string mantissa(s.substr(start, i - start));
  if (mantissa.find_first_of("0123456789") == std::string::npos) return "";
  if (i < s.size() && std::string_view("EeDd").find(s[i]) != std::string_view::npos) {
    std::size_t j = i + 1;
    if (j < s.size() && (s[j] == '+' || s[j] == '-')) ++j;
    if (j < s.size() && isDigit(s[j])) {
      std::size_t end = skipDigits(s, j);
      mantissa += 'e';
      mantissa += s.substr(i + 1, end - i - 1);
      i = end;
    }
  }
  return mantissa;
}

// The value of a number field's text read like a typed number: reading stops at the first
// character that does not fit, and text without a number is 0. False when beyond the
// single-precision range.
bool numberFromText(std::string_view s, float& value) {
  std::size_t i = 0;
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
  std::string digits = numberPrefix(s, i);
  float magnitude = 0.0f;
  if (!digits.empty()) {
    auto [end, fault] = std::from_chars(digits.data(), digits.data() + digits.size(), magnitude);
    (void)end;
    if (fault == std::errc::result_out_of_range) {
      // Too small a value reads as 0; only too large a one is an overflow.
      double wide = std::strtod(digits.c_str(), nullptr);
      if (wide > static_cast<double>(std::numeric_limits<float>::max())) return false;
      magnitude = 0.0f;
    }
  }
  value = negative ? -magnitude : magnitude;
  return true;
}

bool readNumberField(DataFieldReader& reader, float& value, std::string& error) {
  if (!startField(reader, error)) return false;
  std::size_t start = reader.position;
  while (!atEnd(reader) && !endsField(peek(reader)) && peek(reader) != ' ' &&
         reader.position - start < kMaxFieldLength) {
    ++reader.position;
  }
  std::string_view text = reader.text.substr(start, reader.position - start);
  skipBlanks(reader);
  consumeSeparator(reader);
  if (!numberFromText(text, value)) {
    error = kOverflow;
    return false;
  }
  return true;
}

// ---- Header and pairs --------------------------------------------------------------------------

bool readUnit(DataFieldReader& reader, MeasureUnit& unit, std::string& error) {
  return readNumberField(reader, unit.factor, error) && readTextField(reader, unit.label, error);
}

// The pair count must be a whole number the 50 slots can hold; anything else is refused
// before a single pair is read.
bool takePairCount(float count, PumpingTest& test, std::string& error) {
  if (!(count >= 0.0f && count <= static_cast<float>(kMaxPairs)) || std::floor(count) != count) {
    error = kPairCountRefused;
    return false;
  }
  test.pairCount = static_cast<std::int16_t>(count);
  return true;
}

// Drawdowns can only be derived for the two kinds of reading.
bool checkMeasurementType(const PumpingTest& test, std::string& error) {
  if (test.measurementType == kDepth || test.measurementType == kElevation) return true;
  error = kMeasurementTypeRefused;
  return false;
}

std::string quoted(std::string_view text) {
  std::string out = "\"";
  out += text;
  out += '"';
  return out;
}

// A label as the file holds it: in quotes, so that commas and line ends stay inside it. A label
// that holds a double quote cannot be quoted (the format has no escape); read from a file, it
// came from an unquoted field, so it is written unquoted, which reads back the same: no comma
// or CR in it, no blank or quote in front, no blank at its end.
std::string labelText(std::string_view label) {
  const bool readsBackBare = !label.empty() && label.find('"') != std::string_view::npos &&
                             label.find_first_of(",\r") == std::string_view::npos &&
                             label.front() != ' ' && label.front() != '"' && label.back() != ' ';
  return readsBackBare ? std::string(label) : quoted(label);
}

std::string unitFields(const MeasureUnit& unit) {
  return numberDigits(unit.factor) + "," + labelText(unit.label);
}

int lastPair(const PumpingTest& test) {
  return test.pairCount < kMaxPairs ? test.pairCount : kMaxPairs;
}

}  // namespace

bool parseTestHeader(DataFieldReader& reader, PumpingTest& test, std::string& error) {
  float count = 0.0f;
  bool read = readNumberField(reader, count, error) && readUnit(reader, test.units.time, error) &&
              readUnit(reader, test.units.length, error) &&
              readUnit(reader, test.units.transmissivity, error) &&
              readTextField(reader, test.measurementType, error) &&
              readNumberField(reader, test.staticLevel, error) &&
              readUnit(reader, test.units.radius, error) &&
              readNumberField(reader, test.radius, error) &&
              readNumberField(reader, test.thickness, error) &&
              readUnit(reader, test.units.discharge, error) &&
              readNumberField(reader, test.dischargeRate, error);
  return read && takePairCount(count, test, error) && checkMeasurementType(test, error);
}

bool parseTestPairs(DataFieldReader& reader, PumpingTest& test, std::string& error) {
  for (int k = 1; k <= lastPair(test); ++k) {
    if (!readNumberField(reader, test.time[k], error)) return false;
    if (!readNumberField(reader, test.reading[k], error)) return false;
  }
  return true;
}

bool parseTestData(std::string_view text, PumpingTest& test, std::string& error) {
  PumpingTest loaded = test;
  DataFieldReader reader{text};
  if (!parseTestHeader(reader, loaded, error) || !parseTestPairs(reader, loaded, error)) {
    return false;
  }
  loaded.timeTyped.fill(false);
  test = std::move(loaded);
  return true;
}

std::string formatTestData(const PumpingTest& test) {
  const UnitSet& u = test.units;
  std::string out = std::to_string(test.pairCount) + "," + unitFields(u.time) + "," +
                    unitFields(u.length) + "," + unitFields(u.transmissivity) + "," +
                    quoted(test.measurementType) + "," + numberDigits(test.staticLevel) + "," +
                    unitFields(u.radius) + "," + numberDigits(test.radius) + "," +
                    numberDigits(test.thickness) + "," + unitFields(u.discharge) + "," +
                    numberDigits(test.dischargeRate) + "\r\n";
  for (int k = 1; k <= lastPair(test); ++k) {
    out += numberDigits(test.time[k]) + "," + numberDigits(test.reading[k]) + "\r\n";
  }
  out += kEndOfData;
  return out;
}

void deriveDrawdown(PumpingTest& test, int k) {
  if (k < 1 || k > kMaxPairs) return;
  if (test.measurementType == kElevation) {
    test.drawdown[k] = test.staticLevel - test.reading[k];
  } else if (test.measurementType == kDepth) {
    test.drawdown[k] = test.reading[k] - test.staticLevel;
  }
}

}  // namespace unconfit
