// Workbooks written by the test as zips of their XML parts: the sheet named or the first, shared
// and inline strings, a metadata block above the header, serial days of both bases, cells left
// out; each read to the pairs of the plain table. Faults are placed at their sheet and cell.
#include "read/workbook.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "read/date_time.h"
#include "read/table.h"
#include "read/tests/workbook_writer.h"

namespace pumpfit {
namespace {

using workbook_writer::Sheet;
using workbook_writer::workbookBytes;

// The time is in seconds since 1970-01-01, which the day offsets 25569 and 24107 in serial() and
// the 19856 days in the OpenDocument test rely on.
double start() {
  double seconds = 0.0;
  parseDateTime("2024-05-13 10:00:00", seconds);
  return seconds;
}

// Serial days of a time since the start, in the 1900 or the 1904 base.
std::string serial(double seconds, bool base1904) {
  // 25569 and 24107 are the serials of 1970-01-01 in the two bases, 1462 days apart. Thirty
  // seconds after the start gives 45425.417013888889 in the 1900 base and 43963.417013888889 in
  // the 1904 base.
  return fmt::format("n:{:.12f}", (start() + seconds) / 86400.0 + (base1904 ? 24107.0 : 25569.0));
}

// Seconds since the start and drawdown in metres. Each test writes these in its own cell form and
// must read them back.
const std::vector<std::pair<double, double>> kPairs = {{30, 0.1}, {90, 0.25}, {600, 0.6}};

// Rows 1 to 3 are metadata and a blank row, the header is row 4 and the pairs start on row 5. The
// tests' expected line numbers and cell B6 depend on this layout.
Sheet loggerSheet(bool base1904) {
  Sheet sheet{"Data", {{"s:Serial Number", "n:552210"}, {"i:Site", "i:MW-2"}, {}}};
  sheet.rows.push_back({"s:Date Time", "s:Level (m)", "s:Temperature (C)"});
  for (const auto& [t, s] : kPairs) {
    sheet.rows.push_back({serial(t, base1904), fmt::format("n:{}", s), ""});  // no temperature
  }
  return sheet;
}

// The level is asked for as "Level" although the header cell reads "Level (m)", so the tests also
// cover finding a column without its unit.
TableOptions stamps() {
  TableOptions options;
  options.start = start();
  parseColumnRef("Date Time", options.time);
  parseColumnRef("Level", options.level);
  return options;
}

// The path under test has two steps: the workbook becomes a text table, then the table becomes
// pairs. The options come by value, so setting the date base here leaves the caller's copy
// unchanged.
bool readSheet(const std::string& bytes, const std::string& name, TableOptions options, Well& well,
               InputError& error) {
  SheetTable table;
  if (!readWorkbook(bytes, "book.xlsx", name, table, error)) return false;
  // The date base is known only once the workbook is read, so it has to be set between the two
  // steps; a wrong base would shift each stamp by 1462 days.
  options.base1904 = table.base1904;
  std::vector<std::string> warnings;
  if (parseTable(table.text, "book.xlsx", options, well, warnings, error)) return true;
  // parseTable knows only lines and columns of the text; this turns its fault into a sheet and
  // cell. A fault from readWorkbook returns earlier, as there is no table to place it in.
  placeInSheet(table, error);
  return false;
}

TEST(Workbook, TheNamedSheetReadsToThePairsInEitherBase) {
  for (bool base1904 : {false, true}) {
    // The wanted sheet stands second, so a reader that ignored the name and took the first would
    // fail.
    const std::string bytes =
        workbookBytes({{"Notes", {{"i:nothing here"}}}, loggerSheet(base1904)}, base1904);
    Well well;
    InputError error;
    ASSERT_TRUE(readSheet(bytes, "Data", stamps(), well, error)) << formatInputError(error);
    ASSERT_EQ(well.points.size(), kPairs.size());
    for (std::size_t i = 0; i < kPairs.size(); ++i) {
      // The tolerance is wide because a serial day near 45425 held in a double resolves somewhat
      // less than a microsecond, and the start is subtracted from it.
      EXPECT_NEAR(well.points[i].time, kPairs[i].first, 1e-4) << base1904;
      EXPECT_NEAR(well.points[i].drawdown, kPairs[i].second, 1e-12);
      EXPECT_EQ(well.points[i].line, static_cast<int>(i) + 5);  // the sheet's rows
    }
  }
}

TEST(Workbook, TheFirstSheetWhenNoneIsNamed) {
  Sheet plain{"Sheet1", {{"n:1", "n:0.28"}, {"n:2", "n:0.38"}}};
  Well well;
  InputError error;
  ASSERT_TRUE(
      readSheet(workbookBytes({plain, loggerSheet(false)}), "", TableOptions{}, well, error))
      << formatInputError(error);
  ASSERT_EQ(well.points.size(), 2u);
  // With default options the plain number 2 is read as minutes, hence 120 seconds.
  EXPECT_EQ(well.points[1].time, 120.0);
  EXPECT_EQ(well.points[1].drawdown, 0.38);
}

TEST(Workbook, AnOpenDocumentSheetReadsToThePairs) {
  // The empty second row still counts, so the header is row 3 and the pairs start on row 4. The
  // empty column B puts the level in column C.
  Sheet sheet{"Levels", {{"s:Serial Number", "n:552210"}, {}, {"s:Date Time", "", "s:Level (m)"}}};
  for (const auto& [t, s] : kPairs) {
    const double at = start() + t;
    const auto seconds = static_cast<long>(at);
    // The last pair is at 10:10:00 on the same day, so the day is 0 for all three pairs.
    const long day = seconds / 86400 - 19856;  // days after 2024-05-13
    sheet.rows.push_back({fmt::format("d:2024-05-{:02}T{:02}:{:02}:{:02}", 13 + day,
                                      seconds / 3600 % 24, seconds / 60 % 60, seconds % 60),
                          "", fmt::format("n:{}", s)});
  }
  const std::string bytes = workbook_writer::openDocumentBytes({{"Notes", {{"s:nothing"}}}, sheet});
  Well well;
  InputError error;
  ASSERT_TRUE(readSheet(bytes, "Levels", stamps(), well, error)) << formatInputError(error);
  ASSERT_EQ(well.points.size(), kPairs.size());
  for (std::size_t i = 0; i < kPairs.size(); ++i) {
    EXPECT_NEAR(well.points[i].time, kPairs[i].first, 1e-9);
    EXPECT_EQ(well.points[i].drawdown, kPairs[i].second);
    EXPECT_EQ(well.points[i].line, static_cast<int>(i) + 4);
  }
  EXPECT_FALSE(readSheet(bytes, "Data", stamps(), well, error));
  EXPECT_EQ(formatInputError(error),
            "book.xlsx: no sheet \"Data\" (the workbook has \"Notes\", \"Levels\")");
}

// A cell that stands outside any row (a damaged sheet) is read onto the first line, not
// before it.
TEST(Workbook, ACellOutsideARowStandsOnTheFirstLine) {
  // The two cells stand directly in the table element, with no table-row around them.
  const std::string content =
      "<office:document-content xmlns:office=\"o\" xmlns:table=\"t\" xmlns:text=\"x\">"
      "<office:body><office:spreadsheet><table:table table:name=\"S\"><table:table-cell "
      "office:value-type=\"float\" office:value=\"1\"/><table:table-cell "
      "office:value-type=\"float\" office:value=\"0.5\"/></table:table>"
      "</office:spreadsheet></office:body></office:document-content>";
  SheetTable table;
  InputError error;
  ASSERT_TRUE(
      readWorkbook(workbook_writer::zipOf({{"content.xml", content}}), "b.ods", "", table, error))
      << formatInputError(error);
  EXPECT_EQ(table.text, "1,0.5\n");
}

TEST(Workbook, FaultsNameTheSheetAndTheCell) {
  Sheet bad = loggerSheet(false);
  // Indexes are from 0, so this is row 6, column B: the level of the second pair.
  bad.rows[5][1] = "i:n/a";
  Well well;
  InputError error;
  EXPECT_FALSE(readSheet(workbookBytes({bad}), "Data", stamps(), well, error));
  EXPECT_EQ(formatInputError(error),
            "book.xlsx: sheet \"Data\", cell B6: the level is not a number: \"n/a\"");
  EXPECT_FALSE(readSheet(workbookBytes({bad}), "Levels", stamps(), well, error));
  EXPECT_EQ(formatInputError(error), "book.xlsx: no sheet \"Levels\" (the workbook has \"Data\")");
  EXPECT_FALSE(readSheet("time,level\n1,2\n", "", stamps(), well, error));
  EXPECT_EQ(formatInputError(error),
            "book.xlsx: not a workbook (.xlsx): the file is not a zip archive");
  EXPECT_EQ(columnLetters(1), "A");
  EXPECT_EQ(columnLetters(27), "AA");
  // The letters count in base 26 without a zero: 24 * 676 + 6 * 26 + 4 = 16384, the last column an
  // .xlsx sheet can have.
  EXPECT_EQ(columnLetters(16384), "XFD");
}

}  // namespace
}  // namespace pumpfit
