// The drawdown of a test whose rate changes: the superposition of a model's response to a
// constant rate over the steps of the schedule (Test::rates). Every model pumpfit fits is
// linear in the rate, so a step from Q_{i-1} to Q_i at t_i adds (Q_i - Q_{i-1}) / Q times the
// response to Q at t - t_i. The model is asked once, for all the shifted times together, so a
// model that evaluates its curve on a grid in ln t builds one grid for every step.
#pragma once

#include <string>
#include <vector>

#include "core/model.h"

namespace pumpfit {

// Whether the test's rate changes (a schedule of two or more steps).
bool hasSchedule(const Test& test);

// The time the pump stopped (s), when the schedule's last rate is 0; else 0.
double stopTime(const Test& test);

// The drawdown of unit (a model's constant-rate drawdown, scaled by test.rate) under the
// test's schedule, with the same contract as a DrawdownFunction; for a constant rate, unit's
// own. A time at or before a step's start takes nothing from that step. For a well that holds
// the rise since the stop (Well::riseSinceStop), the model's drawdown at the stop less its
// drawdown at each time.
void superposedDrawdown(DrawdownFunction unit, const Test& test, int well, const double* values,
                        const std::vector<double>& times, std::vector<double>& drawdown,
                        std::vector<double>* jacobian, const std::vector<bool>& wanted,
                        bool precise, int parameters);

// Checks a schedule: a first step at 0 with a positive rate, starts rising, rates >= 0 and
// finite, no step after lastTime (s; the last datum). False with a message naming the step's
// line (or its number when no line is known).
bool checkSchedule(const std::vector<RateStep>& rates, double lastTime, std::string& why);

}  // namespace pumpfit
