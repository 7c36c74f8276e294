// The in-memory backend: the key script syntax, snapshots, the printer and the curve folder.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "screen_png.h"
#include "support.h"

// Found by argument lookup for the global ScriptStep, also from within the standard library.
static bool operator==(const ScriptStep& a, const ScriptStep& b) {
  return a.snapshot == b.snapshot && a.key.character == b.key.character &&
         a.key.scanCode == b.key.scanCode;
}

namespace unconfit {

namespace {

struct ScriptCase {
  const char* script;
  std::vector<ScriptStep> steps;
};

ScriptStep key(unsigned char character, unsigned char scanCode = 0) {
  ScriptStep step;
  step.key.character = character;
  step.key.scanCode = scanCode;
  return step;
}

ScriptStep snap() {
  ScriptStep step;
  step.snapshot = true;
  return step;
}

TEST(KeyScript, EveryTokenAndPlainCharacters) {
  const ScriptCase cases[] = {
      {"", {}},
      {"aZ 5", {key('a'), key('Z'), key(' '), key('5')}},
      {"a\r\nb\n", {key('a'), key('b')}},
      {"<Enter><Esc><Backspace>", {key(13), key(27), key(8)}},
      {"<Delete><Insert><Home><End><Ctrl-End>",
       {key(0, 83), key(0, 82), key(0, 71), key(0, 79), key(0, 117)}},
      {"<Up><Down><Left><Right>", {key(0, 72), key(0, 80), key(0, 75), key(0, 77)}},
      {"<Alt-E><Alt-X><Alt-S><Alt-D>", {key(0, 18), key(0, 45), key(0, 31), key(0, 32)}},
      {"<Ctrl-C>", {key(3)}},
      {"<F1><F2><F9><F10>", {key(0, 59), key(0, 60), key(0, 67), key(0, 68)}},
      {"<lt><snap>>", {key('<'), snap(), key('>')}},
      {"<enter><SNAP>", {key(13), snap()}},
      {"\x01\xFF", {key(1), key(255)}},
  };
  for (const ScriptCase& c : cases) {
    std::vector<ScriptStep> steps;
    std::string error;
    ASSERT_TRUE(parseKeyScript(c.script, steps, error)) << c.script << ": " << error;
    EXPECT_EQ(steps, c.steps) << c.script;
  }
}

TEST(KeyScript, BadTokensAreRefusedWithTheirName) {
  struct Case {
    const char* script;
    const char* error;
  };
  for (const Case& c :
       {Case{"ab<Nope>", "unknown key token <Nope>"}, Case{"<F11>", "unknown key token <F11>"},
        Case{"<>", "unknown key token <>"},
        Case{"abc<Enter", "unclosed key token at character 4"}}) {
    std::vector<ScriptStep> steps = {key('x')};
    std::string error;
    EXPECT_FALSE(parseKeyScript(c.script, steps, error)) << c.script;
    EXPECT_EQ(error, c.error);
    EXPECT_EQ(steps.size(), 1u);  // left as it was
  }
}

TEST(MemoryBackend, KeysComeInOrderThenRunOut) {
  pushKeys("a<Up>");
  KeyPress k;
  ASSERT_TRUE(platformNextKey(k));
  EXPECT_EQ(k.character, 'a');
  ASSERT_TRUE(platformNextKey(k));
  EXPECT_EQ(k.character, 0);
  EXPECT_EQ(k.scanCode, kScanUp);
  EXPECT_FALSE(platformNextKey(k));
  EXPECT_EQ(memoryKeysLeft(), 0);
}

TEST(MemoryBackend, SnapshotsShowTheScreenLastShownNumberedFromOne) {
  pushKeys("<snap>x<snap><snap>");
  Screen screen = blankScreen();
  writeText(screen, "FIRST");
  platformShowScreen(screen);
  KeyPress k;
  ASSERT_TRUE(platformNextKey(k));
  writeText(screen, " SECOND");  // not shown yet
  platformShowScreen(screen);
  EXPECT_FALSE(platformNextKey(k));
  const std::string blank(24, '\n');
  EXPECT_EQ(memoryTranscript(), "--- screen 1 ---\nFIRST\n" + blank +
                                    "--- screen 2 ---\nFIRST SECOND\n" + blank +
                                    "--- screen 3 ---\nFIRST SECOND\n" + blank);
  EXPECT_EQ(memorySnapshotCount(), 3);
}

TEST(MemoryBackend, SnapshotPicturesAreOneBitGreyPngsOfThePixels) {
  ScratchFolder folder;
  memoryReset();
  Screen screen = blankScreen();
  writeText(screen, "PNG");
  drawLine(screen, 0, 199, 639, 0, kForeground);
  drawEllipse(screen, 320, 100, 50, 20, kForeground);
  memorySetPngPrefix("shot");
  memorySnapshot(screen);
  memorySnapshot(blankScreen());
  EXPECT_FALSE(memoryPngFailed());
  const std::string png = readBytes("shot-1.png");
  ASSERT_GT(png.size(), 26u);
  EXPECT_EQ(png.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
  EXPECT_EQ(png.substr(12, 4), "IHDR");
  EXPECT_EQ(png[24], '\x01') << "one bit a pixel";
  EXPECT_EQ(png[25], '\x00') << "grey";
  for (const auto& [file, shown] :
       {std::pair{"shot-1.png", screen}, {"shot-2.png", blankScreen()}}) {
    Screen read;
    std::string error;
    ASSERT_TRUE(readScreenPng(file, read, error)) << error;
    EXPECT_TRUE(read.pixels == shown.pixels) << file;
  }
}

TEST(MemoryBackend, ASnapshotPictureThatCannotBeWrittenIsReported) {
  ScratchFolder folder;
  memoryReset();
  memorySetPngPrefix("no-such-folder/shot");
  memorySnapshot(blankScreen());
  EXPECT_TRUE(memoryPngFailed());
  EXPECT_EQ(memorySnapshotCount(), 1) << "the text snapshot is still taken";
  EXPECT_NE(memoryTranscript().find("--- screen 1 ---"), std::string::npos);
}

TEST(MemoryBackend, PrinterLinesJoinTheTranscriptOrAFaultRefusesThem) {
  memoryReset();
  std::string message;
  ASSERT_TRUE(platformPrintLines({"LINE ONE", "", "  LINE THREE"}, message));
  EXPECT_EQ(memoryTranscript(), "--- printer ---\nLINE ONE\n\n  LINE THREE\n");
  EXPECT_EQ(memoryPrintedLines().size(), 3u);
  memorySetPrinterFault("Device Timeout");
  EXPECT_FALSE(platformPrintLines({"LOST"}, message));
  EXPECT_EQ(message, "Device Timeout");
  EXPECT_EQ(memoryPrintedLines().size(), 3u);
}

TEST(MemoryBackend, CurveFolderEndsInSlashAndCanBeNamed) {
  memoryReset();
  const std::string folder = platformCurveLibraryFolder();
  ASSERT_FALSE(folder.empty());
  EXPECT_EQ(folder.back(), '/');
  EXPECT_NE(folder.find("curves"), std::string::npos);
  memorySetCurveFolder("/tmp/mine/");
  EXPECT_EQ(platformCurveLibraryFolder(), "/tmp/mine/");
  memoryReset();
  EXPECT_EQ(platformCurveLibraryFolder(), folder);
}

TEST(MemoryBackend, ResetForgetsEverything) {
  pushKeys("abc");
  platformBeep();
  memorySnapshot(blankScreen());
  memoryReset();
  EXPECT_EQ(memoryKeysLeft(), 0);
  EXPECT_EQ(memoryBeepCount(), 0);
  EXPECT_EQ(memorySnapshotCount(), 0);
  EXPECT_EQ(memoryTranscript(), "");
}

}  // namespace

}  // namespace unconfit
