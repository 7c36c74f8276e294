// Tables of time and water level as loggers and spreadsheets write them: fields separated by
// commas, semicolons, tabs or blanks; a header line or none; "#" comments; blank lines; CR LF
// or LF line ends; a UTF-8 byte-order mark; a decimal comma in semicolon tables; times as
// numbers in a time unit or as ISO 8601 date-times since a given start.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/test.h"
#include "read/input_error.h"

namespace pumpfit {

// A column: a 1-based number, or a header name (compared without regard to case).
struct ColumnRef {
  int number = 0;  // 0: by name
  std::string name;
  bool operator==(const ColumnRef&) const = default;
};

// "3" is column 3, anything else a header name; false for "0" or an empty text.
bool parseColumnRef(std::string_view text, ColumnRef& column);

// What the level column holds: the drawdown itself, a depth below a measuring point (drawdown =
// depth - static) or an elevation above it (drawdown = static - elevation).
// Its words are those of --level-kind (settings_table.cpp).
// recovery: the rise of the level since the pump stopped, read as a drawdown is.
enum class LevelKind { drawdown, depth, elevation, recovery };

struct TableOptions {
  ColumnRef time{1, ""};
  ColumnRef level{2, ""};
  TimeUnit timeUnit = TimeUnit::min;
  std::optional<double> start;  // set: the time column holds date-times (parseDateTime)
  LevelKind levelKind = LevelKind::drawdown;
  double staticLevel = 0.0;  // m, for depth and elevation
  LengthUnit lengthUnit = LengthUnit::m;
};

// Pairs of one kind left out of a well: how many, and the line of the first.
struct LeftOut {
  int count = 0;
  int firstLine = 0;
  void add(int line);
};

// "FILE: 3 pairs left out WHY, the first on line 5" when any were, appended to `warnings`.
void warnLeftOut(const std::string& fileName, const LeftOut& leftOut, const char* why,
                 std::vector<std::string>& warnings);
inline constexpr const char* kBeforeStart = "at or before the start of pumping";
inline constexpr const char* kNotPositive = "with a drawdown of zero or less";

// Reads the pairs of a table into `well.points` (SI units; `line` and `number` set, `number`
// counting every data line) and sets `well.timeUnit` and `well.lengthUnit`. Pairs with a
// drawdown of zero or less, or a time at or before the start, are left out with a warning
// each kind (their count and first line) appended to `warnings`. False with the place and the
// message of the first fault; `well` is then not changed.
bool parseTable(std::string_view text, const std::string& fileName, const TableOptions& options,
                Well& well, std::vector<std::string>& warnings, InputError& error);

}  // namespace pumpfit
