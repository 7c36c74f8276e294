// Test descriptions: every key, several wells, table paths from the description's folder,
// and the faults placed at their line and column.
#include "read/description.h"

#include <gtest/gtest.h>

namespace pumpfit {
namespace {

TEST(Description, ReadsEveryKeyOfTestAndWells) {
  const std::string text = R"(name = "Ione, Colorado"
rate = "1170 gpm"
thickness = "39.4 ft"
pumped = [0.0, 1.0]

[[well]]
name = "observation well"
table = "ione.csv"
radius = "63 ft"
piezometer = 0.5
time = "time"
level = 2
time_unit = "min"
length_unit = "ft"

[[well]]
table = "logs/deep.csv"
radius = "40 m"
screen = [0.6, 0.8]
time = 1
start = 2024-05-01T10:00:00
level_kind = "depth"
static = 25.5
length_unit = "m"

[[well]]
table = "/data/far.csv"
radius = "10m"
start = "2024-05-01 10:00:00"
level_kind = "elevation"
static = "12 ft"
pumped_well = true
)";
  TestDescription d;
  InputError error;
  // An assertion that ends the test, since the checks below dereference optionals that a refused
  // description would leave empty.
  ASSERT_TRUE(parseDescription(text, "tests/ione.toml", d, error)) << formatInputError(error);
  EXPECT_EQ(*d.settings.name, "Ione, Colorado");
  // A US gallon is 3.785411784e-3 m3 and a minute 60 s, so 1170 gpm is about 0.0738 m3/s. The
  // tolerance leaves room for the parser to round its products in another order.
  EXPECT_NEAR(d.settings.rate->si, 1170 * 3.785411784e-3 / 60, 1e-15);
  EXPECT_DOUBLE_EQ(d.settings.thickness->si, 39.4 * 0.3048);
  EXPECT_EQ((*d.settings.pumped)[1], 1.0);
  // Must hold before the wells are indexed: with fewer than three, the references below would
  // reach past the end of the vector.
  ASSERT_EQ(d.wells.size(), 3u);

  const WellDescription& w1 = d.wells[0];
  EXPECT_EQ(w1.name, "observation well");
  EXPECT_EQ(w1.table, "tests/ione.csv") << "relative to the description's folder";
  EXPECT_DOUBLE_EQ(w1.settings.radius->si, 63 * 0.3048);
  EXPECT_EQ(w1.settings.observation->kind, ObservationKind::piezometer);
  // The type of the TOML value decides the column: a text fills the name, an integer the number.
  EXPECT_EQ(w1.settings.time->name, "time");
  EXPECT_EQ(w1.settings.level->number, 2);
  EXPECT_EQ(w1.settings.timeUnit, TimeUnit::min);
  EXPECT_EQ(w1.settings.lengthUnit, LengthUnit::ft);
  EXPECT_EQ(w1.line, 6);

  const WellDescription& w2 = d.wells[1];
  EXPECT_EQ(w2.table, "tests/logs/deep.csv");
  EXPECT_EQ(w2.settings.observation->kind, ObservationKind::screen);
  EXPECT_EQ(w2.settings.observation->z2, 0.8);
  EXPECT_EQ(w2.settings.time->number, 1);
  EXPECT_EQ(w2.settings.levelKind, LevelKind::depth);
  // In this well `length_unit` comes after `static`, so the number is kept as text until the unit
  // is known.
  EXPECT_EQ(*w2.settings.staticLevel, "25.5") << "a bare static level waits for the length unit";

