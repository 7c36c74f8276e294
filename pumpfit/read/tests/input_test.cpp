// The input of a run as one SI test: a description with joint wells and relative tables, a
// table with the command line's settings, an unconfit data file; the command line over the
// files; and the faults of settings that do not go together.
#include "read/input.h"

#include <fmt/core.h>
#include <gtest/gtest.h>

#include <vector>

#include "test_files.h"

namespace pumpfit {
namespace {

// Metres in one international foot, exact by definition. Expected lengths are written in the feet
// of the input and multiplied by this, since the structures under test hold metres.
constexpr double kFoot = 0.3048;

// Runs both stages of the command line, options first and then the files they name, and puts the
// fault of either stage into one message. The arguments start at the first option, with no program
// name before them. They are bare pointers, so the strings behind them must outlive the call.
bool read(std::vector<const char*> args, ReadTest& test, std::string& message) {
  Options options;
  if (!parseOptions(static_cast<int>(args.size()), args.data(), options, message)) return false;
  InputError error;
  if (readInput(options, test, error)) return true;
  message = formatInputError(error);
  return false;
}

// The two wells differ on purpose in nearly every setting, so that a value leaking from one well
// to the other shows up. The first is a named piezometer in feet. The second has no name, a
// screen, depths under a static level given as a bare number, and times in hours.
const char* kDescription = R"(name = "two wells"
rate = "1170 gpm"
thickness = "39.4 ft"
pumped = [0.0, 0.5]
[[well]]
name = "near"
table = "logs/near.csv"
radius = "63 ft"
piezometer = 0.5
length_unit = "ft"
[[well]]
table = "far.csv"
radius = "40 m"
screen = [0.5, 1.0]
level_kind = "depth"
static = 2
time_unit = "h"
pumped_well = true
)";

// The table paths are relative to the description, not to the working folder, which is why both
// tables are written under test/ next to it and one of them a folder deeper.
TEST(Input, ADescriptionWithTwoWellsReadsTheirTablesBesideIt) {
  ScratchDir folder;
  const std::string toml = folder.write("test/t.toml", kDescription);
  folder.write("test/logs/near.csv", "time,s\n1,0.28\n2,0.38\n");
  // The semicolon parts the fields, so the comma is a decimal one: time 1 and depth 2.5. In hours
  // and under a static level of 2 m that makes 3600 s and a drawdown of 0.5 m.
  folder.write("test/far.csv", "1;2,5\n");
  ReadTest r;
  std::string message;
  ASSERT_TRUE(read({toml.c_str()}, r, message)) << message;
  // The namespace is spelled out because the body of a TEST belongs to a class derived from
  // testing::Test, where a plain Test would mean that base class.
  const pumpfit::Test& t = r.test;
  EXPECT_EQ(r.kind, InputKind::description);
  EXPECT_EQ(t.name, "two wells");
  EXPECT_EQ(t.source, toml);
  // Cubic metres per US gallon over the seconds of a minute give about 0.0738 m³/s. The small
  // tolerance allows for a different order of the same multiplications.
  EXPECT_NEAR(t.rate, 1170 * 3.785411784e-3 / 60, 1e-15);
  EXPECT_DOUBLE_EQ(t.thickness, 39.4 * kFoot);
  // The pumped screen ends at half the thickness, so the well must not count as fully penetrating.
  EXPECT_FALSE(t.fullPenetration);
  EXPECT_EQ(t.pumpBottom, 0.5);
  ASSERT_EQ(t.wells.size(), 2u);
  EXPECT_EQ(t.wells[0].name, "near");
  EXPECT_EQ(t.wells[0].observation, ObservationKind::piezometer);
  EXPECT_DOUBLE_EQ(t.wells[0].radius, 63 * kFoot);
  EXPECT_DOUBLE_EQ(t.wells[0].points[1].drawdown, 0.38 * kFoot);
  EXPECT_EQ(t.wells[0].lengthUnit, LengthUnit::ft);
  // A well without a name is called by its place in the description, counted from 1.
  EXPECT_EQ(t.wells[1].name, "well 2");
  EXPECT_EQ(t.wells[1].observation, ObservationKind::screen);
  EXPECT_DOUBLE_EQ(t.wells[1].points[0].time, 3600.0);
  EXPECT_DOUBLE_EQ(t.wells[1].points[0].drawdown, 0.5) << "depth 2.5 m below a static 2 m";
  EXPECT_FALSE(t.wells[0].inPumpedWell);
  EXPECT_TRUE(t.wells[1].inPumpedWell);
  EXPECT_EQ(r.rate, "1170 gpm");
  EXPECT_EQ(r.unconfitUnits.set.length.label, "DECIMAL FEET") << "the first well's units";
}

// The raw string needs its own delimiter: the text holds a bracket followed by a quote, as in
// "Elapsed (s)", which would end a plain raw literal at that point.
const char* kSharedExport = R"toml(rate = "20 L/s"
thickness = "20 m"
[[well]]
table = "export.csv"
radius = "10 m"
time = "Elapsed (s)"
level = "A"
static = "5 m"
baro = "air.csv"
[[well]]
table = "export.csv"
radius = "30 m"
time = "Elapsed (s)"
level = "B"
static = "5 m"
baro = "air.csv"
)toml";

