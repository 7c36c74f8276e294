// Time of whole fits, automatic start included: `pumpfit_bench_fit` (Google Benchmark), in CPU
// time of the whole process (the fits run threads): pin it to one core with taskset. The data
// are made once, outside the timed loop, by typecurves' time-domain curve.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/fit.h"
#include "core/tests/ione_data.h"
#include "moench.h"
#include "neuman.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// 0.07 m3/s from a fully penetrating well in 12 m of aquifer; T 5e-3 m2/s, S 1e-3, Sy 0.2,
// Kz/Kr 0.3; one well at 20 m, count pairs from 10 s to 3 days (log-spaced, or evenly spaced
// like a transducer log).
pumpfit::Test benchTest(int count, bool piezometer, bool evenlySpaced) {
  pumpfit::Test test;
  test.rate = 0.07;
  test.thickness = 12.0;
  pumpfit::Well well;
  well.name = "obs";
  well.radius = 20.0;
  typecurves::NeumanCase c;
  c.beta = 0.3 * std::pow(20.0 / 12.0, 2);
  c.sigma = 1e-3 / 0.2;
  if (piezometer) {
    well.observation = pumpfit::ObservationKind::piezometer;
    well.z1 = 0.5;
    c.geometry.fullPenetration = false;
    c.geometry.observation = typecurves::Observation::piezometer;
    c.geometry.obsTop = 0.5;
  }
  std::vector<double> t(count), ts(count), sD(count);
  for (int i = 0; i < count; ++i) {
    t[i] = evenlySpaced ? 10.0 + (259200.0 - 10.0) * i / (count - 1)
                        : 10.0 * std::pow(25920.0, i / (count - 1.0));
    ts[i] = 5e-3 * t[i] / (1e-3 * 400.0);
  }
  typecurves::neumanTimeCurve(c, ts.data(), count, sD.data());
  for (int i = 0; i < count; ++i)
    well.points.push_back({t[i], 0.07 / (4 * kPi * 5e-3) * sD[i], i + 2, i + 1});
  test.wells.push_back(well);
  return test;
}

pumpfit::Test theisTest(int count) {
  pumpfit::Test test = benchTest(2, false, false);
  pumpfit::Well& well = test.wells[0];
  well.points.clear();
  for (int i = 0; i < count; ++i) {
    double t = 10.0 * std::pow(25920.0, i / (count - 1.0));
    double u = 400.0 * 2e-4 / (4 * 5e-3 * t);
    well.points.push_back({t, 0.07 / (4 * kPi * 5e-3) * typecurves::theisW(u), i + 2, i + 1});
  }
  return test;
}

void runFit(benchmark::State& state, const pumpfit::Test& test, const char* model) {
  pumpfit::FitOptions options;
  options.model = model;
  pumpfit::FitResult result;
  std::string error;
  for (auto _ : state) {
    if (!pumpfit::fitTest(test, options, result, error)) state.SkipWithError(error.c_str());
    benchmark::DoNotOptimize(result.rmse);
  }
  state.counters["iterations"] = result.iterations;
  // The fitted T over the true 5e-3 m2/s (432 m2/d) of every record here but Theis's.
  for (const pumpfit::Estimate& e : result.parameters)
    if (e.name == "T") state.counters["T/true"] = e.value / 432.0;
}

void BM_Theis50(benchmark::State& state) {
  runFit(state, theisTest(50), "theis");
}
BENCHMARK(BM_Theis50)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

// The straight line on a long record (a transducer's every second): its cost must grow with
// the pairs as Theis's does, not with their square.
void BM_TheisLong(benchmark::State& state) {
  runFit(state, theisTest(static_cast<int>(state.range(0))), "theis");
}
BENCHMARK(BM_TheisLong)->Arg(500000)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

void BM_CooperJacobLong(benchmark::State& state) {
  runFit(state, theisTest(static_cast<int>(state.range(0))), "cooper-jacob");
}
BENCHMARK(BM_CooperJacobLong)->Arg(500000)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

void BM_NeumanFull50(benchmark::State& state) {
  runFit(state, benchTest(50, false, false), "neuman");
}
BENCHMARK(BM_NeumanFull50)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

