// How long the pictures of a long logger table take: Bourdet's derivative of 10^5 pairs, and
// the PNG and the PDF report of 10^4.
#include <benchmark/benchmark.h>

#include "plot/derivative.h"
#include "plot/pdf_report.h"
#include "plot/plot.h"
#include "plot/tests/plot_support.h"

namespace {

using namespace pumpfit;
using namespace pumpfit::fixtures;

// A logger's table: one pair a second, so that late spans of L hold thousands of pairs.
std::vector<double> everySecond(int count) {
  std::vector<double> t;
  for (int i = 1; i <= count; ++i) t.push_back(i);
  return t;
}

void BM_BourdetDerivative(benchmark::State& state) {
  const TheisCase c;
  const Well well = theisWell(c, "logger", 30.0, everySecond(static_cast<int>(state.range(0))));
  std::vector<double> t, s;
  for (const Point& p : well.points) {
    t.push_back(p.time);
    s.push_back(p.drawdown);
  }
  for (auto _ : state) benchmark::DoNotOptimize(bourdetDerivative(t, s, 0.2));
}
BENCHMARK(BM_BourdetDerivative)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_PlotPng(benchmark::State& state) {
  const TheisCase c;
  const pumpfit::Test test =
      theisTest(c, {theisWell(c, "logger", 30.0, everySecond(static_cast<int>(state.range(0))))});
  const PlotData data = makePlotData(test, theisResult(c, test), theisModel(c, test), {});
  std::string bytes, error;
  for (auto _ : state) renderPlot(data, PlotFormat::png, 1600, 1000, bytes, error);
}
BENCHMARK(BM_PlotPng)->Arg(100)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_PdfReport(benchmark::State& state) {
  const TheisCase c;
  const pumpfit::Test test =
      theisTest(c, {theisWell(c, "logger", 30.0, everySecond(static_cast<int>(state.range(0))))});
  const FitResult result = theisResult(c, test);
  std::string bytes, error;
  for (auto _ : state) {
    const PdfReport report = makePdfReport(test, result, theisModel(c, test), {}, "2026-12-22");
    renderPdfReport(report, bytes, error);
  }
}
BENCHMARK(BM_PdfReport)->Arg(100)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