// Two wells of one logger's export and a barometric table beside the description: each well
// takes its own column, the air's pressure (its time column is not named as the level's, so
// its first) comes off both absolute pressures.
TEST(Input, WellsOfOneExportShareItAndTheBarometricTable) {
  ScratchDir folder;
  const std::string toml = folder.write("test/t.toml", kSharedExport);
  // 1 kPa of air over the 5 m of water less the drawdowns, 0.2 m and 0.1 m at both times.
  const double water = 999.1 * 9.80665 / 1000.0;  // kPa per metre
  // Each value is the water left over the sensor plus the air at that time. For column A at 60 s
  // that is 4.8 m of water, about 47.03 kPa, and 101 kPa of air, about 148.03 kPa together. The
  // line before the header stands for a logger's metadata and has to be passed over.
  folder.write("test/export.csv",
               fmt::format("Logger 3\nElapsed (s),A (kPa),B (kPa)\n60,{},{}\n120,{},{}\n",
                           4.8 * water + 101.0, 4.9 * water + 101.0, 4.8 * water + 101.5,
                           4.9 * water + 101.5));
  // The air rises by 0.5 kPa between the two times of the export. If it were not taken off row by
  // row, the second drawdown of each well would be wrong by about 0.05 m, far beyond the tolerance
  // below.
  folder.write("test/air.csv", "Time (s),Air (kPa)\n0,100.5\n60,101\n120,101.5\n");
  ReadTest r;
  std::string message;
  ASSERT_TRUE(read({toml.c_str()}, r, message)) << message;
  ASSERT_EQ(r.test.wells.size(), 2u);
  // The first well expects 0.2 m and the second 0.1 m at both times, so two wells reading the same
  // column would fail here.
  for (int k = 0; k < 2; ++k) {
    ASSERT_EQ(r.test.wells[k].points.size(), 2u);
    for (const Point& p : r.test.wells[k].points) EXPECT_NEAR(p.drawdown, 0.2 - 0.1 * k, 1e-9);
  }
}

// The barometric table's columns by the level's names when its header has them, whatever
// their place; a table without them falls back to its first two columns; a fault in the named
// column is told, not passed over for another column.
TEST(Input, TheBarometricTableIsReadByTheLevelsColumnNames) {
  ScratchDir folder;
  const double water = 999.1 * 9.80665 / 1000.0;  // kPa per metre
  // One well with a steady drawdown of 0.2 m: 4.8 m of water remain of the static 5 m, and only
  // the air changes between the rows.
  const std::string level =
      folder.write("export.csv", fmt::format("Elapsed (s),Pressure (kPa)\n60,{}\n120,{}\n",
                                             4.8 * water + 101.0, 4.8 * water + 101.5));
  // The temperature comes first, so taking the first two columns would read 12 as the time of
  // every row. Only a search by the level's column names gives the right air.
  const std::string byName = folder.write(
      "named.csv", "Temp (C),Elapsed (s),Pressure (kPa)\n12,0,100.5\n12,60,101\n12,120,101.5\n");
  const std::string byPlace =
      folder.write("plain.csv", "Time (s),Air (kPa)\n0,100.5\n60,101\n120,101.5\n");
  const std::string faulty = folder.write(
      "faulty.csv", "Temp (C),Elapsed (s),Pressure (kPa)\n12,0,100.5\n12,60,x\n12,120,101.5\n");
  // The pointers returned point into the air path passed in and into the table's path, so both
  // strings must live until the read is done. The names "Elapsed" and "Pressure" leave out the
  // units that the headers carry in brackets.
  const auto args = [&](const std::string& air) {
    return std::vector<const char*>{"--rate",      "5 L/s",   "--radius",   "10 m",
                                    "--time",      "Elapsed", "--level",    "Pressure",
                                    "--static",    "5 m",     "--baro",     air.c_str(),
                                    "--thickness", "20 m",    level.c_str()};
  };
  // The braced list holds copies of the two paths for the whole loop, which keeps the pointers
  // made from them valid.
  for (const std::string& air : {byName, byPlace}) {
    ReadTest r;
    std::string message;
    ASSERT_TRUE(read(args(air), r, message)) << air << ": " << message;
    ASSERT_EQ(r.test.wells.size(), 1u);
    for (const Point& p : r.test.wells[0].points) EXPECT_NEAR(p.drawdown, 0.2, 1e-9) << air;
  }
  ReadTest r;
  std::string message;
  EXPECT_FALSE(read(args(faulty), r, message));
  EXPECT_NE(message.find("faulty.csv:3"), std::string::npos) << message;
}

