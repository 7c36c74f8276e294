// The flow of a run in memory: start-up screen, data-set menu, the way each run ends.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support.h"

namespace unconfit {

namespace {

std::vector<std::string> rowsOf(const std::string& text) {
  std::vector<std::string> rows;
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t end = text.find('\n', at);
    rows.push_back(text.substr(at, end - at));
    at = end + 1;
  }
  return rows;
}

const std::string kTest3 = dataFileText({
    "3,1,\"MINUTES\",1,\"DECIMAL FEET\",1440,\"FEET SQUARED PER DAY\",\"DEPTH\",25.5,1,"
    "\"DECIMAL FEET\",100,50,.1337,\"GALLONS PER MINUTE\",500",
    "1,27.3",
    "2,28.1",
    "5,29.75",
});

TEST(StartScreen, TitleInformationAndPrompt) {
  const CannedRun run = runCanned("<snap>");
  EXPECT_EQ(run.how, RunEnd::noMoreKeys);
  const std::vector<std::string> rows = rowsOf(run.screen);
  ASSERT_EQ(rows.size(), 25u);
  EXPECT_EQ(rows[0], "CURVE FITTING FOR UNCONFINED AQUIFER, PARTIAL PENETRATION WELLS");
  EXPECT_EQ(rows[22], "TYPE ANY KEY TO CONTINUE");
  EXPECT_EQ(rows[23], "");
  int written = 0;
  for (int row = 1; row <= 21; ++row)
    written += rows[static_cast<std::size_t>(row)].empty() ? 0 : 1;
  EXPECT_GE(written, 10);
  EXPECT_NE(run.screen.find("B  "), std::string::npos);  // the keys of the match are named
}

TEST(StartScreen, AnyKeyLeadsToTheMenu) {
  for (const char* key : {"x", "<Up>", "<Enter>", "<Alt-X>", "<F10>", "<Esc>"}) {
    const CannedRun run = runCanned(key);
    const std::vector<std::string> rows = rowsOf(run.screen);
    EXPECT_EQ(rows[1], "GENERATE NEW FILE OF TIME - DRAWDOWN DATA OR USE OR EDIT AN OLD FILE")
        << key;
  }
}

TEST(DataSetMenu, LinesAndIgnoredKeys) {
  const CannedRun run = runCanned(" 1x<Up><Down><Enter>q");
  EXPECT_EQ(run.how, RunEnd::noMoreKeys);
  EXPECT_EQ(run.screen,
            "\n"
            "GENERATE NEW FILE OF TIME - DRAWDOWN DATA OR USE OR EDIT AN OLD FILE\n"
            "\n"
            "        O = USE AN OLD FILE\n"
            "        E = EDIT AN OLD FILE\n"
            "        N = CREATE A NEW FILE\n" +
                std::string(19, '\n'));
}

TEST(DataSetMenu, EachCaseOfEachKeyChoosesItsPath) {
  struct Case {
    const char* key;
    const char* firstRow;  // the first non-blank row of the next screen
  };
  for (const Case& c :
       {Case{"O", "READ FROM WHAT FILE FOR TEST DATA"},
        Case{"o", "READ FROM WHAT FILE FOR TEST DATA"}, Case{"E", "NAME OF FILE TO BE EDITED"},
        Case{"e", "NAME OF FILE TO BE EDITED"},
        Case{"N", "SELECT UNITS OF TIME FOR  TIME - DRAWDOWN PLOT"},
        Case{"n", "SELECT UNITS OF TIME FOR  TIME - DRAWDOWN PLOT"}}) {
    const CannedRun run = runCanned(std::string(" ") + c.key);
    EXPECT_NE(run.screen.find(c.firstRow), std::string::npos) << c.key << "\n" << run.screen;
  }
}

TEST(RunEnds, EachEndComesBackWithItsMessage) {
  ScratchFolder folder;
  writeBytes("TEST3.DAT", kTest3);
  struct Case {
    const char* script;
    RunEnd how;
    const char* message;
  };
  for (const Case& c : {
           Case{" OTEST3.DAT", RunEnd::noMoreKeys, ""},
           Case{" ONOPE.DAT<Enter>", RunEnd::fatalError, "File not found"},
           Case{" OTEST3<Ctrl-C>", RunEnd::breakKey, "*Break*"},
           Case{" N1111<Ctrl-C>", RunEnd::breakKey, "*Break*"},
       }) {
    const CannedRun run = runCanned(c.script);
    EXPECT_EQ(run.how, c.how) << c.script;
    EXPECT_EQ(run.message, c.message) << c.script;
    if (*c.message != '\0') {
      EXPECT_NE(run.screen.find(std::string("\n") + c.message + "\n"), std::string::npos)
          << run.screen;
    }
  }
}

TEST(RunEnds, UsePathGoesStraightToTheTypeCurveChoice) {
  ScratchFolder folder;
  writeBytes("TEST3.DAT", kTest3);
  const CannedRun run = runCanned(" OTEST3.DAT<Enter>");
  EXPECT_EQ(run.how, RunEnd::noMoreKeys);
  const std::vector<std::string> rows = rowsOf(run.screen);
  EXPECT_EQ(rows[0], "READ FROM WHAT FILE FOR TYPE CURVES");
  EXPECT_EQ(run.screen.find("YOU HAVE ENTERED"), std::string::npos);
}

TEST(RunEnds, ExitOptionLeavesAnEmptyScreenAndKeysUnread) {
  ScratchFolder folder;
  writeBytes("TEST3.DAT", kTest3);
  writeBytes("CURVES.DAT", testCurveFamilyText());
  const CannedRun run = runCanned(" OTEST3.DAT<Enter>2CURVES.DAT<Enter>1<Enter>2<Enter>55xyz");
  EXPECT_EQ(run.how, RunEnd::exitOption);
  EXPECT_EQ(run.message, "");
  EXPECT_EQ(run.screen, std::string(25, '\n'));
  EXPECT_EQ(run.keysLeft, 3);
}

TEST(RunEnds, AnotherDataSetShowsTheMenuWithoutTheStartScreen) {
  ScratchFolder folder;
  writeBytes("TEST3.DAT", kTest3);
  writeBytes("CURVES.DAT", testCurveFamilyText());
  const CannedRun run = runCanned(" OTEST3.DAT<Enter>2CURVES.DAT<Enter>1<Enter>2<Enter>56<snap>");
  EXPECT_EQ(run.how, RunEnd::noMoreKeys);
  EXPECT_EQ(rowsOf(run.screen)[1],
            "GENERATE NEW FILE OF TIME - DRAWDOWN DATA OR USE OR EDIT AN OLD FILE");
  EXPECT_EQ(run.transcript.find("TYPE ANY KEY TO CONTINUE"), std::string::npos);
}

// Clock times (time choice 5) are saved as elapsed days; the minutes go into days through the
// single-precision value nearest to 100/1440. 00:30:47 is 0.021377314 days, and the file holds
// it to seven digits.
TEST(NewDataSet, ClockTimesAreSavedInDaysThroughTheNearestValueOf100Over1440) {
  ScratchFolder folder;
  // Time choice 5, feet, square feet per day, depths below a static level of 10; radius 100 and
  // thickness 50 in feet; 2.5 cubic feet per minute; the pair 0000.3047, 12; no changes; saved.
  const CannedRun run = runCanned(
      " N5121"
      "10<Enter>1100<Enter>50<Enter>12.5<Enter>0000.3047<Enter>12<Enter><Enter>NNCLOCK.DAT<Enter>");
  EXPECT_EQ(run.how, RunEnd::noMoreKeys) << run.message;
  const std::string saved = readBytes("CLOCK.DAT");
  EXPECT_NE(saved.find("\r\n2.137731E-02,12\r\n"), std::string::npos) << saved;
}

// The bundled library's names in any case open its family; the report names it as typed.
TEST(CurveLibrary, ANameInAnyCaseOpensTheFamilyAndIsReportedAsTyped) {
  ScratchFolder folder;
  writeBytes("TEST3.DAT", kTest3);
  const CannedRun run = runCanned(" OTEST3.DAT<Enter>2b:Sn0001.dat<Enter>1<Enter>2<Enter>53");
  EXPECT_EQ(run.how, RunEnd::noMoreKeys) << run.message;
  EXPECT_NE(run.screen.find("USING NEUMAN UNCONFINED TYPE CURVES (b:Sn0001.dat)"),
            std::string::npos)
      << run.screen;
}

}  // namespace

