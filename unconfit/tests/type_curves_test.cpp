// Reading the type-curve family: the record layout, the free division into lines and
// separators, slots kept across loads, the refusals, and the choice and load dialogues.
#include "unconfit/type_curves.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support.h"
#include "type_curve_dialogues.h"

namespace unconfit {

namespace {

// A family text of 20 records. Curve k has `counts[k-1]` points whose rows are 100*k + j,
// beta k/10, and unused fields 7, 0.5 and 1.5E-3. `separator` joins the numbers.
std::string familyText(const std::vector<int>& counts, const std::string& separator,
                       int rowBase = 100) {
  // Row j of curve k is rowBase * k + j, so a second text with another rowBase shows which load a
  // value came from: curve 1, row 3 is 103 with base 100 and 1003 with base 1000.
  std::string text;
  // The separator goes between numbers only, so the text ends on the last number and a test can
  // cut it there or append its own ending.
  auto add = [&](const std::string& number) {
    if (!text.empty()) text += separator;
    text += number;
  };
  for (int k = 1; k <= kCurveCount; ++k) {
    const int count = counts[static_cast<std::size_t>(k - 1)];
    add(std::to_string(count));
    add("7");
    // Beta is written with an exponent, curve 20 as 20E-1, which is 2.0. The two fields after it
    // add a number without a leading zero and one with a D exponent, so every text built here
    // covers these forms.
    add(std::to_string(k) + "E-1");
    add(".5");
    add("1.5D-3");
    // A count of zero or less writes no rows, and such a record is just its five leading numbers.
    for (int j = 1; j <= count; ++j) add(std::to_string(rowBase * k + j));
  }
  return text;
}

std::vector<int> allCounts(int count) {
  return std::vector<int>(kCurveCount, count);
}

// Uses EXPECT because ASSERT macros need a function that returns void. If the parse fails, the
// failure is reported and the caller goes on with whatever the family holds.
TypeCurveFamily parsed(const std::string& text) {
  TypeCurveFamily family;
  std::string error;
  EXPECT_TRUE(parseTypeCurveFamily(text, family, error)) << error;
  return family;
}

// Compares whole row arrays and slot 0 as well, so values left in slots above a curve's count also
// have to agree. The file name is not compared.
void expectSameCurves(const TypeCurveFamily& a, const TypeCurveFamily& b) {
  for (int k = 0; k <= kCurveCount; ++k) {
    const TypeCurve& x = a.curves[static_cast<std::size_t>(k)];
    const TypeCurve& y = b.curves[static_cast<std::size_t>(k)];
    EXPECT_EQ(x.pointCount, y.pointCount) << "curve " << k;
    EXPECT_EQ(x.beta, y.beta) << "curve " << k;
    EXPECT_EQ(x.rows, y.rows) << "curve " << k;
  }
}

TEST(TypeCurveParse, ReadsCountBetaAndRowsOfEachRecord) {
  const TypeCurveFamily family = parsed(familyText(allCounts(4), ","));
  for (int k = 1; k <= kCurveCount; ++k) {
    const TypeCurve& curve = family.curves[static_cast<std::size_t>(k)];
    EXPECT_EQ(curve.pointCount, 4);
    // Both k and 10 are exact as floats, so the quotient is the float nearest to k/10. Exact
    // equality therefore asks the reader to round to the nearest float too.
    EXPECT_EQ(curve.beta, static_cast<float>(k) / 10.0f) << k;
    EXPECT_EQ(curve.rows[0], 0);
    for (int j = 1; j <= 4; ++j) EXPECT_EQ(curve.rows[static_cast<std::size_t>(j)], 100 * k + j);
    // Slot 5 lies above the count of 4 and still has the zero of a fresh family.
    EXPECT_EQ(curve.rows[5], 0);
  }
  EXPECT_EQ(family.curves[0].pointCount, 0);  // slot 0 is never written
}

TEST(TypeCurveParse, DivisionIntoLinesAndSeparatorsIsFree) {
  const std::vector<int> counts = allCounts(6);
  const TypeCurveFamily oneLine = parsed(familyText(counts, ","));
  // A comma with blanks around it, or several line ends in a row, must count as one separator. If
  // " , " were taken as two, an additional field would read as 0 and shift every later number by
  // one place.
  for (const std::string separator : {" ", "\r\n", " , ", "   ", ",\r\n", "\r\n\r\n  ", "\n"}) {
    SCOPED_TRACE("separator [" + separator + "]");
    expectSameCurves(parsed(familyText(counts, separator)), oneLine);
  }
  // Blanks and line ends in front of the first number, and a closing byte 26.
  expectSameCurves(parsed("\r\n  " + familyText(counts, " ") + "\r\n\x1a"), oneLine);
}

TEST(TypeCurveParse, NumbersAfterTheTwentiethRecordAreNotRead) {
  const std::vector<int> counts = allCounts(3);
  const std::string text = familyText(counts, ",");
  // The tail begins with a comma so that it cannot join the last number: without it, the final row
  // 2003 would become 200399 and be refused as too large.
  expectSameCurves(parsed(text + ",99,1,2,3,4,5,garbage\x01\xff"), parsed(text));
}

TEST(TypeCurveParse, SlotsAboveTheNewCountKeepTheOldValues) {
  TypeCurveFamily family;
  std::string error;
  ASSERT_TRUE(parseTypeCurveFamily(familyText(allCounts(5), ","), family, error));
  std::vector<int> fewer = allCounts(3);
  fewer[1] = 0;   // curve 2: no points read, all kept
  fewer[2] = -4;  // curve 3: a negative count reads no points either
  // Base 1000 makes the new rows differ from the old ones in every slot, so a kept value cannot be
  // mistaken for one that was read again.
  ASSERT_TRUE(parseTypeCurveFamily(familyText(fewer, ",", 1000), family, error)) << error;
  const TypeCurve& first = family.curves[1];
  EXPECT_EQ(first.pointCount, 3);
  // Rows 1 to 3 come from the second load, 1000 * 1 + 3 here, while slots 4 and 5 lie above the
  // new count and are left alone.
  EXPECT_EQ(first.rows[3], 1003);
  EXPECT_EQ(first.rows[4], 104);  // left from the first load
  EXPECT_EQ(first.rows[5], 105);
  EXPECT_EQ(first.rows[6], 0);
  EXPECT_EQ(family.curves[2].pointCount, 0);
  EXPECT_EQ(family.curves[2].rows[1], 201);
  // The count is stored as read, negative sign included, so code that uses pointCount as a loop
  // bound can meet a value below zero.
  EXPECT_EQ(family.curves[3].pointCount, -4);
  EXPECT_EQ(family.curves[3].rows[1], 301);
}

TEST(TypeCurveParse, FullCurveFillsSlot281AndNoMore) {
  const TypeCurveFamily family = parsed(familyText(allCounts(kMaxCurvePoints), " "));
  EXPECT_EQ(family.curves[20].pointCount, 281);
  // Row j is stored in slot j and slot 0 is left free, so the last index is 281 and the array
  // needs 282 elements. The value is 100 * 20 + 281.
  EXPECT_EQ(family.curves[20].rows[281], 2281);
}

TEST(TypeCurveParse, RefusesACountAbove281AndKeepsTheFamily) {
  TypeCurveFamily family = parsed(familyText(allCounts(2), ","));
  const TypeCurveFamily before = family;
  // Curves 1 and 2 of this text are valid and have rows of base 500, such as 501 where the family
  // holds 101. The refusal comes only at curve 3, so any curve stored before the whole text was
  // accepted would show in the comparison.
  std::vector<int> counts = allCounts(2);
  counts[2] = 282;
  std::string error;
  EXPECT_FALSE(parseTypeCurveFamily(familyText(counts, ",", 500), family, error));
  EXPECT_EQ(error, "TYPE CURVE 3 HAS 282 POINTS, MORE THAN 281");
  expectSameCurves(family, before);  // curves 1 and 2 of the refused file are not taken
  // The count is checked before any row is stored: the largest 16-bit count is refused too.
  EXPECT_FALSE(parseTypeCurveFamily("2,0,1,0,0,5,6,32767,0,1,0,0", family, error));
  // Curve 1 takes the count 2, four fields and the rows 5 and 6, which makes 32767 the count of
  // curve 2. No rows follow it, so a reader that went for the rows before checking the count would
  // report the end of the input instead.
  EXPECT_EQ(error, "TYPE CURVE 2 HAS 32767 POINTS, MORE THAN 281");
  expectSameCurves(family, before);
}

TEST(TypeCurveParse, ShortFilesEndWithInputPastEnd) {
  const std::string full = familyText(allCounts(3), ",");
  struct Case {
    const char* what;
    std::string text;
  };
  // The last ",3,7," is the start of record 20, so cutting there leaves nineteen whole records.
  // Cutting at the last comma drops only row 2003. Byte 26 in the middle ends the data even though
  // the rest of the text follows it.
  const std::vector<Case> cases = {
      {"empty", ""},
      {"only blanks and line ends", "  \r\n \r\n"},
      {"nineteen records", familyText(allCounts(3), ",").substr(0, full.rfind(",3,7,"))},
      {"last row missing", full.substr(0, full.rfind(','))},
      {"byte 26 before the end",
       full.substr(0, full.size() / 2) + "\x1a" + full.substr(full.size() / 2)},
  };
  for (const Case& c : cases) {
    // The family starts with one point per curve, so a failed parse that cleared it or stored part
    // of the text would be noticed.
    TypeCurveFamily family = parsed(familyText(allCounts(1), ","));
    const TypeCurveFamily before = family;
    std::string error;
    EXPECT_FALSE(parseTypeCurveFamily(c.text, family, error)) << c.what;
    EXPECT_EQ(error, "Input past end") << c.what;
    expectSameCurves(family, before);
  }
}

TEST(TypeCurveParse, IntegerFieldsHoldSixteenBits) {
  // Completes the family with nineteen records of count 0. A refusal can then come only from the
  // record under test and not from a text that is too short.
  auto oneCurveThenEmpty = [](const std::string& record) {
    std::string text = record;
    for (int k = 2; k <= kCurveCount; ++k) text += " 0 0 0 0 0";
    return text;
  };
  struct Case {
    std::string record;
    bool taken;
    int row1;
  };
  // Each record is count, unused, beta, two unused fields and one row. 99999 in the second field
  // shows that an unused integer is held to the 16-bit range as well. Halves round away from zero,
  // 12.5 to 13 and -12.5 to -13, and a count of 1.4 becomes 1.
  const std::vector<Case> cases = {
      {"1 0 0 0 0 32767", true, 32767}, {"1 0 0 0 0 -32768", true, -32768},
      {"1 0 0 0 0 32768", false, 0},    {"1 0 0 0 0 -32769", false, 0},
      {"1 0 0 0 0 1E9", false, 0},      {"1 99999 0 0 0 5", false, 0},
      {"1 0 0 0 0 12.5", true, 13},     {"1 0 0 0 0 -12.5", true, -13},
      {"1.4 0 0 0 0 7", true, 7},       {"1 0 0 0 0 +8", true, 8},
  };
  for (const Case& c : cases) {
    TypeCurveFamily family;
    std::string error;
    EXPECT_EQ(parseTypeCurveFamily(oneCurveThenEmpty(c.record), family, error), c.taken)
        << c.record;
    if (c.taken) {
      EXPECT_EQ(family.curves[1].rows[1], c.row1) << c.record;
    } else {
      EXPECT_EQ(error, "Overflow") << c.record;
    }
  }
}

TEST(TypeCurveParse, RealFieldsHoldSinglePrecision) {
  auto withBeta = [](const std::string& beta) {
    std::string text = "0 0 " + beta + " 0 0";
    for (int k = 2; k <= kCurveCount; ++k) text += " 0 0 0 0 0";
    return text;
  };
  TypeCurveFamily family;
  std::string error;
  // 3.4E38 is just below the largest float, about 3.4028E38, and has to be taken; 1E39 further
  // down is beyond it and is refused.
  ASSERT_TRUE(parseTypeCurveFamily(withBeta("3.4E38"), family, error)) << error;
  EXPECT_EQ(family.curves[1].beta, 3.4e38f);
  ASSERT_TRUE(parseTypeCurveFamily(withBeta("-.0015D+2"), family, error)) << error;
  EXPECT_EQ(family.curves[1].beta, -0.15f);
  EXPECT_FALSE(parseTypeCurveFamily(withBeta("1E39"), family, error));
  EXPECT_EQ(error, "Overflow");
}

TEST(TypeCurveParse, FieldsThatAreNoNumbersReadAsZero) {
  // An empty field between two commas, and text, read as 0, as in the data file.
  std::string text = "2,,.5,x,0,,12abc";
  for (int k = 2; k <= kCurveCount; ++k) text += ",0,0,0,0,0";
  const TypeCurveFamily family = parsed(text);
  // Field by field the first record gives count 2, an empty field as 0, beta 0.5, x as 0, then 0.
  // Its two rows are an empty field, read as 0, and 12abc, read as 12 because the digits in front
  // of the text still count.
  EXPECT_EQ(family.curves[1].pointCount, 2);
  EXPECT_EQ(family.curves[1].beta, 0.5f);
  EXPECT_EQ(family.curves[1].rows[1], 0);
  EXPECT_EQ(family.curves[1].rows[2], 12);
}

TEST(TypeCurveParse, HostileTextGivesAMessageAndTouchesNothing) {
  std::string binary;
  // 37 is odd, so every run of 256 bytes holds each byte value once, byte 26, line ends and commas
  // among them.
  for (int i = 0; i < 5000; ++i) binary += static_cast<char>((i * 37) % 256);
  const std::vector<std::string> texts = {
      binary,
      std::string(100000, '9'),  // one number of 100 000 digits
      "281 " + std::string(20000, ' ') + "0 0 0 0" + std::string(3000, '5'),
      "30000,0,0,0,0",
  };
  for (const std::string& text : texts) {
    TypeCurveFamily family;
    std::string error;
    // The texts fail for different reasons, so the test asks only for a refusal with some message
    // and does not fix its wording.
    EXPECT_FALSE(parseTypeCurveFamily(text, family, error));
    EXPECT_FALSE(error.empty());
  }
}

// ---- The dialogues ----

TEST(TypeCurveChoice, KeyOneGivesTheDefaultName) {
  pushKeys("a9<Up><Enter>1");
  Screen screen = blankScreen();
  EXPECT_EQ(chooseTypeCurveFile(screen), "B:SN0001.DAT");
  // Four menu rows and 21 empty ones make up the 25 rows of the screen, so an echo of any key
  // would break the match.
  EXPECT_EQ(screenRows(screen),
            "READ FROM WHAT FILE FOR TYPE CURVES\n\n     1 = FULL PENETRATION\n     2 = OTHER\n" +
                std::string(21, '\n'));
  // The choice is taken on the key itself: 1 has no Enter after it, and the four keys before it
  // were read and dropped.
  EXPECT_EQ(memoryKeysLeft(), 0);
}

TEST(TypeCurveChoice, KeyTwoAsksForTheNameAsTyped) {
  pushKeys("2b:curves/my.dat<Enter>");
  Screen screen = blankScreen();
  EXPECT_EQ(chooseTypeCurveFile(screen), "b:curves/my.dat");
  EXPECT_EQ(screenRow(screen, 5), "TYPE CURVE FILE NAME  b:curves/my.dat");
  EXPECT_EQ(screen.cursorRow, 6);
}

TEST(TypeCurveChoice, OtherKeysAreIgnoredWithoutEcho) {
  pushKeys("xX3<Esc><F1>");
  Screen screen = blankScreen();
  // The dialogue does not return without a valid key. The scripted keyboard throws EndOfRun once
  // it is empty, and that is the way out of the wait.
  try {
    chooseTypeCurveFile(screen);
    FAIL() << "the keys ran out";
  } catch (const EndOfRun& end) {
    EXPECT_EQ(end.how, RunEnd::noMoreKeys);
  }
  EXPECT_EQ(screenRow(screen, 5), "");
  EXPECT_EQ(screenRow(screen, 4), "     2 = OTHER");
}

TEST(TypeCurveLoad, ReadsTheFileAndKeepsTheNameAsGiven) {
  ScratchFolder folder;
  writeBytes(folder.path / "FAMILY.DAT", familyText(allCounts(4), "\r\n") + "\r\n\x1a");
  memoryReset();
  Screen screen = blankScreen();
  TypeCurveFamily family;
  loadTypeCurveFamily(screen, family, "FAMILY.DAT");
  EXPECT_EQ(family.fileName, "FAMILY.DAT");
  EXPECT_EQ(family.curves[7].rows[4], 704);
  // The reading line is still on row 10 after a successful load.
  EXPECT_EQ(screenRow(screen, 10), std::string(19, ' ') + "READING TYPE CURVE DATA");
}

// The library's names in any case, as the old system took them; the report names the family
// as it was typed.
TEST(TypeCurveLoad, PrefixBNamesTheLibraryFolder) {
  ScratchFolder folder;
  std::filesystem::create_directory(folder.path / "library");
  writeBytes(folder.path / "library" / "SN0001.DAT", familyText(allCounts(2), " "));
  // The file on disk has an upper-case name. Where the file system tells cases apart, the other
  // spellings have to be matched to it and not just opened as typed.
  for (const char* name : {"B:SN0001.DAT", "B:sn0001.dat", "b:SN0001.DAT", "B:Sn0001.Dat"}) {
    memoryReset();
    memorySetCurveFolder((folder.path / "library").string() + "/");
    Screen screen = blankScreen();
    TypeCurveFamily family;
    loadTypeCurveFamily(screen, family, name);
    memorySetCurveFolder("");
    EXPECT_EQ(family.fileName, name);
    EXPECT_EQ(family.curves[20].rows[2], 2002) << name;
  }
}

TEST(TypeCurveLoad, FailuresEndTheRunAfterTheReadingLine) {
  ScratchFolder folder;
  writeBytes(folder.path / "SHORT.DAT", "5,0,1,0,0,1,2\r\n\x1a");
  std::vector<int> counts = allCounts(1);
  // Index 19 is curve 20, so nineteen good records are read before the refusal.
  counts[19] = 300;
  writeBytes(folder.path / "LONG.DAT", familyText(counts, ","));
  struct Case {
    const char* name;
    const char* message;
  };
  for (const Case& c : {Case{"MISSING.DAT", "File not found"}, Case{"SHORT.DAT", "Input past end"},
                        Case{"LONG.DAT", "TYPE CURVE 20 HAS 300 POINTS, MORE THAN 281"}}) {
    memoryReset();
    Screen screen = blankScreen();
    TypeCurveFamily family;
    // A name from an earlier load shows that fileName changes only when the load succeeds.
    family.fileName = "OLD.DAT";
    try {
      loadTypeCurveFamily(screen, family, c.name);
      ADD_FAILURE() << c.name << " loaded";
    } catch (const EndOfRun& end) {
      EXPECT_EQ(end.how, RunEnd::fatalError);
      EXPECT_EQ(end.message, c.message);
    }
    EXPECT_EQ(screenRow(screen, 10), std::string(19, ' ') + "READING TYPE CURVE DATA");
    // The message goes on the row below the reading line, for a missing file too, so that line is
    // written before the file is opened.
    EXPECT_EQ(screenRow(screen, 11), c.message);
    EXPECT_EQ(family.fileName, "OLD.DAT");
  }
}

}  // namespace

namespace {

// The bundled library, as shipped in the source tree: every family reads whole, with counts
// that cover the plot, and the default family has the betas its index names.
TEST(TypeCurveLibrary, EveryBundledFamilyReads) {
  const std::filesystem::path folder = std::filesystem::path(UNCONFIT_SOURCE_DIR) / "curves";
  int families = 0;
  // With an error code the iterator does not throw when the folder is absent. The loop then runs
  // zero times and the test is skipped below.
  std::error_code missing;
  for (const auto& entry : std::filesystem::directory_iterator(folder, missing)) {
    if (entry.path().extension() != ".DAT") continue;
    SCOPED_TRACE(entry.path().filename().string());
    TypeCurveFamily family;
    std::string error;
    ASSERT_TRUE(parseTypeCurveFamily(readBytes(entry.path()), family, error)) << error;
    for (int k = 1; k <= kCurveCount; ++k) {
      const TypeCurve& curve = family.curves[static_cast<std::size_t>(k)];
      EXPECT_GE(curve.pointCount, 280) << "curve " << k;
      EXPECT_LE(curve.pointCount, kMaxCurvePoints) << "curve " << k;
      EXPECT_GT(curve.beta, 0.0f) << "curve " << k;
    }
    ++families;
  }
  if (families == 0) GTEST_SKIP() << "no bundled families in " << folder;
  TypeCurveFamily full;
  std::string error;
  ASSERT_TRUE(parseTypeCurveFamily(readBytes(folder / "SN0001.DAT"), full, error)) << error;
  EXPECT_EQ(full.curves[1].beta, 0.001f);
  EXPECT_EQ(full.curves[20].beta, 7.0f);
}

}  // namespace

namespace {

// Random texts of the file's own characters and some others: every one either loads, with
// every count within the slots, or gives a message and leaves the family as it was.
TEST(TypeCurveParse, RandomTextsNeverReachPastTheSlots) {
  const std::string alphabet =
      "0123456789,,,   \r\n-+.ED\x1a"
      "x\xff";
  std::uint32_t seed = 2024u;
  auto next = [&] {
    // The fixed seed gives the same texts on every run, so a failure can be repeated. Unsigned
    // arithmetic wraps at 32 bits, and the low 8 bits are dropped because they repeat after short
    // periods.
    seed = seed * 1664525u + 1013904223u;
    return seed >> 8;
  };
  int loaded = 0;
  for (int i = 0; i < 3000; ++i) {
    std::string text;
    const std::size_t length = next() % 400u;
    for (std::size_t n = 0; n < length; ++n) text += alphabet[next() % alphabet.size()];
    // Short counts make complete families likely enough to be loaded now and then.
    if (i % 2 == 0) {
      text.clear();
      // A record takes 5 numbers plus its count of 0 to 2 rows. The 120 numbers are enough
      // whenever the twenty counts add up to 20 or less, since 100 + 20 = 120.
      for (int k = 0; k < 20 * 6; ++k) text += std::to_string(static_cast<int>(next() % 3u)) + ",";
    }
    TypeCurveFamily family;
    // A mark in the highest slot shows whether a refused text disturbed the end of the array.
    family.curves[5].rows[281] = 99;
    const TypeCurveFamily before = family;
    std::string error;
    if (parseTypeCurveFamily(text, family, error)) {
      ++loaded;
      for (int k = 1; k <= kCurveCount; ++k) {
        // Only the upper bound is checked, because a negative count is accepted.
        EXPECT_LE(family.curves[static_cast<std::size_t>(k)].pointCount, kMaxCurvePoints);
      }
    } else {
      EXPECT_FALSE(error.empty());
      expectSameCurves(family, before);
    }
  }
  // Without this the test would also pass if every text were refused and the checks on loaded
  // families never ran.
  EXPECT_GT(loaded, 0);
}

}  // namespace

}  // namespace unconfit
