// Typed data that a run ends without saving: every ending of the new and the edit path writes
// the data set to a recovery file, byte for byte the file a save at that point would have
// written; nothing is written when nothing typed is unsaved; a name taken within the same
// second is never replaced; and a current folder that cannot take the file sends it to the
// state folder.
#include "recovery.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "support.h"

namespace unconfit {

namespace fs = std::filesystem;

namespace {

// 22 December 2026, 10:30:15 in local time: the clock of the in-memory machine stands here.
std::time_t stoppedClock() {
  std::tm local{};
  local.tm_year = 2026 - 1900;
  local.tm_mon = 11;
  local.tm_mday = 22;
  local.tm_hour = 10;
  local.tm_min = 30;
  local.tm_sec = 15;
  local.tm_isdst = -1;
  return std::mktime(&local);
}

const std::string kRecovered = "unconfit-recovered-20261222-103015.dat";
const std::string kRecoveredNextSecond = "unconfit-recovered-20261222-103016.dat";

const std::string kTest3 = threePairsFile();

// A new data set up to the question of its static level: times in clock times (DDHH.MMSS,
// menu key 5), decimal feet, square feet per day, depths.
const std::string kNewUpToStaticLevel = " N5121";
// The same with the static level, radius, thickness and rate, and two pairs, up to the
// question of the third pair's time.
const std::string kNewTwoPairs = kNewUpToStaticLevel +
                                 "10<Enter>1100<Enter>50<Enter>12.5<Enter>"
                                 "0105.3015<Enter>15<Enter>0200.0000<Enter>16<Enter>";
// The review key 5 (the kind of reading), the menu key of the kind and the static level: 5, 2
// and 30 for ELEVATION from 30, or 5, 1 and 25.5 for DEPTH from 25.5 as the file has it.
const std::string kToElevation = "5230<Enter>";
const std::string kBackToDepth = "5125.5<Enter>";
// The test file edited: the kind of reading changed to ELEVATION, back on the review screen.
const std::string kEditedMeasurement = " ETEST3.DAT<Enter>" + kToElevation;

// The names in the current folder, sorted, joined by blanks.
std::string folderNames(const fs::path& folder = ".") {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  std::string joined;
  for (const std::string& name : names) joined += (joined.empty() ? "" : " ") + name;
  return joined;
}

struct RecoveredRun {
  CannedRun run;
  std::string recovery;
};

// Runs the program on a key script in memory, in the current folder, with the clock stopped.
RecoveredRun runStopped(const std::string& script) {
  RecoveredRun result;
  memoryReset();
  memorySetTime(stoppedClock());
  std::string error;
  EXPECT_TRUE(memoryPushScript(script, error)) << error;
  Screen screen;
  result.run.how = runUnconfit(screen, result.run.message, result.recovery);
  result.run.screen = screenText(screen);
  return result;
}

// The last two rows of the screen that hold text.
std::vector<std::string> lastTwoRows(const std::string& screen) {
  std::vector<std::string> rows;
  std::size_t at = 0;
  while (at < screen.size()) {
    const std::size_t end = screen.find('\n', at);
    std::string row = screen.substr(at, end - at);
    if (!row.empty()) rows.push_back(row);
    at = end + 1;
  }
  if (rows.size() > 2) rows.erase(rows.begin(), rows.end() - 2);
  return rows;
}

// The file a save makes of the same typed data: the run of `saved` ends saving GOOD.DAT.
std::string savedFile(const std::string& saved) {
  ScratchFolder folder;
  writeBytes("TEST3.DAT", kTest3);
  runStopped(saved);
  return readBytes("GOOD.DAT");
}

struct EndingCase {
  const char* what;
  std::string keys;  // the run that ends
  RunEnd how;
  const char* message;
  std::string saved;  // the same typed data, then saved as GOOD.DAT
};

// Every ending of both paths while typed data are unsaved.
const std::vector<EndingCase>& endingCases() {
  static const std::vector<EndingCase> cases = {
      {"new: a folder that does not exist at the save",
       kNewTwoPairs + "<Enter>NNNOFOLDER/X.DAT<Enter>", RunEnd::fatalError, "Path not found",
       kNewTwoPairs + "<Enter>NNGOOD.DAT<Enter>"},
      {"new: an empty name at the save", kNewTwoPairs + "<Enter>NN<Enter>", RunEnd::fatalError,
       "Bad file name", kNewTwoPairs + "<Enter>NNGOOD.DAT<Enter>"},
      {"new: a name of the curve library at the save", kNewTwoPairs + "<Enter>NNB:X.DAT<Enter>",
       RunEnd::fatalError, "Disk Write Protect", kNewTwoPairs + "<Enter>NNGOOD.DAT<Enter>"},
      {"new: Ctrl+C in the name at the save", kNewTwoPairs + "<Enter>NNGOO<Ctrl-C>",
       RunEnd::breakKey, "*Break*", kNewTwoPairs + "<Enter>NNGOOD.DAT<Enter>"},
      {"new: Ctrl+C in the third pair", kNewTwoPairs + "03<Ctrl-C>", RunEnd::breakKey, "*Break*",
       kNewTwoPairs + "<Enter>NNGOOD.DAT<Enter>"},
      {"new: the window closed at the data list", kNewTwoPairs + "<Enter>N", RunEnd::noMoreKeys, "",
       kNewTwoPairs + "<Enter>NNGOOD.DAT<Enter>"},
      {"edit: a folder that does not exist at the save",
       kEditedMeasurement + "NNNOFOLDER/X.DAT<Enter>", RunEnd::fatalError, "Path not found",
       kEditedMeasurement + "NNGOOD.DAT<Enter>"},
      {"edit: Ctrl+C at the save", kEditedMeasurement + "NNGOOD<Ctrl-C>", RunEnd::breakKey,
       "*Break*", kEditedMeasurement + "NNGOOD.DAT<Enter>"},
      {"edit: Ctrl+C after a correction", " ETEST3.DAT<Enter>NY3<Enter>7<Enter>31<Enter>Y1<Ctrl-C>",
       RunEnd::breakKey, "*Break*",
       " ETEST3.DAT<Enter>NY3<Enter>7<Enter>31<Enter>NGOOD.DAT<Enter>"},
      {"edit: the window closed at the review screen", kEditedMeasurement, RunEnd::noMoreKeys, "",
       kEditedMeasurement + "NNGOOD.DAT<Enter>"},
  };
  return cases;
}

class Ending : public ::testing::TestWithParam<std::size_t> {};

TEST_P(Ending, KeepsTheTypedDataAsASaveWouldHaveWrittenThem) {
  const EndingCase& c = endingCases()[GetParam()];
  SCOPED_TRACE(c.what);
  const std::string expected = savedFile(c.saved);
  ASSERT_FALSE(expected.empty()) << "the same keys save GOOD.DAT";
  ScratchFolder folder;
  writeBytes("TEST3.DAT", kTest3);
  const RecoveredRun result = runStopped(c.keys);
  EXPECT_EQ(result.run.how, c.how);
  EXPECT_EQ(result.run.message, c.message);
  EXPECT_EQ(result.recovery, kRecovered);
  EXPECT_EQ(readBytes(kRecovered), expected);
  EXPECT_EQ(folderNames(), "TEST3.DAT " + kRecovered);
  EXPECT_EQ(readBytes("TEST3.DAT"), kTest3);
  // The ending's message stays as it was, and the name stands on the line below it; a closed
  // window shows nothing more.
  const std::vector<std::string> rows = lastTwoRows(result.run.screen);
  ASSERT_EQ(rows.size(), 2u);
  if (c.how == RunEnd::noMoreKeys) {
    EXPECT_EQ(result.run.screen.find(kRecovered), std::string::npos);
  } else {
    EXPECT_EQ(rows[0].substr(rows[0].size() - std::string(c.message).size()), c.message);
    EXPECT_EQ(rows[1], kRecovered);
  }
}

INSTANTIATE_TEST_SUITE_P(NewAndEdit, Ending,
                         ::testing::Range<std::size_t>(0, endingCases().size()));

// A new data set ended before all its units are chosen keeps the answers typed so far; the
// fields not yet asked stay empty (no kind of radius unit, no rate), as they stand in memory.
TEST(Recovery, ADataSetEndedBeforeItsUnitsAreAllChosenKeepsTheAnswersSoFar) {
  ScratchFolder folder;
  const RecoveredRun result = runStopped(kNewUpToStaticLevel + "10<Ctrl-C>");
  EXPECT_EQ(result.run.how, RunEnd::breakKey);
  EXPECT_EQ(result.recovery, kRecovered);
  EXPECT_EQ(readBytes(kRecovered),
            dataFileText({"0,1440,\"DDHH.MMSS\",1,\"DECIMAL FEET\",1440,\"FEET SQUARED PER DAY\","
                          "\"DEPTH\",0,0,\"\",0,0,0,\"\",0"}));
}

// Nothing typed, or everything typed saved: the same endings write nothing.
TEST(Recovery, NothingIsWrittenWhenNothingTypedIsUnsaved) {
  struct Case {
    const char* what;
    std::string keys;
  };
  const Case cases[] = {
      {"new: the window closed before the first answer", " N"},
      {"edit: no change, a folder that does not exist at the save",
       " ETEST3.DAT<Enter>NNNOFOLDER/X.DAT<Enter>"},
      {"edit: no change, Ctrl+C at the save", " ETEST3.DAT<Enter>NNX<Ctrl-C>"},
      {"edit: a change undone, the window closed", kEditedMeasurement + kBackToDepth},
      {"edit: a file that does not exist", " ENOSUCH.DAT<Enter>"},
      {"use: a file that does not exist", " ONOSUCH.DAT<Enter>"},
      {"use: Ctrl+C at the type-curve name", " OTEST3.DAT<Enter>2X<Ctrl-C>"},
      {"new, saved: a type-curve file that does not exist",
       kNewTwoPairs + "<Enter>NNGOOD.DAT<Enter>2NOCURVES.DAT<Enter>"},
      {"edit, saved: the window closed at the type-curve choice",
       kEditedMeasurement + "NNGOOD.DAT<Enter>"},
  };
  for (const Case& c : cases) {
    ScratchFolder folder;
    writeBytes("TEST3.DAT", kTest3);
    const RecoveredRun result = runStopped(c.keys);
    EXPECT_EQ(result.recovery, "") << c.what;
    EXPECT_FALSE(fs::exists(kRecovered)) << c.what;
    EXPECT_EQ(result.run.screen.find("unconfit-recovered"), std::string::npos) << c.what;
  }
}

// Two endings within one second in one folder, and a file of that name already there: no
// recovery file replaces another; the next one takes the next second's name.
TEST(Recovery, ANameTakenWithinTheSecondIsNeverReplaced) {
  ScratchFolder folder;
  writeBytes("TEST3.DAT", kTest3);
  const std::string keys = kEditedMeasurement + "NNNOFOLDER/X.DAT<Enter>";
  ASSERT_EQ(runStopped(keys).recovery, kRecovered);
  const std::string first = readBytes(kRecovered);
  const RecoveredRun second = runStopped(kNewUpToStaticLevel + "10<Ctrl-C>");
  EXPECT_EQ(second.recovery, kRecoveredNextSecond);
  EXPECT_EQ(readBytes(kRecovered), first);
  EXPECT_NE(readBytes(kRecoveredNextSecond), first);
  EXPECT_EQ(folderNames(), "TEST3.DAT " + kRecovered + " " + kRecoveredNextSecond);
}

// A scratch folder that stands in for the home folder and the state folder.
struct StateEnvironment {
  std::string savedHome;
  std::string savedState;
  bool hadHome = false;
  bool hadState = false;
  StateEnvironment() {
    if (const char* home = std::getenv("HOME")) hadHome = true, savedHome = home;
    if (const char* state = std::getenv("XDG_STATE_HOME")) hadState = true, savedState = state;
  }
  ~StateEnvironment() {
    hadHome ? ::setenv("HOME", savedHome.c_str(), 1) : ::unsetenv("HOME");
    hadState ? ::setenv("XDG_STATE_HOME", savedState.c_str(), 1) : ::unsetenv("XDG_STATE_HOME");
  }
};

// A current folder that cannot take the file (here one that was removed while the program ran
// in it) sends it to $XDG_STATE_HOME/unconfit/, or ~/.local/state/unconfit/ when that is not
// set or not an absolute path; the folders are made when missing.
TEST(Recovery, AFolderThatCannotTakeTheFileSendsItToTheStateFolder) {
  StateEnvironment environment;
  const std::string keys = kNewUpToStaticLevel + "10<Ctrl-C>";
  struct Case {
    const char* what;
    const char* state;  // XDG_STATE_HOME, or null when unset
    std::string expectedFolder;
  };
  ScratchFolder scratch;
  const std::string home = (scratch.path / "home").string();
  const Case cases[] = {
      {"XDG_STATE_HOME", "state/", (scratch.path / "state" / "unconfit").string() + "/"},
      {"no XDG_STATE_HOME", nullptr, home + "/.local/state/unconfit/"},
      {"a relative XDG_STATE_HOME", "relative/state", home + "/.local/state/unconfit/"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ::setenv("HOME", home.c_str(), 1);
    if (c.state == nullptr) {
      ::unsetenv("XDG_STATE_HOME");
    } else if (c.state[0] == 'r') {
      ::setenv("XDG_STATE_HOME", c.state, 1);
    } else {
      ::setenv("XDG_STATE_HOME", (scratch.path / c.state).string().c_str(), 1);
    }
    EXPECT_EQ(recoveryStateFolder(), c.expectedFolder);
    const fs::path gone = scratch.path / "gone";
    fs::create_directory(gone);
    fs::current_path(gone);
    fs::remove(gone);
    const RecoveredRun result = runStopped(keys);
    fs::current_path(scratch.path);
    EXPECT_EQ(result.recovery, c.expectedFolder + kRecovered);
    EXPECT_TRUE(fs::is_regular_file(c.expectedFolder + kRecovered));
    EXPECT_EQ(folderNames(c.expectedFolder), kRecovered);
    // The name is shown whole below the message, running on over the rows it needs.
    std::string shown;
    for (char cell : result.run.screen) {
      if (cell != '\n') shown += cell;
    }
    EXPECT_NE(shown.find(c.expectedFolder + kRecovered), std::string::npos);
    fs::remove_all(c.expectedFolder);
  }
}

// Neither folder takes the file (no byte may be written anywhere): the line below the message
// says so, and nothing is left behind.
TEST(Recovery, WhenNoFolderTakesTheFileTheLineSaysWhy) {
  StateEnvironment environment;
  ScratchFolder scratch;
  ::setenv("XDG_STATE_HOME", (scratch.path / "state").string().c_str(), 1);
  RecoveredRun result;
  {
    FileSizeLimit none(0);
    result = runStopped(kNewUpToStaticLevel + "10<Ctrl-C>");
  }
  EXPECT_EQ(result.run.how, RunEnd::breakKey);
  EXPECT_EQ(result.recovery, "TYPED DATA NOT KEPT: Disk full");
  EXPECT_EQ(lastTwoRows(result.run.screen).back(), "TYPED DATA NOT KEPT: Disk full");
  EXPECT_EQ(folderNames(), "state");
  EXPECT_EQ(folderNames(scratch.path / "state" / "unconfit"), "");
}

TEST(Recovery, TheNameHoldsTheLocalDateAndTime) {
  EXPECT_EQ(recoveryFileName(stoppedClock()), kRecovered);
  EXPECT_EQ(recoveryFileName(stoppedClock() + 86400 * 10),
            "unconfit-recovered-20270101-103015.dat");
}

}  // namespace

}  // namespace unconfit
