// How long one key press of the match and one whole redraw of the picture take.
#include <benchmark/benchmark.h>

#include <cmath>

#include "unconfit/match.h"
#include "unconfit/parameters.h"
#include "unconfit/plot.h"

using unconfit::AquiferParameters;
using unconfit::computeMisfit;
using unconfit::computeParameters;
using unconfit::DataPicture;
using unconfit::drawFirstPicture;
using unconfit::handleMatchKey;
using unconfit::kCurveCount;
using unconfit::KeyPress;
using unconfit::kMaxCurvePoints;
using unconfit::kMaxPairs;
using unconfit::MatchContext;
using unconfit::MatchPosition;
using unconfit::misfitOf;
using unconfit::moveDataPoints;
using unconfit::PumpingTest;
using unconfit::redrawPicture;
using unconfit::Screen;
using unconfit::showStatusLines;
using unconfit::TypeCurve;
using unconfit::TypeCurveFamily;

namespace {

// A match with 50 data points over 20 full curves, its first picture drawn.
struct BenchMatch {
  Screen screen;
  PumpingTest test;
  TypeCurveFamily family;
  MatchPosition position;
  DataPicture picture;
  AquiferParameters parameters;
  const MatchContext context{test, family, position, picture, parameters};

  BenchMatch() {
    for (int c = 1; c <= kCurveCount; ++c) {
      TypeCurve& curve = family.curves[static_cast<std::size_t>(c)];
      curve.pointCount = kMaxCurvePoints;
      curve.beta = 0.001f * static_cast<float>(c);
      for (int j = 1; j <= kMaxCurvePoints; ++j) {
        curve.rows[static_cast<std::size_t>(j)] = static_cast<std::int16_t>(30 + 4 * c + j / 2);
      }
    }
    test.pairCount = kMaxPairs;
    test.dischargeRate = 10.0f;
    test.radius = 100.0f;
    test.thickness = 50.0f;
    test.units.transmissivity = {"SQ FT/DAY", 1440.0f};
    for (int i = 1; i <= kMaxPairs; ++i) {
      const float f = static_cast<float>(i);
      test.time[static_cast<std::size_t>(i)] = 0.5f * std::pow(1.2f, f);
      test.drawdown[static_cast<std::size_t>(i)] = 0.2f + 0.1f * f;
    }
    drawFirstPicture(screen, test, family, position, picture);
    position.lastEarlyPoint = 10;
    position.firstLatePoint = 11;
    computeParameters(context.test, context.position, context.parameters);
    showStatusLines(screen, context);
    computeMisfit(screen, context);
  }
};

// One step key: erase, shift and redraw 50 ellipses and the data mark, the misfit over the
// late points, the parameters and the status lines. Right and left in turn, so the data stay.
void BM_KeyPressWith50Points(benchmark::State& state) {
  BenchMatch match;
  const KeyPress keys[2] = {KeyPress{'D', 0}, KeyPress{'S', 0}};
  int turn = 0;
  for (auto _ : state) {
    handleMatchKey(match.screen, match.context, keys[turn]);
    turn ^= 1;
    benchmark::DoNotOptimize(match.position.misfit);
  }
}
BENCHMARK(BM_KeyPressWith50Points);

// The drawing part of a key press alone: 50 ellipses erased and redrawn, and the data mark.
void BM_MoveDataPoints50(benchmark::State& state) {
  BenchMatch match;
  int step = 12;
  for (auto _ : state) {
    moveDataPoints(match.screen, match.test, match.position, match.picture, step, 0);
    step = -step;
    benchmark::DoNotOptimize(match.screen.pixels.data());
  }
}
BENCHMARK(BM_MoveDataPoints50);

// The misfit alone, over all 50 points.
void BM_MisfitOf50Points(benchmark::State& state) {
  BenchMatch match;
  match.position.firstLatePoint = 1;
  for (auto _ : state) {
    benchmark::DoNotOptimize(misfitOf(match.context));
  }
}
BENCHMARK(BM_MisfitOf50Points);

// Option 1: clear, grid, 20 dotted curves and the current line, 50 points, misfit, parameters.
void BM_WholeRedraw(benchmark::State& state) {
  BenchMatch match;
  for (auto _ : state) {
    redrawPicture(match.screen, match.context);
    benchmark::DoNotOptimize(match.screen.pixels.data());
  }
}
BENCHMARK(BM_WholeRedraw);

}  // namespace

BENCHMARK_MAIN();
