// Logger exports and spreadsheet tables as they arrive: a block of metadata before the header,
// a row of units, dates in the orders of several countries, a date and a time of day in two
// columns, 12-hour clocks, elapsed clocks shifted to the start of pumping, serial days,
// pressures in several units, the static level taken from the rows before pumping. Each shape
// is written by the test from the same pairs and must read back to them; the day order that
// the data cannot decide is refused with the message that asks for it.
#include <fmt/core.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "read/barometric.h"
#include "read/date_forms.h"
#include "read/date_time.h"
#include "read/pressure.h"
#include "read/table.h"

namespace pumpfit {
namespace {

// The pairs every shape holds: seconds since pumping began and drawdowns in metres.
struct Row {
  double seconds;
  double drawdown;
};
// The times are chosen for their edges: 150.5 s carries a fraction, and 3630 s moves the clock
// into the next hour. The drawdowns have one digit before the point, on which the decimal-comma
// shape relies.
const std::vector<Row> kRows = {{30.0, 0.10}, {90.0, 0.25}, {150.5, 0.40}, {3630.0, 1.05}};

// The start of pumping, 2024-05-13 10:00:00 (a day above 12 decides the order of dates).
constexpr int kStartHour = 10;

// The start on the same scale of seconds that parsed stamps have. The hour in this text and
// kStartHour describe the same moment and must be changed together.
double startSeconds() {
  double seconds = 0.0;
  parseDateTime("2024-05-13 10:00:00", seconds);
  return seconds;
}

// The clock of a row: hours, minutes and seconds of the day with their fraction.
struct Clock {
  int hour, minute, second;
  double fraction;
};
// Adds the hour of the start and splits the sum. For 150.5 s it is 36150.5, which gives 10:02:30
// and a fraction of 0.5. The hour does not wrap at midnight, so rows must stay within the day of
// the start.
Clock clockOf(double seconds) {
  const double of = kStartHour * 3600.0 + seconds;
  const int whole = static_cast<int>(of);
  return {whole / 3600, whole / 60 % 60, whole % 60, of - whole};
}

// Writes the fraction as a single digit, so 0.5 becomes "10:02:30.5", and leaves it out when it is
// zero. Row times must therefore be whole tenths of a second.
std::string hms(const Clock& c) {
  return c.fraction > 0.0
             ? fmt::format("{:02}:{:02}:{:02}.{:.0f}", c.hour, c.minute, c.second, c.fraction * 10)
             : fmt::format("{:02}:{:02}:{:02}", c.hour, c.minute, c.second);
}

// A shape: lines before the data, a line per row, and the options a user would give.
struct Shape {
  // Printed with each failure, since all shapes run through one test body.
  const char* what;
  std::string head;
  // Returns the line without its line feed, which the test adds. A shape with CR LF ends its line
  // in the CR alone.
  std::function<std::string(const Row&)> row;
  TableOptions options;
  std::string before = "";  // rows before pumping, for --static auto
};

// Options for shapes whose times are dates: the stamps become elapsed seconds by subtracting this
// start.
TableOptions stamps() {
  TableOptions options;
  options.start = startSeconds();
  return options;
}

// Takes the options by value, so a shape can build on a common set without changing it. The time
// may name two columns at once, as "Date,Time" does.
TableOptions named(TableOptions options, const char* time, const char* level) {
  parseColumnRef(time, options.time);
  parseColumnRef(level, options.level);
  return options;
}

// The pressure over the transducer for a static head of 5 m.
double pressureOf(double drawdown, PressureUnit unit) {
  // The water over the sensor shrinks by the drawdown: a drawdown of 0.1 m leaves 4.9 m. The
  // static head here has to equal the static level in pressureOptions.
  return (5.0 - drawdown) * kWaterDensity * kGravity / pascalsPer(unit);
}

// The kind of level is not set, so the reader has to learn from the unit in the header that the
// column is a pressure.
TableOptions pressureOptions() {
  TableOptions options = named(TableOptions{}, "Seconds", "Pressure");
  options.staticLevel = 5.0;
  options.staticGiven = true;
  return options;
}

// Each shape pairs a way of writing kRows with the options that must undo it. Where the head gives
// no time unit, the rows are written in minutes, even under a column called "Seconds": the name of
// a column does not set its unit.
std::vector<Shape> shapes() {
  // Some of these lines split at a comma just as data would, and one has a comma inside quotes.
  // The search for the header must not stop at them.
  const std::string metadata =
      "Serial Number: 552210\nProject: Pumping test MW-2\nLocation,\"North field, MW-2\"\n"
      "Log start,05/13/2024 09:58:00\n\n";
  std::vector<Shape> made = {
      {"a metadata block, a header and a row of units",
       metadata + "Date and Time,Seconds,Level,Temperature\n,sec,m,C\n",
       [](const Row& r) {
         const Clock c = clockOf(r.seconds);
         return fmt::format("05/13/2024 {},{},{},12.1", hms(c), r.seconds, r.drawdown);
       },
       [] {
         TableOptions o = named(TableOptions{}, "Seconds", "Level");
         o.timeUnit = TimeUnit::min;  // the row of units says sec
         return o;
       }()},
      {"US dates, the order decided by the data", "Date Time,Level (m)\n",
       [](const Row& r) {
         return fmt::format("05/13/2024 {},{}", hms(clockOf(r.seconds)), r.drawdown);
       },
       named(stamps(), "Date Time", "Level")},
      {"European dates with slashes", "Date Time;Level [m]\n",
       [](const Row& r) {
         // Swaps the character at index 1, the decimal point, for a comma, so 0.25 becomes "0,25".
         // This works only with a single digit before the point. The semicolon keeps the comma
         // from parting fields.
         return fmt::format("13/05/2024 {};{}", hms(clockOf(r.seconds)),
                            fmt::format("{}", r.drawdown).replace(1, 1, ","));
       },
       named(stamps(), "Date Time", "Level")},
      {"dates with dots", "Zeit\tWasserstand (m)\n",
       [](const Row& r) {
         return fmt::format("13.05.2024 {}\t{}", hms(clockOf(r.seconds)), r.drawdown);
       },
       named(stamps(), "Zeit", "Wasserstand")},
      {"a date and a time of day in two columns", "\"Date\",\"Time\",\"Level (m)\"\n",
       [](const Row& r) {
         return fmt::format("2024/05/13,{},{}", hms(clockOf(r.seconds)), r.drawdown);
       },
       named(stamps(), "Date,Time", "Level")},
      {"a 12-hour clock", "Date Time,Level\n",
       [](const Row& r) {
         // Two hours later the rows run from 12:00:30 to 13:00:30, which covers both the hour 12
         // of PM, which must not become 24, and the hour 1, which must become 13.
         Clock c = clockOf(r.seconds + 2.0 * 3600.0);  // past noon
         const int hour = c.hour % 12 == 0 ? 12 : c.hour % 12;
         c.hour = hour;
         std::string clock = hms(c);
         // Drops the leading zero, so that "01:00:30" is read as "1:00:30" the way 12-hour clocks
         // are often written.
         if (clock[0] == '0') clock.erase(0, 1);
         return fmt::format("5/13/2024 {} {},{}", clock, "PM", r.drawdown);
       },
       [] {
         TableOptions o = named(stamps(), "Date Time", "Level");
         // The start moves by the same two hours as the rows, so the elapsed times come out as in
         // kRows.
         o.start = *o.start + 2.0 * 3600.0;
         return o;
       }()},
      {"elapsed h:mm:ss shifted to the start of pumping", "Elapsed,Level\n",
       [](const Row& r) {
         // The logger's clock began 75 s before pumping: the row at 30 s reads 0:01:45, and
         // timeOffset takes the 75 s off again.
         const double s = r.seconds + 75.0;
         const int whole = static_cast<int>(s);
         return fmt::format("{}:{:02}:{:02}{},{}", whole / 3600, whole / 60 % 60, whole % 60,
                            s > whole ? ".5" : "", r.drawdown);
       },
       [] {
         TableOptions o = named(TableOptions{}, "Elapsed", "Level");
         o.timeOffset = 75.0;
         return o;
       }()},
      {"elapsed d hh:mm:ss", "Elapsed,Level\n",
       [](const Row& r) {
         // A whole day is added so that the day field is not zero: the row at 30 s reads "1
         // 00:00:30".
         const double s = r.seconds + 86400.0;
         const int whole = static_cast<int>(s);
         return fmt::format("{} {:02}:{:02}:{:02}{},{}", whole / 86400, whole / 3600 % 24,
                            whole / 60 % 60, whole % 60, s > whole ? ".5" : "", r.drawdown);
       },
       [] {
         TableOptions o = named(TableOptions{}, "Elapsed", "Level");
         o.timeOffset = 86400.0;
         return o;
       }()},
      {"serial days of a spreadsheet", "Serial,Level\n",
       [](const Row& r) {
         // 25569 is the serial day of 1 January 1970, from which the seconds count. Twelve
         // decimals of a day resolve about a ten-millionth of a second, well inside the tolerance
         // of the test.
         const double days = (startSeconds() + r.seconds) / 86400.0 + 25569.0;
         return fmt::format("{:.12f},{}", days, r.drawdown);
       },
       named(stamps(), "Serial", "Level")},
      {"feet in the header's brackets", "Seconds,Level (ft)\n",
       [](const Row& r) {
         return fmt::format("{},{:.12g}", r.seconds / 60.0, r.drawdown / 0.3048);
       },
       named(TableOptions{}, "Seconds", "Level")},
      {"a byte-order mark, CR LF and metadata",
       "\xEF\xBB\xBF"
       "Instrument: LT-500\r\nSite: MW-2\r\n\r\nTime (s),Depth (m BTOC)\r\n",
       [](const Row& r) { return fmt::format("{},{}\r", r.seconds, 10.0 + r.drawdown); },
       [] {
         // The header's unit is followed by a further word, "BTOC", and must still be read as
         // metres.
         TableOptions o = named(TableOptions{}, "Time", "Depth");
         o.levelKind = LevelKind::depth;
         o.levelKindGiven = true;
         o.staticLevel = 10.0;
         return o;
       }()},
      {"the static level from the rows before pumping", "Elapsed (s),Depth (m)\n",
       [](const Row& r) { return fmt::format("{},{}", r.seconds, 10.0 + r.drawdown); },
       [] {
         // No level is given. The rows up to time 0 scatter evenly about 10 m, so their median is
         // exactly 10, and they must not appear among the pairs read.
         TableOptions o = named(TableOptions{}, "Elapsed", "Depth");
         o.levelKind = LevelKind::depth;
         o.levelKindGiven = true;
         o.staticAuto = true;
         return o;
       }(),
       "-120,10.001\n-60,9.999\n-30,10.0\n0,10.0\n"},
  };
  for (PressureUnit unit :
       {PressureUnit::psi, PressureUnit::kPa, PressureUnit::mbar, PressureUnit::cmH2O}) {
    // The unit in the header is written by pressureUnitWord, so the reader has to know each word
    // that function gives for these units.
    made.push_back({"a pressure", fmt::format("Seconds,Pressure ({})\n", pressureUnitWord(unit)),
                    [unit](const Row& r) {
                      return fmt::format("{},{:.12g}", r.seconds / 60.0,
                                         pressureOf(r.drawdown, unit));
                    },
                    pressureOptions()});
  }
  return made;
}

TEST(LoggerExport, EveryShapeReadsToThePairsOfThePlainTable) {
  // Puts the head, any rows before pumping and the data lines together, then asks for the same
  // pairs from every shape, with no warnings.
  for (const Shape& shape : shapes()) {
    std::string text = shape.head + shape.before;
    for (const Row& r : kRows) text += shape.row(r) + "\n";
    Well well;
    std::vector<std::string> warnings;
    InputError error;
    ASSERT_TRUE(parseTable(text, "x.csv", shape.options, well, warnings, error))
        << shape.what << ": " << formatInputError(error) << "\n"
        << text;
    // The message is built only when the check fails, so front() is not reached on an empty list.
    EXPECT_TRUE(warnings.empty()) << shape.what << ": " << warnings.front();
    ASSERT_EQ(well.points.size(), kRows.size()) << shape.what << "\n" << text;
    for (std::size_t i = 0; i < kRows.size(); ++i) {
      // Times are compared loosely because stamps and serial days pass through large numbers,
      // where a double keeps fewer digits after the point.
      EXPECT_NEAR(well.points[i].time, kRows[i].seconds, 1e-4) << shape.what << " row " << i;
      EXPECT_NEAR(well.points[i].drawdown, kRows[i].drawdown, 1e-9) << shape.what << " row " << i;
    }
  }
}

TEST(LoggerExport, TheReportTellsWhereTheHeaderStood) {
  const std::string text = "Serial: 1\nSite: MW-2\ntime,level\nmin,m\n1,0.2\n2,0.3\n";
  Well well;
  std::vector<std::string> warnings;
  InputError error;
  ASSERT_TRUE(
      parseTable(text, "x.csv", named(TableOptions{}, "time", "level"), well, warnings, error));
  ASSERT_EQ(well.notes.size(), 1u);
  EXPECT_EQ(well.notes[0], "header on line 3, data from line 5");
  EXPECT_EQ(well.points[0].line, 5);
  // A plain table says nothing of its header.
  ASSERT_TRUE(parseTable("time,level\n1,0.2\n", "x.csv", named(TableOptions{}, "time", "level"),
                         well, warnings, error));
  // The same well still held the note of the first table, so this also shows that parsing clears
  // what an earlier call left.
  EXPECT_TRUE(well.notes.empty());
  // --skip: the lines skipped, then the header.
  TableOptions skip = named(TableOptions{}, "time", "level");
  skip.skip = 2;
  ASSERT_TRUE(parseTable("a,b\nc,d\ntime,level\n1,0.2\n", "x.csv", skip, well, warnings, error))
      << formatInputError(error);
  EXPECT_EQ(well.points[0].line, 4);
}

// The median of 9.9, 9.95 and 10 is 9.95; the row at time 0 counts as before pumping.
TEST(LoggerExport, TheStaticLevelFoundIsReportedAndItsTrendWarned) {
  TableOptions o = named(TableOptions{}, "t", "depth");
  o.timeUnit = TimeUnit::s;
  o.levelKind = LevelKind::depth;
  o.staticAuto = true;
  Well well;
  std::vector<std::string> warnings;
  InputError error;
  // The level was falling by 0.1 m an hour before pumping: over the test's hour, 0.1 m,
  // more than 5 % of the 1 m drawdown.
  ASSERT_TRUE(parseTable("t,depth\n-3600,9.9\n-1800,9.95\n0,10\n60,10.5\n3600,11\n", "x.csv", o,
                         well, warnings, error));
  ASSERT_EQ(well.notes.size(), 1u);
  EXPECT_EQ(well.notes[0],
            "static level 9.950 m, the median of 3 rows before pumping (trend +0.1 m over the "
            "test)");
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find("more than 5 % of the largest drawdown"), std::string::npos);
  // The rows before pumping are not kept as pairs, so index 1 is the row at 3600 s. Its drawdown
  // of 1.05 m makes the limit of 5 % about 0.05 m, which the trend of 0.1 m exceeds.
  EXPECT_NEAR(well.points[1].drawdown, 11 - 9.95, 1e-12);
  // With no row at or before time 0 there is nothing to take a median of, and that is an error
  // instead of a static level of 0.
  EXPECT_FALSE(parseTable("t,depth\n60,10.5\n", "x.csv", o, well, warnings, error));
  EXPECT_EQ(formatInputError(error),
            "x.csv: --static auto needs rows before pumping began (negative elapsed times, or "
            "stamps before --start)");
}

struct Refusal {
  const char* what;
  std::string text;
  TableOptions options;
  // The full text with file, line and column, so both the place and the advice to the user are
  // fixed by the test.
  const char* message;
};

TEST(LoggerExport, WhatCannotBeReadIsRefusedWithItsPlace) {
  // The user's own choice of kind is marked as given. Only then is it a contradiction for the
  // header to name a pressure unit, instead of a default the header may replace.
  TableOptions elevation = named(TableOptions{}, "t", "p");
  elevation.levelKind = LevelKind::elevation;
  elevation.levelKindGiven = true;
  // In the first case every day and month is 12 or less, so both orders fit. In the second each
  // date alone is clear, but they disagree, and the fault is placed at the first date that breaks
  // the order set before it.
  const Refusal refusals[] = {
      {"a day order the data cannot decide",
       "Date Time,Level\n05/06/2024 10:00:30,0.1\n"
       "05/06/2024 10:01:30,0.2\n",
       named(stamps(), "Date Time", "Level"),
       "x.csv:2:1: the dates like \"05/06/2024 10:00:30\" may be month first or day first (no "
       "day above 12 tells): give --date-order mdy or dmy"},
      {"dates of both orders",
       "Date Time,Level\n05/13/2024 10:00:30,0.1\n13/05/2024 10:01:30,0.2\n",
       named(stamps(), "Date Time", "Level"),
       "x.csv:3:1: the dates mix month-first and day-first forms: \"13/05/2024 10:01:30\" is "
       "not MM/DD like the dates before it"},
      {"a pressure read as an elevation", "t,p [psi]\n1,7.1\n2,7.0\n", elevation,
       "x.csv:1:3: the level column holds a pressure in psi (its header says so): give "
       "--level-kind pressure"},
      {"a pressure without a static level", "t,Pressure (kPa)\n1,49\n2,48\n",
       named(TableOptions{}, "t", "Pressure"),
       "x.csv:1:1: the level column holds a pressure (its header says so), which needs the "
       "static level: --static, or --static auto"},
      {"a clock past 12 with PM", "Date Time,Level\n05/13/2024 13:00:30 PM,0.1\n",
       named(stamps(), "Date Time", "Level"),
       "x.csv:2:1: not a date-time (YYYY-MM-DD hh:mm:ss): \"05/13/2024 13:00:30 PM\""},
  };
  for (const Refusal& r : refusals) {
    Well well;
    std::vector<std::string> warnings;
    InputError error;
    EXPECT_FALSE(parseTable(r.text, "x.csv", r.options, well, warnings, error)) << r.what;
    EXPECT_EQ(formatInputError(error), r.message) << r.what;
  }
  // The option decides what the data cannot.
  TableOptions given = named(stamps(), "Date Time", "Level");
  given.dateOrder = DateOrder::dmy;
  Well well;
  std::vector<std::string> warnings;
  InputError error;
  ASSERT_TRUE(parseTable("Date Time,Level\n14/05/2024 10:00:30,0.1\n", "x.csv", given, well,
                         warnings, error));
  // 14 May at 10:00:30 is one day and 30 s after the start.
  EXPECT_NEAR(well.points[0].time, 86400.0 + 30.0, 1e-9);
}

// The air's pressure in kPa at a time (s since pumping began): rising 0.5 kPa over the record.
double airKiloPascals(double seconds) {
  // Goes from 101 kPa at -600 s to 101.5 kPa at 3700 s. It is a straight line, so interpolating
  // between the rows of the barometer gives the same value as this function and adds no error of
  // its own.
  return 101.0 + 0.5 * (seconds + 600.0) / 4300.0;
}

// A row each 100 s makes 44 rows, and they reach beyond the pairs on both sides, so each level has
// air on either side of it. The times are serial days while the levels use dates, so the two
// tables meet only on the common time scale.
std::string barometricTable() {
  std::string text = "Barometer 7\nDate Time,Pressure (kPa)\n";
  for (double seconds = -600.0; seconds <= 3700.0; seconds += 100.0) {
    text += fmt::format("{:.10f},{:.12g}\n",
                        (startSeconds() + seconds) / 86400.0 + 25569.0,  // serial days
                        airKiloPascals(seconds));
  }
  return text;
}

TEST(LoggerExport, AnAbsoluteTransducerLessTheAirReadsToThePairs) {
  AirPressure air;
  InputError error;
  // The level column is named by its number here, "2", and the time column by its header.
  ASSERT_TRUE(
      readAirPressure(barometricTable(), "baro.csv", named(stamps(), "Date Time", "2"), air, error))
      << formatInputError(error);
  ASSERT_EQ(air.times.size(), 44u);
  EXPECT_NEAR(air.headAt(-600.0), 101000.0 / (kWaterDensity * kGravity), 1e-9);
  // The water column over the sensor (a static head of 5 m) with the air above it, in psi.
  std::string text = "Date Time,Pressure (psi)\n";
  for (const Row& r : kRows) {
    // An unvented sensor feels the water and the air together. Both are summed in pascals before
    // the change to psi.
    const double pascals =
        (5.0 - r.drawdown) * kWaterDensity * kGravity + airKiloPascals(r.seconds) * 1000.0;
    text += fmt::format("05/13/2024 {},{:.12g}\n", hms(clockOf(r.seconds)),
                        pascals / pascalsPer(PressureUnit::psi));
  }
  TableOptions options = named(stamps(), "Date Time", "Pressure");
  options.staticLevel = 5.0;
  options.staticGiven = true;
  // The options hold only a pointer, so the air record must outlive the parsing.
  options.air = &air;
  Well well;
  std::vector<std::string> warnings;
  ASSERT_TRUE(parseTable(text, "x.csv", options, well, warnings, error)) << formatInputError(error);
  ASSERT_EQ(well.points.size(), kRows.size());
  for (std::size_t i = 0; i < kRows.size(); ++i)
    EXPECT_NEAR(well.points[i].drawdown, kRows[i].drawdown, 1e-6) << i;
  // A depth takes only the aquifer's answer to the air: BE times its rise since pumping began.
  std::string depths = "Date Time,Depth (m)\n";
  const double be = 0.4;
  for (const Row& r : kRows) {
    // The rise of the air since pumping began, as metres of water. At 3630 s it is about 0.42 kPa
    // or 0.043 m, and 0.4 of that, about 0.017 m, goes into the depth.
    const double rise =
        (airKiloPascals(r.seconds) - airKiloPascals(0.0)) * 1000.0 / (kWaterDensity * kGravity);
    // More air pushes the water in the well down and so makes the depth larger. The reader has to
    // take this part off to get back the drawdown.
    depths += fmt::format("05/13/2024 {},{:.12g}\n", hms(clockOf(r.seconds)),
                          10.0 + r.drawdown + be * rise);
  }
  // The same air record serves a depth, but with the efficiency set and without its full pressure
  // being subtracted.
  TableOptions depth = named(stamps(), "Date Time", "Depth");
  depth.levelKind = LevelKind::depth;
  depth.levelKindGiven = true;
  depth.staticLevel = 10.0;
  depth.air = &air;
  depth.baroEfficiency = be;
  ASSERT_TRUE(parseTable(depths, "x.csv", depth, well, warnings, error)) << formatInputError(error);
  for (std::size_t i = 0; i < kRows.size(); ++i)
    EXPECT_NEAR(well.points[i].drawdown, kRows[i].drawdown, 1e-9) << i;
}

// All forms name one moment, on a leap day, so each must give the seconds of the ISO form exactly.
TEST(DateForms, EachFormReadsToItsSeconds) {
  double iso = 0.0;
  ASSERT_TRUE(parseDateTime("2024-02-29 13:05:09", iso));
  // Dates with dots and dates that begin with the year are read even with an unknown order, as
  // their form fixes it. Slashes and dashes with the year last need the order given.
  const struct {
    const char* text;
    DateOrder order;
  } forms[] = {
      {"02/29/2024 13:05:09", DateOrder::mdy},     {"29/02/2024 13:05:09", DateOrder::dmy},
      {"2/29/2024 1:05:09 PM", DateOrder::mdy},    {"29.02.2024 13:05:09", DateOrder::unknown},
      {"2024/02/29 13:05:09", DateOrder::unknown}, {"29-02-2024T13:05:09", DateOrder::dmy},
      {"02/29/2024 01:05:09 pm", DateOrder::mdy},
  };
  for (const auto& form : forms) {
    double seconds = 0.0;
    EXPECT_TRUE(parseStamp(form.text, form.order, seconds)) << form.text;
    EXPECT_EQ(seconds, iso) << form.text;
  }
  double s = 0.0;
  // 12 AM is the hour 0 of the same day, not noon.
  EXPECT_TRUE(parseStamp("01/01/2024 12:00:00 AM", DateOrder::mdy, s));
  double midnight = 0.0;
  parseDateTime("2024-01-01 00:00", midnight);
  EXPECT_EQ(s, midnight);
  // Refused are days not in the calendar, 29 February of a common year among them, a month 13, a
  // year of two digits, a clock without a date, the hour 24 and the minute 60.
  for (const char* bad : {"02/30/2024 10:00:00", "13/13/2024", "02/29/2023", "1/2/24 10:00",
                          "0:00:00 PM", "02/28/2024 24:00:00", "02/28/2024 12:60"}) {
    EXPECT_FALSE(parseStamp(bad, DateOrder::mdy, s)) << bad;
  }
  // With no order known, a date that fits both is refused instead of guessed.
  EXPECT_FALSE(parseStamp("05/06/2024", DateOrder::unknown, s));
  // Without a day field the hours may go past 23. The quarter second is exact in binary, so
  // equality can be asked for.
  EXPECT_TRUE(parseElapsed("27:01:30.25", s));
  EXPECT_EQ(s, 27 * 3600 + 90.25);
  EXPECT_TRUE(parseElapsed("2 03:00:00", s));
  EXPECT_EQ(s, 2 * 86400 + 3 * 3600);
  // The sign holds for the whole time, even when the hours are 0 and could not carry it
  // themselves.
  EXPECT_TRUE(parseElapsed("-0:01:30", s));
  EXPECT_EQ(s, -90.0);
  // With a day field the hours must stay below 24, and minutes and seconds need two digits. "1:30"
  // is refused because it could be hours and minutes or minutes and seconds.
  for (const char* bad :
       {"1:60:00", "1 24:00:00", "1:2:3", "a:00:00", "1 2 03:00:00", "", "1:30", "1 02:00"}) {
    EXPECT_FALSE(parseElapsed(bad, s)) << bad;
  }
  // 1 January 1970 as the two bases count it.
  EXPECT_EQ(serialDaySeconds(25569.0, false), 0.0);
  // The second argument selects the base of 1904, which counts 1462 days fewer than the other for
  // the same date.
  EXPECT_EQ(serialDaySeconds(24107.0, true), 0.0);
}

}  // namespace
}  // namespace pumpfit
