// End-to-end runs of unconfit-replay: each key script in golden/NAME.keys is typed into the
// replay in a folder of its own, and the snapshots it prints must equal golden/NAME.screens.
// Set UNCONFIT_UPDATE_GOLDEN=1 to write the printed screens into the golden files instead
// (then read every changed screen before committing it).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "run_program.h"
#include "screen_png.h"
#include "support.h"
#include "unconfit/test_data.h"

namespace unconfit {

namespace {

const std::filesystem::path kGolden = UNCONFIT_GOLDEN_DIR;

struct ReplayResult {
  int status = -1;
  std::string output;
};

// Runs the replay in the current folder with the key script of golden/NAME.keys.
ReplayResult runReplay(const std::string& name, const std::vector<std::string>& arguments = {}) {
  ChildSetup setup;
  setup.arguments = arguments;
  const ChildRun run = runChild(UNCONFIT_REPLAY, readBytes(kGolden / (name + ".keys")), setup);
  return ReplayResult{run.exited ? run.status : -1, run.output};
}

// The screens with the time in the name of a recovery file written as its pattern, so that
// they compare whenever they were made.
std::string withoutRecoveryTimes(const std::string& screens) {
  static const std::regex kRecoveryName("unconfit-recovered-[0-9]{8}-[0-9]{6}\\.dat");
  return std::regex_replace(screens, kRecoveryName, "unconfit-recovered-YYYYMMDD-HHMMSS.dat");
}

// Compares the printed screens with the golden file (or rewrites it on request).
void expectGoldenScreens(const std::string& name, const std::string& output) {
  const std::filesystem::path golden = kGolden / (name + ".screens");
  if (std::getenv("UNCONFIT_UPDATE_GOLDEN") != nullptr) {
    writeBytes(golden, withoutRecoveryTimes(output));
    return;
  }
  ASSERT_TRUE(std::filesystem::exists(golden)) << golden;
  EXPECT_EQ(withoutRecoveryTimes(output), readBytes(golden)) << "screens of " << name;
}

struct SeedFile {
  std::string name;
  std::string contents;
};

// One test: scripts typed one after another in the same folder, each with its exit status.
struct ReplayCase {
  std::string name;
  std::vector<std::pair<std::string, int>> scripts;
  std::vector<SeedFile> seeds;
  std::vector<SeedFile> filesAfter;  // files that must then hold exactly these bytes
};

const std::string kTest3 = dataFileText({
    "3,1,\"MINUTES\",1,\"DECIMAL FEET\",1440,\"FEET SQUARED PER DAY\",\"DEPTH\",25.5,1,"
    "\"DECIMAL FEET\",100,50,.1337,\"GALLONS PER MINUTE\",500",
    "1,27.3",
    "2,28.1",
    "5,29.75",
});

const std::string kHeader10 =
    "10,1,\"MINUTES\",1,\"DECIMAL FEET\",1,\"FEET SQUARED PER MINUTE\",\"DEPTH\",20,1,"
    "\"DECIMAL FEET\",100,50,1,\"CUBIC FEET PER MINUTE\",10";
const std::string kHeader11 =
    "11,1,\"MINUTES\",1,\"DECIMAL FEET\",1,\"FEET SQUARED PER MINUTE\",\"DEPTH\",20,1,"
    "\"DECIMAL FEET\",100,50,1,\"CUBIC FEET PER MINUTE\",10";

// Pairs k = 1..count as "k,20+k" lines.
std::string tenPairs() {
  std::string pairs;
  for (int k = 1; k <= 10; ++k) pairs += std::to_string(k) + "," + std::to_string(20 + k) + "\r\n";
  return pairs;
}

const std::string kTen = kHeader10 + "\r\n" + tenPairs() + "\x1A";
const std::string kEleven = kHeader11 + "\r\n" + tenPairs() + "11,31\r\n\x1A";
const std::string kTenPlusOne = kHeader11 + "\r\n" + tenPairs() + "200,40\r\n\x1A";

const std::string kShort = dataFileText({
    "5,1,\"MINUTES\",1,\"DECIMAL FEET\",1440,\"FEET SQUARED PER DAY\",\"DEPTH\",25.5,1,"
    "\"DECIMAL FEET\",100,50,.1337,\"GALLONS PER MINUTE\",500",
    "1,27.3",
    "2,28.1",
});

const std::string kFlat = dataFileText({
    "4,1,\"MINUTES\",1,\"DECIMAL FEET\",1440,\"FEET SQUARED PER DAY\",\"DEPTH\",25.5,1,"
    "\"DECIMAL FEET\",100,50,.1337,\"GALLONS PER MINUTE\",500",
    "1,27.3",
    "2,28.1",
    "3,25.5",
    "4,29",
});

const std::vector<ReplayCase>& replayCases() {
  static const std::vector<ReplayCase> cases = {
      {"use path: start screen, menu keys, file to type-curve choice",
       {{"use_path", 3}},
       {{"TEST3.DAT", kTest3}},
       {}},
      {"edit path: review, a change of measurement, list, save",
       {{"edit_path", 3}},
       {{"TEST3.DAT", kTest3}},
       {{"EDITED.DAT",
         dataFileText(
             {"3,1,\"MINUTES\",1,\"DECIMAL FEET\",1440,\"FEET SQUARED PER DAY\","
              "\"ELEVATION\",30,1,\"DECIMAL FEET\",100,50,.1337,\"GALLONS PER MINUTE\",500",
              "1,27.3", "2,28.1", "5,29.75"})}}},
      {"review keys: every change dialogue from the review screen",
       {{"review_keys", 3}},
       {{"TEST3.DAT", kTest3}},
       {{"R.DAT", dataFileText({"3,60,\"HOURS\",3.28084,\"METERS\",133.78,\"METERS SQUARED PER "
                                "DAY\",\"DEPTH\",20,3.28084,\"METERS\",10,40,35.3147,\"CUBIC "
                                "METERS PER MINUTE\",1.5",
                                "1,27.3", "2,28.1", "5,29.75"})}}},
      {"new path: every unit dialogue, a refused reading, the save",
       {{"new_every_unit", 3}},
       {},
       {{"NEW.DAT", dataFileText({"3,.0166667,\"SECONDS\",3.28084,\"METERS\",10772,\"GPD PER "
                                  "FOOT (FIELD UNITS\",\"ELEVATION\",100,3.28084,\"METERS\",50,"
                                  "20,2.11888,\"LITERS PER SECOND\",12.5",
                                  "60,99", "120,98.5", "180,98"})}}},
      {"new path: the unit choices the other scripts leave out",
       {{"new_remaining_units", 3}},
       {},
       {{"U.DAT", dataFileText({"1,1440,\"DAYS\",2.308,\"PSI\",.092903,\"METERS SQUARED PER "
                                "MINUTE\",\"DEPTH\",50,1,\"DECIMAL FEET\",100,30,30.25,"
                                "\"ACRE FEET PER DAY\",2",
                                "1,55"})}}},
      {"new path: feet and inches, time of day", {{"new_feet_inches_clock", 3}}, {}, {}},
      {"new path: clock times of 37 digits and more answered Overflow and asked again",
       {{"clock_overflow", 3}},
       {},
       {}},
      {"new path: no pairs at all",
       {{"no_pairs", 3}},
       {},
       {{"EMPTY.DAT", dataFileText({"0,1,\"MINUTES\",1,\"DECIMAL FEET\",1,\"FEET SQUARED PER "
                                    "MINUTE\",\"DEPTH\",10,1,\"DECIMAL FEET\",100,50,1,\"CUBIC "
                                    "FEET PER MINUTE\",5"})}}},
      {"save, then load the file again in another run",
       {{"round_trip_save", 3}, {"round_trip_load", 3}},
       {},
       {}},
      {"paging: 10 pairs fill one page",
       {{"paging_10", 3}},
       {{"TEN.DAT", kTen}},
       {{"P10.DAT", kTen}}},
      {"paging: 11 pairs make a second page",
       {{"paging_11", 3}},
       {{"ELEVEN.DAT", kEleven}},
       {{"P11.DAT", kEleven}}},
      {"paging: a point added to 10 pairs, refused point numbers",
       {{"paging_add", 3}},
       {{"TEN.DAT", kTen}},
       {{"ADD.DAT", kTenPlusOne}}},
      {"fatal: a file that does not exist", {{"fatal_not_found", 0}}, {}, {}},
      {"fatal: an empty file name", {{"fatal_bad_name", 0}}, {}, {}},
      {"fatal: fewer pairs than the header says",
       {{"fatal_past_end", 0}},
       {{"SHORT.DAT", kShort}},
       {}},
      {"fatal: a type-curve file that does not exist",
       {{"fatal_curves_missing", 0}},
       {{"TEST3.DAT", kTest3}},
       {}},
      {"fatal: saving into a folder that does not exist",
       {{"fatal_save_path", 0}},
       {{"TEST3.DAT", kTest3}},
       {}},
      {"a drawdown that is not positive ends the run",
       {{"nonpositive", 0}},
       {{"FLAT.DAT", kFlat}},
       {}},
      {"redo and overflow in a typed answer, then Ctrl+C", {{"redo_overflow_break", 0}}, {}, {}},
      {"reports on the screen and on the printer, then exit",
       {{"reports_and_printer", 0}},
       {{"TEST3.DAT", kTest3}, {"CURVES.DAT", testCurveFamilyText()}},
       {}},
      {"whole run: match, option menu, another data set, exit",
       {{"another_data_set", 0}},
       {{"TEST3.DAT", kTest3}, {"CURVES.DAT", testCurveFamilyText()}},
       {}},
  };
  return cases;
}

class Replay : public ::testing::TestWithParam<std::size_t> {};

TEST_P(Replay, ScreensMatchTheGoldenFiles) {
  const ReplayCase& c = replayCases()[GetParam()];
  SCOPED_TRACE(c.name);
  ScratchFolder folder;
  for (const SeedFile& seed : c.seeds) writeBytes(seed.name, seed.contents);
  for (const auto& [script, status] : c.scripts) {
    const ReplayResult result = runReplay(script);
    EXPECT_EQ(result.status, status) << script;
    expectGoldenScreens(script, result.output);
  }
  for (const SeedFile& after : c.filesAfter) {
    EXPECT_EQ(readBytes(after.name), after.contents) << after.name;
  }
}

INSTANTIATE_TEST_SUITE_P(Scripts, Replay, ::testing::Range<std::size_t>(0, replayCases().size()));

// The table names the scripts by hand, as each case needs its seed files and exit statuses: every
// NAME.keys or NAME.screens of golden/ has the other beside it and is played by a case, so that a
// script added to the folder and not to the table fails here instead of never running.
TEST(ReplayGolden, EveryScriptOfTheFolderIsPlayedWithItsScreens) {
  std::set<std::string> played;
  for (const ReplayCase& c : replayCases()) {
    for (const auto& script : c.scripts) played.insert(script.first);
  }
  std::set<std::string> inFolder;
  for (const auto& entry : std::filesystem::directory_iterator(kGolden)) {
    const std::filesystem::path file = entry.path();
    if (file.extension() == ".keys" || file.extension() == ".screens") {
      inFolder.insert(file.stem().string());
    }
  }
  EXPECT_EQ(inFolder, played);
  for (const std::string& name : inFolder) {
    EXPECT_TRUE(std::filesystem::exists(kGolden / (name + ".keys"))) << name;
    EXPECT_TRUE(std::filesystem::exists(kGolden / (name + ".screens"))) << name;
  }
}

// Reads a data file written by a run.
PumpingTest loadedFile(const std::string& name) {
  PumpingTest test;
  std::string error;
  EXPECT_TRUE(parseTestData(readBytes(name), test, error)) << name << ": " << error;
  return test;
}

TEST(ReplayFiles, FeetAndInchesAndTimeOfDayAreSavedInDecimalFeetAndDays) {
  ScratchFolder folder;
  ASSERT_EQ(runReplay("new_feet_inches_clock").status, 3);
  const PumpingTest test = loadedFile("FI.DAT");
  ASSERT_EQ(test.pairCount, 2);
  EXPECT_EQ(test.units.length.label, "FEET AND INCHES");
  EXPECT_NEAR(test.staticLevel, 12.5f, 1e-5f);
  EXPECT_NEAR(test.radius, 10.5f, 1e-5f);
  EXPECT_NEAR(test.reading[1], 15.25f, 1e-5f);
  EXPECT_NEAR(test.reading[2], 16.5f, 1e-5f);
  // 08:15:30 and 08:30:00 after a start at 08:00:00, in days.
  EXPECT_NEAR(test.time[1] * 1440.0f, 15.5f, 0.01f);
  EXPECT_NEAR(test.time[2] * 1440.0f, 30.0f, 0.01f);
}

// The session of FI.DAT with a starting time and two pair times typed first as clock times of
// 37 and 38 digits, whose elapsed time is not finite: each is asked again, and the file saved
// is the one without them, no time of it NaN.
TEST(ReplayFiles, ClockTimesWithoutAnElapsedTimeLeaveTheFileAsWithoutThem) {
  ScratchFolder folder;
  ASSERT_EQ(runReplay("new_feet_inches_clock").status, 3);
  ASSERT_EQ(runReplay("clock_overflow").status, 3);
  EXPECT_EQ(readBytes("CO.DAT"), readBytes("FI.DAT"));
  EXPECT_EQ(readBytes("CO.DAT").find("NAN"), std::string::npos);
}

TEST(ReplayFiles, SavedFileLoadsAndSavesAgainUnchanged) {
  ScratchFolder folder;
  ASSERT_EQ(runReplay("round_trip_save").status, 3);
  ASSERT_EQ(runReplay("round_trip_load").status, 3);
  EXPECT_EQ(readBytes("RT2.DAT"), readBytes("RT.DAT"));
  const PumpingTest test = loadedFile("RT.DAT");
  ASSERT_EQ(test.pairCount, 2);
  // Day 1, 05:30:15 since the start: 1.22934 days; day 2, 00:00:00: 2 days.
  EXPECT_NEAR(test.time[1], 1.22934f, 1e-5f);
  EXPECT_NEAR(test.time[2], 2.0f, 1e-6f);
}

TEST(ReplayFiles, AnotherDataSetInTheSameRunConvertsNoTimeTwice) {
  ScratchFolder folder;
  writeBytes("TEST3.DAT", kTest3);
  writeBytes("CURVES.DAT", testCurveFamilyText());
  ASSERT_EQ(runReplay("another_data_set").status, 0);
  // The edited file was saved while the clock-time choice of the run was still held: its
  // times, already days, stay as they were.
  EXPECT_EQ(readBytes("RT2.DAT"), readBytes("RT.DAT"));
  const PumpingTest test = loadedFile("RT.DAT");
  EXPECT_NEAR(test.time[1], 1.22934f, 1e-5f);
}

TEST(ReplayTool, PngSnapshotsHoldThePixels) {
  ScratchFolder folder;
  writeBytes("TEST3.DAT", kTest3);
  const ReplayResult result = runReplay("use_path", {"--png", "shot"});
  EXPECT_EQ(result.status, 3);
  for (int n = 1; n <= 5; ++n) {
    const std::string path = "shot-" + std::to_string(n) + ".png";
    EXPECT_EQ(readBytes(path).substr(1, 3), "PNG");
    Screen picture;
    std::string error;
    ASSERT_TRUE(readScreenPng(path, picture, error)) << error;
    bool anyLit = false;
    for (std::uint8_t byte : picture.pixels) anyLit = anyLit || byte != 0;
    EXPECT_TRUE(anyLit) << n;
  }
  EXPECT_FALSE(std::filesystem::exists("shot-6.png"));
}

TEST(ReplayTool, BadScriptOrArgumentsAreRefused) {
  ScratchFolder folder;
  auto run = [](const std::vector<std::string>& arguments, std::string_view keys = "") {
    ChildSetup setup;
    setup.arguments = arguments;
    return runChild(UNCONFIT_REPLAY, keys, setup);
  };
  const ChildRun badScript = run({}, "abc<Nope>");
  EXPECT_EQ(badScript.status, 2);
  EXPECT_NE(badScript.errors.find("<Nope>"), std::string::npos);
  EXPECT_EQ(badScript.output, "");
  EXPECT_EQ(run({"--frobnicate"}).status, 2);
  EXPECT_EQ(run({"--png"}).status, 2);
  EXPECT_EQ(run({"--png", "no-such-folder/shot"}).status, 2);
}

TEST(ReplayTool, EmptyScriptShowsTheStartScreenAndEndsWith3) {
  ScratchFolder folder;
  const ChildRun run = runChild(UNCONFIT_REPLAY, "");
  ASSERT_TRUE(run.exited);
  EXPECT_EQ(run.status, 3);
  const std::string& out = run.output;
  EXPECT_EQ(out.rfind("--- screen 1 ---\n", 0), 0u);
  EXPECT_NE(out.find("TYPE ANY KEY TO CONTINUE"), std::string::npos);
  EXPECT_EQ(out.find("--- screen 2 ---"), std::string::npos);
}

}  // namespace

}  // namespace unconfit
