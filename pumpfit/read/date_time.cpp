/*
 * Walks one index, `at`, through the text: each helper checks what stands there and moves the
 * index past what it accepts, so the calls follow the order of the text. parseDateTime reads date,
 * separator, clock and zone in that order, then adds them up on a day count from daysFromCivil. A
 * failed helper may leave the index partway, so its caller gives up rather than trying another
 * form.
 */
#include "read/date_time.h"

#include <cctype>
#include <cstdint>

namespace pumpfit {

namespace {

// Reads exactly `count` digits at `at` into `value`.
bool digits(std::string_view text, std::size_t& at, int count, int& value) {
  // Checked once for the whole run, so the loop can index without testing the end again.
  if (at + static_cast<std::size_t>(count) > text.size()) return false;
  value = 0;
  for (int k = 0; k < count; ++k) {
    const char c = text[at++];
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    value = value * 10 + (c - '0');
  }
  return true;
}

// Moves only on a match, so callers can also use it to probe for an optional character.
bool literal(std::string_view text, std::size_t& at, char c) {
  if (at >= text.size() || text[at] != c) return false;
  ++at;
  return true;
}

// The fraction of a second after the point: digits only, at least one.
bool fraction(std::string_view text, std::size_t& at, double& value) {
  double scale = 0.1;
  const std::size_t first = at;
  value = 0.0;
  while (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at]))) {
    // For "25" this adds 2 * 0.1 and then 5 * 0.01, about 0.25.
    value += (text[at] - '0') * scale;
    scale *= 0.1;
    ++at;
  }
  return at > first;
}

// "Z", "+hh:mm", "-hh:mm", "+hhmm" or nothing, as seconds to subtract.
bool zoneOffset(std::string_view text, std::size_t& at, double& offset) {
  offset = 0.0;
  if (at == text.size()) return true;
  if (text[at] == 'Z' || text[at] == 'z') return ++at == text.size();
  if (text[at] != '+' && text[at] != '-') return false;
  const int sign = text[at++] == '-' ? -1 : 1;
  int hours = 0;
  int minutes = 0;
  if (!digits(text, at, 2, hours)) return false;
  // The colon is optional: "+05:30" and "+0530" both give 19800.
  if (at < text.size() && text[at] == ':') ++at;
  if (!digits(text, at, 2, minutes) || hours > 23 || minutes > 59) return false;
  offset = sign * (hours * 3600.0 + minutes * 60.0);
  return at == text.size();
}

}  // namespace

// Only the first five characters count. parseStamp picks its reader by this, so "2024-5-1" goes to
// parseDateTime, which refuses the one-digit month.
bool looksLikeDate(std::string_view text) {
  std::size_t at = 0;
  int year = 0;
  return digits(text, at, 4, year) && literal(text, at, '-');
}

bool parseDateTime(std::string_view text, double& seconds) {
  std::size_t at = 0;
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
  if (!digits(text, at, 4, year) || !literal(text, at, '-') || !digits(text, at, 2, month) ||
      !literal(text, at, '-') || !digits(text, at, 2, day)) {
    return false;
  }
  if (!dateExists(year, month, day)) return false;
  // "T" or blanks between the date and the time (blank-separated tables keep their blanks).
  if (at < text.size() && (text[at] == 'T' || text[at] == 't')) {
    ++at;
  } else {
    const std::size_t dateEnd = at;
    while (at < text.size() && (text[at] == ' ' || text[at] == '\t')) ++at;
    // A date with nothing after it ends here, since a time is required.
    if (at == dateEnd) return false;
  }
  if (!digits(text, at, 2, hour) || !literal(text, at, ':') || !digits(text, at, 2, minute)) {
    return false;
  }
  double part = 0.0;
  if (literal(text, at, ':')) {
    if (!digits(text, at, 2, second)) return false;
    // The comma is tried only when there is no point, and digits are demanded only after one of
    // them.
    if ((literal(text, at, '.') || literal(text, at, ',')) && !fraction(text, at, part)) {
      return false;
    }
  }
  if (hour > 23 || minute > 59 || second > 59) return false;
  double offset = 0.0;
  if (!zoneOffset(text, at, offset)) return false;
  // The offset is subtracted: 10:00 at +02:00 counts as 08:00.
  seconds = static_cast<double>(daysFromCivil(year, month, day)) * 86400.0 + hour * 3600.0 +
            minute * 60.0 + second + part - offset;
  return true;
}

bool dateExists(int year, int month, int day) {
  static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12 || day < 1) return false;
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return day <= (month == 2 && leap ? 29 : kDays[month - 1]);
}

// After H. Hinnant's days_from_civil.
std::int64_t daysFromCivil(int year, int month, int day) {
  // Years run from March, which puts the leap day at the end. 1970-01-01 becomes year 1969, era 4,
  // day 306 of its year; 584388 + 135080 - 719468 gives 0.
  const int y = year - (month <= 2 ? 1 : 0);
  // Division truncates toward zero, so a negative year is shifted by 399 first to round down: -1
  // falls in era -1, as year 399 of it.
  const int era = (y >= 0 ? y : y - 399) / 400;
  const int yearOfEra = y - era * 400;
  const int dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const int dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  return static_cast<std::int64_t>(era) * 146097 + dayOfEra - 719468;
}

}  // namespace pumpfit
