// The table reader: every separator, header or none, comments, blank lines, line ends, the
// byte-order mark, the decimal comma, date-times, the three kinds of level, and the faults,
// each placed at its line and column.
#include "read/table.h"

#include <fmt/core.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "read/date_time.h"

namespace pumpfit {
namespace {

// Runs delimited text through parseTable and compares the resulting well, warnings or formatted
// error with what is expected. Two tables of cases drive most of it: kTables for text that must be
// read and kFaults for text that must be refused, with small helpers building the TableOptions of
// each case. The remaining tests cover what a single row cannot show: pairs left out or repeated
// with a warning, a long record, and parseColumnRef. Expected times are always in seconds and
// drawdowns in metres, whatever units the text uses.
struct Pair {
  double time;      // s
  double drawdown;  // m
  int line;
};

// One text that must be read without a warning. The order of pairs matters, because the test
// compares them with the well's points index by index.
struct TableCase {
  const char* what;
  std::string text;
  TableOptions options;
  std::vector<Pair> pairs;
};

// Relies on the defaults of TableOptions, so these cases also fix what those are: minutes, metres,
// the time in column 1 and the level in column 2, read as a drawdown.
TableOptions inMinutesAndMetres() {
  return {};
}

// A number of 0 marks a reference by name. Such a reference needs a header, so a table that starts
// with data is refused when read with these options.
TableOptions byName(const char* time, const char* level) {
  TableOptions options;
  options.time = {0, time};
  options.level = {0, level};
  return options;
}

// Column numbers count from 1 and the name stays empty, so no header is required, though one may
// be present.
TableOptions byNumber(int time, int level) {
  TableOptions options;
  options.time = {time, ""};
  options.level = {level, ""};
  return options;
}

// staticLevel is in metres even when the column is in another unit. The elevation case therefore
// passes 12.5 * 0.3048 with feet: a level of 10 ft then gives a drawdown of 2.5 ft, or 0.762 m.
TableOptions withLevel(LevelKind kind, double staticLevel, LengthUnit unit) {
  TableOptions options;
  options.levelKind = kind;
  options.staticLevel = staticLevel;
  options.lengthUnit = unit;
  return options;
}

TableOptions since(const char* start, TimeUnit unit = TimeUnit::min) {
  TableOptions options;
  double seconds = 0.0;
  // An EXPECT and not an ASSERT, since a fatal assertion needs a function that returns void. The
  // calls made from the case tables run during static initialisation, before any test body.
  EXPECT_TRUE(parseDateTime(start, seconds)) << start;
  options.start = seconds;
  options.timeUnit = unit;
  return options;
}

TableOptions inUnits(TimeUnit time, LengthUnit length) {
  TableOptions options;
  options.timeUnit = time;
  options.lengthUnit = length;
  return options;
}

// Must stay above kTables, which copies it: objects in one source file are initialised in the
// order of their definitions. The times are 1 and 2 minutes in seconds.
const std::vector<Pair> kTwoPairs = {{60.0, 0.28, 1}, {120.0, 0.38, 2}};
const std::vector<Pair> kTwoPairsAfterHeader = {{60.0, 0.28, 2}, {120.0, 0.38, 3}};

// The byte-order mark is a separate literal where a digit follows, because a hex escape takes in
// every hex digit after it: \xBF1 would be one escape, too large for a char. Before "time" no
// split is needed, as t is not a hex digit. Of the date-time cases, the month end crosses 29
// February 2024: 23:59:00 to 00:00:30 is 90 s. With offsets, 12:01 at +02:00 is 10:01 UTC, 60 s
// after the start.
const TableCase kTables[] = {
    {"commas", "1,0.28\n2,0.38\n", inMinutesAndMetres(), kTwoPairs},
    {"semicolons", "1;0.28\n2;0.38\n", inMinutesAndMetres(), kTwoPairs},
    {"tabs", "1\t0.28\n2\t0.38\n", inMinutesAndMetres(), kTwoPairs},
    {"blanks", "  1   0.28\n2 \t 0.38  \n", inMinutesAndMetres(), kTwoPairs},
    {"blanks around commas", "1 , 0.28\n 2,0.38 \n", inMinutesAndMetres(), kTwoPairs},
    {"no final line end", "1,0.28\n2,0.38", inMinutesAndMetres(), kTwoPairs},
    {"CR LF", "1,0.28\r\n2,0.38\r\n", inMinutesAndMetres(), kTwoPairs},
    {"byte-order mark",
     "\xEF\xBB\xBF"
     "1,0.28\r\n2,0.38\r\n",
     inMinutesAndMetres(), kTwoPairs},
    {"byte-order mark and header", "\xEF\xBB\xBFtime,level\n1,0.28\n2,0.38\n",
     byName("time", "level"), kTwoPairsAfterHeader},
    {"decimal comma", "time;level\n1;0,28\n2;0,38\n", inMinutesAndMetres(), kTwoPairsAfterHeader},
    {"decimal comma and point mixed", "1,0;0,28\n2.0;0.38\n", inMinutesAndMetres(), kTwoPairs},
    {"header by name, any case, columns swapped", "Level (m),TIME\n0.28,1\n0.38,2\n",
     byName("time", "level (m)"), kTwoPairsAfterHeader},
    {"header by number", "t,x,s\n1,9,0.28\n2,9,0.38\n", byNumber(1, 3), kTwoPairsAfterHeader},
    {"quoted header and fields", "\"time\",\"level, m\"\n\"1\",\"0.28\"\n2,0.38\n",
     byName("time", "level, m"), kTwoPairsAfterHeader},
    {"comments and blank lines",
     "# logger 7\n\n1,0.28 # first\n   \n# pause\n2,0.38\n\n",
     inMinutesAndMetres(),
     {{60.0, 0.28, 3}, {120.0, 0.38, 6}}},
    {"comment before the header",
     "# exported\ntime,level\n1,0.28\n",
     byName("time", "level"),
     {{60.0, 0.28, 3}}},
    {"seconds and feet",
     "60,1\n120,2\n",
     inUnits(TimeUnit::s, LengthUnit::ft),
     {{60.0, 0.3048, 1}, {120.0, 0.6096, 2}}},
    {"hours and days", "1.5,1\n", inUnits(TimeUnit::h, LengthUnit::m), {{5400.0, 1.0, 1}}},
    {"days", "0.5,1\n", inUnits(TimeUnit::d, LengthUnit::m), {{43200.0, 1.0, 1}}},
    {"depth below a measuring point",
     "1,25.78\n2,25.88\n",
     withLevel(LevelKind::depth, 25.5, LengthUnit::m),
     {{60.0, 0.28, 1}, {120.0, 0.38, 2}}},
    {"elevation above a measuring point",
     "1,10\n",
     withLevel(LevelKind::elevation, 12.5 * 0.3048, LengthUnit::ft),
     {{60.0, 2.5 * 0.3048, 1}}},
    {"date-times with a blank", "2024-05-01 10:01:00,0.28\n2024-05-01 10:02:00,0.38\n",
     since("2024-05-01 10:00:00"), kTwoPairs},
    {"date-times with a T and a fraction",
     "2024-05-01T10:01:00.5;0,28\n",
     since("2024-05-01 10:00:00"),
     {{60.5, 0.28, 1}}},
    {"date-times over midnight and a month end",
     "2024-03-01 00:00:30,1\n",
     since("2024-02-29 23:59:00"),
     {{90.0, 1.0, 1}}},
    {"date-times in a blank-separated table",
     "date time level\n2024-05-01 10:01:00 0.28\n",
     since("2024-05-01 10:00:00"),
     {{60.0, 0.28, 2}}},
    {"date-times with offsets",
     "2024-05-01T12:01:00+02:00,1\n",
     since("2024-05-01T10:00:00Z"),
     {{60.0, 1.0, 1}}},
};

TEST(Table, ReadsEveryForm) {
  for (const TableCase& c : kTables) {
    Well well;
    std::vector<std::string> warnings;
    InputError error;
    // Being fatal, this ends the whole test at the first table refused, so later cases are not
    // tried in that run.
    ASSERT_TRUE(parseTable(c.text, "t.csv", c.options, well, warnings, error))
        << c.what << ": " << formatInputError(error);
    // The message, and with it warnings.front(), is evaluated only when the check fails, that is
    // when there is a warning to show.
    EXPECT_TRUE(warnings.empty()) << c.what << ": " << warnings.front();
    // Fatal so that the loop below cannot index past the end of the points.
    ASSERT_EQ(well.points.size(), c.pairs.size()) << c.what;
    for (std::size_t i = 0; i < c.pairs.size(); ++i) {
      // A tolerance is needed because values go through unit conversion or a subtraction: 25.78 -
      // 25.5 is not exactly the double 0.28.
      EXPECT_NEAR(well.points[i].time, c.pairs[i].time, 1e-9) << c.what << " pair " << i;
      EXPECT_NEAR(well.points[i].drawdown, c.pairs[i].drawdown, 1e-12) << c.what << " pair " << i;
      EXPECT_EQ(well.points[i].line, c.pairs[i].line) << c.what << " pair " << i;
      EXPECT_EQ(well.points[i].number, static_cast<int>(i) + 1) << c.what << " pair " << i;
    }
    // The well keeps the units of the table although its points are already converted to seconds
    // and metres.
    EXPECT_EQ(well.timeUnit, c.options.timeUnit) << c.what;
    EXPECT_EQ(well.lengthUnit, c.options.lengthUnit) << c.what;
  }
}

// One text that must be refused, with the whole message expected, so a change of wording, line or
// column in the reader has to be repeated here.
struct FaultCase {
  const char* what;
  std::string text;
  TableOptions options;
  const char* message;  // formatInputError
};

const FaultCase kFaults[] = {
    {"a time that is not a number", "1,0.28\n2x,0.38\n", inMinutesAndMetres(),
     "t.csv:2:1: the time is not a number: \"2x\""},
    {"a level that is not a number", "1,0.28\n2,  abc\n", inMinutesAndMetres(),
     "t.csv:2:5: the level is not a number: \"abc\""},
    {"a decimal comma in a comma table", "time,level\n1,0.28\n2,\"0,38\"\n", inMinutesAndMetres(),
     "t.csv:3:3: the level is not a number: \"0,38\""},
    {"a column past the end", "1,0.28\n2\n", inMinutesAndMetres(),
     "t.csv:2:2: no level column 2: the line has 1 field"},
    {"an empty field", "1,0.28\n2,\n", inMinutesAndMetres(), "t.csv:2:3: the level field is empty"},
    {"column number past the header", "a,b\n1,2\n", byNumber(1, 3),
     "t.csv:2:4: no level column 3: the line has 2 fields"},
    {"a name not in the header", "time,depth\n1,2\n", byName("time", "level"),
     "t.csv:1:1: no column named \"level\" for the level (the header has \"time\", \"depth\")"},
    {"a name without a header", "1,0.28\n", byName("time", "level"),
     "t.csv:1:1: the first line holds data, not a header naming the time column \"time\""},
    {"the same column twice", "1,2\n", byNumber(2, 2),
     "t.csv:1:1: the time and the level are the same column (2)"},
    {"a date-time without a start", "2024-05-01 10:01:00,1\n", inMinutesAndMetres(),
     "t.csv:1:1: a date-time needs the start of pumping (--start): \"2024-05-01 10:01:00\""},
    {"a date that does not exist", "2024-05-01 10:01:00,1\n2023-02-29 10:02:00,1\n",
     since("2024-05-01 10:00:00"),
     "t.csv:2:1: not a date-time (YYYY-MM-DD hh:mm:ss): \"2023-02-29 10:02:00\""},
    {"an hour past 23", "2024-05-01 24:00:00,1\n", since("2024-05-01 10:00:00"),
     "t.csv:1:1: not a date-time (YYYY-MM-DD hh:mm:ss): \"2024-05-01 24:00:00\""},
    {"a number where a date-time is due", "1,1\n", since("2024-05-01 10:00:00"),
     "t.csv:1:1: not a date-time (YYYY-MM-DD hh:mm:ss): \"1\""},
    {"an unclosed quote", "1,0.28\n2,\"0.38\n", inMinutesAndMetres(),
     "t.csv:2:3: a quote that is not closed"},
    {"columns counted after the byte-order mark",
     "\xEF\xBB\xBF"
     "1,x\n",
     inMinutesAndMetres(), "t.csv:1:3: the level is not a number: \"x\""},
    {"only comments", "# nothing\n\n", inMinutesAndMetres(),
     "t.csv: no time-drawdown pairs in the table"},
    {"only a header", "time,level\n", byName("time", "level"),
     "t.csv: no time-drawdown pairs in the table"},
    {"an infinite value", "1,1e999\n", inMinutesAndMetres(),
     "t.csv:1:3: the level is not a number: \"1e999\""},
    {"a time that goes back", "1,0.2\n2,0.3\n# a note\n 1.5,0.4\n", inMinutesAndMetres(),
     "t.csv:4:2: the time goes back: 1.5 min here, 2 min on line 2"},
    {"a time that goes back after a repeat", "1,0.2\n2,0.3\n2,0.3\n1.5,0.4\n", inMinutesAndMetres(),
     "t.csv:4:1: the time goes back: 1.5 min here, 2 min on line 2"},
    {"a date-time that goes back", "2024-05-01 10:02:00,1\n2024-05-01 10:01:00,1\n",
     since("2024-05-01 10:00:00", TimeUnit::s),
     "t.csv:2:1: the time goes back: 60 s here, 120 s on line 1"},
    {"the same time with another level", "time,level\n1,0.2\n2,0.3\n2,0.31\n", inMinutesAndMetres(),
     "t.csv:4:1: the time 2 min is also on line 3, with another level"},
};

TEST(Table, FaultsArePlacedAtLineAndColumn) {
  for (const FaultCase& c : kFaults) {
    Well well;
    // One point put in beforehand shows that a refusal leaves the well alone: clearing it would
    // give a size of 0, appending to it more than 1.
    well.points = {{1.0, 1.0, 7, 1}};
    std::vector<std::string> warnings;
    InputError error;
    ASSERT_FALSE(parseTable(c.text, "t.csv", c.options, well, warnings, error)) << c.what;
    // Compares contents, not addresses, because formatInputError is used here as a string against
    // the literal.
    EXPECT_EQ(formatInputError(error), c.message) << c.what;
    EXPECT_EQ(well.points.size(), 1u) << c.what << ": a refused table changes nothing";
    EXPECT_TRUE(warnings.empty()) << c.what;
  }
}

TEST(Table, PairsThatCannotBeFittedAreLeftOutWithOneWarningPerKind) {
  const std::string text =
      "time,depth\n"
      "0,25.5\n"  // line 2: at the start
      "1,25.5\n"  // line 3: drawdown 0
      "2,25.4\n"  // line 4: negative
      "3,25.9\n"  // line 5: kept
      "-1,26\n";  // line 6: before the start
  TableOptions options = withLevel(LevelKind::depth, 25.5, LengthUnit::m);
  Well well;
  std::vector<std::string> warnings;
  InputError error;
  ASSERT_TRUE(parseTable(text, "log.csv", options, well, warnings, error))
      << formatInputError(error);
  ASSERT_EQ(well.points.size(), 1u);
  EXPECT_EQ(well.points[0].line, 5);
  EXPECT_EQ(well.points[0].number, 4) << "numbers count every data line, as the file shows them";
  EXPECT_NEAR(well.points[0].drawdown, 0.4, 1e-12);
  ASSERT_EQ(warnings.size(), 2u);
  EXPECT_EQ(warnings[0],
            "log.csv: 2 pairs left out at or before the start of pumping, the first "
            "on line 2");
  EXPECT_EQ(warnings[1],
            "log.csv: 2 pairs left out with a drawdown of zero or less, the first "
            "on line 3");
}

// The same reading written twice (a logger that repeats its last line on a restart) is one
// pair, however often and wherever it is repeated, with one warning for all of them.
TEST(Table, PairsRepeatedExactlyAreUsedOnce) {
  Well well;
  std::vector<std::string> warnings;
  InputError error;
  ASSERT_TRUE(parseTable("1,0.2\n2,0.3\n2,0.30\n2,0.3\n3,0.4\n4,0.5\n4,0.5\n", "log.csv",
                         inMinutesAndMetres(), well, warnings, error))
      << formatInputError(error);
  std::vector<int> lines;
  for (const Point& point : well.points) lines.push_back(point.line);
  EXPECT_EQ(lines, (std::vector<int>{1, 2, 5, 6}));
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_EQ(warnings[0],
            "log.csv: 3 pairs repeat the pair before exactly, used once, the first "
            "on line 3");
  // Cleared so that the comparison below sees only the second call's warning. The well is
  // deliberately not reset: it still holds four points, and a size of 1 shows that a successful
  // read replaces them.
  warnings.clear();
  ASSERT_TRUE(parseTable("1,0.2\n1,0.2\n", "log.csv", inMinutesAndMetres(), well, warnings, error));
  EXPECT_EQ(well.points.size(), 1u);
  EXPECT_EQ(warnings,
            (std::vector<std::string>{
                "log.csv: 1 pair repeats the pair before exactly, used once, on line 2"}));
}

// 09:59:00 lies 60 s before the start, so its time is negative and the pair is dropped with a
// warning, not refused. With a single pair the warning says "pair" and leaves out "the first".
TEST(Table, StampsAtOrBeforeTheStartAreLeftOut) {
  Well well;
  std::vector<std::string> warnings;
  InputError error;
  ASSERT_TRUE(parseTable("2024-05-01 09:59:00,1\n2024-05-01 10:00:30,1\n", "log.csv",
                         since("2024-05-01 10:00:00"), well, warnings, error));
  ASSERT_EQ(well.points.size(), 1u);
  EXPECT_DOUBLE_EQ(well.points[0].time, 30.0);
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_EQ(warnings[0], "log.csv: 1 pair left out at or before the start of pumping, on line 1");
}

// A pressure-transducer log: 100 000 rows with a header, CR LF, a decimal comma and
// date-times half a second apart; every row read, in order, with its line.
TEST(Table, ReadsALongLoggerRecord) {
  // The mark is kept apart from "Date" because D is a hex digit and would be drawn into the last
  // escape.
  std::string text =
      "\xEF\xBB\xBF"
      "Date Time;Level\r\n";
  const int rows = 100000;
  for (int k = 1; k <= rows; ++k) {
    // Half a second apart, so that the record stays within the day.
    const int whole = k / 2, h = whole / 3600, m = (whole / 60) % 60, s = whole % 60;
    // k % 2 * 5 gives the digit 5 for odd k and 0 for even. The level's three decimals need their
    // zero padding: row 1 is 1,001 and would read as 1.1 without it. Row 54321 becomes 07:32:40.5
    // with a level of 55,321.
    text += fmt::format("2024-05-01 {:02}:{:02}:{:02}.{};{},{:03}\r\n", h, m, s, k % 2 * 5,
                        1 + k / 1000, k % 1000);
  }
  TableOptions options = since("2024-05-01 00:00:00");
  // Matches "Date Time" without regard to case. The blank inside the name does not split it, since
  // this table is separated by semicolons.
  options.time = {0, "date time"};
  options.level = {0, "level"};
  Well well;
  std::vector<std::string> warnings;
  InputError error;
  ASSERT_TRUE(parseTable(text, "log.csv", options, well, warnings, error))
      << formatInputError(error);
  ASSERT_EQ(well.points.size(), static_cast<std::size_t>(rows));
  // The first and last rows, the pair 999 and 1000 where the level passes from 1,999 to 2,000, and
  // one row in between. Checking the size first keeps these indexes in range.
  for (int k : {1, 999, 1000, 54321, rows}) {
    const Point& p = well.points[static_cast<std::size_t>(k - 1)];
    // Multiples of 0.5 are exact in a double, so the times can be held to a tighter check than the
    // decimal levels.
    EXPECT_DOUBLE_EQ(p.time, 0.5 * k) << k;
    EXPECT_NEAR(p.drawdown, 1 + k / 1000 + (k % 1000) / 1000.0, 1e-12) << k;
    EXPECT_EQ(p.line, k + 1) << k;
  }
}

// Digits give a column number, other text a name. 0 is refused because columns count from 1, and
// 99999999999 because it does not fit a 32-bit int; neither is taken as a name instead.
TEST(Table, ColumnReferences) {
  ColumnRef ref;
  ASSERT_TRUE(parseColumnRef("3", ref));
  EXPECT_EQ(ref.number, 3);
  ASSERT_TRUE(parseColumnRef("level", ref));
  // ref still held 3 from the call before, so reading a name must set the number back to 0, or the
  // reference would stay one by number.
  EXPECT_EQ(ref.number, 0);
  EXPECT_EQ(ref.name, "level");
  EXPECT_FALSE(parseColumnRef("0", ref));
  EXPECT_FALSE(parseColumnRef("", ref));
  EXPECT_FALSE(parseColumnRef("99999999999", ref));
}

}  // namespace
}  // namespace pumpfit
