// Quantities with units: every unit word against its definition, the forms a quantity may be
// written in, and the texts that are refused.
#include "read/quantity.h"

#include <gtest/gtest.h>

namespace pumpfit {
namespace {

// Runs tables of texts through parseQuantity and parseNumber and compares the SI value, the unit
// word or the exact refusal with what is written beside each text. A quantity is a number and a
// unit of the kind asked for; a number alone is accepted only if the caller names a unit to
// assume. The last test takes the units of a table to their words and back.
struct QuantityCase {
  const char* text;
  QuantityKind kind;
  double si;  // expected SI value
  const char* unit;
};

// The SI values come from the definitions, written out here independently of the code: the
// foot is 0.3048 m, the US gallon 231 cubic inches = 3.785411784 L.
const QuantityCase kQuantities[] = {
    {"1170 gpm", QuantityKind::rate, 1170 * 231 * 0.0254 * 0.0254 * 0.0254 / 60, "gpm"},
    {"1170gpm", QuantityKind::rate, 1170 * 3.785411784e-3 / 60, "gpm"},
    {"1170 GPM", QuantityKind::rate, 1170 * 3.785411784e-3 / 60, "gpm"},
    {"  2.5  cfm ", QuantityKind::rate, 2.5 * 0.028316846592 / 60, "cfm"},
    {"1 cfs", QuantityKind::rate, 0.028316846592, "cfs"},
    {"86400 ft3/d", QuantityKind::rate, 0.028316846592, "ft3/d"},
    {"12 L/s", QuantityKind::rate, 0.012, "L/s"},
    {"12 l/s", QuantityKind::rate, 0.012, "L/s"},
    {"3 m3/min", QuantityKind::rate, 0.05, "m3/min"},
    {"3600 m3/h", QuantityKind::rate, 1.0, "m3/h"},
    {"8640 m3/d", QuantityKind::rate, 0.1, "m3/d"},
    {"39.4 ft", QuantityKind::length, 39.4 * 0.3048, "ft"},
    {"19.2m", QuantityKind::length, 19.2, "m"},
    {"1e2 ft", QuantityKind::length, 30.48, "ft"},
    {"+.5 m", QuantityKind::length, 0.5, "m"},
    {"90 s", QuantityKind::time, 90.0, "s"},
    {"1.5 min", QuantityKind::time, 90.0, "min"},
    {"2 h", QuantityKind::time, 7200.0, "h"},
    {"0.25d", QuantityKind::time, 21600.0, "d"},
};

TEST(Quantity, EveryUnitWordGivesItsDefinition) {
  for (const QuantityCase& c : kQuantities) {
    Quantity q;
    std::string error;
    ASSERT_TRUE(parseQuantity(c.text, c.kind, "", q, error)) << c.text << ": " << error;
    // The tolerance is relative, since the expected values run from about a hundredth to many
    // thousands. The unit compared next is the table's own spelling, so "1170 GPM" gives back
    // "gpm" and "12 l/s" gives "L/s".
    EXPECT_NEAR(q.si, c.si, 1e-14 * std::abs(c.si)) << c.text;
    EXPECT_EQ(q.unit, c.unit) << c.text;
  }
}

TEST(Quantity, BareNumberTakesTheAssumedUnitOrIsRefused) {
  Quantity q;
  std::string error;
  // The third argument is the unit assumed for a bare number: 25.5 read as feet is 7.7724 m. An
  // empty one means that there is no assumption, and the message then lists the units of that
  // kind.
  ASSERT_TRUE(parseQuantity("25.5", QuantityKind::length, "ft", q, error)) << error;
  EXPECT_DOUBLE_EQ(q.si, 25.5 * 0.3048);
  EXPECT_FALSE(parseQuantity("1170", QuantityKind::rate, "", q, error));
  EXPECT_EQ(error, "\"1170\" needs a unit: gpm, cfm, cfs, ft3/d, L/s, m3/min, m3/h, m3/d");
}

struct RefusedCase {
  const char* text;
  QuantityKind kind;
  const char* message;
};

// Two overflows have different messages. 1e999 does not fit a double, so it is no number at all;
// 1e305 does fit, but times 86400 s per day it exceeds the range. In "1.2.3 m" the number ends
// after 1.2, and the rest, ".3 m", is taken for the unit.
const RefusedCase kRefused[] = {
    {"1170 gpx", QuantityKind::rate,
     "unknown unit \"gpx\" in \"1170 gpx\" (units of a pumping rate: gpm, cfm, cfs, ft3/d, L/s, "
     "m3/min, m3/h, m3/d)"},
    {"63 gpm", QuantityKind::length,
     "unknown unit \"gpm\" in \"63 gpm\" (units of a length: ft, m, cm, mm)"},
    {"ft", QuantityKind::length, "\"ft\" is not a length (a number and a unit)"},
    {"", QuantityKind::time, "\"\" is not a time (a number and a unit)"},
    {"inf m", QuantityKind::length, "\"inf m\" is not a length (a number and a unit)"},
    {"1e999 m", QuantityKind::length, "\"1e999 m\" is not a length (a number and a unit)"},
    {"1e305 d", QuantityKind::time, "\"1e305 d\" is too large for a time"},
    {"1.2.3 m", QuantityKind::length,
     "unknown unit \".3 m\" in \"1.2.3 m\" (units of a length: ft, m, cm, mm)"},
};

TEST(Quantity, RefusedTextsSayWhy) {
  for (const RefusedCase& c : kRefused) {
    Quantity q;
    std::string error;
    EXPECT_FALSE(parseQuantity(c.text, c.kind, "", q, error)) << c.text;
    EXPECT_EQ(error, c.message) << c.text;
  }
}

TEST(Quantity, NumbersAreWholeTextsAndFinite) {
  struct Case {
    const char* text;
    bool decimalComma;
    bool ok;
    double value;
  };
  // The whole text must be the number, so a blank at the end is refused here although
  // parseQuantity allows blanks around a quantity. A comma is a decimal sign only when asked for,
  // and then only once. "5." has a digit and passes; "." has none, and "1e" lacks its exponent.
  const Case cases[] = {
      {"1.5", false, true, 1.5}, {"-2", false, true, -2.0}, {"+3e-2", false, true, 0.03},
      {"1,5", true, true, 1.5},  {"1,5", false, false, 0},  {"1.5 ", false, false, 0},
      {"nan", false, false, 0},  {"0x10", false, false, 0}, {"", false, false, 0},
      {"-", false, false, 0},    {".", false, false, 0},    {"5.", false, true, 5.0},
      {"1e", false, false, 0},   {"1,2,3", true, false, 0},
  };
  for (const Case& c : cases) {
    double value = 0.0;
    EXPECT_EQ(parseNumber(c.text, value, c.decimalComma), c.ok) << c.text;
    // The value is compared only for accepted texts; the 0 beside a refused one is just a filler.
    if (c.ok) {
      EXPECT_DOUBLE_EQ(value, c.value) << c.text;
    }
  }
}

TEST(Quantity, TableUnitsRoundTripTheirWords) {
  // The units are listed by hand in both loops, so a new one is covered only once it is added
  // here.
  for (LengthUnit unit : {LengthUnit::m, LengthUnit::ft}) {
    LengthUnit back{};
    ASSERT_TRUE(parseLengthUnit(lengthUnitWord(unit), back));
    EXPECT_EQ(back, unit);
  }
  for (TimeUnit unit : {TimeUnit::s, TimeUnit::min, TimeUnit::h, TimeUnit::d}) {
    TimeUnit back{};
    ASSERT_TRUE(parseTimeUnit(timeUnitWord(unit), back));
    EXPECT_EQ(back, unit);
  }
  EXPECT_DOUBLE_EQ(secondsPer(TimeUnit::d), 86400.0);
  EXPECT_DOUBLE_EQ(metresPer(LengthUnit::ft), 0.3048);
  LengthUnit unit{};
  // Only the short words of a table's unit are known: "ft" passes and "feet" does not.
  EXPECT_FALSE(parseLengthUnit("feet", unit));
}

}  // namespace
}  // namespace pumpfit
