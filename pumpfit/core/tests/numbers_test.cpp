// The numbers of the reports and plots: four significant digits across the switch between
// fixed decimals and an exponent, and the texts of zero and of no number.
#include "core/numbers.h"

#include <gtest/gtest.h>

#include <cmath>

namespace pumpfit {
namespace {

TEST(Report, NumbersHaveFourSignificantDigits) {
  const std::pair<double, const char*> cases[] = {
      {22800, "22800"},
      {578.73, "578.7"},
      {0.0081664, "0.008166"},
      {1.0, "1.000"},
      {0.001, "0.001000"},
      {0.00099996, "1.000e-03"},
      {1.2e-5, "1.200e-05"},
      {2.5e6, "2.500e+06"},
      {-0.25, "-0.2500"},
      {0, "0"},
      {NAN, "-"},
  };
  for (const auto& [value, text] : cases) EXPECT_EQ(formatNumber(value), text) << value;
}

}  // namespace
}  // namespace pumpfit