// Three runs over one description: settings that replace those of all its wells, settings that
// replace only the geometry, and a setting that one of the wells cannot take.
TEST(Input, TheCommandLineOverridesTheDescription) {
  ScratchDir folder;
  const std::string toml = folder.write("t.toml", kDescription);
  folder.write("logs/near.csv", "time,s\n1,0.28\n");
  folder.write("far.csv", "1;2,5\n");
  ReadTest r;
  std::string message;
  // The description gives its wells different radii, observations and time units, and a single
  // option has to replace the value in both. --full also replaces their piezometer and screen, as
  // the wholeThickness check below shows.
  ASSERT_TRUE(read({"--rate", "5 L/s", "--thickness", "10 m", "--radius", "7 m", "--full",
                    "--time-unit", "s", toml.c_str()},
                   r, message))
      << message;
  const pumpfit::Test& t = r.test;
  // 5 L/s is 0.005 m³/s.
  EXPECT_DOUBLE_EQ(t.rate, 0.005);
  EXPECT_DOUBLE_EQ(t.thickness, 10.0);
  EXPECT_TRUE(t.fullPenetration) << "--full over pumped = [...]";
  for (const Well& w : t.wells) {
    EXPECT_DOUBLE_EQ(w.radius, 7.0);
    EXPECT_EQ(w.observation, ObservationKind::wholeThickness);
    EXPECT_DOUBLE_EQ(w.points[0].time, 1.0) << "--time-unit over time_unit";
  }
  // The same result object is read into again. Its second well was left as wholeThickness by the
  // first run, so the checks below also show that a new read replaces the old wells instead of
  // adding to them.
  ASSERT_TRUE(read({"--pumped", "0.2,0.9", "--piezometer", "0.1", toml.c_str()}, r, message))
      << message;
  EXPECT_EQ(r.test.pumpTop, 0.2);
  EXPECT_EQ(r.test.wells[1].observation, ObservationKind::piezometer);
  // The one depth of a piezometer is held in z1, as a fraction of the thickness.
  EXPECT_DOUBLE_EQ(r.test.wells[1].z1, 0.1);
  EXPECT_DOUBLE_EQ(r.test.wells[1].points[0].drawdown, 0.5) << "what is not overridden stays";
  // A setting of the command line holds for every well: a static level for a well of
  // drawdowns is refused, naming the table.
  EXPECT_FALSE(read({"--static", "1 m", toml.c_str()}, r, message));
  // The second well reads depths and could take the static level. The message therefore names the
  // first well's table, by its full path, since that is where the setting does not fit.
  EXPECT_EQ(message, folder.file("logs/near.csv") +
                         ": a static level needs --level-kind depth or elevation");
}

// With a bare table there is no description to supply the rate, radius, thickness or screen, so
// the command line has to give the whole test.
TEST(Input, ATableTakesTheTestFromTheCommandLine) {
  ScratchDir folder;
  const std::string csv = folder.write("ione.csv", "time,drawdown\n1,0.28\n2,0.38\n");
  ReadTest r;
  std::string message;
  ASSERT_TRUE(read({"--rate", "1170 gpm", "--radius", "63 ft", "--thickness", "39.4 ft",
                    "--length-unit", "ft", "--pumped", "0,1", "--piezometer", "0.5", csv.c_str()},
                   r, message))
      << message;
  EXPECT_EQ(r.kind, InputKind::table);
  // Nothing names the test or its well here, so both take the path of the table.
  EXPECT_EQ(r.test.name, csv);
  ASSERT_EQ(r.test.wells.size(), 1u);
  EXPECT_EQ(r.test.wells[0].name, csv);
  EXPECT_DOUBLE_EQ(r.test.wells[0].z1, 0.5);
  // The rate and the radius are also kept as they were typed, beside the SI values, so the unit
  // the user chose is not lost.
  EXPECT_EQ(r.rate, "1170 gpm");
  EXPECT_EQ(r.radius[0], "63 ft");
  // The unit set for unconfit follows the unit of the rate given, here gpm.
  EXPECT_EQ(r.unconfitUnits.set.discharge.label, "GALLONS PER MINUTE");
}

