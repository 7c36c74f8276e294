#include "answer_fields.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <string>

namespace recordconsole {

namespace {

struct RealCase {
  const char* line;
  int32_t width;
  int32_t decimals;
  BlankMode mode;
  bool ok;
  float value;
  int32_t nextColumn;
};

constexpr BlankMode kZero = BlankMode::BlankZero;
constexpr BlankMode kIgnore = BlankMode::BlankIgnore;

TEST(RealField, TakesTypedNumbers) {
  const RealCase cases[] = {
      {"250", 8, 0, kZero, true, 250.0f, 8},            // fill blanks are skipped
      {"250     ", 8, 0, kZero, true, 25000000.0f, 8},  // typed blanks are zeros
      {"     250", 8, 0, kZero, true, 250.0f, 8},
      {"250     ", 8, 0, kIgnore, true, 250.0f, 8},
      {"1 000", 6, 0, kIgnore, true, 1000.0f, 6},
      {"1 000", 6, 0, kZero, true, 10000.0f, 6},
      {"1,000", 6, 0, kIgnore, true, 1.0f, 2},  // the comma ends the field
      {"1,000", 6, 0, kZero, true, 1.0f, 2},
      {"1234567", 6, 0, kZero, true, 123456.0f, 6},
      {"", 6, 0, kZero, true, 0.0f, 6},
      {"  -1.5", 6, 0, kZero, true, -1.5f, 6},  // zeros before the sign are dropped
      {"   +5", 6, 0, kZero, true, 5.0f, 6},
      {"-.5", 6, 0, kZero, true, -0.5f, 6},
      {"0.5", 6, 0, kZero, true, 0.5f, 6},
      {"0E5", 6, 0, kZero, true, 0.0f, 6},
      {"1.5-3", 6, 0, kZero, true, 1.5e-3f, 6},  // a sign after the mantissa starts an exponent
      {"1.5+3", 6, 0, kZero, true, 1500.0f, 6},
      {"1.5E3", 6, 0, kZero, true, 1500.0f, 6},
      {"1.5e-3", 6, 0, kZero, true, 1.5e-3f, 6},
      {"2D2", 6, 0, kZero, true, 200.0f, 6},
      {"2d-1", 6, 0, kZero, true, 0.2f, 6},
      {"1 -3", 6, 0, kZero, true, 0.01f, 6},   // "10-3"
      {"1\t5", 6, 0, kZero, true, 105.0f, 6},  // a tab is a blank
      {"1\t5", 6, 0, kIgnore, true, 15.0f, 6},
      {"250", 8, 2, kZero, true, 2.5f, 8},   // implied decimals
      {"2.50", 8, 2, kZero, true, 2.5f, 8},  // a typed point overrides them
      {"25E1", 8, 1, kZero, true, 25.0f, 8},
      {"0.1", 8, 0, kZero, true, 0.1f, 8},
      {"16777217", 8, 0, kZero, true, 16777216.0f, 8},  // nearest single-precision value
      {"3.4028235E38", 12, 0, kZero, true, FLT_MAX, 12},
      {"-3.4028235E38", 13, 0, kZero, true, -FLT_MAX, 13},
      {"1E-50", 6, 0, kZero, true, 0.0f, 6},  // too small becomes zero
      {"0.000034028235E43", 17, 0, kZero, true, FLT_MAX, 17},
  };
  for (const RealCase& c : cases) {
    FieldCursor cursor{c.line, 0};
    float value = -99.0f;
    EXPECT_EQ(takeRealField(cursor, c.width, c.decimals, c.mode, value), c.ok) << c.line;
    EXPECT_EQ(value, c.value) << "'" << c.line << "'";
    EXPECT_EQ(cursor.column, c.nextColumn) << c.line;
  }
}

TEST(RealField, RefusesWhatIsNotANumber) {
  const char* const lines[] = {"abc",
                               "12a",
                               "1.2.3",
                               ".",
                               "-",
                               "+",
                               "1E",
                               "1E+",
                               "1.5-",
                               "E5",
                               "1-2-3",
                               "--1",
                               "3.4028236E38",
                               "1E39",
                               "-1E39",
                               "340282350000000000000000000000000000001"};
  for (const char* line : lines) {
    FieldCursor cursor{line, 0};
    float value = -99.0f;
    EXPECT_FALSE(takeRealField(cursor, 60, 0, kIgnore, value)) << line;
    EXPECT_EQ(value, 0.0f) << line;
  }
}

struct IntegerCase {
  const char* line;
  int32_t width;
  BlankMode mode;
  bool ok;
  int32_t value;
  int32_t nextColumn;
};

TEST(IntegerField, TakesTypedIntegers) {
  const IntegerCase cases[] = {
      {"1 ", 2, kZero, true, 10, 2},  // a typed blank is a zero
      {"1", 2, kZero, true, 1, 2},
      {"", 2, kZero, true, 0, 2},
      {"  ", 2, kIgnore, true, 0, 2},
      {"12", 1, kZero, true, 1, 1},  // only the field's columns count
      {" -5", 3, kZero, true, -5, 3},
      {"007", 3, kZero, true, 7, 3},
      {"-0", 2, kZero, true, 0, 2},
      {"3,4", 3, kZero, true, 3, 2},
      {",", 3, kZero, true, 0, 1},
      {"2147483647", 10, kZero, true, 2147483647, 10},
      {"-2147483648", 11, kZero, true, INT32_MIN, 11},
      {"1 2", 3, kIgnore, true, 12, 3},
  };
  for (const IntegerCase& c : cases) {
    FieldCursor cursor{c.line, 0};
    int32_t value = -99;
    EXPECT_EQ(takeIntegerField(cursor, c.width, c.mode, value), c.ok) << c.line;
    EXPECT_EQ(value, c.value) << "'" << c.line << "'";
    EXPECT_EQ(cursor.column, c.nextColumn) << c.line;
  }
}

TEST(IntegerField, RefusesWhatIsNotA32BitInteger) {
  const char* const lines[] = {"a",          "12a", "1.5",         "+",  "-",
                               "2147483648", "1E3", "-2147483649", "1-", "99999999999999999999"};
  for (const char* line : lines) {
    FieldCursor cursor{line, 0};
    int32_t value = -99;
    EXPECT_FALSE(takeIntegerField(cursor, 30, kZero, value)) << line;
    EXPECT_EQ(value, 0) << line;
  }
}

TEST(TextField, TakesColumnsAsTheyAreWithFillBlanks) {
  FieldCursor cursor{"ab,\tc", 0};
  char first[3];
  takeTextField(cursor, 3, first);
  EXPECT_EQ(std::string(first, 3), "ab,");
  char rest[5];
  takeTextField(cursor, 5, rest);
  EXPECT_EQ(std::string(rest, 5), "\tc   ");
  EXPECT_EQ(cursor.column, 8);
}

TEST(FieldSequence, FieldsFollowOneAnotherAcrossSkipsAndCommas) {
  // The step line of the step test: discharge, one skipped column, drawdown.
  struct Case {
    const char* line;
    float discharge;
    float drawdown;
  };
  const Case cases[] = {
      {"     250     12.5", 250.0f, 12.5f},
      {"250      12.5", 25000000.0f, 12.5f},
      {"250,12.5", 250.0f, 2.5f},  // the skipped column takes the 1
      {"250", 250.0f, 0.0f},
      {"", 0.0f, 0.0f},
  };
  for (const Case& c : cases) {
    FieldCursor cursor{c.line, 0};
    float discharge = -1.0f;
    float drawdown = -1.0f;
    ASSERT_TRUE(takeRealField(cursor, 8, 0, kZero, discharge)) << c.line;
    skipFieldColumns(cursor, 1);
    ASSERT_TRUE(takeRealField(cursor, 8, 0, kZero, drawdown)) << c.line;
    EXPECT_EQ(discharge, c.discharge) << c.line;
    EXPECT_EQ(drawdown, c.drawdown) << c.line;
  }
}

}  // namespace

}  // namespace recordconsole
