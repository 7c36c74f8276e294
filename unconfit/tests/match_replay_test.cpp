// A whole use-path session through unconfit-replay on a small data file and a small family of
// type curves: the screens, status lines and reports against a golden transcript, and pixel
// checks on the snapshot images.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "run_program.h"
#include "screen_png.h"
#include "support.h"
#include "unconfit/match.h"
#include "unconfit/plot.h"

namespace unconfit {

namespace {

// Six pairs, times in minutes and depths in feet over a static level of 10 feet: drawdowns
// 1, 1.5, 2.5, 10, 15 and 20 feet. Point 1 is time 1 and drawdown 1; point 4 lies a decade
// later and a decade deeper.
constexpr const char* kDataFile =
    "6,1,\"MINUTES\",1,\"DECIMAL FEET\",1440,\"FEET SQUARED PER DAY\",\"DEPTH\",10,1,"
    "\"DECIMAL FEET\",100,50,.1337,\"GALLONS PER MINUTE\",500\r\n"
    "1,11\r\n"
    "2,11.5\r\n"
    "5,12.5\r\n"
    "10,20\r\n"
    "30,25\r\n"
    "100,30\r\n"
    "\x1a";

constexpr int kPoints = 6;
constexpr float kTimes[kPoints] = {1.0f, 2.0f, 5.0f, 10.0f, 30.0f, 100.0f};
constexpr float kDrawdowns[kPoints] = {1.0f, 1.5f, 2.5f, 10.0f, 15.0f, 20.0f};

// The plot row of point j of curve c. Curves 1 to 19 are gentle slopes, 5 rows apart; curve 20
// climbs to row 198 at point 97, has points 98 and 99 on row 199 and the rest on row 150.
int familyRow(int c, int j) {
  if (c < 20) return 40 + 5 * c + j / 3;
  if (j <= 97) return 101 + j;
  if (j <= 99) return 199;
  return 150;
}

// The family as a type-curve file: 20 records of 281 points, beta = 0.05 c.
std::string familyText() {
  std::string text;
  for (int c = 1; c <= 20; ++c) {
    text += "281,0," + std::to_string(5 * c / 100) + "." + (5 * c % 100 < 10 ? "0" : "") +
            std::to_string(5 * c % 100) + ",0,0\r\n";
    for (int j = 1; j <= 281; ++j) {
      text += std::to_string(familyRow(c, j));
      text += j % 20 == 0 || j == 281 ? "\r\n" : ",";
    }
  }
  return text + "\x1a";
}

// The session. Each <snap> is numbered in the transcript from 1.
const std::vector<std::string> kSession = {
    "x",                            // start-up screen
    "OMATCH.DAT<Enter>",            // use an old file
    "2MATCHFAM.DAT<Enter>",         // the family of this test
    "<snap>",                       // 1: the first picture with the first question
    "3<Enter>4<Enter><snap>",       // 2: the split taken, status lines
    "<Up><snap>",                   // 3: one row up
    "e<snap>",                      // 4: five rows up
    "d<snap>",                      // 5: 12 columns right
    "<Alt-E><snap>",                // 6: a decade up
    "<Alt-D><snap>",                // 7: a decade right
    "<Alt-X><Alt-S><snap>",         // 8: back to 5
    "dddddddddd<snap>",             // 9: ten D
    "<Alt-S><Alt-D><snap>",         // 10: one Alt+D from the same place: as 9
    "<Alt-E><Alt-X><snap>",         // 11: Alt+E then Alt+X: as 10
    "x<Left><Down>s<Right><snap>",  // 12: the other small steps: time 1 now at (279, 144)
    "B20<Enter><snap>",             // 13: curve 20, which runs down to rows 198 and 199
    "B7<Enter><snap>",              // 14: curve 7
    "52<snap>",                     // 15: type A curves
    "52<snap>",                     // 16: type B curves again
    "53<snap>x",                    // 17: the screen report
    "4x<snap>",                     // 18: printed, the menu again
    "1<snap>",                      // 19: the picture restored
    "56<snap>",                     // 20: the data-set menu
    "OMATCH.DAT<Enter>2MATCHFAM.DAT<Enter>1<Enter>6<Enter><snap>",  // 21: a new match
    "55",  // exit; the last snapshot follows
};

std::string sessionScript() {
  std::string script;
  for (const std::string& part : kSession) script += part + "\n";
  return script;
}

// The pixels of a snapshot image, one 0 or 1 a pixel row by row; empty when it cannot be read.
std::vector<std::uint8_t> readSnapshotPixels(const std::filesystem::path& path) {
  Screen screen;
  std::string error;
  if (!readScreenPng(path.string(), screen, error)) {
    ADD_FAILURE() << error;
    return {};
  }
  std::vector<std::uint8_t> pixels;
  for (int y = 0; y < kScreenHeight; ++y) {
    for (int x = 0; x < kScreenWidth; ++x) {
      pixels.push_back(static_cast<std::uint8_t>(pixelAt(screen, x, y)));
    }
  }
  return pixels;
}

struct Snapshot {
  std::vector<std::uint8_t> pixels;
  std::vector<std::string> rows;  // text rows 1 to 25 at index 0 to 24

