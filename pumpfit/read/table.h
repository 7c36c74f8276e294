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
#include "read/date_forms.h"
#include "read/input_error.h"
#include "read/pressure.h"

namespace pumpfit {

// The most pairs one table may hold: far above any logger record, well below what would
// exhaust memory.
inline constexpr std::size_t kMaxTablePairs = 2'000'000;

// A column: a 1-based number, or a header name (compared without regard to case, with or
// without its unit in brackets). A time may stand in two columns, a date and a time of day:
// the second is then `clock`.
struct ColumnRef {
  int number = 0;  // 0: by name
  std::string name;
  int clockNumber = 0;         // the time of day's column when the date stands apart; 0: none or
  std::string clockName = {};  // by name
  bool operator==(const ColumnRef&) const = default;
  bool split() const { return clockNumber > 0 || !clockName.empty(); }
};

// "3" is column 3, anything else a header name; "Date,Time" (or "1,2") names a date column and
// a time-of-day column. False for "0" or an empty text.
bool parseColumnRef(std::string_view text, ColumnRef& column);

// What the level column holds: the drawdown itself, a depth below a measuring point (drawdown =
// depth - static) or an elevation above it (drawdown = static - elevation).
// A pressure is the head of water over the transducer, drawdown = static - head.
// Its words are those of --level-kind (settings_table.cpp).
// recovery: the rise of the level since the pump stopped, read as a drawdown is.
enum class LevelKind { drawdown, depth, elevation, pressure, recovery };

struct TableOptions {
  ColumnRef time{1, ""};
  ColumnRef level{2, ""};
  TimeUnit timeUnit = TimeUnit::min;
  std::optional<double> start;  // set: the time column holds date-times (parseDateTime)
  LevelKind levelKind = LevelKind::drawdown;
  double staticLevel = 0.0;  // m, for depth and elevation
  LengthUnit lengthUnit = LengthUnit::m;
  // What a logger's export needs. The header's units stand where the options gave none.
  bool timeUnitGiven = false;
  bool lengthUnitGiven = false;
  bool levelKindGiven = false;
  int skip = -1;  // lines before the header (or the data); -1: the header is found
  DateOrder dateOrder = DateOrder::unknown;  // unknown: the data decide, else the read stops
  double timeOffset = 0.0;                   // s: the elapsed time at which pumping began
  bool staticGiven = false;  // staticLevel was given (a header's pressure needs one)
  bool staticAuto = false;   // the static level is the median of the rows before pumping
  std::optional<PressureUnit> pressureUnit;  // none: the header's
  double density = kWaterDensity;            // kg/m3, for a pressure
  bool base1904 = false;                     // serial days count from 1904 (a workbook says so)
  // Barometric compensation (barometric.h): the air's head at the level's times; a pressure
  // level is then an absolute transducer's, whose water column is its head less the air's.
  // The efficiency removes the aquifer's answer to the air's change since pumping began.
  const struct AirPressure* air = nullptr;
  double baroEfficiency = 0.0;
  bool keepEveryRow = false;  // every pair, whatever its time and sign (a barometric table)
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

// Times must not go back: a pair whose time is before the time of the pair before it, or that
// has the time of the pair before it with another drawdown, is refused naming both lines; a
// pair that repeats the one before it exactly is left out (it is the same reading twice), with
// one warning of their count and the first line. `timeColumns`, when not empty, gives the
// column of each pair's time for the place of the fault. Times are shown in `unit`. After a
// refusal `points` is of no use.
bool checkTimeOrder(std::vector<Point>& points, const std::vector<int>& timeColumns,
                    const std::string& fileName, TimeUnit unit, std::vector<std::string>& warnings,
                    InputError& error);

// Reads the pairs of a table into `well.points` (SI units; `line` and `number` set, `number`
// counting every data line) and sets `well.timeUnit` and `well.lengthUnit`. Pairs with a
// drawdown of zero or less, or a time at or before the start, are left out with a warning
// each kind (their count and first line) appended to `warnings`. False with the place and the
// message of the first fault; `well` is then not changed.
bool parseTable(std::string_view text, const std::string& fileName, const TableOptions& options,
                Well& well, std::vector<std::string>& warnings, InputError& error);

}  // namespace pumpfit
