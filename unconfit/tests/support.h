// Helpers of the tests: run key scripts against the in-memory backend and read the screen.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "memory_platform.h"
#include "test_files.h"
#include "unconfit/console.h"
#include "unconfit/parameters.h"
#include "unconfit/program.h"
#include "unconfit/screen.h"
#include "unconfit/test_data.h"

namespace unconfit {

// The parameters computed and the three status lines written whole, as the first picture of a
// match has them: the expected screens of the match tests start from it.
inline void updateParameters(Screen& screen, const MatchContext& match) {
  computeParameters(match.test, match.position, match.parameters);
  showStatusLines(screen, match);
}

// The parameters of a test in minutes, decimal feet and gallons per minute with transmissivity
// wanted in square feet per day, depths from a static level of 25.5 ft: the example data file's
// header, with no pairs.
inline PumpingTest cannedTestParameters() {
  PumpingTest test;
  test.units.time = {"MINUTES", 1.0f};
  test.units.length = {"DECIMAL FEET", 1.0f};
  test.units.transmissivity = {"FEET SQUARED PER DAY", 1440.0f};
  test.units.radius = {"DECIMAL FEET", 1.0f};
  test.units.discharge = {"GALLONS PER MINUTE", 0.1337f};
  test.measurementType = "DEPTH";
  test.staticLevel = 25.5f;
  test.radius = 100.0f;
  test.thickness = 50.0f;
  test.dischargeRate = 500.0f;
  return test;
}

// Starts a fresh in-memory machine whose keyboard will type `script` (key script syntax).
inline void pushKeys(std::string_view script, bool reset = true) {
  if (reset) memoryReset();
  std::string error;
  ASSERT_TRUE(memoryPushScript(script, error)) << error;
}

// The 25 rows of the screen as text, each without its trailing blanks.
inline std::string screenRows(const Screen& screen) {
  return screenText(screen);
}

// One text row of the screen without trailing blanks.
inline std::string screenRow(const Screen& screen, int row) {
  std::string line;
  for (int column = 1; column <= kTextColumns; ++column) line += cellAt(screen, row, column);
  line.erase(line.find_last_not_of(' ') + 1);
  return line;
}

// A fresh, cleared screen.
inline Screen blankScreen() {
  Screen screen;
  clearScreen(screen);
  return screen;
}

// What a whole run of the program left: how it ended, its message, the screen at the end and
// the transcript of snapshots and printed reports.
struct CannedRun {
  RunEnd how = RunEnd::noMoreKeys;
  std::string message;
  std::string screen;
  std::string transcript;
  int keysLeft = 0;
};

// Runs the whole program on a key script, in memory, in the current folder.
inline CannedRun runCanned(std::string_view script) {
  CannedRun run;
  memoryReset();
  std::string error;
  EXPECT_TRUE(memoryPushScript(script, error)) << error;
  Screen screen;
  run.how = runUnconfit(screen, run.message);
  run.screen = screenText(screen);
  run.transcript = memoryTranscript();
  run.keysLeft = memoryKeysLeft();
  return run;
}

// A data file made of `lines`, each ended by CR LF, and the closing byte 26.
inline std::string dataFileText(std::initializer_list<std::string_view> lines) {
  std::string text;
  for (std::string_view line : lines) {
    text += line;
    text += "\r\n";
  }
  text += '\x1A';
  return text;
}

// The example data file of three pairs: minutes, decimal feet, depths from a static level of
// 25.5 ft, transmissivity wanted in square feet per day, gallons per minute.
inline std::string threePairsFile() {
  return dataFileText({
      "3,1,\"MINUTES\",1,\"DECIMAL FEET\",1440,\"FEET SQUARED PER DAY\",\"DEPTH\",25.5,1,"
      "\"DECIMAL FEET\",100,50,.1337,\"GALLONS PER MINUTE\",500",
      "1,27.3",
      "2,28.1",
      "5,29.75",
  });
}

// A type-curve file of 20 curves of 281 points each, every curve a straight falling line of
// plot rows (a larger curve number lies higher), beta = curve number / 1000.
inline std::string testCurveFamilyText() {
  std::string text;
  for (int curve = 1; curve <= 20; ++curve) {
    text += "281,0," + std::to_string(curve) + "E-3,0,0";
    for (int point = 1; point <= 281; ++point) {
      text += "," + std::to_string(150 - (281 - point) / 3 - 2 * curve);
    }
    text += "\r\n";
  }
  text += '\x1A';
  return text;
}

}  // namespace unconfit
