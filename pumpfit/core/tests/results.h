// Tests' support: reading a fit's result, and a fit that must be posed.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "core/fit.h"

namespace pumpfit::results {

inline const Estimate& get(const FitResult& r, const std::string& name) {
  for (const Estimate& e : r.parameters)
    if (e.name == name) return e;
  static Estimate none;
  ADD_FAILURE() << "no parameter " << name;
  return none;
}

inline bool has(const FitResult& r, const std::string& name) {
  for (const Estimate& e : r.parameters)
    if (e.name == name) return true;
  return false;
}

inline FitResult fitted(const Test& test, const FitOptions& options) {
  FitResult r;
  std::string error;
  EXPECT_TRUE(fitTest(test, options, r, error)) << error;
  return r;
}

}  // namespace pumpfit::results