  int at(int x, int y) const { return pixels[static_cast<std::size_t>(y * kScreenWidth + x)]; }
  const std::string& row(int r) const { return rows[static_cast<std::size_t>(r - 1)]; }
};

// The 25 text rows of snapshot n of a transcript.
std::vector<std::string> snapshotRows(const std::string& transcript, int n) {
  const std::string marker = "--- screen " + std::to_string(n) + " ---\n";
  std::size_t at = transcript.find(marker);
  std::vector<std::string> rows;
  if (at == std::string::npos) return rows;
  at += marker.size();
  for (int r = 0; r < kTextRows; ++r) {
    const std::size_t end = transcript.find('\n', at);
    rows.push_back(transcript.substr(at, end - at));
    at = end + 1;
  }
  return rows;
}

// The records of the session, in process, to draw what a clean picture must look like.
struct Expected {
  PumpingTest test;
  TypeCurveFamily family;
  MatchPosition position;
  DataPicture picture;

  Expected() {
    test.pairCount = kPoints;
    for (int i = 0; i < kPoints; ++i) {
      test.time[static_cast<std::size_t>(i + 1)] = kTimes[i];
      test.drawdown[static_cast<std::size_t>(i + 1)] = kDrawdowns[i];
    }
    std::string error;
    EXPECT_TRUE(parseTypeCurveFamily(familyText(), family, error)) << error;
    setStartingPosition(position);
  }

  // A picture drawn on a cleared screen with time 1 at (column, row) as a whole redraw does.
  Screen redrawn(CurveType type, int curve, float column, float row) {
    Screen screen = blankScreen();
    setCurveType(position, type);
    position.curveNumber = static_cast<std::int16_t>(curve);
    position.timeOneColumn = column;
    position.drawdownOneRow = row;
    plotDataPoints(screen, test, position, picture);  // the places only
    clearScreen(screen);
    drawPlotFrame(screen, position);
    drawTypeCurves(screen, family, position);
    moveDataPoints(screen, test, position, picture, 0, 0);
    return screen;
  }

  Screen firstPicture() {
    Screen screen = blankScreen();
    drawFirstPicture(screen, test, family, position, picture);
    return screen;
  }
};

// How many pixels of the plot (below text row 4) differ between a snapshot and a screen.
int plotDifferences(const Snapshot& snapshot, const Screen& screen) {
  int count = 0;
  for (int y = 32; y < kScreenHeight; ++y) {
    for (int x = 0; x < kScreenWidth; ++x) count += snapshot.at(x, y) != pixelAt(screen, x, y);
  }
  return count;
}

class MatchSession : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    folder_ = new ScratchFolder();
    writeBytes("MATCH.DAT", kDataFile);
    writeBytes("MATCHFAM.DAT", familyText());
    ChildSetup setup;
    setup.arguments = {"--png", "snap"};
    const ChildRun run = runChild(UNCONFIT_REPLAY, sessionScript(), setup);
    exitCode_ = run.exited ? run.status : -1;
    transcript_ = new std::string(run.output);
    snapshots_ = new std::vector<Snapshot>();
    for (int n = 1;; ++n) {
      const std::filesystem::path png = "snap-" + std::to_string(n) + ".png";
      if (!std::filesystem::exists(png)) break;
      snapshots_->push_back(Snapshot{readSnapshotPixels(png), snapshotRows(*transcript_, n)});
    }
  }

