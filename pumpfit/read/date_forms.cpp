#include "read/date_forms.h"

#include <algorithm>
#include <cctype>
#include <cstdint>

#include "read/date_time.h"

namespace pumpfit {

namespace {

bool isDigit(char c) {
  return std::isdigit(static_cast<unsigned char>(c)) != 0;
}

// Reads `least` to `most` digits at `at`; false for fewer than `least`.
bool someDigits(std::string_view text, std::size_t& at, int least, int most, int& value) {
  value = 0;
  int count = 0;
  while (at < text.size() && count < most && isDigit(text[at])) {
    value = value * 10 + (text[at++] - '0');
    ++count;
  }
  return count >= least && !(at < text.size() && isDigit(text[at]));
}

// Digits after a decimal point or comma as a fraction; at least one.
bool fraction(std::string_view text, std::size_t& at, double& value) {
  double scale = 0.1;
  const std::size_t first = at;
  value = 0.0;
  while (at < text.size() && isDigit(text[at])) {
    value += (text[at++] - '0') * scale;
    scale *= 0.1;
  }
  return at > first;
}

void skipBlanks(std::string_view text, std::size_t& at) {
  while (at < text.size() && (text[at] == ' ' || text[at] == '\t')) ++at;
}

// h:mm[:ss[.fff]] with at most `hourDigits` digits of hours, as seconds; `hour` is kept for
// the AM/PM check.
bool clock(std::string_view text, std::size_t& at, int hourDigits, int& hour, double& seconds) {
  int minute = 0, second = 0;
  double part = 0.0;
  if (!someDigits(text, at, 1, hourDigits, hour) || at >= text.size() || text[at] != ':') {
    return false;
  }
  ++at;
  if (!someDigits(text, at, 2, 2, minute) || minute > 59) return false;
  if (at < text.size() && text[at] == ':') {
    ++at;
    if (!someDigits(text, at, 2, 2, second) || second > 59) return false;
    if (at < text.size() && (text[at] == '.' || text[at] == ',')) {
      ++at;
      if (!fraction(text, at, part)) return false;
    }
  }
  seconds = hour * 3600.0 + minute * 60.0 + second + part;
  return true;
}

// "AM" or "PM" (any case) at `at`: 0 for AM, 12 for PM, -1 for neither.
int meridiem(std::string_view text, std::size_t at) {
  if (at + 2 != text.size()) return -1;
  const char a = static_cast<char>(std::toupper(static_cast<unsigned char>(text[at])));
  const char m = static_cast<char>(std::toupper(static_cast<unsigned char>(text[at + 1])));
  if (m != 'M') return -1;
  return a == 'A' ? 0 : a == 'P' ? 12 : -1;
}

// The time of day after a date, from `at` to the end: nothing (midnight), or blanks or "T"
// and a clock with an optional AM or PM.
bool timeOfDay(std::string_view text, std::size_t at, double& seconds) {
  seconds = 0.0;
  if (at == text.size()) return true;
  const std::size_t dateEnd = at;
  if (text[at] == 'T' || text[at] == 't') {
    ++at;
  } else {
    skipBlanks(text, at);
    if (at == dateEnd) return false;
  }
  int hour = 0;
  if (!clock(text, at, 2, hour, seconds)) return false;
  skipBlanks(text, at);
  if (at == text.size()) return hour <= 23;
  const int added = meridiem(text, at);
  if (added < 0 || hour < 1 || hour > 12) return false;
  // 12 AM is midnight, 12 PM noon.
  seconds += ((hour % 12) + added - hour) * 3600.0;
  return true;
}

// The three numbers of a date and its separator; the year has four digits.
struct DateFields {
  int a = 0, b = 0, c = 0;
  char separator = 0;
  bool yearFirst = false;
  std::size_t end = 0;
};

bool dateFields(std::string_view text, DateFields& f) {
  std::size_t at = 0;
  const std::size_t start = at;
  if (!someDigits(text, at, 1, 4, f.a) || at >= text.size()) return false;
  f.yearFirst = at - start == 4;
  f.separator = text[at];
  if (f.separator != '/' && f.separator != '.' && f.separator != '-') return false;
  ++at;
  if (!someDigits(text, at, 1, 2, f.b) || at >= text.size() || text[at] != f.separator) {
    return false;
  }
  ++at;
  const std::size_t yearAt = at;
  if (!someDigits(text, at, f.yearFirst ? 1 : 4, f.yearFirst ? 2 : 4, f.c)) return false;
  if (!f.yearFirst && at - yearAt != 4) return false;
  f.end = at;
  return true;
}

}  // namespace

bool parseStamp(std::string_view text, DateOrder order, double& seconds) {
  if (looksLikeDate(text)) return parseDateTime(text, seconds);
  DateFields f;
  if (!dateFields(text, f)) return false;
  int year = 0, month = 0, day = 0;
  if (f.yearFirst) {
    year = f.a, month = f.b, day = f.c;
  } else if (f.separator == '.' || order == DateOrder::dmy) {
    day = f.a, month = f.b, year = f.c;
  } else if (order == DateOrder::mdy) {
    month = f.a, day = f.b, year = f.c;
  } else {
    return false;
  }
  double time = 0.0;
  if (!dateExists(year, month, day) || !timeOfDay(text, f.end, time)) return false;
  seconds = static_cast<double>(daysFromCivil(year, month, day)) * 86400.0 + time;
  return true;
}

bool looksLikeStamp(std::string_view text) {
  double seconds = 0.0;
  return parseStamp(text, DateOrder::mdy, seconds) || parseStamp(text, DateOrder::dmy, seconds);
}

bool leadingDateFields(std::string_view text, int& first, int& second) {
  DateFields f;
  if (!dateFields(text, f) || f.yearFirst || f.separator == '.') return false;
  first = f.a;
  second = f.b;
  return true;
}

void DateOrderEvidence::add(std::string_view text) {
  int first = 0, second = 0;
  if (!leadingDateFields(text, first, second)) return;
  ++dates;
  if (first > largestFirst) largestFirst = first;
  if (second > largestSecond) largestSecond = second;
}

bool DateOrderEvidence::conflicting() const {
  return largestFirst > 12 && largestSecond > 12;
}

DateOrder DateOrderEvidence::decided() const {
  if (conflicting()) return DateOrder::unknown;
  if (largestFirst > 12) return DateOrder::dmy;
  if (largestSecond > 12) return DateOrder::mdy;
  return DateOrder::unknown;
}

bool parseElapsed(std::string_view text, double& seconds) {
  // h:mm alone could as well be mm:ss: the seconds must be there.
  if (std::count(text.begin(), text.end(), ':') != 2) return false;
  std::size_t at = 0;
  const bool negative = !text.empty() && text[0] == '-';
  if (negative) ++at;
  int days = 0;
  // "d hh:mm:ss": digits, blanks, then the clock.
  const std::size_t blank = text.find_first_of(" \t", at);
  if (blank != std::string_view::npos) {
    if (!someDigits(text, at, 1, 5, days) || at != blank) return false;
    skipBlanks(text, at);
  }
  int hour = 0;
  double clockSeconds = 0.0;
  if (!clock(text, at, blank != std::string_view::npos ? 2 : 7, hour, clockSeconds) ||
      at != text.size()) {
    return false;
  }
  if (blank != std::string_view::npos && hour > 23) return false;
  seconds = (negative ? -1.0 : 1.0) * (days * 86400.0 + clockSeconds);
  return true;
}

double serialDaySeconds(double days, bool base1904) {
  // 1899-12-30 is 25569 days before 1970-01-01; 1904-01-01 is 24107.
  return (days - (base1904 ? 24107.0 : 25569.0)) * 86400.0;
}

std::string joinedDateTime(std::string_view date, std::string_view time) {
  std::string joined(date);
  joined += ' ';
  joined += time;
  return joined;
}

}  // namespace pumpfit