  const WellDescription& w3 = d.wells[2];
  EXPECT_EQ(w3.table, "/data/far.csv") << "an absolute path stays";
  EXPECT_EQ(w3.settings.start, w2.settings.start) << "a TOML date-time and a text agree";
  EXPECT_EQ(*w3.settings.staticLevel, "12 ft");
  EXPECT_FALSE(w3.settings.observation.has_value());
  // Comparing the optional itself is enough: an empty one never equals true. A well without the
  // key stays empty rather than false, as the next check shows.
  EXPECT_EQ(w3.settings.pumpedWell, true);
  EXPECT_FALSE(w1.settings.pumpedWell.has_value());
}

TEST(Description, DescriptionBesideTheCurrentFolder) {
  TestDescription d;
  InputError error;
  ASSERT_TRUE(parseDescription("[[well]]\ntable = \"a.csv\"\n", "t.toml", d, error));
  EXPECT_EQ(d.wells[0].table, "a.csv");
  // The folder "x/y" joined with "../a.csv" is reduced to "x/a.csv". The same `d` is parsed into
  // again, so the check also shows that a second description replaces the wells of the first
  // instead of adding to them.
  ASSERT_TRUE(parseDescription("[[well]]\ntable = \"../a.csv\"\n", "x/y/t.toml", d, error));
  EXPECT_EQ(d.wells[0].table, "x/a.csv");
}

struct FaultCase {
  const char* what;
  const char* text;
  // Only the start of the formatted message, so a row may stop after the place, as the TOML syntax
  // row does.
  const char* message;
};

// Lines and columns count from 1, and a bad key or value is placed at the value: in `nmae = "x"`
// the quote is column 8. A missing table is placed at its [[well]] header, and a missing well has
// no line at all. Rows about rate, thickness or pumped still carry a well with a table, so that
// theirs is the only fault.
const FaultCase kFaults[] = {
    {"TOML syntax", "name = \"Ione\nrate = 1\n", "d.toml:1:13: "},
    {"an unknown key", "nmae = \"x\"\n", "d.toml:1:8: unknown key \"nmae\""},
    {"an unknown well key", "[[well]]\ntable = \"a.csv\"\nradious = \"3 m\"\n",
     "d.toml:3:11: unknown key \"radious\" in [[well]]"},
    {"pumped_well not a boolean", "[[well]]\ntable = \"a.csv\"\npumped_well = 1\n",
     "d.toml:3:15: pumped_well must be true or false"},
    {"a rate without a unit", "rate = \"1170\"\n[[well]]\ntable = \"a\"\n",
     "d.toml:1:8: rate: \"1170\" needs a unit: gpm, cfm, cfs, ft3/d, L/s, m3/min, m3/h, m3/d"},
    {"a rate as a number", "rate = 1170\n[[well]]\ntable = \"a\"\n",
     "d.toml:1:8: rate must be a text in quotes"},
    {"an unknown unit", "thickness = \"39.4 yd\"\n[[well]]\ntable = \"a\"\n",
     "d.toml:1:13: thickness: unknown unit \"yd\" in \"39.4 yd\" (units of a length: ft, m, cm, "
     "mm)"},
    {"pumped out of order", "pumped = [1.0, 0.5]\n[[well]]\ntable = \"a\"\n",
     "d.toml:1:10: pumped must be [top, bottom] with 0 <= top < bottom <= 1"},
    {"pumped of one number", "pumped = [1.0]\n[[well]]\ntable = \"a\"\n",
     "d.toml:1:10: pumped must be [top, bottom]"},
    {"a piezometer below the base", "[[well]]\ntable = \"a\"\npiezometer = 1.5\n",
     "d.toml:3:14: piezometer must lie within 0 to 1"},
    {"piezometer and screen", "[[well]]\ntable = \"a\"\npiezometer = 0.5\nscreen = [0, 1]\n",
     "d.toml:4:10: give either piezometer or screen, not both"},
    {"a bad time unit", "[[well]]\ntable = \"a\"\ntime_unit = \"sec\"\n",
     "d.toml:3:13: time_unit must be s, min, h or d"},
    {"a bad start", "[[well]]\ntable = \"a\"\nstart = \"May 1\"\n",
     "d.toml:3:9: start must be a date-time like \"2024-05-01 10:00:00\""},
    {"a bad level kind", "[[well]]\ntable = \"a\"\nlevel_kind = \"head\"\n",
     "d.toml:3:14: level_kind must be drawdown, depth, elevation, pressure or recovery"},
    {"a bad static level", "[[well]]\ntable = \"a\"\nstatic = \"25.5 yd\"\n",
     "d.toml:3:10: static: unknown unit \"yd\" in \"25.5 yd\" (units of a length: ft, m, cm, mm)"},
    {"a column of zero", "[[well]]\ntable = \"a\"\ntime = 0\n",
     "d.toml:3:8: time must be a column from 1"},
    {"a well without its table", "[[well]]\nname = \"w\"\n",
     "d.toml:1:1: [[well]] needs table = \"FILE\""},
    {"well as a single table", "[well]\ntable = \"a\"\n",
     "d.toml:1:1: well must be a table of its own: [[well]]"},
    {"no well", "name = \"x\"\n", "d.toml: no observation well: add a [[well]] with its table"},
};

TEST(Description, FaultsArePlacedAtLineAndColumn) {
  for (const FaultCase& c : kFaults) {
    TestDescription d;
    // One well is put in beforehand so that a refusal that cleared the list (0) or added to it (2)
    // would show in the count checked last.
    d.wells.resize(1);
    InputError error;
    EXPECT_FALSE(parseDescription(c.text, "d.toml", d, error)) << c.what;
    const std::string message = formatInputError(error);
    // `substr` stops at the end of a message shorter than the expected start, which then compares
    // unequal instead of throwing.
    EXPECT_EQ(message.substr(0, std::string(c.message).size()), c.message) << c.what;
    EXPECT_EQ(d.wells.size(), 1u) << c.what << ": a refused description changes nothing";
  }
}

}  // namespace
}  // namespace pumpfit