  static void TearDownTestSuite() {
    delete snapshots_;
    delete transcript_;
    delete folder_;
  }

  // Snapshot n (from 1), its pixels checked to be readable.
  const Snapshot& snap(int n) {
    const auto index = static_cast<std::size_t>(n - 1);
    if (index >= snapshots_->size() || (*snapshots_)[index].pixels.empty() ||
        (*snapshots_)[index].rows.size() != kTextRows) {
      ADD_FAILURE() << "snapshot " << n << " is missing or unreadable";
      static const Snapshot blank{std::vector<std::uint8_t>(kScreenWidth * kScreenHeight, 0),
                                  std::vector<std::string>(kTextRows)};
      return blank;
    }
    return (*snapshots_)[index];
  }

  static ScratchFolder* folder_;
  static int exitCode_;
  static std::string* transcript_;
  static std::vector<Snapshot>* snapshots_;
};

ScratchFolder* MatchSession::folder_ = nullptr;
int MatchSession::exitCode_ = -1;
std::string* MatchSession::transcript_ = nullptr;
std::vector<Snapshot>* MatchSession::snapshots_ = nullptr;

TEST_F(MatchSession, TranscriptMatchesTheGoldenSessionLineForLine) {
  EXPECT_EQ(exitCode_, 0) << "the session ends by the exit option";
  const std::filesystem::path golden =
      std::filesystem::path(UNCONFIT_MATCH_GOLDEN_DIR) / "use_path_session.txt";
  if (std::getenv("UNCONFIT_UPDATE_GOLDEN") != nullptr) writeBytes(golden, *transcript_);
  const std::string expected = readBytes(golden);
  ASSERT_FALSE(expected.empty()) << golden << " is missing";
  // Compared line by line so that a failure names the line.
  std::istringstream want(expected), got(*transcript_);
  std::string wantLine, gotLine;
  int line = 0;
  while (true) {
    const bool moreWanted = static_cast<bool>(std::getline(want, wantLine));
    const bool moreGot = static_cast<bool>(std::getline(got, gotLine));
    ++line;
    if (!moreWanted && !moreGot) break;
    ASSERT_EQ(moreWanted, moreGot) << "transcript length differs at line " << line;
    ASSERT_EQ(gotLine, wantLine) << "line " << line;
  }
}

TEST_F(MatchSession, StatusLinesAfterEachStepSize) {
  // Rows 1 to 3 of the status lines; the transmissivity and the specific yield follow the
  // reading under the reference point (399, 89).
  const std::string t = "TRANSMISSIVITY         = ";
  for (int n : {2, 3, 4, 5, 6, 7}) {
    EXPECT_EQ(snap(n).row(1).substr(0, t.size()), t) << n;
    EXPECT_EQ(snap(n).row(3).substr(0, 24), "LOG MEAN SQUARED ERROR =") << n;
    EXPECT_EQ(snap(n).row(4), "TYPE  B  TO SELECT A CURVE TO HIGHLIGHT") << n;
  }
  // A decade up multiplies the transmissivity by 10: the same mantissa, the next exponent.
  EXPECT_NE(snap(5).row(1), snap(6).row(1));
  EXPECT_EQ(snap(5).row(1).substr(t.size(), 4), snap(6).row(1).substr(t.size(), 4));
  // A decade right leaves the transmissivity and changes the specific yield.
  EXPECT_EQ(snap(6).row(1), snap(7).row(1));
  EXPECT_NE(snap(6).row(2), snap(7).row(2));
  // Back by Alt+X and Alt+S: the status lines of 5 again.
  for (int r = 1; r <= 3; ++r) EXPECT_EQ(snap(8).row(r), snap(5).row(r)) << r;
}

