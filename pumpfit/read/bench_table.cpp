// The table reader on logger records of 10^4 and 10^5 rows: plain numbers in a comma table,
// date-times with a decimal comma in a semicolon table with CR LF, a logger's export (metadata,
// a row of units, US dates, a pressure in psi), and a workbook's sheet.
#include <benchmark/benchmark.h>
#include <fmt/core.h>

#include <string>
#include <vector>

#include "read/date_time.h"
#include "read/table.h"
#include "read/tests/workbook_writer.h"
#include "read/workbook.h"

namespace {

std::string numbers(int rows) {
  std::string text = "time,drawdown\n";
  for (int k = 1; k <= rows; ++k) {
    text += fmt::format("{:.3f},{:.4f}\n", k * 0.05, 0.1 + k * 1e-5);
  }
  return text;
}

// Two rows a second, with a point in the time and a comma in the level: row 3 is 00:00:01.5 and
// 25,0003, row 12345 has level 26,2345. The hour does not wrap and the date is fixed, so rows must
// stay below 172800.
std::string stamps(int rows) {
  std::string text = "Date Time;Level\r\n";
  for (int k = 1; k <= rows; ++k) {
    const int s = k / 2;
    text += fmt::format("2024-05-01 {:02}:{:02}:{:02}.{};{},{:04}\r\n", s / 3600, s / 60 % 60,
                        s % 60, k % 2 * 5, 25 + k / 10000, k % 10000);
  }
  return text;
}

// Times the parsing alone: the text is built by the caller before the loop. The well, warnings and
// error are new on each pass so that nothing piles up from one to the next.
void read(benchmark::State& state, const std::string& text, const pumpfit::TableOptions& options) {
  for (auto _ : state) {
    pumpfit::Well well;
    std::vector<std::string> warnings;
    pumpfit::InputError error;
    if (!pumpfit::parseTable(text, "bench.csv", options, well, warnings, error)) {
      state.SkipWithError(error.message.c_str());
      break;
    }
    benchmark::DoNotOptimize(well.points.data());
  }
  // Reports rows per second, which holds only while the benchmark's first argument is the number
  // of rows in the text.
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_TableOfNumbers(benchmark::State& state) {
  read(state, numbers(static_cast<int>(state.range(0))), pumpfit::TableOptions{});
}

void BM_TableOfDateTimes(benchmark::State& state) {
  pumpfit::TableOptions options;
  double start = 0.0;
  pumpfit::parseDateTime("2024-05-01 00:00:00", start);
  // Midnight of the day the stamps are written for, so the first row, at 00:00:00.5, lies half a
  // second after the start.
  options.start = start;
  options.time = {0, "date time"};
  options.level = {0, "level"};
  options.levelKind = pumpfit::LevelKind::depth;
  options.staticLevel = 20.0;
  read(state, stamps(static_cast<int>(state.range(0))), options);
}

// Metadata lines and a blank one come before the header, and the units row under it has an empty
// first cell. The date rolls over with the rows: row 50400 makes t = 86400, which is written
// 05/14/2024 00:00:00.
std::string export_(int rows) {
  std::string text =
      "Serial Number: 552210\nProject: MW-2\nLocation,\"North field\"\n\n"
      "Date and Time,Seconds,Pressure (psi),Temperature (C)\n,sec,psi,C\n";
  for (int k = 1; k <= rows; ++k) {
    const int t = 10 * 3600 + k;  // a reading a second from 10:00 on 13 May
    text += fmt::format("05/{}/2024 {:02}:{:02}:{:02},{},{:.4f},12.1\n", 13 + t / 86400,
                        t / 3600 % 24, t / 60 % 60, t % 60, k, 7.5 - k * 1e-6);
  }
  return text;
}

void BM_LoggerExport(benchmark::State& state) {
  pumpfit::TableOptions options;
  double start = 0.0;
  pumpfit::parseDateTime("2024-05-13 10:00:00", start);
  // The same instant the export counts its seconds from, so row k is stamped k seconds after the
  // start.
  options.start = start;
  options.time = {0, "Date and Time", 0, ""};
  options.level = {0, "Pressure", 0, ""};
  options.staticLevel = 6.0;
  options.staticGiven = true;
  read(state, export_(static_cast<int>(state.range(0))), options);
}

// A workbook's sheet read into its table and the table read.
void BM_Workbook(benchmark::State& state) {
  pumpfit::workbook_writer::Sheet sheet{"Data", {{"s:time", "s:Level (m)"}}};
  for (int k = 1; k <= state.range(0); ++k) {
    sheet.rows.push_back({fmt::format("n:{}", k), fmt::format("n:{:.4f}", 0.1 + k * 1e-5)});
  }
  // The workbook is written once, outside the loop, so only reading it is timed.
  const std::string bytes = pumpfit::workbook_writer::workbookBytes({sheet});
  pumpfit::TableOptions options;
  options.time = {0, "time", 0, ""};
  options.level = {0, "Level", 0, ""};
  for (auto _ : state) {
    pumpfit::SheetTable table;
    pumpfit::Well well;
    std::vector<std::string> warnings;
    pumpfit::InputError error;
    // The table is parsed only if the sheet was read, so the error shown below comes from
    // whichever step failed first.
    if (!pumpfit::readWorkbook(bytes, "bench.xlsx", "", table, error) ||
        !pumpfit::parseTable(table.text, "bench.xlsx", options, well, warnings, error)) {
      state.SkipWithError(error.message.c_str());
      break;
    }
    benchmark::DoNotOptimize(well.points.data());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

}  // namespace

// Each Arg is a row count, reached through state.range(0). The two plain tables run at two sizes,
// ten times apart, to show how the time grows with the rows.
BENCHMARK(BM_LoggerExport)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Workbook)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TableOfNumbers)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TableOfDateTimes)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
