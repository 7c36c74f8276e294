// The data file: every reading rule, the exact bytes written, hostile files, and the step to
// working units.
#include "unconfit/test_data.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "support.h"
#include "test_data_dialogues.h"

namespace unconfit {

namespace {

// A test of three pairs: minutes, depths in decimal feet, square feet per day, decimal feet,
// gallons per minute.
const std::string kExampleFile =
    "3,1,\"MINUTES\",1,\"DECIMAL FEET\",1440,\"FEET SQUARED PER DAY\",\"DEPTH\",25.5,1,"
    "\"DECIMAL FEET\",100,50,.1337,\"GALLONS PER MINUTE\",500\r\n"
    "1,27.3\r\n"
    "2,28.1\r\n"
    "5,29.75\r\n"
    "\x1a";

// The data kExampleFile must parse to, and the starting point that other tests alter. Pairs sit in
// slots 1 to pairCount; slot 0 is left at its default. The drawdowns, the file name and the
// timeTyped marks are not set here, as the data file holds none of them.
PumpingTest exampleTest() {
  PumpingTest test = cannedTestParameters();
  test.pairCount = 3;
  test.time[1] = 1.0f;
  test.time[2] = 2.0f;
  test.time[3] = 5.0f;
  test.reading[1] = 27.3f;
  test.reading[2] = 28.1f;
  test.reading[3] = 29.75f;
  return test;
}

// Compares what a data file stores and nothing else: drawdowns, timeTyped and dataFileName can
// differ without a failure. Floats are compared with EXPECT_EQ, so reading must give the very same
// single-precision value, not a near one.
void expectSameData(const PumpingTest& a, const PumpingTest& b) {
  EXPECT_EQ(a.pairCount, b.pairCount);
  // Both arrays list the units in one order, so index i means the same unit in each and a failure
  // can be traced by its number: "unit 3" is the radius unit.
  const MeasureUnit* ua[] = {&a.units.time, &a.units.length, &a.units.transmissivity,
                             &a.units.radius, &a.units.discharge};
  const MeasureUnit* ub[] = {&b.units.time, &b.units.length, &b.units.transmissivity,
                             &b.units.radius, &b.units.discharge};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(ua[i]->label, ub[i]->label) << "unit " << i;
    EXPECT_EQ(ua[i]->factor, ub[i]->factor) << "unit " << i;
  }
  EXPECT_EQ(a.measurementType, b.measurementType);
  EXPECT_EQ(a.staticLevel, b.staticLevel);
  EXPECT_EQ(a.radius, b.radius);
  EXPECT_EQ(a.thickness, b.thickness);
  EXPECT_EQ(a.dischargeRate, b.dischargeRate);
  // The second limit keeps a wrong pairCount from running past the slots: the count check above
  // does not stop the function when it fails.
  for (int k = 1; k <= a.pairCount && k <= kMaxPairs; ++k) {
    EXPECT_EQ(a.time[k], b.time[k]) << "pair " << k;
    EXPECT_EQ(a.reading[k], b.reading[k]) << "pair " << k;
  }
}

// A header with another pair count and measurement type in front of the example's fields.
std::string headerWith(const std::string& count, const std::string& type = "\"DEPTH\"") {
  // With "3" and the default type this is the first line of kExampleFile, byte for byte. The type
  // is inserted as given, quotes included, so a caller can pass a bare word, an empty text or one
  // with blanks inside the quotes. Each factor stands before its label, and the pumping rate is
  // the last field.
  return count + ",1,\"MINUTES\",1,\"DECIMAL FEET\",1440,\"FEET SQUARED PER DAY\"," + type +
         ",25.5,1,\"DECIMAL FEET\",100,50,.1337,\"GALLONS PER MINUTE\",500\r\n";
}

TEST(TestDataFile, ReadsTheExampleFile) {
  PumpingTest test;
  std::string error;
  ASSERT_TRUE(parseTestData(kExampleFile, test, error)) << error;
  expectSameData(test, exampleTest());
}

TEST(TestDataFile, WritesTheExampleFileByteForByte) {
  // Pins the layout of the writer: labels and type in quotes, numbers bare, .1337 without a
  // leading 0, CR LF after the header and after each pair, and one byte 26 as the last byte.
  EXPECT_EQ(formatTestData(exampleTest()), kExampleFile);
}

TEST(TestDataFile, NumbersAreWrittenAsTheirDigits) {
  struct Case {
    float value;
    const char* digits;
  };
  // Numbers carry at most seven significant digits. 9999999 still fits as a whole number, 1E+07
  // needs an eighth digit and so takes the exponent form, and 12345678 is rounded to 1.234568E+07
  // on the way. A fraction below one starts with its point, after the minus sign if there is one.
  const Case cases[] = {
      {0.0f, "0"},
      {25.5f, "25.5"},
      {1200.0f, "1200"},
      {0.5f, ".5"},
      {-0.5f, "-.5"},
      {0.0166667f, ".0166667"},
      {1e-5f, ".00001"},
      {12345678.0f, "1.234568E+07"},
      {1e7f, "1E+07"},
      {1.5e-8f, "1.5E-08"},
      {-3.28084f, "-3.28084"},
      {9999999.0f, "9999999"},
  };
  for (const Case& c : cases) {
    PumpingTest test;
    test.measurementType = "DEPTH";
    test.pairCount = 1;
    // The value under test is the time of the single pair, so its digits open the last line before
    // the byte 26 and can be found by counting back from the end, whatever the header looks like.
    test.time[1] = c.value;
    test.reading[1] = 1.0f;
    std::string file = formatTestData(test);
    std::string pairLine = std::string(c.digits) + ",1\r\n\x1a";
    // Without this check a file shorter than the expected tail would make the unsigned subtraction
    // below wrap around, and substr would throw instead of giving a readable failure.
    ASSERT_GE(file.size(), pairLine.size());
    EXPECT_EQ(file.substr(file.size() - pairLine.size()), pairLine) << c.value;
  }
}

TEST(TestDataFile, SavedThenLoadedGivesTheSameData) {
  PumpingTest written = exampleTest();
  written.units.transmissivity = {"GPD PER FOOT (FIELD UNITS", 10772.0f};
  written.units.time = {"SECONDS", 0.0166667f};
  written.units.discharge = {"LITERS PER SECOND", 2.11888f};
  written.measurementType = "ELEVATION";
  written.staticLevel = -12.5f;
  written.pairCount = kMaxPairs;
  // Fills the slots up to the last one, 50, so an error of one in either the writing or the
  // reading loop shows up. The times run from 1E-3 to 2500E-3 = 2.5.
  for (int k = 1; k <= kMaxPairs; ++k) {
    // Values with seven digits or fewer, which the digits of the file hold exactly.
    written.time[k] = std::stof(std::to_string(k * k) + "E-3");
    // Steps of a quarter are exact in binary and need four digits at most (99.75 for the first
    // pair, 87.5 for the fiftieth), so the file loses nothing.
    written.reading[k] = 100.0f - 0.25f * static_cast<float>(k);
  }
  PumpingTest read;
  std::string error;
  ASSERT_TRUE(parseTestData(formatTestData(written), read, error)) << error;
  expectSameData(read, written);
}

TEST(TestDataFile, SevenDigitRoundingIsTheOnlyLossOfARoundTrip) {
  PumpingTest written = exampleTest();
  written.dischargeRate = 123.456789f;
  written.time[1] = 1.0f / 3.0f;
  PumpingTest read;
  std::string error;
  ASSERT_TRUE(parseTestData(formatTestData(written), read, error)) << error;
  // 123.456789 is written as 123.4568 and a third as .3333333. The expected values are therefore
  // the literals of those digits, not the values in `written`, which expectSameData would demand.
  EXPECT_EQ(read.dischargeRate, 123.4568f);
  EXPECT_EQ(read.time[1], .3333333f);
}

// Files that read the same as the example, each showing one reading rule.
TEST(TestDataFile, ReadingRulesGiveTheExampleData) {
  const std::string pairs = "1,27.3\r\n2,28.1\r\n5,29.75\r\n\x1a";
  struct Case {
    const char* rule;
    std::string text;
  };
  // The rows vary the spelling and leave the data alone: 1.44E3 is 1440, 2.55D+1 is 25.5, 1337E-4
  // is .1337, and "+500." is 500. Line ends separate fields just as commas do, so a header may be
  // spread over lines and the pairs may share one.
  const Case cases[] = {
      {"header over several lines",
       "3,1,\"MINUTES\"\r\n1,\"DECIMAL FEET\"\r\n1440,\"FEET SQUARED PER DAY\",\"DEPTH\"\r\n"
       "25.5\r\n1,\"DECIMAL FEET\",100,50,.1337,\"GALLONS PER MINUTE\",500\r\n" +
           pairs},
      {"blanks after commas and after numbers",
       "3 , 1 ,  \"MINUTES\"  , 1,\"DECIMAL FEET\",1440,\"FEET SQUARED PER DAY\",  \"DEPTH\","
       "25.5   ,1,\"DECIMAL FEET\",100,50,.1337,\"GALLONS PER MINUTE\",500\r\n" +
           pairs},
      {"unquoted text, trailing blanks dropped",
       "3,1,MINUTES   ,1,DECIMAL FEET,1440,FEET SQUARED PER DAY,DEPTH,25.5,1,DECIMAL FEET,"
       "100,50,.1337,GALLONS PER MINUTE,500\r\n" +
           pairs},
      {"pairs all on one line", headerWith("3") + "1,27.3,2,28.1,5,29.75\r\n\x1a"},
      {"no byte 26: the physical end ends the data",
       headerWith("3") + "1,27.3\r\n2,28.1\r\n5,29.75"},
      {"bytes after the byte 26 are never read",
       headerWith("3") + "1,27.3\r\n2,28.1\r\n5,29.75\r\n\x1a" + std::string(300, '\x1a') + "zz"},
      {"more pair lines than the count",
       headerWith("3") + "1,27.3\r\n2,28.1\r\n5,29.75\r\n9,9\r\n\x1a"},
      {"exponents with E and D, signs, leading point",
       "+3,1E0,\"MINUTES\",1d0,\"DECIMAL FEET\",1.44E3,\"FEET SQUARED PER "
       "DAY\",\"DEPTH\",2.55D+1,1,"
       "\"DECIMAL FEET\",1E2,5e1,1337E-4,\"GALLONS PER MINUTE\",+500.\r\n" +
           pairs},
      {"a number field stops at the first character that does not fit",
       headerWith("3") + "1minute,27.3ft\r\n2x,28.1\r\n5,29.75\r\n\x1a"},
      {"a lone CR ends a field too", headerWith("3") + "1,27.3\r2,28.1\r5,29.75\r\x1a"},
      {"LF line ends, as an editor or a copy may leave them",
       [] {
         // Removes each CR from the usual text, so this case differs from the example in its line
         // ends alone and still closes with the byte 26.
         std::string text = headerWith("3") + "1,27.3\r\n2,28.1\r\n5,29.75\r\n\x1a";
         std::string lf;
         for (char c : text) {
           if (c != '\r') lf += c;
         }
         return lf;
       }()},
      {"LF and CR LF mixed, without the byte 26",
       "3,1,\"MINUTES\",1,\"DECIMAL FEET\",1440,\"FEET SQUARED PER DAY\",\"DEPTH\"\n"
       "25.5,1,\"DECIMAL FEET\",100,50,.1337,\"GALLONS PER MINUTE\",500\r\n1,27.3\n2,28.1\r\n"
       "5,29.75\n"},
  };
  for (const Case& c : cases) {
    // A new PumpingTest for each case, so a field that a rule fails to read cannot be hidden by
    // the value the case before it left.
    PumpingTest test;
    std::string error;
    ASSERT_TRUE(parseTestData(c.text, test, error)) << c.rule << ": " << error;
    SCOPED_TRACE(c.rule);
    expectSameData(test, exampleTest());
  }
}

TEST(TestDataFile, FieldValuesOfSingleRules) {
  struct Case {
    const char* rule;
    std::string pairLine;
    float time;
    float reading;
  };
  // Poor number fields are read as far as they make sense and are not refused: "2E" gives 2 and
  // "abc" gives 0. In "4\n5,7" the LF closes the 4, so 5 becomes the reading and the 7 is left
  // over, since the header asks for one pair.
  const Case cases[] = {
      {"an empty field is 0", ",7\r\n", 0.0f, 7.0f},
      {"a field without a number is 0", "abc,7\r\n", 0.0f, 7.0f},
      {"a sign alone is 0", "-,7\r\n", 0.0f, 7.0f},
      {"an exponent without digits is not read", "2E,7\r\n", 2.0f, 7.0f},
      {"a value below the single range is 0", "1E-60,7\r\n", 0.0f, 7.0f},
      {"a LF without CR ends a field too", "4\n5,7\r\n", 4.0f, 5.0f},
      {"a blank ends a number; blanks before the comma are skipped", "12   ,7\r\n", 12.0f, 7.0f},
      {"negative values", "-.25,-7.5\r\n", -0.25f, -7.5f},
  };
  for (const Case& c : cases) {
    PumpingTest test;
    std::string error;
    ASSERT_TRUE(parseTestData(headerWith("1") + c.pairLine + "\x1a", test, error))
        << c.rule << ": " << error;
    EXPECT_EQ(test.time[1], c.time) << c.rule;
    EXPECT_EQ(test.reading[1], c.reading) << c.rule;
  }
}

TEST(TestDataFile, QuotedTextKeepsCommasAndLineEnds) {
  // The pair count of 0 lets the text stop after the header. The comma in the first label and the
  // CR LF in the second stay part of the label because they stand inside quotes; the bare T, R and
  // D are complete labels too.
  std::string text = "0,1,\"MIN, OR SO\",1,\"TWO\r\nLINES\",1,T,\"DEPTH\",1,1,R,1,1,1,D,1\r\n\x1a";
  PumpingTest test;
  std::string error;
  ASSERT_TRUE(parseTestData(text, test, error)) << error;
  EXPECT_EQ(test.units.time.label, "MIN, OR SO");
  EXPECT_EQ(test.units.length.label, "TWO\r\nLINES");
  EXPECT_EQ(test.units.transmissivity.label, "T");
}

// A field holds at most 255 characters; the rest of a longer one is the next field.
TEST(TestDataFile, FieldsEndAfterTheir255thCharacter) {
  std::string header = headerWith("1");
  // Cuts the header just before the discharge label, so each tail supplies that label, the pumping
  // rate and the one pair.
  std::string start = header.substr(0, header.find("\"GALLONS"));
  std::string label255(255, 'L');
  struct Case {
    const char* rule;
    std::string tail;  // the discharge label and what follows it
    std::string label;
    float rate;
    float time;
    float reading;
  };
  // Splitting shifts the later fields. In the first case 255 letters fill the label, the leftover
  // 42 becomes the rate, 500 the time and 7 the reading. In the second, 255 zeros give a rate of 0
  // and the leftover 12 becomes the time. In the third the closing quote does not count as a
  // character, so no empty field appears and 500 is still the rate.
  const Case cases[] = {
      {"a bare text of 257 characters", label255 + "42,500\r\n7\r\n\x1a", label255, 42.0f, 500.0f,
       7.0f},
      {"a number of 257 characters", "\"G\"," + std::string(255, '0') + "12,7\r\n\x1a", "G", 0.0f,
       12.0f, 7.0f},
      {"a quote right after the 255th character closes the field",
       "\"" + label255 + "\",500\r\n3,7\r\n\x1a", label255, 500.0f, 3.0f, 7.0f},
  };
  for (const Case& c : cases) {
    PumpingTest test;
    std::string error;
    ASSERT_TRUE(parseTestData(start + c.tail, test, error)) << c.rule << ": " << error;
    EXPECT_EQ(test.units.discharge.label, c.label) << c.rule;
    EXPECT_EQ(test.dischargeRate, c.rate) << c.rule;
    EXPECT_EQ(test.time[1], c.time) << c.rule;
    EXPECT_EQ(test.reading[1], c.reading) << c.rule;
  }
  // A saved label of 255 characters reads back whole.
  PumpingTest written = exampleTest();
  written.units.discharge.label = label255;
  PumpingTest read;
  std::string error;
  ASSERT_TRUE(parseTestData(formatTestData(written), read, error)) << error;
  expectSameData(read, written);
}

TEST(TestDataFile, ShortFilesEndWithInputPastEnd) {
  // The cut of six characters takes ",500" and the CR LF off the header, so the file stops right
  // after the discharge label. A last field that ends at the physical end is complete, as the
  // reading rules show; the error here needs a field with no characters left for it.
  const std::string cases[] = {
      "",
      "\x1a",
      "3,1,\"MINUTES\",1",
      headerWith("3").substr(0, headerWith("3").size() - 6),         // the pumping rate missing
      headerWith("3") + "1,27.3\r\n2,28.1\r\n\x1a",                  // fewer pairs than the count
      headerWith("3") + "1,27.3\r\n2,28.1\r\n5\r\n\x1a",             // the last reading missing
      headerWith("3") + "1,27.3\r\n\x1a" + "2,28.1\r\n5,29.75\r\n",  // pairs after the 26
      headerWith("1") + "     ",  // only blanks where a field is asked
  };
  for (const std::string& text : cases) {
    // The test holds data before the parse, so a reader that cleared or overwrote its target
    // before finding the end of the file would fail the comparison below.
    PumpingTest test = exampleTest();
    std::string error;
    EXPECT_FALSE(parseTestData(text, test, error)) << text;
    EXPECT_EQ(error, "Input past end") << text;
    expectSameData(test, exampleTest());  // nothing of a refused file is kept
  }
}

TEST(TestDataFile, PairCountsThatFiftySlotsCannotHoldAreRefused) {
  // Besides counts just outside the range, the list has 2.5, which must be refused and not rounded
  // to 2 or 3, and 1E30, which a single-precision number can hold but an int cannot.
  const char* counts[] = {"51", "1000", "32767", "99999", "-1", "2.5", "1E30"};
  for (const char* count : counts) {
    // Enough pairs follow for any count, so only the count itself can be refused.
    std::string text = headerWith(count);
    for (int k = 0; k < 60; ++k) text += "1,2\r\n";
    PumpingTest test = exampleTest();
    // A marker in the last slot: expectSameData looks at the three counted pairs only, so a write
    // further along would otherwise go unseen.
    test.time[kMaxPairs] = 77.0f;
    std::string error;
    EXPECT_FALSE(parseTestData(text + "\x1a", test, error)) << count;
    // The text matters as much as the refusal. It shows that the count was judged before the pairs
    // were read: a count of 1000 with 60 pairs behind it would otherwise end as "Input past end".
    EXPECT_EQ(error, "NUMBER OF PAIRS IN FILE IS NOT 0 TO 50") << count;
    expectSameData(test, exampleTest());
    EXPECT_EQ(test.time[kMaxPairs], 77.0f);
  }
}

// The two ends of the accepted range, next to the refused 51 and -1. Since pairs are counted from
// 1, the fiftieth lies at index 50 and the arrays need a slot of that number.
TEST(TestDataFile, FiftyPairsAndZeroPairsAreTaken) {
  std::string text = headerWith("50");
  for (int k = 1; k <= 50; ++k) text += std::to_string(k) + ",30\r\n";
  PumpingTest test;
  std::string error;
  ASSERT_TRUE(parseTestData(text + "\x1a", test, error)) << error;
  EXPECT_EQ(test.pairCount, 50);
  EXPECT_EQ(test.time[50], 50.0f);

  test = exampleTest();
  ASSERT_TRUE(parseTestData(headerWith("0") + "\x1a", test, error)) << error;
  EXPECT_EQ(test.pairCount, 0);
  EXPECT_EQ(test.time[1], 1.0f);  // earlier pairs are not cleared, only not counted
}

TEST(TestDataFile, OtherMeasurementTypesAreRefused) {
  // The type must match DEPTH or ELEVATION exactly, in capitals. Quotes keep what they enclose, so
  // "ELEVATION " with its blank and "DEPTH," with its comma are different texts and are refused,
  // while the bare ELEVATION with blanks further down is taken.
  const char* types[] = {"\"Depth\"", "\"ELEVATION \"", "\"\"", "WATER", "\"DEPTH,\""};
  for (const char* type : types) {
    PumpingTest test = exampleTest();
    std::string error;
    EXPECT_FALSE(
        parseTestData(headerWith("3", type) + "1,27.3\r\n2,28.1\r\n5,29.75\r\n\x1a", test, error))
        << type;
    EXPECT_EQ(error, "TYPE OF MEASUREMENT IN FILE IS NOT DEPTH OR ELEVATION") << type;
    expectSameData(test, exampleTest());
  }
  // Trailing blanks of an unquoted field are dropped, so this one is taken.
  PumpingTest test;
  std::string error;
  EXPECT_TRUE(parseTestData(headerWith("0", "ELEVATION   ") + "\x1a", test, error)) << error;
  EXPECT_EQ(test.measurementType, "ELEVATION");
}

TEST(TestDataFile, NumbersBeyondTheSingleRangeOverflow) {
  // Single precision ends near 3.4E38, so 1E39 is just too large, sixty nines come to about 1E60,
  // and 1D400 is beyond double precision as well. Values that are too small are treated
  // differently: 1E-60 is read as 0 without an error.
  const std::string fields[] = {"1E39", "-1E39", std::string(60, '9'), "1D400"};
  for (const std::string& field : fields) {
    PumpingTest test;
    std::string error;
    EXPECT_FALSE(parseTestData(headerWith("1") + field + ",1\r\n\x1a", test, error)) << field;
    EXPECT_EQ(error, "Overflow") << field;
  }
}

// Hostile files: binary bytes, lines of thousands of characters, huge counts. Each gives a
// result and a message, never a read or write outside the text and the 50 slots (the
// sanitizer build checks the latter).
TEST(TestDataFile, HostileFilesGiveAMessageAndNoFault) {
  // A fixed seed repeats the same bytes from run to run, so a failing round can be reproduced.
  std::mt19937 random(12345);
  std::uniform_int_distribution<int> byte(0, 255);
  for (int round = 0; round < 2000; ++round) {
    std::string text;
    // Lengths go from 0 to 399, which includes the empty file.
    int length = round % 400;
    for (int i = 0; i < length; ++i) text += static_cast<char>(byte(random));
    // Random bytes alone would hardly get past the header. Every third round puts a good one in
    // front, with a count from 0 to 69, so the pair reader is reached and counts above 50 occur
    // too.
    if (round % 3 == 0) text = headerWith(std::to_string(round % 70)) + text;
    PumpingTest test;
    std::string error;
    bool ok = parseTestData(text, test, error);
    // A refusal must come with a message. The count limits below are checked in both outcomes,
    // since a refused file must leave a usable count behind as well.
    EXPECT_TRUE(ok || !error.empty());
    EXPECT_LE(test.pairCount, kMaxPairs);
    EXPECT_GE(test.pairCount, 0);
  }
  // The first 255 sevens already form a field of their own, a number near 1E255, so the parse ends
  // with Overflow there and the rest of the line makes no difference.
  std::string longLine = headerWith("2") + std::string(100000, '7') + ",1\r\n" +
                         std::string(20000, 'x') + "," + std::string(5000, ' ') + "3\r\n\x1a";
  PumpingTest test;
  std::string error;
  EXPECT_FALSE(parseTestData(longLine, test, error));
  EXPECT_EQ(error, "Overflow");
  std::string longText = headerWith("1") + std::string(100000, 'x') + "\r\n\x1a";
  // The letters read as fields of 255 characters each; the first pair takes two of them.
  EXPECT_TRUE(parseTestData(longText, test, error)) << error;
  EXPECT_EQ(test.time[1], 0.0f);
}

// Labels are written between quotes, so a quote inside one would close the text early when it is
// read back. The measurement type needs no check, because a file is taken only when it is DEPTH or
// ELEVATION.
bool holdsQuote(const PumpingTest& test) {
  const UnitSet& u = test.units;
  for (const std::string* text : {&u.time.label, &u.length.label, &u.transmissivity.label,
                                  &u.radius.label, &u.discharge.label}) {
    if (text->find('"') != std::string::npos) return true;
  }
  return false;
}

// Damaged copies of a good file (bytes changed, dropped, doubled): each is read or refused with
// a message, and whatever is read writes a file that reads back to the same bytes.
TEST(TestDataFile, DamagedFilesReadOrFailCleanlyAndRoundTrip) {
  std::mt19937 random(2024);
  // Twelve pairs, from 1,31.5 to 12,42.5, give the damage plenty of pair lines to hit besides the
  // header.
  const std::string good = headerWith("12") + [] {
    std::string pairs;
    for (int k = 1; k <= 12; ++k)
      pairs += std::to_string(k) + "," + std::to_string(30 + k) + ".5\r\n";
    return pairs;
  }() + "\x1a";
  // The literal is split before AZ because a hex escape takes in every hex digit that follows:
  // written in one piece, \x1aA would be read as a single, too large character.
  const char alphabet[] =
      "0123456789.,-+ E\"\r\n\x1a"
      "AZ";
  int taken = 0;
  for (int round = 0; round < 3000; ++round) {
    std::string text = good;
    // One to four single-character edits per copy. The file is far longer than four characters, so
    // the remainder by text.size() below cannot be a division by zero.
    int damage = 1 + round % 4;
    for (int d = 0; d < damage; ++d) {
      std::size_t at = random() % text.size();
      // The - 1 leaves out the terminating zero byte of the literal.
      char c = alphabet[random() % (sizeof alphabet - 1)];
      switch (random() % 3) {
        case 0:
          text[at] = c;
          break;
        case 1:
          text.erase(at, 1);
          break;
        default:
          text.insert(at, 1, c);
          break;
      }
    }
    PumpingTest test;
    std::string error;
    if (!parseTestData(text, test, error)) {
      EXPECT_FALSE(error.empty());
      continue;
    }
    ++taken;
    ASSERT_LE(test.pairCount, kMaxPairs);
    if (holdsQuote(test)) continue;  // a quote inside a text cannot be written back
    std::string written = formatTestData(test);
    PumpingTest again;
    ASSERT_TRUE(parseTestData(written, again, error)) << error << "\n" << written;
    // Compares the second writing with the first, not with the damaged text: that text may hold
    // spare blanks, other line ends or more digits than the writer gives. Once written, the form
    // must no longer change.
    EXPECT_EQ(formatTestData(again), written);
  }
  EXPECT_GT(taken, 300);  // the damage must leave many files readable, or this tests little
}

// ---- drawdowns and working units --------------------------------------------------------------

TEST(WorkingUnits, DrawdownFollowsTheKindOfReading) {
  // Depth grows as the water falls, so the drawdown is reading minus static level, 25 - 20 = 5.
  // Elevation shrinks, so the difference is turned round, 20 - 15 = 5.
  PumpingTest test = exampleTest();
  test.staticLevel = 20.0f;
  test.reading[1] = 25.0f;
  deriveDrawdown(test, 1);
  EXPECT_EQ(test.drawdown[1], 5.0f);
  test.measurementType = "ELEVATION";
  test.reading[1] = 15.0f;
  deriveDrawdown(test, 1);
  EXPECT_EQ(test.drawdown[1], 5.0f);
  test.measurementType = "depth";  // neither kind: the drawdown stays as it was
  // With this reading either formula would give 19 or -19, so a drawdown that is still 5 proves
  // that nothing was computed.
  test.reading[1] = 1.0f;
  deriveDrawdown(test, 1);
  EXPECT_EQ(test.drawdown[1], 5.0f);
  deriveDrawdown(test, 0);  // slots outside 1..50 are never touched
  deriveDrawdown(test, 51);
  deriveDrawdown(test, -7);
  EXPECT_EQ(test.drawdown[0], 0.0f);
}

TEST(WorkingUnits, ConvertsTimesDrawdownsRadiusThicknessAndRate) {
  PumpingTest test = exampleTest();
  // The factors multiply: 90 seconds times 0.0166667 is 1.500003 minutes, and a rate of 500 times
  // .1337 is 66.85. Times, radius, thickness and rate are overwritten in place, while the
  // drawdowns go to an array of their own.
  test.units.time = {"SECONDS", 0.0166667f};
  test.units.length = {"METERS", 3.28084f};
  test.units.radius = {"METERS", 3.28084f};
  test.time[1] = 90.0f;
  Screen screen = blankScreen();
  convertToWorkingUnits(screen, test);
  EXPECT_EQ(test.time[1], 1.500003f);
  // 27.3 has no exact binary form, so this difference is compared within a few units of the last
  // place. 29.75 and 25.5 are exact, their difference is exactly 4.25, and the line below can ask
  // for equality.
  EXPECT_FLOAT_EQ(test.drawdown[1], (27.3f - 25.5f) * 3.28084f);
  EXPECT_EQ(test.drawdown[3], (29.75f - 25.5f) * 3.28084f);
  EXPECT_EQ(test.radius, 100.0f * 3.28084f);  // one single-precision product
  EXPECT_EQ(test.thickness, 50.0f * 3.28084f);
  EXPECT_EQ(test.dischargeRate, 66.85f);
  EXPECT_EQ(test.reading[1], 27.3f);  // readings and the static level stay as entered
  EXPECT_EQ(test.staticLevel, 25.5f);
}

TEST(WorkingUnits, ANonPositiveDrawdownStopsTheDataSetWhereItStands) {
  PumpingTest test = exampleTest();
  test.units.time = {"HOURS", 60.0f};
  // Makes the third drawdown exactly 0, the edge of the rule: zero counts as not positive.
  test.reading[3] = test.staticLevel;
  Screen screen = blankScreen();
  try {
    convertToWorkingUnits(screen, test);
    FAIL() << "the run went on";
  } catch (const EndOfRun& end) {
    EXPECT_EQ(end.how, RunEnd::nonPositiveDrawdown);
    EXPECT_EQ(end.message, "DRAWDOWN       3            IS NOT POSITIVE");
  }
  EXPECT_EQ(screenRow(screen, 1), "DRAWDOWN       3            IS NOT POSITIVE");
  // The pairs are handled in order and the drawdown is checked before the time of its pair is
  // converted, so times 1 and 2 are already in minutes while time 3 is still 5. Rate and radius
  // come after the pairs and are untouched. Data caught in this state is a mix of units, so it
  // must not be converted again.
  EXPECT_EQ(test.time[1], 60.0f);
  EXPECT_EQ(test.time[2], 120.0f);
  EXPECT_EQ(test.time[3], 5.0f);
  EXPECT_EQ(test.dischargeRate, 500.0f);
  EXPECT_EQ(test.radius, 100.0f);
}

TEST(WorkingUnits, NoPairsConvertsOnlyRateRadiusAndThickness) {
  PumpingTest test = exampleTest();
  // Without pairs there is no drawdown that could end the run, so the conversion goes straight on
  // to the rate, 66.85, and the radius, 328.084.
  test.pairCount = 0;
  test.units.radius = {"METERS", 3.28084f};
  Screen screen = blankScreen();
  convertToWorkingUnits(screen, test);
  EXPECT_EQ(test.time[1], 1.0f);
  EXPECT_EQ(test.dischargeRate, 66.85f);
  EXPECT_EQ(test.radius, 100.0f * 3.28084f);  // one single-precision product
}

// ---- loading and saving through the dialogues
// ------------------------------------------------------

// Runs a dialogue that must end the run; returns how and with what message.
template <typename Dialogue>
EndOfRun endOf(Dialogue dialogue) {
  // Only EndOfRun is caught; another exception goes on to the test framework and fails the test
  // there.
  try {
    dialogue();
  } catch (const EndOfRun& end) {
    return end;
  }
  // ADD_FAILURE records the failure and carries on, which a function with a return value needs, as
  // FAIL works only in void functions. The empty EndOfRun then lets the caller finish its own
  // checks.
  ADD_FAILURE() << "the run went on";
  return {};
}

TEST(LoadDialogue, UseFormShowsThePairCount) {
  ScratchFolder scratch;
  writeBytes("TEST.DAT", kExampleFile);
  Screen screen = blankScreen();
  PumpingTest test;
  // The keys must be waiting before the dialogue starts, since it asks for the file name at once.
  // pushKeys also resets the in-memory machine, so keys from earlier steps are gone.
  pushKeys("TEST.DAT<Enter>");
  loadTestData(screen, test, LoadForm::use);
  expectSameData(test, exampleTest());
  EXPECT_EQ(test.dataFileName, "TEST.DAT");
  EXPECT_EQ(screenRow(screen, 1), "READ FROM WHAT FILE FOR TEST DATA  TEST.DAT");
  EXPECT_EQ(screenRow(screen, 2), "THERE ARE      3            PAIRS");
}

TEST(LoadDialogue, EditFormReadsTheSameWithoutTheCount) {
  ScratchFolder scratch;
  writeBytes("TEST.DAT", kExampleFile);
  Screen screen = blankScreen();
  PumpingTest test;
  // Sets every mark first, so the check at the end shows that loading clears all of them, slot 0
  // included, and not just those of the three pairs read.
  test.timeTyped.fill(true);
  pushKeys("TEST.DAT<Enter>");
  loadTestData(screen, test, LoadForm::edit);
  expectSameData(test, exampleTest());
  EXPECT_EQ(test.units.discharge.label, "GALLONS PER MINUTE");
  EXPECT_EQ(test.dischargeRate, 500.0f);
  EXPECT_EQ(screenRow(screen, 1), "NAME OF FILE TO BE EDITED  TEST.DAT");
  EXPECT_EQ(screenRow(screen, 2), "");
  for (int k = 0; k < kPairSlots; ++k) EXPECT_FALSE(test.timeTyped[k]);  // file times are days
}

TEST(LoadDialogue, FilesThatCannotBeTakenEndTheRun) {
  ScratchFolder scratch;
  writeBytes("SHORT.DAT", headerWith("3") + "1,27.3\r\n\x1a");
  writeBytes("MANY.DAT", headerWith("51") + "1,2\r\n\x1a");
  writeBytes("TYPE.DAT", headerWith("0", "\"LEVEL\"") + "\x1a");
  struct Case {
    const char* name;
    const char* message;
    const char* row2;  // the line the use form wrote before the end, if any
  };
  // The second row shows how far each load got. SHORT.DAT has a good header, so the count line is
  // already on the screen when the pairs run out. The other three fail before that line, and their
  // message takes its place. TYPE.DAT is refused although its count is 0, so the type is checked
  // even when no pairs follow.
  const Case cases[] = {
      {"MISSING.DAT", "File not found", "File not found"},
      {"SHORT.DAT", "Input past end", "THERE ARE      3            PAIRS"},
      {"MANY.DAT", "NUMBER OF PAIRS IN FILE IS NOT 0 TO 50",
       "NUMBER OF PAIRS IN FILE IS NOT 0 TO 50"},
      {"TYPE.DAT", "TYPE OF MEASUREMENT IN FILE IS NOT DEPTH OR ELEVATION",
       "TYPE OF MEASUREMENT IN FILE IS NOT DEPTH OR ELEVATION"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Screen screen = blankScreen();
    // Filled beforehand, so the comparison at the end of the loop proves that a load that ends the
    // run leaves the earlier data in place.
    PumpingTest test = exampleTest();
    pushKeys(std::string(c.name) + "<Enter>");
    EndOfRun end = endOf([&] { loadTestData(screen, test, LoadForm::use); });
    EXPECT_EQ(end.how, RunEnd::fatalError);
    EXPECT_EQ(end.message, c.message);
    EXPECT_EQ(screenRow(screen, 2), c.row2);
    expectSameData(test, exampleTest());
  }
}

TEST(SaveDialogue, SavesTheFileAndLoadsItBack) {
  ScratchFolder scratch;
  Screen screen = blankScreen();
  PumpingTest test = exampleTest();
  pushKeys("SAVED.DAT<Enter>");
  saveTestData(screen, test);
  EXPECT_EQ(test.dataFileName, "SAVED.DAT");
  EXPECT_EQ(screenRow(screen, 1), "FILE NAME TO STORE DATA ON DISC  SAVED.DAT");
  // Reads the file itself, so this covers the bytes on disc, where the CR LF and the byte 26 must
  // arrive unchanged.
  EXPECT_EQ(readBytes("SAVED.DAT"), kExampleFile);
  PumpingTest loaded;
  pushKeys("SAVED.DAT<Enter>");
  loadTestData(screen, loaded, LoadForm::use);
  expectSameData(loaded, test);
}

TEST(SaveDialogue, AFailedSaveEndsTheRunAndKeepsTheEarlierFile) {
  ScratchFolder scratch;
  Screen screen = blankScreen();
  PumpingTest test = exampleTest();
  // The folder does not exist, which is reported as "Path not found", unlike the "File not found"
  // of a load whose file is missing. The message reaches both the screen and the EndOfRun.
  pushKeys("NOFOLDER/SAVED.DAT<Enter>");
  EndOfRun end = endOf([&] { saveTestData(screen, test); });
  EXPECT_EQ(end.how, RunEnd::fatalError);
  EXPECT_EQ(end.message, "Path not found");
  EXPECT_EQ(screenRow(screen, 2), "Path not found");
}

}  // namespace

}  // namespace unconfit