void BM_NeumanPiezometer50(benchmark::State& state) {
  runFit(state, benchTest(50, true, false), "neuman");
}
BENCHMARK(BM_NeumanPiezometer50)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

void BM_NeumanTable10000(benchmark::State& state) {
  runFit(state, benchTest(10000, false, true), "neuman");
}
BENCHMARK(BM_NeumanTable10000)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

// Readings from the first second at 100 m (ts from 5e-4, drawdowns from 1e-220 m): the early
// part of the curve comes from the early-time inversion. 50 pairs to 2 days; the drawdowns by
// typecurves' single-time routes.
pumpfit::Test distantTest() {
  pumpfit::Test test = benchTest(2, false, false);
  pumpfit::Well& well = test.wells[0];
  well.radius = 100.0;
  well.points.clear();
  typecurves::NeumanCase c;
  c.beta = 0.3 * std::pow(100.0 / 12.0, 2);
  c.sigma = 1e-3 / 0.2;
  for (int i = 0; i < 50; ++i) {
    const double t = std::pow(172800.0, i / 49.0), ts = 5e-3 * t / (1e-3 * 1e4);
    const double sD = ts < 0.05 ? std::exp(typecurves::earlyLogDrawdown({c, {}}, ts))
                                : typecurves::neumanTimeDrawdown(c, ts);
    well.points.push_back({t, 0.07 / (4 * kPi * 5e-3) * sD, i + 2, i + 1});
  }
  return test;
}

void BM_NeumanDistantFromOneSecond50(benchmark::State& state) {
  runFit(state, distantTest(), "neuman");
}
BENCHMARK(BM_NeumanDistantFromOneSecond50)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

// Gradual drainage: the test above with drainage constant alpha = 2e-4 1/s (alpha_D 1.92),
// its drawdowns by typecurves' moenchCurve; a fully penetrating observation well and a
// shallow piezometer (depth 0.2), 50 pairs each.
pumpfit::Test moenchTest(bool piezometer) {
  pumpfit::Test test = benchTest(50, piezometer, false);
  pumpfit::Well& well = test.wells[0];
  if (piezometer) well.z1 = 0.2;
  typecurves::MoenchCase c;
  c.aquifer.beta = 0.3 * std::pow(20.0 / 12.0, 2);
  c.aquifer.sigma = 1e-3 / 0.2;
  if (piezometer) {
    c.aquifer.geometry.fullPenetration = false;
    c.aquifer.geometry.observation = typecurves::Observation::piezometer;
    c.aquifer.geometry.obsTop = c.aquifer.geometry.obsBottom = 0.2;
  }
  c.options.drainageCount = 1;
  c.options.alpha[0] = 2e-4 * 12.0 * 0.2 / (0.3 * 5e-3 / 12.0);
  std::vector<double> ts, sD(well.points.size());
  for (const pumpfit::Point& p : well.points) ts.push_back(5e-3 * p.time / (1e-3 * 400.0));
  typecurves::moenchCurve(c, ts.data(), static_cast<int>(ts.size()), sD.data());
  for (size_t i = 0; i < sD.size(); ++i) well.points[i].drawdown = 0.07 / (4 * kPi * 5e-3) * sD[i];
  return test;
}

void BM_MoenchFull50(benchmark::State& state) {
  runFit(state, moenchTest(false), "moench");
}
BENCHMARK(BM_MoenchFull50)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

void BM_MoenchPiezometer50(benchmark::State& state) {
  runFit(state, moenchTest(true), "moench");
}
BENCHMARK(BM_MoenchPiezometer50)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

