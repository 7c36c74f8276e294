// pumpfit's date-time parser (parseDateTime) on any bytes. It must not crash, hang or read past
// its input. A taken date-time is a finite count of seconds; written again as UTC
// "YYYY-MM-DD hh:mm:ss" with its fraction it reads as the same second, and a text that reads
// as a date-time starts like a date.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string_view>

#include "fuzz_check.h"
#include "read/date_time.h"

namespace {

// The civil date of a day count from 1970-01-01 (days from civil, inverted; proleptic
// Gregorian).
void civilOf(long long days, long long& year, int& month, int& day) {
  days += 719468;
  const long long era = (days >= 0 ? days : days - 146096) / 146097;
  const long long dayOfEra = days - era * 146097;
  const long long yearOfEra =
      (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const long long dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  const long long monthIndex = (5 * dayOfYear + 2) / 153;
  day = static_cast<int>(dayOfYear - (153 * monthIndex + 2) / 5 + 1);
  month = static_cast<int>(monthIndex < 10 ? monthIndex + 3 : monthIndex - 9);
  year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  double seconds = 0.0;
  if (!pumpfit::parseDateTime(text, seconds)) return 0;
  fuzzCheck(std::isfinite(seconds), "a date-time is a finite count of seconds");
  fuzzCheck(pumpfit::looksLikeDate(text), "a date-time starts like a date");
  const double whole = std::floor(seconds);
  const auto total = static_cast<long long>(whole);
  const long long days = (total >= 0 ? total : total - 86399) / 86400;
  const long long inDay = total - days * 86400;
  long long year = 0;
  int month = 0, day = 0;
  civilOf(days, year, month, day);
  if (year < 0 || year > 9999) return 0;  // an offset took it past the four digits
  char written[64];
  std::snprintf(written, sizeof written, "%04lld-%02d-%02d %02lld:%02lld:%02lld", year, month, day,
                inDay / 3600, inDay / 60 % 60, inDay % 60);
  double again = 0.0;
  fuzzCheck(pumpfit::parseDateTime(written, again), "the date-time written out reads back");
  fuzzCheck(again == whole, "the same second reads back");
  return 0;
}