// The data file carries rate, radius and geometry itself, so its path alone is enough. It is read
// from the source tree, which must be present when the test runs.
TEST(Input, AnUnconfitDataFileBringsItsOwnTest) {
  const std::string dat = std::string(PUMPFIT_SOURCE_DIR) + "/examples/ione.dat";
  ReadTest r;
  std::string message;
  ASSERT_TRUE(read({dat.c_str()}, r, message)) << message;
  EXPECT_EQ(r.kind, InputKind::unconfitDataFile);
  // The texts of the rate and the radius join the number to the file's own unit label, unlike
  // those of a command line, which stay as typed.
  EXPECT_EQ(r.rate, "1170 GALLONS PER MINUTE");
  EXPECT_EQ(r.radius[0], "63 DECIMAL FEET");
  EXPECT_TRUE(r.test.fullPenetration);
  // The radius brings its own unit, so metres may replace a value the file holds in feet.
  ASSERT_TRUE(read({"--radius", "20 m", dat.c_str()}, r, message)) << message;
  EXPECT_DOUBLE_EQ(r.test.wells[0].radius, 20.0) << "the command line over the file";
}

// Pairs below a well's declared resolution are its gauge's noise: left out, with a warning that
// names the file, the count and the first line; each well its own (TOML), the command line's
// for a table or an unconfit file, and over a description's.
TEST(Input, PairsBelowTheResolutionAreLeftOut) {
  ScratchDir folder;
  const std::string toml = folder.write("t.toml", R"(rate = "1170 gpm"
thickness = "39.4 ft"
[[well]]
table = "near.csv"
radius = "63 ft"
resolution = "1 mm"
[[well]]
table = "far.csv"
radius = "40 m"
)");
  // At 1 mm the first two pairs fall below the limit, while the third equals it and stays: only
  // values strictly below are left out. At 5 cm just the 0.3 m pair remains.
  const std::string near = folder.write("near.csv", "1,0.0004\n2,0.0009\n3,0.001\n4,0.3\n");
  // This well declares no resolution, so even 0.0001 m is kept until the command line sets a limit
  // for both wells.
  const std::string far = folder.write("far.csv", "1,0.0001\n2,0.2\n");
  // The three drawdowns lie a factor of ten apart, so a limit of 0.01 m drops exactly the first,
  // and no limit keeps all three.
  const std::string table = folder.write("ione.csv", "1,0.004\n2,0.04\n3,0.4\n");
  struct Case {
    // The arguments are owned strings, since the loop below makes its pointers from them and needs
    // them alive through the read.
    std::vector<std::string> args;
    std::vector<size_t> kept;  // pairs per well
    std::vector<std::string> warnings;
  };
  const std::vector<Case> cases = {
      {{toml},
       {2, 2},
       {near + ": 2 pairs left out below the resolution 1 mm, the first on line 1"}},
      {{"--resolution", "5 cm", toml},
       {1, 1},
       {near + ": 3 pairs left out below the resolution 5 cm, the first on line 1",
        far + ": 1 pair left out below the resolution 5 cm, on line 1"}},
      {{"--rate", "1170gpm", "--radius", "63ft", "--thickness", "39.4ft", "--resolution", "0.01 m",
        table},
       {2},
       {table + ": 1 pair left out below the resolution 0.01 m, on line 1"}},
      {{"--rate", "1170gpm", "--radius", "63ft", "--thickness", "39.4ft", table}, {3}, {}},
  };
  for (const Case& c : cases) {
    std::vector<const char*> args;
    for (const std::string& a : c.args) args.push_back(a.c_str());
    ReadTest r;
    std::string message;
    ASSERT_TRUE(read(args, r, message)) << message;
    ASSERT_EQ(r.test.wells.size(), c.kept.size());
    for (size_t w = 0; w < c.kept.size(); ++w)
      EXPECT_EQ(r.test.wells[w].points.size(), c.kept[w]) << c.args[0] << " well " << w;
    // Comparing the whole list also catches a warning that should not be there, as in the last
    // case, where no limit is set.
    EXPECT_EQ(r.test.warnings, c.warnings) << c.args[0];
  }
  // A unit that is not known is an error, not a limit ignored. The test asks only that the message
  // show the offending word.
  ReadTest r;
  std::string message;
  EXPECT_FALSE(read({"--resolution", "1 inch", table.c_str()}, r, message));
  EXPECT_NE(message.find("inch"), std::string::npos) << message;
}

