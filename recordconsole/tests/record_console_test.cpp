#include "record_console.h"

#include <gtest/gtest.h>
#include <sys/mman.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

namespace recordconsole {

namespace {

// A console in memory with a script of typed lines; the output is compared as one string.
struct ConsoleFixture : ::testing::Test {
  std::unique_ptr<RecordConsole> console = std::make_unique<RecordConsole>();
  std::string script;

  void start(std::string lines) {
    script = std::move(lines);
    startMemoryConsole(*console, "test", script);
  }
  std::string output() const { return std::string(consoleOutput(*console)); }
};

const std::string kEol = "\r\n";

TEST_F(ConsoleFixture, FirstRecordIsShownOnTheLineWhereTheCursorStood) {
  start("");
  writeRecord(*console, " PROGRAM TRIMOS");
  writeRecord(*console, " HOW MANY");
  EXPECT_EQ(output(), "PROGRAM TRIMOS" + kEol + "HOW MANY");
}

TEST_F(ConsoleFixture, TenEmptyRecordsGiveTenBlankLinesBeforeTheText) {
  start("");
  writeEmptyRecords(*console, 10);
  writeRecord(*console, " TEXT");
  std::string expected;
  for (int i = 0; i < 10; ++i) expected += kEol;
  EXPECT_EQ(output(), expected + "TEXT");
}

TEST_F(ConsoleFixture, ControlCharactersDecideHowTheLineBegins) {
  struct Case {
    const char* record;
    const char* written;
  };
  const Case cases[] = {
      {" X", "\r\nX"}, {"0X", "\r\n\nX"}, {"1X", "\r\n\f\b \rX"}, {"+X", "\rX"}, {"AX", "\r\nX"},
      {"", "\r\n"},    {"+", "\r"},
  };
  for (const Case& c : cases) {
    start("");
    writeRecord(*console, " FIRST");
    writeRecord(*console, c.record);
    EXPECT_EQ(output(), "FIRST" + std::string(c.written)) << c.record;
  }
}

TEST_F(ConsoleFixture, RecordsAreCutAtTheirCapacity) {
  start("");
  writeRecord(*console, " " + std::string(200, 'x'));
  EXPECT_EQ(output(), std::string(kRecordCapacity - 1, 'x'));
  Record record = textRecord(4, "AB");
  appendRepeated(record, '*', 500);
  EXPECT_EQ(record.length, kRecordCapacity);
  EXPECT_EQ(std::string(recordText(record)).substr(0, 7), "     AB");
}

TEST_F(ConsoleFixture, AfterAHeldPromptTheAnswerIsTypedOnTheSameLine) {
  start("5\n");
  writeRecord(*console, " ");
  writeHeldRecord(*console, "     RATE: ");
  Answer answer = answerOf({realField(6, 0)});
  ASSERT_TRUE(readAnswer(*console, answer, BlankMode::BlankIgnore));
  EXPECT_EQ(answer.reals[0], 5.0f);
  writeRecord(*console, " NEXT");
  // The held prompt has no line break after it; the CR LF is the echo of Return; the next blank
  // record starts on the fresh line without one of its own.
  EXPECT_EQ(output(), kEol + "    RATE: " + kEol + "NEXT");
}

TEST_F(ConsoleFixture, AfterANormalPromptTheAnswerIsTypedOnTheNextLine) {
  start("7\n");
  writeRecord(*console, " PROMPT");
  Answer answer = answerOf({integerField(2)});
  ASSERT_TRUE(readAnswer(*console, answer, BlankMode::BlankZero));
  EXPECT_EQ(answer.integers[0], 7);
  EXPECT_EQ(output(), "PROMPT" + kEol + kEol);
}

TEST_F(ConsoleFixture, APlusRecordBeforeAnAnswerDoesNotMoveTheAnswer) {
  start("1\n");
  writeRecord(*console, " XXXXXXXX XXXXXXXX ");
  writeRecord(*console, "+");
  Answer answer = answerOf({realField(8, 0)});
  ASSERT_TRUE(readAnswer(*console, answer, BlankMode::BlankZero));
  EXPECT_EQ(output(), "XXXXXXXX XXXXXXXX \r" + kEol + kEol);
}

TEST_F(ConsoleFixture, ARecordAfterAHeldRecordFollowsItWholly) {
  start("");
  writeRecord(*console, " A");
  writeHeldRecord(*console, " HELD");
  writeRecord(*console, "0MORE");
  writeRecord(*console, " LAST");
  EXPECT_EQ(output(), "A" + kEol + "HELD0MORE" + kEol + "LAST");
}

TEST_F(ConsoleFixture, AnEmptyRecordAfterAHeldRecordIsOneBlankThere) {
  // An empty record is a record of one blank; after a held record that blank follows the cursor.
  start("");
  writeHeldRecord(*console, " HELD");
  writeRecord(*console, "");
  writeRecord(*console, " LAST");
  EXPECT_EQ(output(), "HELD " + kEol + "LAST");
}

TEST_F(ConsoleFixture, EmptyRecordsRightAfterAnAnswerGiveThatManyBlankLines) {
  start("\n");
  writeRecord(*console, " Q");
  Answer answer = answerOf({integerField(1)});
  ASSERT_TRUE(readAnswer(*console, answer, BlankMode::BlankZero));
  writeEmptyRecords(*console, 2);
  writeRecord(*console, " T");
  EXPECT_EQ(output(), "Q" + kEol + kEol + kEol + kEol + "T");
}

TEST_F(ConsoleFixture, AnswerFieldsAreTakenInOrderAcrossANextLine) {
  start("abcdef\n12,5\n");
  Answer answer = answerOf(
      {textField(2), skipColumns(1), textField(2), nextLine(), integerField(4), integerField(3)});
  ASSERT_TRUE(readAnswer(*console, answer, BlankMode::BlankZero));
  EXPECT_EQ(answerText(answer, 0), "ab");
  EXPECT_EQ(answerText(answer, 2), "de");
  EXPECT_EQ(answer.integers[4], 12);  // the comma ends the field
  EXPECT_EQ(answer.integers[5], 5);
}

TEST_F(ConsoleFixture, NextLineReadsASecondLineAtOnce) {
  start("first line\nsecond\n42\n");
  Answer answer = answerOf({textField(5), nextLine(), textField(3)});
  ASSERT_TRUE(readAnswer(*console, answer, BlankMode::BlankZero));
  EXPECT_EQ(answerText(answer, 0), "first");
  EXPECT_EQ(answerText(answer, 2), "sec");
  // The next answer reads a new line: the rest of "second" is dropped.
  Answer next = answerOf({integerField(2)});
  ASSERT_TRUE(readAnswer(*console, next, BlankMode::BlankZero));
  EXPECT_EQ(next.integers[0], 42);
  EXPECT_EQ(output(), kEol + kEol + kEol);  // one echo per line read, nothing between
}

TEST_F(ConsoleFixture, AnEmptyLineReadsZerosAndBlanks) {
  start("\n");
  Answer answer = answerOf({integerField(2), realField(6, 0), textField(4)});
  ASSERT_TRUE(readAnswer(*console, answer, BlankMode::BlankZero));
  EXPECT_EQ(answer.integers[0], 0);
  EXPECT_EQ(answer.reals[1], 0.0f);
  EXPECT_EQ(answerText(answer, 2), "    ");
}

TEST_F(ConsoleFixture, LinesLoseTheirCrAndAreCutTo126Characters) {
  const std::string longLine(130, 'y');
  start("abc\r\n" + longLine + "\n" + std::string(126, 'z') + "\r\nlast");
  Answer text = answerOf({textField(5)});
  ASSERT_TRUE(readAnswer(*console, text, BlankMode::BlankZero));
  EXPECT_EQ(answerText(text, 0), "abc  ");
  Answer wide = answerOf({textField(130)});
  ASSERT_TRUE(readAnswer(*console, wide, BlankMode::BlankZero));
  EXPECT_EQ(answerText(wide, 0), std::string(126, 'y') + "    ");
  ASSERT_TRUE(readAnswer(*console, wide, BlankMode::BlankZero));
  EXPECT_EQ(answerText(wide, 0), std::string(126, 'z') + "    ");
  // A last line without its LF is still a line.
  ASSERT_TRUE(readAnswer(*console, text, BlankMode::BlankZero));
  EXPECT_EQ(answerText(text, 0), "last ");
}

// A line of more than 2^31 characters (an input of endless zeros has no line end at all): the
// first 126 are the answer, the rest is dropped, and nothing counts past what it can hold. The
// line lies in untouched pages of a private mapping, which all read as the one zero page.
// A recorded check (recordconsole/CMakeLists.txt): the suite of the fixture under that name.
using ConsoleFixtureRecorded = ConsoleFixture;

TEST_F(ConsoleFixtureRecorded, ALineLongerThan2To31CharactersKeepsItsFirst126) {
  const std::size_t lineLength = (std::size_t{1} << 31) + 4099;
  const std::string head = "HEAD";
  const std::string tail = "\r\n42\n";
  const std::size_t size = lineLength + tail.size();
  void* mapped = ::mmap(nullptr, size, PROT_READ | PROT_WRITE,
                        MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  ASSERT_NE(mapped, MAP_FAILED);
  char* bytes = static_cast<char*>(mapped);
  std::memcpy(bytes, head.data(), head.size());
  std::memcpy(bytes + lineLength, tail.data(), tail.size());
  startMemoryConsole(*console, "test", std::string_view(bytes, size));
  Answer wide = answerOf({textField(130)});
  ASSERT_TRUE(readAnswer(*console, wide, BlankMode::BlankZero));
  EXPECT_EQ(answerText(wide, 0),
            head + std::string(kAnswerLineCapacity - head.size(), '\0') + "    ");
  Answer number = answerOf({integerField(4)});
  ASSERT_TRUE(readAnswer(*console, number, BlankMode::BlankZero));
  EXPECT_EQ(number.integers[0], 42);
  ::munmap(mapped, size);
}

TEST_F(ConsoleFixture, AnswerFieldListsKeepWithinTheirCapacity) {
  Answer answer;
  EXPECT_TRUE(addAnswerField(answer, textField(kAnswerTextCapacity)));
  EXPECT_FALSE(addAnswerField(answer, textField(1)));
  EXPECT_FALSE(addAnswerField(answer, integerField(-1)));
  for (int32_t i = 1; i < kMaxAnswerFields; ++i) EXPECT_TRUE(addAnswerField(answer, nextLine()));
  EXPECT_FALSE(addAnswerField(answer, integerField(2)));
  EXPECT_EQ(answer.fieldCount, kMaxAnswerFields);
}

TEST_F(ConsoleFixture, ALetterInANumericFieldEndsTheRunWithTheDataFormatReport) {
  struct Case {
    AnswerField field;
    const char* line;
    const char* report;
  };
  const Case cases[] = {
      {integerField(2), "x", "  Error Code 1274, Status  000E\r\nPC = test: reading N, column 1"},
      {realField(6, 0), "1.5x",
       "  Error Code 1236, Status  000E\r\nPC = test: reading N, column 1"},
  };
  for (const Case& c : cases) {
    start(std::string(c.line) + "\n");
    setPlace(*console, "reading N");
    Answer answer = answerOf({c.field});
    EXPECT_FALSE(readAnswer(*console, answer, BlankMode::BlankZero));
    EXPECT_TRUE(console->ended);
    EXPECT_EQ(output(),
              kEol + kEol + "? Error: Data format error in file USER" + kEol + c.report + kEol);
  }
}

TEST_F(ConsoleFixture, TheDataFormatReportNamesTheColumnOfTheField) {
  start("12 ab\n");
  setPlace(*console, "reading two");
  Answer answer = answerOf({integerField(3), realField(4, 0)});
  EXPECT_FALSE(readAnswer(*console, answer, BlankMode::BlankIgnore));
  EXPECT_NE(output().find("PC = test: reading two, column 4\r\n"), std::string::npos) << output();
}

TEST_F(ConsoleFixture, TheEndOfTheInputEndsTheRunAtOnce) {
  start("");
  writeRecord(*console, " Q");
  setPlace(*console, "reading Q");
  Answer answer = answerOf({integerField(2)});
  EXPECT_FALSE(readAnswer(*console, answer, BlankMode::BlankZero));
  EXPECT_TRUE(console->ended);
  EXPECT_EQ(output(), "Q" + kEol + kEol + "? Error: End of input in file USER" + kEol +
                          "  Error Code 1201" + kEol + "PC = test: reading Q" + kEol);
  // Nothing more is written or read once the run has ended.
  writeRecord(*console, " MORE");
  EXPECT_FALSE(readAnswer(*console, answer, BlankMode::BlankZero));
  EXPECT_FALSE(pauseForReturn(*console));
  stopProgram(*console);
  EXPECT_EQ(output().find("MORE"), std::string::npos);
  EXPECT_EQ(output().find("Stop"), std::string::npos);
}

TEST_F(ConsoleFixture, TheEndOfTheInputInTheMiddleOfANextLineAnswer) {
  start("name only\n");
  Answer answer = answerOf({textField(4), nextLine()});
  EXPECT_FALSE(readAnswer(*console, answer, BlankMode::BlankZero));
  EXPECT_EQ(output(), kEol + kEol + "? Error: End of input in file USER" + kEol +
                          "  Error Code 1201" + kEol + "PC = test" + kEol);
}

const std::string kPrompt = "Please press <return> to continue.";

TEST_F(ConsoleFixture, PauseContinuesAtOnceOnReturn) {
  start("\n");
  writeRecord(*console, " DEPTH");
  ASSERT_TRUE(pauseForReturn(*console));
  writeEmptyRecords(*console, 1);
  writeRecord(*console, " NEXT");
  EXPECT_EQ(output(), "DEPTH" + kEol + "Pause." + kEol + kPrompt + kEol + kEol + "NEXT");
}

// The cursor stays after the last prompt shown again; the pause leaves nothing written since
// the input, so the empty record after it writes nothing and the next record's line end ends the
// prompt's line: no blank line between them.
TEST_F(ConsoleFixture, PauseShowsThePromptAgainForEachTypedCharacter) {
  start("ab\nnot read\n");
  writeRecord(*console, " DEPTH");
  ASSERT_TRUE(pauseForReturn(*console));
  writeEmptyRecords(*console, 1);
  writeRecord(*console, " NEXT");
  EXPECT_EQ(output(), "DEPTH" + kEol + "Pause." + kEol + kPrompt + kEol + kEol + kPrompt + kEol +
                          kPrompt + kEol + "NEXT");
  EXPECT_EQ(console->input.position, 3u);  // the second line is still there
}

TEST_F(ConsoleFixture, PauseStopsAtATypedBlank) {
  start("a b\n");
  ASSERT_TRUE(pauseForReturn(*console));
  EXPECT_EQ(output(), "Pause." + kEol + kPrompt + kEol + kEol + kPrompt);
  writeEmptyRecords(*console, 2);
  writeRecord(*console, " NEXT");
  EXPECT_EQ(output(), "Pause." + kEol + kPrompt + kEol + kEol + kPrompt + kEol + kEol + "NEXT");
}

TEST_F(ConsoleFixture, PauseAtTheEndOfTheInputEndsTheRun) {
  start("");
  writeRecord(*console, " DEPTH");
  setPlace(*console, "pause");
  EXPECT_FALSE(pauseForReturn(*console));
  EXPECT_EQ(output(), "DEPTH" + kEol + "Pause." + kEol + kPrompt + kEol +
                          "? Error: End of input in file USER" + kEol + "  Error Code 1201" + kEol +
                          "PC = test: pause" + kEol);
}

TEST_F(ConsoleFixture, StopEndsTheLineFirstWhenSomethingWasWritten) {
  start("");
  writeRecord(*console, " LAST");
  stopProgram(*console);
  EXPECT_TRUE(console->ended);
  EXPECT_EQ(output(), "LAST" + kEol + "Stop - Program terminated." + kEol);
}

TEST_F(ConsoleFixture, StopRightAfterAnAnswerNeedsNoLineBreak) {
  start("2\n");
  writeRecord(*console, " Q");
  Answer answer = answerOf({integerField(1)});
  ASSERT_TRUE(readAnswer(*console, answer, BlankMode::BlankZero));
  stopProgram(*console);
  EXPECT_EQ(output(), "Q" + kEol + kEol + "Stop - Program terminated." + kEol);
}

TEST_F(ConsoleFixture, FatalErrorWritesItsLinesExactly) {
  start("");
  setPlace(*console, "calculation step 3 (DSAVG)");
  fatalError(*console, "REAL divide by zero", 2100, 0);
  EXPECT_EQ(output(), kEol + "? Error: REAL divide by zero" + kEol + "  Error Code 2100" + kEol +
                          "PC = test: calculation step 3 (DSAVG)" + kEol);
}

TEST_F(ConsoleFixture, FatalErrorShowsANonZeroStatusInFourHexDigits) {
  struct Case {
    uint16_t code;
    uint16_t status;
    const char* line;
  };
  const Case cases[] = {
      {1236, 14, "  Error Code 1236, Status  000E"},
      {7, 0xABC, "  Error Code    7, Status  0ABC"},
      {65535, 65535, "  Error Code65535, Status  FFFF"},
  };
  for (const Case& c : cases) {
    start("");
    fatalError(*console, "M", c.code, c.status);
    EXPECT_EQ(output(), kEol + "? Error: M" + kEol + c.line + kEol + "PC = test" + kEol);
  }
}

TEST_F(ConsoleFixture, CalculationFaultsAreReportedWithTheirStep) {
  start("");
  RealCheck check;
  check.where = "calculation step 5 (CYC1)";
  realLog10(check, 0.0f);
  fatalRealFault(*console, check);
  EXPECT_EQ(output(), kEol + "? Error: LN of non-positive argument" + kEol + "  Error Code 2105" +
                          kEol + "PC = test: calculation step 5 (CYC1)" + kEol);
}

TEST_F(ConsoleFixture, MemoryOutputStopsAtItsCapacity) {
  start("");
  Record record = textRecord(0, std::string(100, 'x'));
  for (int i = 0; i < 1000; ++i) writeRecord(*console, record);
  EXPECT_TRUE(console->outputOverflowed);
  EXPECT_EQ(console->outputLength, kOutputCapacity);
}

}  // namespace

}  // namespace recordconsole
