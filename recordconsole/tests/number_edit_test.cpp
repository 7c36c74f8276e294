#include "number_edit.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace recordconsole {

namespace {

struct FixedCase {
  float value;
  int32_t width;
  int32_t decimals;
  const char* expected;
};

TEST(FormatFixed, EditsValuesIntoTheirFields) {
  const FixedCase cases[] = {
      {250.0f, 10, 2, "    250.00"},
      {12.5f, 10, 2, "     12.50"},
      {0.5f, 8, 2, "     .50"},  // no digit before the point
      {0.0f, 6, 2, "   .00"},
      {-0.25f, 6, 2, "  -.25"},
      {20.0f, 4, 1, "20.0"},
      {2.24f, 12, 4, "      2.2400"},
      {0.0496f, 12, 4, "       .0496"},
      {7.66e-6f, 12, 4, "       .0000"},
      {3.42e-4f, 12, 4, "       .0003"},
      {279.35f, 8, 2, "  279.35"},
      {16777216.0f, 12, 1, "  16777216.0"},
      {-1.5f, 5, 2, "-1.50"},  // exactly the width
      {250.0f, 5, 0, " 250."},
      {0.4f, 3, 0, " 0."},  // no decimals keep one digit
  };
  for (const FixedCase& c : cases) {
    EXPECT_EQ(std::string(fieldText(formatFixed(c.value, c.width, c.decimals))), c.expected)
        << c.value << " in " << c.width << "." << c.decimals;
  }
}

TEST(FormatFixed, RoundsTheExactBinaryValueToNearestWithTiesAwayFromZero) {
  const FixedCase cases[] = {
      {0.125f, 6, 2, "   .13"},  // an exact tie
      {-0.125f, 6, 2, "  -.13"}, {2.5f, 3, 0, " 3."},
      {2.675f, 6, 2, "  2.67"},  // stored as 2.67499995...
      {0.005f, 6, 2, "   .00"},  // stored as 0.00499999988...
      {1.005f, 6, 2, "  1.00"},  // stored as 1.00499999...
      {9.999f, 5, 2, "10.00"},   // the carry reaches a new digit
      {0.995f, 6, 2, "  1.00"},  // stored as 0.99500000477...
      {0.015f, 6, 2, "   .01"},  // stored as 0.01499999966...
  };
  for (const FixedCase& c : cases) {
    EXPECT_EQ(std::string(fieldText(formatFixed(c.value, c.width, c.decimals))), c.expected)
        << c.value;
  }
}

TEST(FormatFixed, ZeroAfterRoundingHasNoMinusSign) {
  EXPECT_EQ(std::string(fieldText(formatFixed(-0.0f, 6, 2))), "   .00");
  EXPECT_EQ(std::string(fieldText(formatFixed(-0.001f, 6, 2))), "   .00");
  EXPECT_EQ(std::string(fieldText(formatFixed(-0.004f, 12, 4))), "      -.0040");
}

TEST(FormatFixed, TooWideForTheFieldGivesAsterisks) {
  const FixedCase cases[] = {
      {1000.0f, 6, 2, "******"},
      {100.0f, 4, 1, "****"},
      {99.96f, 4, 1, "****"},  // rounds to 100.0
      {-1.5f, 4, 2, "****"},
      {1.0e7f, 10, 2, "**********"},
      {3.4028235e38f, 12, 2, "************"},
  };
  for (const FixedCase& c : cases) {
    EXPECT_EQ(std::string(fieldText(formatFixed(c.value, c.width, c.decimals))), c.expected)
        << c.value;
  }
}

TEST(FormatFixed, KeepsWithinItsCapacity) {
  EXPECT_EQ(formatFixed(1.0f, 500, 2).length, kEditedFieldCapacity);
  EXPECT_EQ(formatFixed(1.0f, 0, 2).length, 1);
  EXPECT_EQ(std::string(fieldText(formatFixed(1.0f, 0, 2))), "*");
  EXPECT_EQ(formatFixed(3.4028235e38f, 40, 40).length, 40);
}

TEST(FormatInteger, EditsIntegersIntoTheirFields) {
  struct Case {
    int32_t value;
    int32_t width;
    const char* expected;
  };
  const Case cases[] = {
      {3, 2, " 3"},
      {100, 2, "**"},
      {-5, 3, " -5"},
      {-10, 2, "**"},
      {0, 1, "0"},
      {INT32_MIN, 11, "-2147483648"},
      {INT32_MAX, 9, "*********"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(std::string(fieldText(formatInteger(c.value, c.width))), c.expected) << c.value;
  }
}

}  // namespace

}  // namespace recordconsole