TEST(Input, SettingsThatDoNotGoTogetherAreRefused) {
  ScratchDir folder;
  const std::string csv = folder.write("a.csv", "1,0.28\n");
  const std::string dat = std::string(PUMPFIT_SOURCE_DIR) + "/examples/ione.dat";
  // Only the path is made here; nothing is written, so that the read meets a file that does not
  // exist.
  const std::string missing = folder.file("none.csv");
  // The arguments point into the path strings above, which is why those are declared before the
  // table of cases.
  struct Case {
    std::vector<const char*> args;
    std::string message;
  };
  // The first three cases each lack one needed value. The conflict cases after them lack the rate
  // too, yet expect the conflict to be told, so conflicts must be checked before absent values.
  // The radius message shows the path twice because a bare table's well is named after it. The
  // text for the absent file is the system's own.
  const Case cases[] = {
      {{"--radius", "1 m", "--thickness", "1 m", csv.c_str()},
       csv + ": the pumping rate is not given (--rate, e.g. \"1170 gpm\")"},
      {{"--rate", "1 L/s", "--radius", "1 m", csv.c_str()},
       csv + ": the saturated thickness is not given (--thickness, e.g. \"39.4 ft\")"},
      {{"--rate", "1 L/s", "--thickness", "1 m", csv.c_str()},
       csv + ": the radius of " + csv + " is not given (--radius, e.g. \"63 ft\")"},
      {{"--level-kind", "depth", csv.c_str()},
       csv + ": a depth or an elevation needs the static level (--static)"},
      {{"--static", "3 m", csv.c_str()},
       csv + ": a static level needs --level-kind depth or elevation"},
      {{"--pumped", "0,1", csv.c_str()},
       csv + ": --pumped needs an observation: --well z1,z2 or --piezometer z"},
      {{"--piezometer", "0.5", csv.c_str()},
       csv + ": --well and --piezometer need the pumped screen: --pumped d,l"},
      {{"--time", "2", dat.c_str()},
       dat + ": an unconfit data file has its own columns, units and static level: --time, "
             "--level, --time-unit, --start, --level-kind, --static, --skip, --date-order, "
             "--time-offset, --pressure-unit, --density, --sheet, --baro, --baro-efficiency, "
             "--baro-time, "
             "--baro-pressure and --length-unit are for tables"},
      {{missing.c_str()}, missing + ": cannot read the file: No such file or directory"},
      {{folder.path.c_str()}, folder.path + ": is a folder, not a regular file"},
  };
  // Messages are compared whole, so a change of wording in the reader has to be repeated in the
  // cases above.
  for (const Case& c : cases) {
    ReadTest r;
    std::string message;
    EXPECT_FALSE(read(c.args, r, message)) << c.message;
    EXPECT_EQ(message, c.message);
  }
}

// The first table counts minutes from the start of pumping, the second from its stop at 240 min.
// Both have to end up on one time scale in seconds.
TEST(Input, ARateScheduleAndARecoveryLoggerAreReadInSeconds) {
  ScratchDir folder;
  folder.write("p.csv", "10,0.5\n100,0.9\n300,1.0\n");
  folder.write("r.csv", "5,0.4\n50,0.1\n");
  // The last step has a rate of 0, and that is what gives the schedule a stop to which time_origin
  // can refer.
  const std::string toml = folder.write("t.toml", R"(rates = [["0 min", "500 gpm"],
  ["120 min", "700 gpm"],
  ["240 min", "0 gpm"]]
thickness = "12 m"
[[well]]
table = "p.csv"
radius = "20 m"
[[well]]
table = "r.csv"
radius = "20 m"
time_origin = "stop"
)");
  ReadTest r;
  std::string message;
  ASSERT_TRUE(read({toml.c_str()}, r, message)) << message;
  const double gpm = 3.785411784e-3 / 60;
  ASSERT_EQ(r.test.rates.size(), 3u);
  // With a schedule, the single rate of the test is that of its first step.
  EXPECT_DOUBLE_EQ(r.test.rate, 500 * gpm);
  EXPECT_DOUBLE_EQ(r.test.rates[1].start, 7200.0);
  EXPECT_DOUBLE_EQ(r.test.rates[1].rate, 700 * gpm);
  // Each step keeps the line it stands on in the description, so that a later fault can point to
  // it.
  EXPECT_EQ(r.test.rates[2].line, 3);
  EXPECT_DOUBLE_EQ(r.test.wells[1].points[0].time, 14400.0 + 300.0);  // 5 min after the stop
  // The text of the rate lists all steps in the units they were given in.
  EXPECT_EQ(r.rate, "500 gpm from 0 min, 700 gpm from 120 min, 0 gpm from 240 min");
}

