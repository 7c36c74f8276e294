// ISO 8601 date-times as loggers write them, "2024-05-01 10:32:15" or "2024-05-01T10:32:15",
// turned into seconds on one continuous count, so that elapsed times are differences.
#pragma once

#include <cstdint>
#include <string_view>

namespace pumpfit {

// Reads a whole text as YYYY-MM-DD, blanks or "T", then hh:mm or hh:mm:ss with an optional
// decimal fraction of the second, optionally followed by "Z" or an offset +hh:mm / -hh:mm
// (taken off, so that stamps with different offsets compare). The date must exist (leap
// years kept); hours 0-23, minutes and seconds 0-59. `seconds` counts from 1970-01-01 00:00.
bool parseDateTime(std::string_view text, double& seconds);

// Whether a text starts like a date (four digits and a hyphen): a field that does, and fails
// parseDateTime, is a malformed date-time rather than a malformed number.
bool looksLikeDate(std::string_view text);

// Whether the civil date exists (proleptic Gregorian, leap years kept).
bool dateExists(int year, int month, int day);

// Days from 1970-01-01 to an existing civil date (proleptic Gregorian); negative before it.
std::int64_t daysFromCivil(int year, int month, int day);

}  // namespace pumpfit