TEST_F(MatchSession, TenDAreOneAltDAndAltEAltXIsNoMove) {
  for (int r = 1; r <= 3; ++r) {
    EXPECT_EQ(snap(10).row(r), snap(9).row(r)) << "ten D and one Alt+D, row " << r;
    EXPECT_EQ(snap(11).row(r), snap(10).row(r)) << "Alt+E then Alt+X, row " << r;
  }
  EXPECT_NE(snap(9).row(2), snap(8).row(2)) << "ten D did move the data";
}

TEST_F(MatchSession, FirstPictureHasTheFullGridTheReferenceMarkAndCentredData) {
  const Snapshot& first = snap(2);
  for (int y : {34, 89, 144, 199}) {
    for (int x = 39; x <= 639; ++x) ASSERT_EQ(first.at(x, y), 1) << x << "," << y;
  }
  for (int x : {39, 159, 279, 399, 519, 639}) {
    for (int y = 34; y <= 199; ++y) ASSERT_EQ(first.at(x, y), 1) << x << "," << y;
  }
  // The reference mark of the type B curves around (399, 89).
  for (auto [x, y] : std::vector<std::pair<int, int>>{
           {389, 84}, {409, 94}, {389, 94}, {409, 84}, {391, 85}, {407, 93}}) {
    EXPECT_EQ(first.at(x, y), 1) << x << "," << y;
  }
  // The first picture is exactly what the drawing operations make.
  Expected expected;
  EXPECT_EQ(plotDifferences(first, expected.firstPicture()), 0);
}

TEST_F(MatchSession, TimeOneDrawdownOneSitsOnTheDataMarkAndADecadeIs120By55) {
  // After Up, e and d the data mark stands at (171, 138), off the grid lines.
  const Snapshot& moved = snap(5);
  for (auto [x, y] : std::vector<std::pair<int, int>>{{166, 138},
                                                      {176, 138},
                                                      {171, 136},
                                                      {171, 140},  // ellipse of point 1
                                                      {167, 136},
                                                      {175, 140},
                                                      {167, 140},
                                                      {175, 136},  // data mark ends
                                                      {286, 83},
                                                      {296, 83},
                                                      {291, 81},
                                                      {291, 85}}) {  // point 4: +120, -55
    EXPECT_EQ(moved.at(x, y), 1) << x << "," << y;
  }
  // Just outside the ellipse (column 165 holds a dot of curve 9 on row 138).
  EXPECT_EQ(moved.at(177, 138), 0);
  EXPECT_EQ(moved.at(171, 135), 0);
  EXPECT_EQ(moved.at(171, 141), 0);
}

TEST_F(MatchSession, CurvePointsOnRow198AreDrawnAndThoseOnRow199Skipped) {
  // Curve 20 dotted in the first picture: point 97 on row 198 at column 351.
  EXPECT_EQ(snap(2).at(351, 198), 1);
  EXPECT_EQ(snap(2).at(350, 198), 0);
  // As the current curve its line runs from point 97 straight to point 100 at (342, 150),
  // past points 98 and 99 on row 199.
  const Snapshot& line = snap(13);
  EXPECT_NE(line.row(3).find("NUMBER 20 ="), std::string::npos) << line.row(3);
  EXPECT_EQ(line.at(351, 198), 1);
  EXPECT_EQ(line.at(342, 150), 1);
  EXPECT_EQ(line.at(345, 166), 1) << "two thirds along the joining line";
  EXPECT_EQ(line.at(349, 198), 0);
  EXPECT_EQ(line.at(350, 198), 0);
  // Back to dots when curve 7 is chosen: the line's middle is gone.
  EXPECT_EQ(snap(14).at(345, 166), 0);
  EXPECT_EQ(snap(14).at(351, 198), 1);
}

