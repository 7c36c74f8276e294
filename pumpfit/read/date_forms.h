// The forms of time that logger exports and spreadsheets write besides ISO 8601: dates with
// slashes, dots or hyphens in the order of the country (MM/DD/YYYY, DD/MM/YYYY, DD.MM.YYYY,
// YYYY/MM/DD), 12-hour clocks with AM or PM, fractions of seconds, elapsed times as h:mm:ss
// or d hh:mm:ss, and spreadsheet serial days.
#pragma once

#include <string>
#include <string_view>

namespace pumpfit {

// The order of day, month and year in a date whose year does not come first; unknown until
// the option or the data decide it.
enum class DateOrder { unknown, mdy, dmy, ymd };

// Reads a whole text as a date-time in any of the forms: ISO 8601 (parseDateTime), or a date
// D1 SEP D2 SEP YYYY (SEP "/", "-" or "."; one or two digits each; a dot always puts the day
// first, else `order` says which is the day) or YYYY/MM/DD, then optionally blanks or "T" and
// h:mm, h:mm:ss or h:mm:ss.fff, optionally followed by AM or PM (hours 1-12). A date alone is
// its midnight. False for an unknown order where it matters and for dates that do not exist.
// `seconds` counts from 1970-01-01 00:00 as parseDateTime's do.
bool parseStamp(std::string_view text, DateOrder order, double& seconds);

// Whether a text reads as a date-time in some order (what a data line holds).
bool looksLikeStamp(std::string_view text);

// The two leading numbers of a date whose year comes last and whose separator is "/" or "-",
// "05/13/2024 ..." gives 5 and 13; false for any other text.
bool leadingDateFields(std::string_view text, int& first, int& second);

// What the leading fields of a column's dates tell of their order. A first field above 12
// makes the order dmy, a second one mdy; both at once is a column of mixed dates.
struct DateOrderEvidence {
  int largestFirst = 0;
  int largestSecond = 0;
  int dates = 0;  // dates seen whose order matters
  void add(std::string_view text);
  DateOrder decided() const;  // unknown when nothing decides (or when the two disagree)
  bool conflicting() const;   // both fields above 12 somewhere
};

// Elapsed time as a logger's clock writes it: h:mm:ss or h:mm:ss.fff (hours may pass 24),
// or d hh:mm:ss (days, blanks, then the clock), optionally with a leading "-". Minutes and
// seconds 0-59; the seconds must be given (h:mm could be mm:ss). False for any other text.
bool parseElapsed(std::string_view text, double& seconds);

// Seconds from 1970-01-01 00:00 of a spreadsheet's serial day number: days since 1899-12-30
// (the 1900 base, as its serials count after February 1900) or since 1904-01-01.
double serialDaySeconds(double days, bool base1904);

// Where a date column and a time column are read as one field: "DATE TIME".
std::string joinedDateTime(std::string_view date, std::string_view time);

}  // namespace pumpfit