namespace {

TEST(RunEndsRecorded, RandomKeyScriptsEndCleanly) {
  // Keys drawn from everything the dialogues react to, typed at random after the start of
  // each path: every run must end by one of its ways, with nothing overrun (the sanitizers
  // watch) and no unforeseen fault.
  ScratchFolder folder;
  writeBytes("TEST3.DAT", kTest3);
  writeBytes("CURVES.DAT", testCurveFamilyText());
  const char* starts[] = {" OTEST3.DAT<Enter>2CURVES.DAT<Enter>", " ETEST3.DAT<Enter>", " N"};
  const char* keys[] = {"N",           "n",          "Y",
                        "1",           "2",          "3",
                        "4",           "5",          "6",
                        "7",           "8",          "9",
                        "0",           "B",          "D",
                        "S",           "X",          "e",
                        "-",           ",",          "<Enter>",
                        "<Up>",        "<Left>",     "<Alt-D>",
                        "<Alt-X>",     "<Esc>",      "<Backspace>",
                        "12<Enter>",   "0<Enter>",   "-5<Enter>",
                        "1E39<Enter>", "999<Enter>", "40000<Enter>",
                        "51<Enter>",   "3.5<Enter>"};
  unsigned state = 2024;
  int reachedTheMatch = 0;
  for (int round = 0; round < 300; ++round) {
    std::string script = starts[round % 3];
    for (int i = 0; i < 150; ++i) {
      state = state * 1103515245u + 12345u;
      script += keys[(state >> 16) % (sizeof keys / sizeof keys[0])];
    }
    script += "RND.DAT<Enter>";  // a save question, when one comes, takes a usable name
    for (int i = 0; i < 150; ++i) {
      state = state * 1103515245u + 12345u;
      script += keys[(state >> 16) % (sizeof keys / sizeof keys[0])];
    }
    const CannedRun run = runCanned(script);
    EXPECT_TRUE(run.how == RunEnd::noMoreKeys || run.how == RunEnd::exitOption ||
                run.how == RunEnd::fatalError || run.how == RunEnd::nonPositiveDrawdown)
        << script;
    EXPECT_NE(run.message, "Internal error") << script;
    if (run.screen.find("SQUARED ERROR") != std::string::npos ||
        run.screen.find("SELECT AN OPTION") != std::string::npos || run.how == RunEnd::exitOption) {
      ++reachedTheMatch;
    }
  }
  EXPECT_GE(reachedTheMatch, 50);  // the keys do reach the match, not only the dialogues
}

}  // namespace

}  // namespace unconfit