TEST_F(MatchSession, MovesEraseWhatLayUnderTheOldPlace) {
  // One row up from (159, 144): the old ellipse's ends on grid row 144 are cleared, the new
  // ellipse has its ends on row 143.
  EXPECT_EQ(snap(3).at(154, 144), 0);
  EXPECT_EQ(snap(3).at(164, 144), 0);
  EXPECT_EQ(snap(3).at(154, 143), 1);
  EXPECT_EQ(snap(3).at(153, 144), 1) << "the rest of the grid row stays";
}

TEST_F(MatchSession, CurveChoiceAndTheSwitchToTypeAAndBack) {
  EXPECT_NE(snap(14).row(3).find("NUMBER  7 ="), std::string::npos) << snap(14).row(3);
  EXPECT_EQ(snap(14).row(4).substr(0, 39), "TYPE  B  TO SELECT A CURVE TO HIGHLIGHT");
  // The data stand with time 1 at (279, 144): every move of the session added up.
  Expected expected;
  const Snapshot& typeA = snap(15);
  EXPECT_EQ(plotDifferences(typeA, expected.redrawn(CurveType::early, 7, 279.0f, 144.0f)), 0);
  for (auto [x, y] : std::vector<std::pair<int, int>>{{149, 84}, {169, 94}, {149, 94}, {169, 84}}) {
    EXPECT_EQ(typeA.at(x, y), 1) << x << "," << y;
  }
  EXPECT_EQ(typeA.at(389, 84), 0);
  EXPECT_EQ(typeA.at(391, 85), 0);
  EXPECT_EQ(typeA.row(4), "TYPE  B  TO SELECT A CURVE TO HIGHLIGHT");

  const Snapshot& typeB = snap(16);
  EXPECT_EQ(plotDifferences(typeB, expected.redrawn(CurveType::late, 7, 279.0f, 144.0f)), 0);
  EXPECT_EQ(typeB.at(389, 84), 1);
  EXPECT_EQ(typeB.at(149, 84), 0);
  // Back on type B with no move: transmissivity, misfit and specific yield as before.
  EXPECT_EQ(typeB.row(1), snap(14).row(1));
  EXPECT_EQ(typeB.row(3), snap(14).row(3));
  const std::size_t yieldAt = snap(14).row(2).find("SPECIFIC YIELD");
  ASSERT_NE(yieldAt, std::string::npos);
  EXPECT_EQ(typeB.row(2).substr(yieldAt), snap(14).row(2).substr(yieldAt));
  EXPECT_NE(typeB.row(2), snap(14).row(2)) << "the storage coefficient comes from type A";
}

TEST_F(MatchSession, OptionOneRestoresACleanPicture) {
  Expected expected;
  const Screen clean = expected.redrawn(CurveType::late, 7, 279.0f, 144.0f);
  EXPECT_GT(plotDifferences(snap(14), clean), 0) << "moves and the curve choice left marks";
  EXPECT_EQ(plotDifferences(snap(19), clean), 0);
  EXPECT_EQ(snap(19).row(4), "") << "the key line is not shown again";
  EXPECT_EQ(snap(19).row(1), snap(16).row(1));
}

TEST_F(MatchSession, OptionSixStartsANewDataSet) {
  EXPECT_EQ(snap(20).row(2),
            "GENERATE NEW FILE OF TIME - DRAWDOWN DATA OR USE OR EDIT AN OLD FILE");
  Expected expected;
  EXPECT_EQ(plotDifferences(snap(21), expected.firstPicture()), 0)
      << "a new first picture: type B, curve 1, the starting place";
  EXPECT_NE(snap(21).row(3).find("NUMBER  1 ="), std::string::npos) << snap(21).row(3);
}

}  // namespace

}  // namespace unconfit
