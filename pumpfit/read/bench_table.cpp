// The table reader on logger records of 10^4 and 10^5 rows: plain numbers in a comma table,
// and date-times with a decimal comma in a semicolon table with CR LF.
#include <benchmark/benchmark.h>
#include <fmt/core.h>

#include <string>
#include <vector>

#include "read/date_time.h"
#include "read/table.h"

namespace {

std::string numbers(int rows) {
  std::string text = "time,drawdown\n";
  for (int k = 1; k <= rows; ++k) {
    text += fmt::format("{:.3f},{:.4f}\n", k * 0.05, 0.1 + k * 1e-5);
  }
  return text;
}

std::string stamps(int rows) {
  std::string text = "Date Time;Level\r\n";
  for (int k = 1; k <= rows; ++k) {
    const int s = k / 2;
    text += fmt::format("2024-05-01 {:02}:{:02}:{:02}.{};{},{:04}\r\n", s / 3600, s / 60 % 60,
                        s % 60, k % 2 * 5, 25 + k / 10000, k % 10000);
  }
  return text;
}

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
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_TableOfNumbers(benchmark::State& state) {
  read(state, numbers(static_cast<int>(state.range(0))), pumpfit::TableOptions{});
}

void BM_TableOfDateTimes(benchmark::State& state) {
  pumpfit::TableOptions options;
  double start = 0.0;
  pumpfit::parseDateTime("2024-05-01 00:00:00", start);
  options.start = start;
  options.time = {0, "date time"};
  options.level = {0, "level"};
  options.levelKind = pumpfit::LevelKind::depth;
  options.staticLevel = 20.0;
  read(state, stamps(static_cast<int>(state.range(0))), options);
}

}  // namespace

BENCHMARK(BM_TableOfNumbers)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TableOfDateTimes)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
