/*
 * Turns a model's response to a constant rate into the drawdown under a changing one, and checks
 * the schedule that describes the changes. superposedDrawdown is the way in: it passes the times
 * to superposed, which shifts them for each step, calls the model once and adds up the weighted
 * results. For a well measured as a rise since the stop, it also asks for the drawdown at stopTime
 * and subtracts. The sums rely on step starts that increase from 0, which checkSchedule tests.
 */
#include "core/schedule.h"

#include <fmt/core.h>

#include <cmath>

namespace pumpfit {

bool hasSchedule(const Test& test) {
  return test.rates.size() > 1;
}

// A return of 0 means that the pump did not stop. It cannot be mistaken for a real stop, as a
// checked schedule has its later steps start after 0.
double stopTime(const Test& test) {
  if (!hasSchedule(test) || test.rates.back().rate != 0.0) return 0.0;
  return test.rates.back().start;
}

namespace {

void superposed(DrawdownFunction unit, const Test& test, int well, const double* values,
                const std::vector<double>& times, std::vector<double>& drawdown,
                std::vector<double>* jacobian, const std::vector<bool>& wanted, bool precise,
                int parameters) {
  if (!hasSchedule(test)) {
    unit(test, well, values, times, drawdown, jacobian, wanted, precise);
    return;
  }
  // The shifted times of every step, each with its weight and the time it adds to.
  std::vector<double> shifted, weight;
  std::vector<size_t> target;
  double previous = 0.0;
  for (const RateStep& step : test.rates) {
    // Weights are relative to test.rate, because unit already scales by it. With rates 0.01, 0.02
    // and 0 and a test.rate of 0.02, they are 0.5, 0.5 and -1, which sum to zero once the pump is
    // off.
    const double w = (step.rate - previous) / test.rate;
    previous = step.rate;
    if (w == 0.0) continue;
    for (size_t k = 0; k < times.size(); ++k)
      if (times[k] > step.start) {
        // The strict comparison keeps zero and negative times from the model, where they would
        // divide or enter a logarithm.
        shifted.push_back(times[k] - step.start);
        weight.push_back(w);
        target.push_back(k);
      }
  }
  std::vector<double> s, ds;
  if (!shifted.empty())
    unit(test, well, values, shifted, s, jacobian ? &ds : nullptr, wanted, precise);
  // Starting from zero matters: a time that no step reaches stays at 0, and one reached by several
  // steps collects them all.
  drawdown.assign(times.size(), 0.0);
  for (size_t j = 0; j < shifted.size(); ++j) drawdown[target[j]] += weight[j] * s[j];
  if (!jacobian) return;
  const size_t p = static_cast<size_t>(parameters);
  jacobian->assign(times.size() * p, 0.0);
  // Only the wanted columns: the model leaves the others as they were.
  for (size_t j = 0; j < shifted.size(); ++j)
    for (size_t i = 0; i < p; ++i)
      if (wanted.empty() || wanted[i]) (*jacobian)[target[j] * p + i] += weight[j] * ds[j * p + i];
}

}  // namespace

void superposedDrawdown(DrawdownFunction unit, const Test& test, int well, const double* values,
                        const std::vector<double>& times, std::vector<double>& drawdown,
                        std::vector<double>* jacobian, const std::vector<bool>& wanted,
                        bool precise, int parameters) {
  const double stop = stopTime(test);
  if (!test.wells[well].riseSinceStop || !(stop > 0.0)) {
    superposed(unit, test, well, values, times, drawdown, jacobian, wanted, precise, parameters);
    return;
  }
  // The rise since the stop: the drawdown at the stop, taken with the others, less each one.
  std::vector<double> with = times, s, ds;
  // The stop goes last, so its result sits at index n. The final step adds nothing at its own
  // start, so this is the drawdown with the pump still running.
  with.push_back(stop);
  superposed(unit, test, well, values, with, s, jacobian ? &ds : nullptr, wanted, precise,
             parameters);
  const size_t n = times.size(), p = static_cast<size_t>(parameters);
  drawdown.resize(n);
  for (size_t k = 0; k < n; ++k) drawdown[k] = s[n] - s[k];
  if (!jacobian) return;
  jacobian->assign(n * p, 0.0);
  // Columns that are not wanted are zero in ds, so their difference is zero too.
  for (size_t k = 0; k < n; ++k)
    for (size_t i = 0; i < p; ++i) (*jacobian)[k * p + i] = ds[n * p + i] - ds[k * p + i];
}

// An empty schedule passes, and why is written only on failure.
bool checkSchedule(const std::vector<RateStep>& rates, double lastTime, std::string& why) {
  const auto where = [&](size_t k) {
    return rates[k].line > 0 ? fmt::format("line {}", rates[k].line)
                             : fmt::format("step {}", k + 1);
  };
  for (size_t k = 0; k < rates.size(); ++k) {
    const RateStep& step = rates[k];
    if (!std::isfinite(step.rate) || step.rate < 0.0 || !std::isfinite(step.start)) {
      why = fmt::format("{}: a rate must be 0 or more", where(k));
      return false;
    }
    if (k == 0 && step.start != 0.0) {
      why = fmt::format("{}: the first step of the rates starts at 0 (the start of pumping)",
                        where(k));
      return false;
    }
    if (k == 0 && !(step.rate > 0.0)) {
      why = fmt::format("{}: the first rate is 0: pumping starts with a positive rate", where(k));
      return false;
    }
    if (k > 0 && !(step.start > rates[k - 1].start)) {
      why = fmt::format(
          "{}: the step starts at or before the one above it; steps go forward "
          "in time",
          where(k));
      return false;
    }
    // A step at exactly lastTime is refused too, since superposed uses only times past a step's
    // start and no datum would feel it.
    if (k > 0 && step.start >= lastTime) {
      why = fmt::format("{}: the step starts after the last datum", where(k));
      return false;
    }
  }
  return true;
}

}  // namespace pumpfit
