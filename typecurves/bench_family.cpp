// Time to make whole families: `typecurves_bench` (Google Benchmark). The README quotes the
// figures.
#include <benchmark/benchmark.h>

#include <cmath>

#include "family.h"

namespace {

void BM_FullPenetrationFamily(benchmark::State& state) {
  static typecurves::Family family;
  const typecurves::FamilyRequest request = typecurves::standardRequest();
  for (auto _ : state) {
    typecurves::computeFamily(request, family);
    benchmark::DoNotOptimize(family.curves[0].rows[0]);
  }
}
BENCHMARK(BM_FullPenetrationFamily)->Unit(benchmark::kMillisecond);

void BM_PartialPenetrationFamily(benchmark::State& state) {
  static typecurves::Family family;
  typecurves::FamilyRequest request = typecurves::standardRequest();
  request.geometry.fullPenetration = false;
  request.geometry.pumpTop = 0.5;
  request.geometry.observation = typecurves::Observation::screen;
  request.geometry.obsBottom = 0.2;
  for (auto _ : state) {
    typecurves::computeFamily(request, family);
    benchmark::DoNotOptimize(family.curves[0].rows[0]);
  }
}
BENCHMARK(BM_PartialPenetrationFamily)->Unit(benchmark::kMillisecond);

// Gradual drainage (one constant, and three), by de Hoog's inversion of the Laplace-domain
// solution: full penetration and the partial penetration above.
void BM_GradualDrainageFamily(benchmark::State& state) {
  static typecurves::Family family;
  typecurves::FamilyRequest request = typecurves::standardRequest();
  if (state.range(0) == 1) {
    request.geometry.fullPenetration = false;
    request.geometry.pumpTop = 0.5;
    request.geometry.observation = typecurves::Observation::screen;
    request.geometry.obsBottom = 0.2;
  }
  request.drainageCount = static_cast<int>(state.range(1));
  const double alphas[3] = {0.5, 5.0, 50.0};
  for (int k = 0; k < request.drainageCount; ++k) request.alpha[k] = alphas[k];
  for (auto _ : state) {
    typecurves::computeFamily(request, family);
    benchmark::DoNotOptimize(family.curves[0].rows[0]);
  }
}
BENCHMARK(BM_GradualDrainageFamily)
    ->ArgNames({"partial", "constants"})
    ->Args({0, 1})
    ->Args({1, 1})
    ->Args({0, 3})
    ->Unit(benchmark::kMillisecond);

// The second route, which the library check takes at every point: Stehfest's inversion of the
// Laplace-domain series with the fixed-water-table limit (Hantush functions) taken out, for a
// partial-penetration curve of the smallest beta (the most terms) at every tenth point.
void BM_LaplaceRouteCurve(benchmark::State& state) {
  typecurves::NeumanCase c;
  c.geometry.fullPenetration = false;
  c.geometry.pumpTop = 0.5;
  c.geometry.observation = typecurves::Observation::screen;
  c.geometry.obsBottom = 0.2;
  c.beta = 0.001;
  for (auto _ : state) {
    double sum = 0.0;
    for (int j = 1; j <= typecurves::kPointCount; j += 10)
      sum += typecurves::stehfestDrawdown(c, typecurves::pointTs(j));
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_LaplaceRouteCurve)->Unit(benchmark::kMillisecond);

// The drawdown inside a pumped well of finite radius with well-bore storage and skin (what a
// fit of the pumped well's own record evaluates): a screen over the lower half, so that the
// series at the well face runs to its thousands of terms; 50 times from 1e-2 to 1e6.
void BM_PumpedWellCurve(benchmark::State& state) {
  typecurves::MoenchCase c;
  c.aquifer.geometry.fullPenetration = false;
  c.aquifer.geometry.pumpTop = 0.5;
  c.aquifer.geometry.observation = typecurves::Observation::screen;
  c.aquifer.geometry.obsTop = 0.5;
  c.aquifer.beta = 1e-4;
  c.aquifer.sigma = 0.02;
  c.options.drainageCount = 1;
  c.options.alpha[0] = 10.0;
  c.options.inPumpedWell = true;
  c.options.skin = 2.5;
  c.options.wellStorage = 100.0;
  double ts[50], sD[50];
  for (int i = 0; i < 50; ++i) ts[i] = std::pow(10.0, -2.0 + 8.0 * i / 49.0);
  for (auto _ : state) {
    typecurves::moenchCurve(c, ts, 50, sD);
    benchmark::DoNotOptimize(sD[0]);
  }
}
BENCHMARK(BM_PumpedWellCurve)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