// Three forms of a rate table: units in the header, units after each value, and bare numbers whose
// units come from the command line.
TEST(Input, ARateTableGivesTheScheduleInItsHeadersUnits) {
  ScratchDir folder;
  folder.write("p.csv", "10,0.5\n100,0.9\n300,1.0\n");
  folder.write("rates.csv", "# the pump's log\ntime (h),rate (L/s)\n0,20\n1,30\n\n2.5,0\n");
  const std::string toml =
      folder.write("t.toml",
                   "rate_table = \"rates.csv\"\nthickness = \"12 m\"\n[[well]]\n"
                   "table = \"p.csv\"\nradius = \"20 m\"\n");
  ReadTest r;
  std::string message;
  ASSERT_TRUE(read({toml.c_str()}, r, message)) << message;
  ASSERT_EQ(r.test.rates.size(), 3u);
  EXPECT_DOUBLE_EQ(r.test.rate, 0.02);
  EXPECT_DOUBLE_EQ(r.test.rates[1].start, 3600.0);
  EXPECT_DOUBLE_EQ(r.test.rates[1].rate, 0.03);
  EXPECT_DOUBLE_EQ(r.test.rates[2].start, 9000.0);
  EXPECT_EQ(r.test.rates[2].line, 6);
  // Blanks part the fields, a unit after each value; the command line's units, a fault's line.
  const std::string spaced = folder.write("s.txt", "0 min  20 L/s\n60 min 30 L/s\n");
  const std::string bare = folder.write("b.txt", "0 20\n3 0\n1 30\n");
  const std::string csv = folder.file("p.csv");
  ReadTest s;
  ASSERT_TRUE(
      read({"--rates", spaced.c_str(), "--thickness", "12 m", "--radius", "20 m", csv.c_str()}, s,
           message))
      << message;
  EXPECT_DOUBLE_EQ(s.test.rates[1].start, 3600.0);
  EXPECT_DOUBLE_EQ(s.test.rates[1].rate, 0.03);
  // The path of the rate table opens the message, followed by the line, so the fault is traced to
  // that table and not to the well's.
  ReadTest b;
  EXPECT_FALSE(read({"--rates", bare.c_str(), "--rate-time-unit", "h", "--rate-unit", "L/s",
                     "--thickness", "12 m", "--radius", "20 m", csv.c_str()},
                    b, message));
  EXPECT_EQ(message, bare +
                         ":3: line 3: the step starts at or before the one above it; steps go "
                         "forward in time");
}

// --stop adds a second step with rate 0 to the constant rate of the file: 3000 min become 180000
// s. The fault below says "step 2" instead of a line, since this step stands in no file.
TEST(Input, AnUnconfitDataFileTakesTheScheduleOfTheCommandLine) {
  const std::string dat = std::string(PUMPFIT_SOURCE_DIR) + "/examples/ione.dat";
  ReadTest r;
  std::string message;
  ASSERT_TRUE(read({"--stop", "3000 min", dat.c_str()}, r, message)) << message;
  ASSERT_EQ(r.test.rates.size(), 2u);
  EXPECT_DOUBLE_EQ(r.test.rates[1].start, 180000.0);
  EXPECT_EQ(r.test.rates[1].rate, 0.0);
  EXPECT_FALSE(read({"--stop", "9000 min", dat.c_str()}, r, message));
  EXPECT_EQ(message, dat + ": step 2: the step starts after the last datum");
}

