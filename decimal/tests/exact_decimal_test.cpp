#include "exact_decimal.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <string>

namespace decimal {

namespace {

std::string shown(const ExactDecimal& number) {
  return "0." + number.digits + "E" + std::to_string(number.exponent);
}

// The expansions are those of the binary values, worked out by hand as m / 2^k.
TEST(ExactDecimal, IsTheWholeExpansionOfTheBinaryValue) {
  const struct {
    float value;
    const char* expected;
  } cases[] = {
      {0.0f, "0.E0"},
      {-0.0f, "0.E0"},
      {1.0f, "0.1E1"},
      {-2.5f, "0.25E1"},
      {0.125f, "0.125E0"},
      {0.1f, "0.100000001490116119384765625E0"},  // 13421773 / 2^27
      {2.675f, "0.26749999523162841796875E1"},    // 11219763 / 2^22
      {16777216.0f, "0.16777216E8"},
      {0.00048828125f, "0.48828125E-3"},  // 2^-11
  };
  for (const auto& c : cases) EXPECT_EQ(shown(exactDecimal(c.value)), c.expected) << c.value;
}

TEST(ExactDecimal, ExtremesKeepEveryDigit) {
  // 2^128 - 2^104 has 39 digits (the last a 0, not stored); the smallest subnormal 2^-149 has
  // 105 significant digits.
  const ExactDecimal largest = exactDecimal(FLT_MAX);
  EXPECT_EQ(largest.digits, "34028234663852885981170418348451692544");
  EXPECT_EQ(largest.exponent, 39);
  const ExactDecimal smallest = exactDecimal(std::nextafter(0.0f, 1.0f));
  EXPECT_EQ(smallest.digits.size(), 105u);
  EXPECT_EQ(smallest.digits.substr(0, 10), "1401298464");
  EXPECT_EQ(smallest.digits.back(), '5');
  EXPECT_EQ(smallest.exponent, -44);
  EXPECT_TRUE(exactDecimal(INFINITY).digits.empty());
  EXPECT_TRUE(exactDecimal(NAN).digits.empty());
}

TEST(ExactDecimal, WholeNumbersLoseOnlyTheirSign) {
  EXPECT_EQ(shown(exactDecimal(0)), "0.E0");
  EXPECT_EQ(shown(exactDecimal(-32768)), "0.32768E5");
  EXPECT_EQ(shown(exactDecimal(1500)), "0.15E4");
}

TEST(RoundToSignificant, FirstDroppedDigitOfFiveOrMoreRoundsUp) {
  const struct {
    float value;
    int count;
    const char* expected;
  } cases[] = {
      {0.125f, 2, "0.13E0"},  // an exact tie goes away from zero, never to even
      {2.5f, 1, "0.3E1"},       {2.675f, 3, "0.267E1"},  // the stored value lies below the tie
      {9.9996f, 4, "0.1E2"},  // the carry runs through every digit and adds one in front
      {0.000999f, 2, "0.1E-2"}, {123.0f, 5, "0.123E3"},  // fewer digits than kept: unchanged
      {0.6f, 0, "0.1E1"},  // no digit kept, but the first dropped one rounds up
      {0.4f, 0, "0.E0"},        {987.0f, -1, "0.E0"},  // a negative count is zero
  };
  for (const auto& c : cases) {
    ExactDecimal number = exactDecimal(c.value);
    roundToSignificant(number, c.count);
    EXPECT_EQ(shown(number), c.expected) << c.value << " to " << c.count;
  }
}

TEST(RoundToPlaces, CountsFromThePoint) {
  const struct {
    float value;
    int decimals;
    const char* expected;
  } cases[] = {
      {0.125f, 2, "0.13E0"},   {0.005f, 2, "0.E0"},  // stored as 0.00499999988...
      {0.995f, 2, "0.1E1"},                          // stored as 0.99500000477...
      {0.0006f, 3, "0.1E-2"},   // the first digit lies right after the kept places
      {0.00004f, 3, "0.E0"},    // far below the last kept place
      {1234.5f, -2, "0.12E4"},  // hundreds
  };
  for (const auto& c : cases) {
    ExactDecimal number = exactDecimal(c.value);
    roundToPlaces(number, c.decimals);
    EXPECT_EQ(shown(number), c.expected) << c.value << " at " << c.decimals;
  }
}

TEST(DigitAt, ReadsDigitsAndPlacesWithZerosOutside) {
  const ExactDecimal number = exactDecimal(12.5f);  // 0.125E2
  EXPECT_EQ(digitAt(number, 0), '0');
  EXPECT_EQ(digitAt(number, 1), '1');
  EXPECT_EQ(digitAt(number, 3), '5');
  EXPECT_EQ(digitAt(number, 4), '0');
  EXPECT_EQ(digitAtPlace(number, -1), '1');  // tens
  EXPECT_EQ(digitAtPlace(number, 0), '2');   // units
  EXPECT_EQ(digitAtPlace(number, 1), '5');
  EXPECT_EQ(digitAtPlace(number, -2), '0');
  EXPECT_EQ(digitAtPlace(number, 2), '0');
}

}  // namespace

}  // namespace decimal
