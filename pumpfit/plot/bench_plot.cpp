// How long the pictures of a long logger table take: Bourdet's derivative of 10^5 pairs, the
// PNG and the PDF report of 10^4, and each picture of a week's logger table (5 x 10^5 pairs,
// scattered as a transducer's readings are) from the record to the bytes, in process CPU time.
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>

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

// A logger's table of `count` pairs with 0.003 log10 cycles of scatter: the residuals fill a
// band of the panel, as a real transducer's do.
pumpfit::Test scatteredLogger(const TheisCase& c, int count) {
  pumpfit::Test test = theisTest(c, {theisWell(c, "logger", 30.0, everySecond(count))});
  std::mt19937 random(3);
  std::normal_distribution<double> scatter(0.0, 0.003);
  for (Point& p : test.wells[0].points) p.drawdown *= std::pow(10.0, scatter(random));
  return test;
}

// The whole cost a picture adds to a run: the plot's record (derivative, curves, thinning),
// the drawing and the file's bytes. Arg: 0 PNG, 1 SVG, 2 PDF plot, 3 PDF report.
void BM_PictureOfAWeek(benchmark::State& state) {
  const TheisCase c;
  const pumpfit::Test test = scatteredLogger(c, 500000);
  const FitResult result = theisResult(c, test);
  const ModelDrawdown model = theisModel(c, test);
  const int kind = static_cast<int>(state.range(0));
  std::string bytes, error;
  for (auto _ : state) {
    if (kind == 3) {
      renderPdfReport(makePdfReport(test, result, model, {}, "2026-12-22"), bytes, error);
    } else {
      const PlotFormat format = kind == 0   ? PlotFormat::png
                                : kind == 1 ? PlotFormat::svg
                                            : PlotFormat::pdf;
      renderPlot(makePlotData(test, result, model, {}), format, 1600, 1000, bytes, error);
    }
  }
  state.counters["bytes"] = static_cast<double>(bytes.size());
}
BENCHMARK(BM_PictureOfAWeek)
    ->ArgName("png0_svg1_pdf2_report3")
    ->DenseRange(0, 3)
    ->MeasureProcessCPUTime()
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
