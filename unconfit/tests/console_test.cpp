// The console conventions: number text, print zones, keys, typed answers and their editing.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "support.h"

namespace unconfit {

namespace {

TEST(FreeNumberText, DigitsOfTheExamplesAndEdges) {
  struct Case {
    float value;
    const char* text;
  };
  const Case cases[] = {
      {0.0f, " 0 "},
      {-0.0f, " 0 "},
      {25.5f, " 25.5 "},
      {1200.0f, " 1200 "},
      {0.5f, " .5 "},
      {0.1337f, " .1337 "},
      {0.0166667f, " .0166667 "},        // the stored factor of seconds
      {1.0f / 60.0f, " 1.666667E-02 "},  // the quotient itself has seven digits
      {1e-5f, " .00001 "},
      {12345678.0f, " 1.234568E+07 "},
      {1e7f, " 1E+07 "},
      {1.5e-8f, " 1.5E-08 "},
      {9999999.0f, " 9999999 "},  // the largest seven-digit whole number
      {-3.0f, "-3 "},
      {-0.5f, "-.5 "},
      {0.1f, " .1 "},
      {100.0f, " 100 "},
      {1e-7f, " .0000001 "},  // e = -7 is still fixed
      {1e-8f, " 1E-08 "},
      {1.0f / 3.0f, " .3333333 "},
      {2.0f / 3.0f, " .6666667 "},
      {123.4567891f, " 123.4568 "},  // eight digits rounded to seven
      {1234566.5f, " 1234567 "},     // an exact half goes away from zero
      {-1234566.5f, "-1234567 "},
      {8388607.5f, " 8388608 "},
      {9999.99951171875f, " 10000 "},  // rounding carries into a new digit
      {1440.0f, " 1440 "},
      {3.28084f, " 3.28084 "},
      {0.092903f, " .092903 "},
      {1.500003f, " 1.500003 "},
      {3.4028235e38f, " 3.402823E+38 "},
      {1.4e-45f, " 1.401298E-45 "},
      {-2.5e-12f, "-2.5E-12 "},
      {0.0694444f, " .0694444 "},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(freeNumberText(c.value), c.text) << "value " << c.value;
  }
}

TEST(FreeNumberText, DigitsAloneForTheDataFile) {
  EXPECT_EQ(numberDigits(0.1337f), ".1337");
  EXPECT_EQ(numberDigits(-25.5f), "-25.5");
  EXPECT_EQ(numberDigits(500.0f), "500");
  EXPECT_EQ(numberDigits(0.0f), "0");
}

TEST(FreeNumberText, WholeNumbers) {
  EXPECT_EQ(freeWholeText(12), " 12 ");
  EXPECT_EQ(freeWholeText(-3), "-3 ");
  EXPECT_EQ(freeWholeText(0), " 0 ");
  EXPECT_EQ(freeWholeText(-32768), "-32768 ");
  EXPECT_EQ(freeWholeText(32767), " 32767 ");
}

struct ZoneCase {
  const char* name;
  int startColumn;
  std::vector<LineItem> items;
  std::vector<std::string> rows;  // rows from the starting row on
  int cursorRow;                  // relative to the starting row
  int cursorColumn;
};

TEST(PrintZones, ItemsBeginAtTheNextZoneStart) {
  const ZoneCase cases[] = {
      {"pair count",
       1,
       {textItem("THERE ARE"), inZone(wholeItem(3)), inZone(textItem("PAIRS"))},
       {"THERE ARE      3            PAIRS"},
       1,
       1},
      {"not positive",
       1,
       {textItem("DRAWDOWN "), inZone(wholeItem(3)), inZone(textItem("IS NOT POSITIVE"))},
       {"DRAWDOWN       3            IS NOT POSITIVE"},
       1,
       1},
      {"cursor on a zone start moves a whole zone",
       1,
       {textItem("ABCDEFGHIJKLMN"), inZone(textItem("X"))},
       {"ABCDEFGHIJKLMN              X"},
       1,
       1},
      {"four values of a list row",
       1,
       {wholeItem(1), inZone(numberItem(2.0f)), inZone(numberItem(25.0f)),
        inZone(numberItem(5.0f))},
       {" 1             2             25            5"},
       1,
       1},
      {"from column 57 the move is a line break",
       57,
       {inZone(textItem("NEXT"))},
       {"", "NEXT"},
       2,
       1},
      {"an item longer than the rest of the row starts a new row",
       70,
       {textItem("TWELVE CHARS")},
       {"", "TWELVE CHARS"},
       2,
       1},
      {"an item that just fits stays",
       69,
       {textItem("TWELVE CHARS")},
       {"                                                                    TWELVE CHARS"},
       1,
       1},
      {"zone move then a long item",
       50,
       {inZone(textItem("TWENTY-FIVE CHARACTERS..."))},
       {"", "TWENTY-FIVE CHARACTERS..."},
       2,
       1},
      {"zone move then an item that just fits",
       50,
       {inZone(textItem("TWENTY-FOUR CHARACTERS.."))},
       {std::string(56, ' ') + "TWENTY-FOUR CHARACTERS.."},
       1,
       1},
  };
  for (const ZoneCase& c : cases) {
    Screen screen = blankScreen();
    setCursor(screen, 5, c.startColumn);
    for (const LineItem& item : c.items) writeLine(screen, {item}, false);
    lineBreak(screen);
    for (std::size_t i = 0; i < c.rows.size(); ++i) {
      EXPECT_EQ(screenRow(screen, 5 + static_cast<int>(i)), c.rows[i]) << c.name;
    }
    EXPECT_EQ(screen.cursorRow, 5 + c.cursorRow) << c.name;
    EXPECT_EQ(screen.cursorColumn, c.cursorColumn) << c.name;
  }
}

TEST(PrintZones, LineWithoutEndLeavesCursorAfterLastItem) {
  Screen screen = blankScreen();
  writeLine(screen, {textItem("A"), inZone(numberItem(0.5f))}, false);
  EXPECT_EQ(screen.cursorRow, 1);
  EXPECT_EQ(screen.cursorColumn, 19);
  writeLine(screen, "LITERAL  ");
  EXPECT_EQ(screenRow(screen, 1), "A              .5 LITERAL");
  EXPECT_EQ(screen.cursorRow, 2);
  writeBlankLine(screen);
  EXPECT_EQ(screen.cursorRow, 3);
  EXPECT_EQ(screen.cursorColumn, 1);
}

struct ParseCase {
  const char* line;
  std::vector<AnswerKind> kinds;
  AnswerVerdict verdict;
  std::vector<std::string> texts;  // for text kinds
  std::vector<double> numbers;     // for number kinds, in order of the items
};

constexpr AnswerKind T = AnswerKind::text;
constexpr AnswerKind R = AnswerKind::real;
constexpr AnswerKind W = AnswerKind::whole;
constexpr AnswerVerdict kTaken = AnswerVerdict::taken;
constexpr AnswerVerdict kRedo = AnswerVerdict::redo;
constexpr AnswerVerdict kOverflow = AnswerVerdict::overflow;

AnswerVerdict parseWith(const std::string& line, const std::vector<AnswerKind>& kinds,
                        Answer& answer) {
  switch (kinds.size()) {
    case 1:
      return parseAnswerLine(line, {kinds[0]}, answer);
    case 2:
      return parseAnswerLine(line, {kinds[0], kinds[1]}, answer);
    default:
      return parseAnswerLine(line, {kinds[0], kinds[1], kinds[2]}, answer);
  }
}

TEST(AnswerItems, TheItemRules) {
  const ParseCase cases[] = {
      {"", {R}, kTaken, {}, {0}},
      {"   ", {R}, kTaken, {}, {0}},
      {"12.5", {R}, kTaken, {}, {12.5}},
      {" -3.5E2 ", {R}, kTaken, {}, {-350}},
      {"1D3", {R}, kTaken, {}, {1000}},
      {"2.5d-1", {R}, kTaken, {}, {0.25}},
      {"+.5", {R}, kTaken, {}, {0.5}},
      {"5.", {R}, kTaken, {}, {5}},
      {"1E", {R}, kTaken, {}, {1}},
      {"1,2", {R}, kRedo, {}, {}},
      {"1,2", {R, R}, kTaken, {}, {1, 2}},
      {"1, 2 ,3", {W, W, W}, kTaken, {}, {1, 2, 3}},
      {",", {R, R}, kTaken, {}, {0, 0}},
      {"1", {R, R}, kRedo, {}, {}},
      {"abc", {R}, kRedo, {}, {}},
      {"12abc", {R}, kRedo, {}, {}},
      {"1 2", {R}, kRedo, {}, {}},
      {".", {R}, kRedo, {}, {}},
      {"-", {R}, kRedo, {}, {}},
      {"\"5\"", {R}, kRedo, {}, {}},
      {"1E39", {R}, kOverflow, {}, {}},
      {"-1E39", {R}, kOverflow, {}, {}},
      {"1E400", {R}, kOverflow, {}, {}},
      {"3.4E38", {R}, kTaken, {}, {3.4e38}},
      {"1E-50", {R}, kTaken, {}, {0}},
      {"32767", {W}, kTaken, {}, {32767}},
      {"-32768", {W}, kTaken, {}, {-32768}},
      {"32768", {W}, kOverflow, {}, {}},
      {"-32769", {W}, kOverflow, {}, {}},
      {"1E39", {W}, kOverflow, {}, {}},
      {"2.5", {W}, kTaken, {}, {3}},
      {"-2.5", {W}, kTaken, {}, {-3}},
      {"x", {W}, kRedo, {}, {}},
      {"abc,1E39", {R, R}, kRedo, {}, {}},  // the first faulty item decides
      {"DATA,FILE", {T}, kRedo, {}, {}},
      {"\"DATA,FILE\"", {T}, kTaken, {"DATA,FILE"}, {}},
      {"  name  ", {T}, kTaken, {"name"}, {}},
      {"\"  padded \"", {T}, kTaken, {"  padded "}, {}},
      {"\"abc\"x", {T}, kRedo, {}, {}},
      {"\"abc\"  ", {T}, kTaken, {"abc"}, {}},
      {"\"abc", {T}, kTaken, {"abc"}, {}},
      {"", {T}, kTaken, {""}, {}},
      {"B:SN0001.DAT", {T}, kTaken, {"B:SN0001.DAT"}, {}},
      {"a\"b", {T}, kTaken, {"a\"b"}, {}},
  };
  for (const ParseCase& c : cases) {
    Answer answer;
    const AnswerVerdict verdict = parseWith(c.line, c.kinds, answer);
    EXPECT_EQ(verdict, c.verdict) << "line [" << c.line << "]";
    if (verdict != AnswerVerdict::taken || c.verdict != AnswerVerdict::taken) continue;
    EXPECT_EQ(answer.count, static_cast<int>(c.kinds.size())) << c.line;
    std::size_t text = 0;
    std::size_t number = 0;
    for (std::size_t i = 0; i < c.kinds.size(); ++i) {
      const AnswerValue& value = answer.values[i];
      if (c.kinds[i] == T) {
        EXPECT_EQ(value.text, c.texts[text++]) << c.line;
      } else if (c.kinds[i] == W) {
        EXPECT_EQ(value.whole, static_cast<int>(c.numbers[number++])) << c.line;
      } else {
        EXPECT_EQ(value.real, static_cast<float>(c.numbers[number++])) << c.line;
      }
    }
  }
}

TEST(AnswerItems, TooManyKindsIsRefusedNotOverrun) {
  Answer answer;
  EXPECT_EQ(parseAnswerLine("1,2,3,4,5", {R, R, R, R, R}, answer), kRedo);
  EXPECT_EQ(parseAnswerLine("1,2,3,4", {R, R, R, R}, answer), kTaken);
  EXPECT_EQ(answer.values[3].real, 4.0f);
}

struct EditCase {
  const char* keys;
  const char* line;
};

TEST(LineEditing, KeysEditTheLineAndItsEcho) {
  const EditCase cases[] = {
      {"abc<Enter>", "abc"},
      {"abc<Backspace>d<Enter>", "abd"},
      {"abc<Left><Left>X<Enter>", "aXc"},
      {"abc<Left><Left><Insert>XY<Enter>", "aXYbc"},
      {"abc<Left><Insert>X<Insert>YZ<Enter>", "abXYZ"},
      {"abc<Home><Delete><Enter>", "bc"},
      {"abcdef<Left><Left><Left><Ctrl-End><Enter>", "abc"},
      {"abcdef<Home><Ctrl-End>x<Enter>", "x"},
      {"abc<Esc>xy<Enter>", "xy"},
      {"abc<Left><Left><End>d<Enter>", "abcd"},
      {"<Backspace><Left><Delete><Right>a<Enter>", "a"},
      {"a<Up><Down><F1><F10><Alt-E>b<Enter>", "ab"},
      {"ab<Left><Left><Backspace><Enter>", "ab"},
      {"ab<Right><Right>c<Enter>", "abc"},
      {"<Enter>", ""},
      {"<lt>,\t\x7F<Enter>", "<,"},  // tab and DEL are not taken
  };
  for (const EditCase& c : cases) {
    pushKeys(c.keys);
    Screen screen = blankScreen();
    writeText(screen, "Q ");
    EXPECT_EQ(readAnswerLine(screen), c.line) << c.keys;
    std::string shown = "Q " + std::string(c.line);
    shown.erase(shown.find_last_not_of(' ') + 1);
    EXPECT_EQ(screenRow(screen, 1), shown) << c.keys;
    EXPECT_EQ(screen.cursorRow, 2) << c.keys;
    EXPECT_EQ(screen.cursorColumn, 1) << c.keys;
  }
}

TEST(LineEditing, CursorFollowsTheEditingPosition) {
  pushKeys("abcd<Left><Left>");
  Screen screen = blankScreen();
  EXPECT_THROW(readAnswerLine(screen), EndOfRun);
  EXPECT_EQ(screen.cursorColumn, 3);
  pushKeys("abcd<Home>");
  Screen home = blankScreen();
  EXPECT_THROW(readAnswerLine(home), EndOfRun);
  EXPECT_EQ(home.cursorColumn, 1);
}

TEST(LineEditing, At255CharactersAKeyBeepsAndIsNotTaken) {
  const std::string full(255, 'x');
  pushKeys(full + "yz<Left>w<Enter>");
  Screen screen = blankScreen();
  const std::string line = readAnswerLine(screen);
  // Overtyping within the line is still allowed at full length.
  EXPECT_EQ(line, std::string(254, 'x') + "w");
  EXPECT_EQ(memoryBeepCount(), 2);
  // 255 characters from column 1 fill rows 1 to 3 and 15 columns of row 4.
  EXPECT_EQ(screenRow(screen, 4), std::string(14, 'x') + "w");
  EXPECT_EQ(screen.cursorRow, 5);
}

TEST(LineEditing, InsertAtFullLengthBeeps) {
  pushKeys(std::string(255, 'x') + "<Home><Insert>y<Enter>");
  Screen screen = blankScreen();
  EXPECT_EQ(readAnswerLine(screen), std::string(255, 'x'));
  EXPECT_EQ(memoryBeepCount(), 1);
}

TEST(LineEditing, LongLineOnRow24ScrollsLikeTyping) {
  pushKeys(std::string(20, 'k') + "<Enter>");
  Screen screen = blankScreen();
  setCursor(screen, 1, 1);
  writeText(screen, "TOP");
  setCursor(screen, 24, 70);
  EXPECT_EQ(readAnswerLine(screen), std::string(20, 'k'));
  // The line needed row 25, so the screen scrolled once; the Enter scrolled once more.
  EXPECT_EQ(screenRow(screen, 22), std::string(69, ' ') + std::string(11, 'k'));
  EXPECT_EQ(screenRow(screen, 23), std::string(9, 'k'));
  EXPECT_EQ(screenRow(screen, 24), "");
  EXPECT_EQ(screen.cursorRow, 24);
}

TEST(LineEditing, CtrlCEndsTheRunWithBreak) {
  pushKeys("ab<Ctrl-C>more");
  Screen screen = blankScreen();
  writeText(screen, "NAME ");
  try {
    readAnswerLine(screen);
    FAIL() << "the run did not end";
  } catch (const EndOfRun& end) {
    EXPECT_EQ(end.how, RunEnd::breakKey);
    EXPECT_EQ(end.message, "*Break*");
  }
  EXPECT_EQ(screenRow(screen, 1), "NAME ab");
  EXPECT_EQ(screenRow(screen, 2), "*Break*");
  EXPECT_EQ(memoryKeysLeft(), 4);
}

TEST(LineEditing, NoMoreKeysEndsTheRun) {
  pushKeys("ab");
  Screen screen = blankScreen();
  try {
    readAnswerLine(screen);
    FAIL() << "the run did not end";
  } catch (const EndOfRun& end) {
    EXPECT_EQ(end.how, RunEnd::noMoreKeys);
    EXPECT_EQ(end.message, "");
  }
  EXPECT_EQ(screenRow(screen, 1), "ab");
}

TEST(AskAnswer, RedoAndOverflowAskAgain) {
  pushKeys("1,2<Enter>1E39<Enter>abc<Enter>7.5<Enter>");
  Screen screen = blankScreen();
  EXPECT_EQ(askReal(screen, "INPUT WELL DISCHARGE "), 7.5f);
  EXPECT_EQ(screenText(screen).substr(0, 160), std::string("INPUT WELL DISCHARGE 1,2\n"
                                                           "?Redo from start\n"
                                                           "INPUT WELL DISCHARGE 1E39\n"
                                                           "Overflow\n"
                                                           "?Redo from start\n"
                                                           "INPUT WELL DISCHARGE abc\n"
                                                           "?Redo from start\n"
                                                           "INPUT WELL DISCHARGE 7.5\n\n")
                                                   .substr(0, 160));
  EXPECT_EQ(screen.cursorRow, 9);
}

TEST(AskAnswer, MarkEmptyAnswerAndText) {
  pushKeys("<Enter>\"A,B\"<Enter>A,B<Enter>x<Enter>-4<Enter>");
  Screen screen = blankScreen();
  EXPECT_EQ(askReal(screen, "TIME               ", true), 0.0f);
  EXPECT_EQ(askText(screen, "FILE  "), "A,B");
  EXPECT_EQ(askText(screen, "FILE  "), "x");  // after a redo for the unquoted comma
  EXPECT_EQ(askWhole(screen, "P "), -4);
  EXPECT_EQ(screenRow(screen, 1), "TIME               ?");
  EXPECT_EQ(screenRow(screen, 2), "FILE  \"A,B\"");
  EXPECT_EQ(screenRow(screen, 3), "FILE  A,B");
  EXPECT_EQ(screenRow(screen, 4), "?Redo from start");
  EXPECT_EQ(screenRow(screen, 5), "FILE  x");
  EXPECT_EQ(screenRow(screen, 6), "P -4");
}

TEST(Keys, ChoiceKeyIgnoresOtherKeysSilently) {
  pushKeys("<Up>x5<F1><Alt-S><Enter>n");
  Screen screen = blankScreen();
  writeText(screen, "MENU");
  const std::string before = screenText(screen);
  EXPECT_EQ(readChoiceKey(screen, "OoNnEe"), 'n');
  EXPECT_EQ(screenText(screen), before);
  EXPECT_EQ(memoryKeysLeft(), 0);
}

TEST(Keys, ChoiceKeyDoesNotTakeTheScanCodeOfATwoCodeKey) {
  // Alt+X is a zero and the scan code 45, which is the character '-'.
  pushKeys("<Alt-X>-");
  Screen screen = blankScreen();
  EXPECT_EQ(readChoiceKey(screen, "-"), '-');
  EXPECT_EQ(memoryKeysLeft(), 0);
}

TEST(Keys, WaitForKeyTakesAnyKeyATwoCodeKeyIncluded) {
  pushKeys("<Down>a");
  Screen screen = blankScreen();
  waitForKey(screen);
  EXPECT_EQ(memoryKeysLeft(), 1);
  const KeyPress key = nextKeyPress(screen);
  EXPECT_EQ(key.character, 'a');
}

TEST(EndRun, MessageStandsOnALineOfItsOwn) {
  struct Case {
    int column;
    int messageRow;
  };
  const std::string older = "TYPE  B  TO SELECT A CURVE TO HIGHLIGHT";
  for (const Case& c : {Case{1, 3}, Case{9, 4}}) {
    Screen screen = blankScreen();
    // Older text on the rows, and a plot pixel in an empty cell of each (column 76).
    for (int row : {3, 4}) {
      setCursor(screen, row, 1);
      writeText(screen, older);
      setPixel(screen, 603, 8 * (row - 1) + 4, kForeground);
    }
    setCursor(screen, 3, c.column);
    try {
      fatalError(screen, "File not found");
    } catch (const EndOfRun& end) {
      EXPECT_EQ(end.how, RunEnd::fatalError);
      EXPECT_EQ(end.message, "File not found");
    }
    EXPECT_EQ(screenRow(screen, c.messageRow), "File not found");
    EXPECT_EQ(pixelAt(screen, 603, 8 * (c.messageRow - 1) + 4), kForeground);
    if (c.messageRow == 4) {
      EXPECT_EQ(screenRow(screen, 3), older);
    }
  }
}

}  // namespace

namespace {

// The characters shown from row `row`, column `column` on, `count` of them.
std::string shownText(const Screen& screen, int row, int column, int count) {
  std::string text;
  for (int i = 0; i < count; ++i) {
    const int linear = column - 1 + i;
    text += cellAt(screen, row + linear / kTextColumns, linear % kTextColumns + 1);
  }
  return text;
}

TEST(LineEditing, RandomKeysKeepTheLineItsCursorAndItsEchoInStep) {
  // Every editing key in random order: the line stays within 255 characters, the cursor
  // within the line, and the screen shows exactly the line with blanks after it.
  const KeyPress keys[] = {
      {'a', 0},           {'b', 0},        {'Z', 0},         {' ', 0},
      {kKeyBackspace, 0}, {kKeyEscape, 0}, {0, kScanLeft},   {0, kScanRight},
      {0, kScanHome},     {0, kScanEnd},   {0, kScanInsert}, {0, kScanDelete},
      {0, kScanCtrlEnd},  {0, kScanUp},    {9, 0},           {'x', 0},
  };
  unsigned state = 12345;
  const auto next = [&state]() {
    state = state * 1103515245u + 12345u;
    return (state >> 16) & 0x7FFF;
  };
  for (int round = 0; round < 300; ++round) {
    LineEdit edit;
    std::string shadow;
    Screen screen = blankScreen();
    setCursor(screen, 3, 7);
    const int presses = 1 + static_cast<int>(next() % 400);
    std::string script;
    for (int i = 0; i < presses; ++i) {
      const KeyPress& key = keys[next() % (sizeof keys / sizeof keys[0])];
      const LineKeyResult result = applyLineKey(edit, key);
      ASSERT_LE(edit.line.size(), 255u);
      ASSERT_GE(edit.position, 0);
      ASSERT_LE(edit.position, static_cast<int>(edit.line.size()));
      ASSERT_TRUE(result == LineKeyResult::editing || result == LineKeyResult::refused);
      if (key.character == 0) {
        script += "<" +
                  std::string(key.scanCode == kScanLeft     ? "Left"
                              : key.scanCode == kScanRight  ? "Right"
                              : key.scanCode == kScanHome   ? "Home"
                              : key.scanCode == kScanEnd    ? "End"
                              : key.scanCode == kScanInsert ? "Insert"
                              : key.scanCode == kScanDelete ? "Delete"
                              : key.scanCode == kScanUp     ? "Up"
                                                            : "Ctrl-End") +
                  ">";
      } else if (key.character == kKeyBackspace) {
        script += "<Backspace>";
      } else if (key.character == kKeyEscape) {
        script += "<Esc>";
      } else {
        script += static_cast<char>(key.character);
      }
    }
    // The same keys typed into the reader show the same line.
    pushKeys(script + "<Enter>");
    EXPECT_EQ(readAnswerLine(screen), edit.line) << script;
    EXPECT_EQ(shownText(screen, 3, 7, 300), edit.line + std::string(300 - edit.line.size(), ' '))
        << script;
  }
}

TEST(AnswerItems, RandomLinesAreTakenOrRefusedNeverOverrun) {
  const char alphabet[] = "0123456789.,+-eEdD\" abcX";
  unsigned state = 777;
  for (int round = 0; round < 3000; ++round) {
    std::string line;
    const int length = static_cast<int>((state = state * 1103515245u + 12345u) >> 16) % 30;
    for (int i = 0; i < length; ++i) {
      state = state * 1103515245u + 12345u;
      line += alphabet[(state >> 16) % (sizeof alphabet - 1)];
    }
    Answer answer;
    const AnswerVerdict verdict =
        parseAnswerLine(line, {AnswerKind::real, AnswerKind::text, AnswerKind::whole}, answer);
    if (verdict == AnswerVerdict::taken) {
      EXPECT_EQ(answer.count, 3) << line;
      EXPECT_GE(answer.values[2].whole, -32768) << line;
      EXPECT_LE(answer.values[2].whole, 32767) << line;
      EXPECT_TRUE(std::isfinite(answer.values[0].real)) << line;
    }
  }
}

}  // namespace

}  // namespace unconfit