// A long record of gradual drainage: the fully penetrating well above read count times (log-
// spaced, 10 s to 3 days).
pumpfit::Test moenchLongTest(int count) {
  pumpfit::Test test = benchTest(count, false, false);
  pumpfit::Well& well = test.wells[0];
  typecurves::MoenchCase c;
  c.aquifer.beta = 0.3 * std::pow(20.0 / 12.0, 2);
  c.aquifer.sigma = 1e-3 / 0.2;
  c.options.drainageCount = 1;
  c.options.alpha[0] = 2e-4 * 12.0 * 0.2 / (0.3 * 5e-3 / 12.0);
  std::vector<double> ts, sD(well.points.size());
  for (const pumpfit::Point& p : well.points) ts.push_back(5e-3 * p.time / (1e-3 * 400.0));
  typecurves::moenchCurve(c, ts.data(), static_cast<int>(ts.size()), sD.data());
  for (size_t i = 0; i < sD.size(); ++i) well.points[i].drawdown = 0.07 / (4 * kPi * 5e-3) * sD[i];
  return test;
}

void BM_MoenchFullLong(benchmark::State& state) {
  runFit(state, moenchLongTest(static_cast<int>(state.range(0))), "moench");
}
BENCHMARK(BM_MoenchFullLong)->Arg(50000)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

// A joint fit: wells fully penetrating at radii from 10 to 100 m (log-spaced), each read
// count times from 10 s to 3 days, in the aquifer above (with drainage constant alpha, or
// none for Neuman's model).
pumpfit::Test jointTest(int wells, int count, double alpha) {
  pumpfit::Test test = benchTest(2, false, false);
  test.wells.clear();
  for (int w = 0; w < wells; ++w) {
    pumpfit::Well well;
    well.radius = 10.0 * std::pow(10.0, w / std::max(wells - 1.0, 1.0));
    well.name = "obs" + std::to_string(w + 1);
    typecurves::MoenchCase c;
    c.aquifer.beta = 0.3 * std::pow(well.radius / 12.0, 2);
    c.aquifer.sigma = 1e-3 / 0.2;
    c.options.drainageCount = alpha > 0.0 ? 1 : 0;
    c.options.alpha[0] = alpha * 12.0 * 0.2 / (0.3 * 5e-3 / 12.0);
    std::vector<double> t(count), ts(count), sD(count);
    for (int i = 0; i < count; ++i) {
      t[i] = 10.0 * std::pow(25920.0, i / (count - 1.0));
      ts[i] = 5e-3 * t[i] / (1e-3 * well.radius * well.radius);
    }
    if (alpha > 0.0)
      typecurves::moenchCurve(c, ts.data(), count, sD.data());
    else
      typecurves::neumanTimeCurve(c.aquifer, ts.data(), count, sD.data());
    for (int i = 0; i < count; ++i)
      well.points.push_back({t[i], 0.07 / (4 * kPi * 5e-3) * sD[i], i + 2, i + 1});
    test.wells.push_back(well);
  }
  return test;
}

// One well and 21 wells of 500 pairs: the cost of each well added.
void BM_NeumanJoint(benchmark::State& state) {
  runFit(state, jointTest(static_cast<int>(state.range(0)), 500, 0.0), "neuman");
}
BENCHMARK(BM_NeumanJoint)->Arg(1)->Arg(21)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

void BM_MoenchJoint(benchmark::State& state) {
  runFit(state, jointTest(static_cast<int>(state.range(0)), 500, 2e-4), "moench");
}
BENCHMARK(BM_MoenchJoint)->Arg(1)->Arg(21)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

// Lohman's Ione test, whose drainage is quick: Neuman's fit, and the gradual-drainage fit that
// runs alpha1 to the top of its range (Neuman's model) and must end as promptly.
pumpfit::Test ioneTest() {
  constexpr double foot = 0.3048, gallon = 3.785411784e-3;
  pumpfit::Test test;
  test.rate = pumpfit::ione::kRateGpm * gallon / 60;
  test.thickness = pumpfit::ione::kThicknessFt * foot;
  pumpfit::Well well;
  well.name = "observation well";
  well.radius = pumpfit::ione::kRadiusFt * foot;
  well.observation = pumpfit::ObservationKind::piezometer;
  well.z1 = pumpfit::ione::kPiezometerDepth;
  for (int i = 0; i < 72; ++i)
    well.points.push_back({pumpfit::ione::kPairs[i].minutes * 60,
                           pumpfit::ione::kPairs[i].feet * foot, i + 2, i + 1});
  test.wells.push_back(well);
  return test;
}