TEST(Input, ScheduleFaultsNameTheirLine) {
  ScratchDir folder;
  // The last datum is at 300 min, so a step at 900 min falls after it, while one at 60 min does
  // not.
  folder.write("p.csv", "10,0.5\n100,0.9\n300,1.0\n");
  struct Case {
    // This text is put at the very top of the description, so its line numbers are those of the
    // file and can be written into the expected messages.
    const char* top;
    const char* origin;
    std::string message;
  };
  // The faults of a step name its line. The missing stop names the well instead, because it arises
  // from the well's setting together with the schedule and not from one line.
  const Case cases[] = {
      {"rates = [[\"0 min\", \"0 gpm\"],\n  [\"60 min\", \"500 gpm\"]]", "start",
       ":1: line 1: the first rate is 0: pumping starts with a positive rate"},
      {"rates = [[\"0 min\", \"500 gpm\"],\n  [\"60 min\", \"700 gpm\"],\n  [\"30 min\", \"0 "
       "gpm\"]]",
       "start",
       ":3: line 3: the step starts at or before the one above it; steps go forward in time"},
      {"rates = [[\"0 min\", \"500 gpm\"],\n  [\"900 min\", \"0 gpm\"]]", "start",
       ":2: line 2: the step starts after the last datum"},
      {"rate = \"500 gpm\"", "stop",
       ": well 1 counts its times from the stop (time_origin \"stop\"), but the pump has no stop: "
       "give stop = \"480 min\" or a last rate of 0"},
      {"rate = \"500 gpm\"\nrates = [[\"0 min\", \"500 gpm\"]]", "start",
       ":2: give either rates or a rate (with stop), not both"},
  };
  for (const Case& c : cases) {
    const std::string toml =
        folder.write("t.toml", std::string(c.top) +
                                   "\nthickness = \"12 m\"\n[[well]]\ntable = \"p.csv\"\n"
                                   "radius = \"20 m\"\ntime_origin = \"" +
                                   c.origin + "\"\n");
    ReadTest r;
    std::string message;
    EXPECT_FALSE(read({toml.c_str()}, r, message)) << c.message;
    EXPECT_EQ(message, toml + c.message);
  }
}

TEST(Input, FitOptionsTakeTheWindowInTheTimeUnitAndCutRanges) {
  // The test is built by hand and no file is read, so the x.csv among the arguments need not
  // exist.
  pumpfit::Test test;
  Well well;
  well.timeUnit = TimeUnit::h;
  // Twelve pairs, one an hour, numbered from 1 to 12. Those numbers are what the ranges of
  // --exclude refer to.
  for (int k = 1; k <= 12; ++k) well.points.push_back({3600.0 * k, 1.0, k, k});
  test.wells.push_back(well);
  // The bare 2 takes the unit of the well, hours, while 30 min has its own. In seconds the window
  // runs from 7200 to 1800 and is refused, although 30 is the larger number.
  const char* args[] = {"--from",          "2",     "--to",   "30 min",  "--exclude",
                        "3,7-9,5-1000000", "--fix", "Sy=0.2", "--model", "theis",
                        "--units",         "ft",    "x.csv"};
  Options options;
  std::string error;
  // The count must match the array above. Parsing succeeds even with the reversed window, as the
  // unit of a bare bound is known only once the test is there.
  ASSERT_TRUE(parseOptions(13, args, options, error)) << error;
  FitOptions fit;
  ASSERT_FALSE(makeFitOptions(options, test, fit, error));
  EXPECT_EQ(error, "--from must come before --to");
  options.to = TimeBound{3, "d"};
  ASSERT_TRUE(makeFitOptions(options, test, fit, error)) << error;
  EXPECT_DOUBLE_EQ(*fit.from, 7200.0);
  EXPECT_DOUBLE_EQ(*fit.to, 3 * 86400.0);
  // The overlapping ranges merge into one sorted list without repeats, and the open-handed upper
  // end of 1000000 is cut to the 12 pairs there are.
  EXPECT_EQ(fit.excluded, (std::vector<int>{3, 5, 6, 7, 8, 9, 10, 11, 12}));
  EXPECT_EQ(fit.model, "theis");
  EXPECT_EQ(fit.units, OutputUnits::ft);
  ASSERT_EQ(fit.fixed.size(), 1u);
  EXPECT_EQ(fit.fixed[0].name, "Sy");
}