void BM_NeumanIone(benchmark::State& state) {
  runFit(state, ioneTest(), "neuman");
}
BENCHMARK(BM_NeumanIone)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

void BM_MoenchIone(benchmark::State& state) {
  runFit(state, ioneTest(), "moench");
}
BENCHMARK(BM_MoenchIone)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

// A leaky aquifer (T 5e-3 m2/s, S 1e-4, c 8e6 s: L = 200 m), 25 pairs from 1 s to a day in each
// of four wells at 10, 30, 60 and 120 m, with 2 % log-normal noise from a fixed seed.
pumpfit::Test leakyTest() {
  pumpfit::Test test;
  test.rate = 0.07;
  test.thickness = 12.0;
  const double T = 5e-3, S = 1e-4, L = 200.0;
  unsigned state = 12345;
  for (double r : {10.0, 30.0, 60.0, 120.0}) {
    pumpfit::Well well;
    well.name = "r" + std::to_string(static_cast<int>(r));
    well.radius = r;
    for (int i = 0; i < 25; ++i) {
      const double t = std::pow(86400.0, i / 24.0);
      // A sum of uniform draws: near enough to normal noise for a benchmark's data.
      double noise = -2.0;
      for (int k = 0; k < 4; ++k)
        noise += ((state = state * 1664525u + 1013904223u) >> 8) * 0x1p-24;
      const double s =
          test.rate / (4 * kPi * T) * typecurves::hantushW(r * r * S / (4 * T * t), r / L);
      well.points.push_back({t, s * std::exp(0.02 * std::sqrt(3.0) * noise), i + 2, i + 1});
    }
    test.wells.push_back(well);
  }
  return test;
}

void BM_HantushJacob100(benchmark::State& state) {
  runFit(state, leakyTest(), "hantush-jacob");
}
BENCHMARK(BM_HantushJacob100)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

}  // namespace

// A schedule's test: the wells of make with the drawdown of each step superposed by
// typecurves' curves here (Theis's W, or Neuman's time-domain curve).
pumpfit::Test scheduleTest(const std::vector<pumpfit::RateStep>& rates, bool neuman, int count,
                           double last) {
  pumpfit::Test test = benchTest(2, false, false);
  test.rates = rates;
  test.rate = rates.front().rate;
  pumpfit::Well& well = test.wells[0];
  well.points.clear();
  typecurves::NeumanCase c;
  c.beta = 0.3 * std::pow(20.0 / 12.0, 2);
  c.sigma = 1e-3 / 0.2;
  for (int i = 0; i < count; ++i) {
    const double t = 10.0 * std::pow(last / 10.0, i / (count - 1.0));
    double s = 0.0, previous = 0.0;
    for (const pumpfit::RateStep& step : rates) {
      if (t > step.start) {
        const double dt = t - step.start, ts = 5e-3 * dt / (1e-3 * 400.0);
        double sD = 0.0;
        if (neuman)
          typecurves::neumanTimeCurve(c, &ts, 1, &sD);
        else
          sD = typecurves::theisW(1.0 / (4.0 * ts));
        s += (step.rate - previous) / (4 * kPi * 5e-3) * sD;
      }
      previous = step.rate;
    }
    if (s > 0.0) well.points.push_back({t, s, i + 2, i + 1});
  }
  return test;
}

void BM_TheisThreeSteps200(benchmark::State& state) {
  const pumpfit::Test test =
      scheduleTest({{0.0, 0.03, 0}, {7200.0, 0.05, 0}, {14400.0, 0.07, 0}}, false, 200, 86400.0);
  runFit(state, test, "theis");
}
BENCHMARK(BM_TheisThreeSteps200)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

void BM_NeumanPumpingAndRecovery200(benchmark::State& state) {
  const pumpfit::Test test = scheduleTest({{0.0, 0.07, 0}, {86400.0, 0.0, 0}}, true, 200, 172800.0);
  runFit(state, test, "neuman");
}
BENCHMARK(BM_NeumanPumpingAndRecovery200)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

BENCHMARK_MAIN();