// The residuals' kind: the one given, else linear in drawdown for Cooper-Jacob's line (the
// method's own measure) and log10 for every curve.
TEST(Input, FitOptionsTakeTheResidualsGivenElseTheModelsOwn) {
  pumpfit::Test test;
  test.wells.push_back(Well{});
  // The second case shows that a kind given outright wins over the model's own, and the fourth
  // that log10 also holds when no model is named.
  const struct {
    std::vector<const char*> args;
    Residuals residuals;
  } cases[] = {
      {{"--model", "cooper-jacob", "x.csv"}, Residuals::linear},
      {{"--model", "cooper-jacob", "--residuals", "log10", "x.csv"}, Residuals::log10},
      {{"--model", "theis", "x.csv"}, Residuals::log10},
      {{"x.csv"}, Residuals::log10},
      {{"--residuals", "linear", "x.csv"}, Residuals::linear},
  };
  for (const auto& c : cases) {
    Options options;
    std::string error;
    ASSERT_TRUE(parseOptions(static_cast<int>(c.args.size()), c.args.data(), options, error));
    FitOptions fit;
    ASSERT_TRUE(makeFitOptions(options, test, fit, error)) << error;
    EXPECT_EQ(fit.residuals, c.residuals) << c.args.size() << " " << c.args[0];
  }
}

}  // namespace
}  // namespace pumpfit

namespace pumpfit {
namespace {

// The shipped example: every published pair, and the test as published.
TEST(Input, TheIoneExampleHoldsTheWholePublishedTest) {
  // Checks the example as users get it, so an edit of examples/ione.toml or its table has to be
  // matched here.
  const std::string toml = std::string(PUMPFIT_SOURCE_DIR) + "/examples/ione.toml";
  ReadTest r;
  std::string message;
  ASSERT_TRUE(read({toml.c_str()}, r, message)) << message;
  const pumpfit::Test& t = r.test;
  EXPECT_EQ(t.name, "Ione, Colorado");
  EXPECT_NEAR(t.rate, 1170 * 3.785411784e-3 / 60, 1e-15);
  EXPECT_DOUBLE_EQ(t.thickness, 39.4 * kFoot);
  EXPECT_EQ(t.pumpTop, 0.0);
  EXPECT_EQ(t.pumpBottom, 1.0);
  ASSERT_EQ(t.wells.size(), 1u);
  const Well& w = t.wells[0];
  EXPECT_DOUBLE_EQ(w.radius, 63 * kFoot);
  EXPECT_EQ(w.observation, ObservationKind::piezometer);
  EXPECT_EQ(w.z1, 0.5);
  // The number of pairs together with the first and the last one catches a table that was cut
  // short or shifted: 1 min is 60 s, and 4270 min are 256200 s.
  ASSERT_EQ(w.points.size(), 72u);
  EXPECT_DOUBLE_EQ(w.points[0].time, 60.0);
  EXPECT_DOUBLE_EQ(w.points[0].drawdown, 0.28 * kFoot);
  EXPECT_DOUBLE_EQ(w.points[71].time, 4270 * 60.0);
  EXPECT_DOUBLE_EQ(w.points[71].drawdown, 4.20 * kFoot);
  EXPECT_TRUE(t.warnings.empty());
}

// What a message shows of the bytes it quotes: UTF-8 text as it is, every control byte and
// every byte that is not UTF-8 escaped, so that the message stays one line and no terminal
// takes a command from it.
TEST(EscapeControls, ShowsControlsAndStrayBytesEscaped) {
  const struct {
    // A std::string, because one case holds a zero byte; that case gives its length of 3, as a
    // plain literal would end after the "a".
    std::string text;
    const char* shown;
  } cases[] = {
      {"plain 1170 gpm", "plain 1170 gpm"},
      {"\x1b[31mred\x1b[0m", "\\x1b[31mred\\x1b[0m"},
      {std::string("a\0b", 3), "a\\0b"},
      {"tab\tcr\rlf\n", "tab\\tcr\\rlf\\n"},
      {"bell\x07 del\x7f", "bell\\x07 del\\x7f"},
      {"Gr\xc3\xbcndwasser \xe2\x80\x94 \xf0\x9f\x92\xa7",
       "Gr\xc3\xbcndwasser \xe2\x80\x94 \xf0\x9f\x92\xa7"},
      {"c1 \xc2\x9b"
       "2J",
       "c1 \\u009b2J"},
      {"latin-1 \xe9t\xe9", "latin-1 \\xe9t\\xe9"},
      {"cut \xe2\x80", "cut \\xe2\\x80"},
      {"overlong \xc0\xaf", "overlong \\xc0\\xaf"},
      {"surrogate \xed\xa0\x80", "surrogate \\xed\\xa0\\x80"},
      {"past U+10FFFF \xf4\x90\x80\x80", "past U+10FFFF \\xf4\\x90\\x80\\x80"},
  };
  for (const auto& c : cases) EXPECT_EQ(escapeControls(c.text), c.shown) << c.shown;
}

}  // namespace
}  // namespace pumpfit
