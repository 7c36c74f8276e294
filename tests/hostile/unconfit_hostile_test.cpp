// unconfit, run whole through unconfit-replay, on hostile files and keys: huge, empty and NUL
// files, pair and point counts that do not fit, 10 000-character answers, key scripts that end
// at every key of a whole session, files of 16 GiB or growing without end, a file swapped for a
// pipe, and saves onto a full disk or into a read-only place. Every
// run must end with the program's own message (or wait for a key) with no sanitizer report, no
// hang, and no file that was there before changed.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <concepts>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <regex>
#include <string>
#include <string_view>
#include <vector>

#include "run_program.h"

namespace {

constexpr int kEnded = 0;       // the program ended: exit option, fatal error, Ctrl+C
constexpr int kKeysRanOut = 3;  // the script ran out while the program waited for a key

const std::string kHeader3 =
    "3,1,\"MINUTES\",1,\"DECIMAL FEET\",1440,\"FEET SQUARED PER DAY\",\"DEPTH\",25.5,1,"
    "\"DECIMAL FEET\",100,50,.1337,\"GALLONS PER MINUTE\",500";
const std::string kTest3 = kHeader3 + "\r\n1,27.3\r\n2,28.1\r\n5,29.75\r\n\x1a";

// The same text with every CR LF line end turned into LF alone.
std::string lineFeedsOnly(std::string_view text) {
  std::string lf;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) lf += text[i];
  }
  return lf;
}

// A data file whose pair count field is `count`, with one pair line.
std::string dataFileWithCount(std::string_view count) {
  return std::string(count) + kHeader3.substr(1) + "\r\n1,27.3\r\n\x1a";
}

// A type-curve file of 20 curves of 281 points, beta = k/1000, rows falling along the curve.
std::string curveFamily(int firstCount = 281, int curveWithCount = 1) {
  std::string text;
  for (int k = 1; k <= 20; ++k) {
    const int count = k == curveWithCount ? firstCount : 281;
    text += std::to_string(count) + ",0," + std::to_string(k) + "E-3,0,0";
    for (int j = 1; j <= count; ++j) text += "," + std::to_string(150 - (281 - j) / 3 - 2 * k);
    text += "\r\n";
  }
  return text + '\x1a';
}

// n copies of a string.
std::string repeated(std::string_view piece, std::size_t n) {
  std::string text;
  text.reserve(piece.size() * n);
  for (std::size_t i = 0; i < n; ++i) text += piece;
  return text;
}

constexpr std::size_t kTenMegabytes = 10u * 1024u * 1024u;

// The last snapshot of a replay's output, as rows without the blank ones.
std::vector<std::string> lastScreenRows(const std::string& output) {
  const std::size_t at = output.rfind("--- screen ");
  std::vector<std::string> rows;
  if (at == std::string::npos) return rows;
  std::size_t start = output.find('\n', at);
  while (start != std::string::npos && start + 1 < output.size()) {
    const std::size_t end = output.find('\n', start + 1);
    std::string row =
        output.substr(start + 1, end == std::string::npos ? std::string::npos : end - start - 1);
    if (row.starts_with("--- ")) break;
    if (!row.empty()) rows.push_back(row);
    start = end;
  }
  return rows;
}

std::string lastRow(const std::string& output) {
  const std::vector<std::string> rows = lastScreenRows(output);
  return rows.empty() ? "" : rows.back();
}

// The screen of the last snapshot as one text.
std::string lastScreen(const std::string& output) {
  const std::size_t at = output.rfind("--- screen ");
  if (at == std::string::npos) return "";
  const std::size_t body = output.find('\n', at);
  return body == std::string::npos ? "" : output.substr(body + 1);
}

ChildRun replay(const ScratchDir& dir, std::string_view script, ChildSetup setup = {}) {
  setup.folder = dir.path;
  return runChild(UNCONFIT_REPLAY, script, setup);
}

// The checks every run shares: it ended by itself, with the status given, and no sanitizer or
// other report on standard error.
void expectCleanEnd(const ChildRun& run, int status, const std::string& what) {
  EXPECT_TRUE(run.exited) << what << ": killed by signal " << run.signal;
  EXPECT_EQ(run.status, status) << what;
  EXPECT_EQ(run.errors, "") << what;
}

// The recovery files of a folder: the names a run gives the typed data it could not save.
std::vector<std::string> recoveryFiles(const ScratchDir& dir) {
  static const std::regex kName("unconfit-recovered-[0-9]{8}-[0-9]{6}\\.dat");
  std::vector<std::string> names;
  std::string listing = folderNames(dir.path) + " ";
  for (std::size_t start = 0, end; (end = listing.find(' ', start)) != std::string::npos;
       start = end + 1) {
    const std::string name = listing.substr(start, end - start);
    if (std::regex_match(name, kName)) names.push_back(name);
  }
  return names;
}

// A run that may end with typed data not yet saved: it ended by itself with its status, and
// either kept nothing (no recovery file, nothing on standard error) or, when `kept`, wrote one
// recovery file, a whole data file of CR LF lines (a header and its pairs) with the byte 26,
// and named it on standard error and nothing else.
void expectCleanEndKeeping(const ChildRun& run, const ScratchDir& dir, int status, bool kept,
                           const std::string& what) {
  EXPECT_TRUE(run.exited) << what << ": killed by signal " << run.signal;
  EXPECT_EQ(run.status, status) << what;
  const std::vector<std::string> files = recoveryFiles(dir);
  if (!kept) {
    EXPECT_EQ(run.errors, "") << what;
    EXPECT_TRUE(files.empty()) << what << ": " << files.front();
    return;
  }
  ASSERT_EQ(files.size(), 1u) << what << "\n" << run.errors;
  EXPECT_EQ(run.errors, files[0] + "\n") << what;
  const std::string text = readBytes(dir.file(files[0]));
  EXPECT_TRUE(text.ends_with("\r\n\x1a")) << what;
  std::size_t lines = 0;
  for (std::size_t at = text.find("\r\n"); at != std::string::npos;
       at = text.find("\r\n", at + 2)) {
    ++lines;
  }
  EXPECT_EQ(std::to_string(lines - 1), text.substr(0, text.find(','))) << what << "\n" << text;
}

// ---- Data files --------------------------------------------------------------------------------

// The bytes of a case's file, made when its case runs: gtest makes the whole table to count the
// cases in every process of this program, and the files of 10 MB would cost each of them a
// tenth of a second.
class FileBytes {
 public:
  FileBytes(const char* text) : make_([text = std::string(text)] { return text; }) {}
  FileBytes(std::string text) : make_([text = std::move(text)] { return text; }) {}
  template <std::invocable Make>
  FileBytes(Make make) : make_(make) {}
  std::string operator()() const { return make_(); }

 private:
  std::function<std::string()> make_;
};

struct FileCase {
  const char* what;
  FileBytes bytes;
  const char* keys;  // typed after the start screen; the file is DATA.DAT
  int status;
  const char* lastLine;  // the last non-blank row of the screen at the end
};

const std::vector<FileCase>& dataFileCases() {
  static const std::vector<FileCase> cases = {
      {"10 MB of digits in one line, use form", [] { return std::string(kTenMegabytes, '7'); },
       "ODATA.DAT<Enter>", kEnded, "Overflow"},
      {"10 MB of digits in one line, edit form", [] { return std::string(kTenMegabytes, '7'); },
       "EDATA.DAT<Enter>", kEnded, "Overflow"},
      {"10 MB in one line: a header, 50 pairs and more fields, no line end",
       [] {
         std::string text = "50" + kHeader3.substr(1) + ",";
         for (int k = 1; k <= 50; ++k)
           text += std::to_string(k) + "," + std::to_string(30 + k) + ",";
         return text + repeated("7,", (kTenMegabytes - text.size()) / 2);
       },
       "ODATA.DAT<Enter>", kKeysRanOut, "     2 = OTHER"},
      {"10 MB in one line: a quote that never closes",
       [] { return "\"" + std::string(kTenMegabytes, 'A'); }, "ODATA.DAT<Enter>", kEnded,
       "TYPE OF MEASUREMENT IN FILE IS NOT DEPTH OR ELEVATION"},
      {"10 MB in one line: a label of 10 MB",
       [] { return "3,1,\"" + std::string(kTenMegabytes, 'M') + "\""; }, "ODATA.DAT<Enter>", kEnded,
       "TYPE OF MEASUREMENT IN FILE IS NOT DEPTH OR ELEVATION"},
      {"64 KiB of NUL bytes", std::string(65536, '\0'), "ODATA.DAT<Enter>", kEnded,
       "TYPE OF MEASUREMENT IN FILE IS NOT DEPTH OR ELEVATION"},
      {"NUL bytes, edit form", std::string(65536, '\0'), "EDATA.DAT<Enter>", kEnded,
       "TYPE OF MEASUREMENT IN FILE IS NOT DEPTH OR ELEVATION"},
      {"an empty file", "", "ODATA.DAT<Enter>", kEnded, "Input past end"},
      {"only the end-of-text byte", "\x1a" + kTest3, "ODATA.DAT<Enter>", kEnded, "Input past end"},
      {"a pair count of 32767", dataFileWithCount("32767"), "ODATA.DAT<Enter>", kEnded,
       "NUMBER OF PAIRS IN FILE IS NOT 0 TO 50"},
      {"a pair count of 32767, edit form", dataFileWithCount("32767"), "EDATA.DAT<Enter>", kEnded,
       "NUMBER OF PAIRS IN FILE IS NOT 0 TO 50"},
      {"a pair count of -5", dataFileWithCount("-5"), "ODATA.DAT<Enter>", kEnded,
       "NUMBER OF PAIRS IN FILE IS NOT 0 TO 50"},
      {"a pair count of -5, edit form", dataFileWithCount("-5"), "EDATA.DAT<Enter>", kEnded,
       "NUMBER OF PAIRS IN FILE IS NOT 0 TO 50"},
      {"a pair count of 51", dataFileWithCount("51"), "ODATA.DAT<Enter>", kEnded,
       "NUMBER OF PAIRS IN FILE IS NOT 0 TO 50"},
      {"a pair count of 32768", dataFileWithCount("32768"), "ODATA.DAT<Enter>", kEnded,
       "NUMBER OF PAIRS IN FILE IS NOT 0 TO 50"},
      {"a pair count of 2.5", dataFileWithCount("2.5"), "ODATA.DAT<Enter>", kEnded,
       "NUMBER OF PAIRS IN FILE IS NOT 0 TO 50"},
      {"a pair count of 1E39", dataFileWithCount("1E39"), "ODATA.DAT<Enter>", kEnded, "Overflow"},
      {"a pair count of 50 with one pair", dataFileWithCount("50"), "ODATA.DAT<Enter>", kEnded,
       "Input past end"},
      {"the three pairs with LF line ends", lineFeedsOnly(kTest3), "ODATA.DAT<Enter>", kKeysRanOut,
       "     2 = OTHER"},
      {"the three pairs with LF line ends, edit form", lineFeedsOnly(kTest3), "EDATA.DAT<Enter>",
       kKeysRanOut, "  OR TYPE N FOR NO CHANGES"},
  };
  return cases;
}

class HostileDataFile : public ::testing::TestWithParam<std::size_t> {};

TEST_P(HostileDataFile, EndsWithItsMessage) {
  const FileCase& c = dataFileCases()[GetParam()];
  const std::string bytes = c.bytes();
  ScratchDir dir;
  ASSERT_TRUE(writeBytes(dir.file("DATA.DAT"), bytes));
  const ChildRun run = replay(dir, std::string(" ") + c.keys);
  expectCleanEnd(run, c.status, c.what);
  EXPECT_EQ(lastRow(run.output), c.lastLine) << c.what << "\n" << lastScreen(run.output);
  // A refused count is refused before anything is shown of it.
  if (std::string_view(c.lastLine).starts_with("NUMBER OF PAIRS")) {
    EXPECT_EQ(run.output.find("THERE ARE"), std::string::npos) << c.what;
  }
  EXPECT_EQ(readBytes(dir.file("DATA.DAT")), bytes) << "a load never writes: " << c.what;
}

INSTANTIATE_TEST_SUITE_P(Files, HostileDataFile,
                         ::testing::Range<std::size_t>(0, dataFileCases().size()));

// ---- Huge and growing files ------------------------------------------------------------------

constexpr off_t kSixteenGigabytes = off_t{16} << 30;

// A reader that took a whole huge file into memory would run out of it here rather than take
// the machine's.
ChildSetup boundedMemory() {
  ChildSetup setup;
  setup.timeLimitSeconds = 60;
  limitChildMemory(setup, long{1} << 30, long{256} << 20);
  return setup;
}

// A file of `start` followed by zero bytes up to `size`, without a block on the disk for them.
bool writeSparse(const std::string& path, const std::string& start, off_t size) {
  return writeBytes(path, start) && ::truncate(path.c_str(), size) == 0;
}

struct HugeCase {
  const char* what;
  std::string start;  // the first bytes of the file; zero bytes follow
  bool curves;        // a type-curve file, else a data file
};

// Each file three ways: its start and 2 MiB of zero bytes as a small file (what the program
// says for those first bytes), the same start in a sparse file of 16 GiB, and one that another
// process keeps growing while the program reads it. The huge and the growing file must end
// the same way as the small one, as fast, and without taking their size in memory.
TEST(HugeFiles, AHugeOrGrowingFileEndsAsItsFirstBytesDo) {
  std::string nineteenCurves = curveFamily();
  nineteenCurves.resize(nineteenCurves.rfind("281,0,20E-3"));
  const HugeCase cases[] = {
      {"the three pairs, then zero bytes", kTest3, false},
      {"the three pairs without the byte 26", kTest3.substr(0, kTest3.size() - 1), false},
      {"a header asking for 50 pairs, then zero bytes", dataFileWithCount("50"), false},
      {"only zero bytes (data)", "", false},
      {"20 curves, then zero bytes", curveFamily(), true},
      {"19 curves, then zero bytes", nineteenCurves, true},
      {"only zero bytes (curves)", "", true},
  };
  for (const HugeCase& c : cases) {
    ScratchDir dir;
    ASSERT_TRUE(writeBytes(dir.file("TEST3.DAT"), kTest3));
    const std::string name = c.curves ? "CURVES.DAT" : "DATA.DAT";
    const std::string keys =
        c.curves ? " OTEST3.DAT<Enter>2CURVES.DAT<Enter>" : " ODATA.DAT<Enter>";
    ASSERT_TRUE(writeBytes(dir.file(name), c.start + std::string(2u << 20, '\0')));
    const ChildRun small = replay(dir, keys);
    expectCleanEnd(small, small.status, c.what);
    const std::string expected = lastRow(small.output);

    ASSERT_TRUE(writeSparse(dir.file(name), c.start, kSixteenGigabytes)) << c.what;
    const ChildRun huge = replay(dir, keys, boundedMemory());
    expectCleanEnd(huge, small.status, std::string(c.what) + ", 16 GiB");
    EXPECT_EQ(lastRow(huge.output), expected) << c.what << ", 16 GiB";

    // The writer adds a gigabyte of zero bytes every millisecond, far faster than any read. The
    // first gigabyte is there before the program starts: a writer not yet scheduled would
    // otherwise leave the file as short as its start (empty, for the zero-byte cases).
    ASSERT_TRUE(writeBytes(dir.file(name), c.start)) << c.what;
    ASSERT_EQ(::truncate(dir.file(name).c_str(), off_t{1} << 30), 0) << c.what;
    const pid_t writer = ::fork();
    ASSERT_GE(writer, 0);
    if (writer == 0) {
      const std::string path = dir.file(name);
      for (off_t size = off_t{2} << 30; size < (off_t{1} << 42); size += off_t{1} << 30) {
        if (::truncate(path.c_str(), size) != 0) ::_exit(1);  // the test's folder is gone
        ::usleep(1000);
      }
      ::_exit(0);
    }
    const ChildRun growing = replay(dir, keys, boundedMemory());
    ::kill(writer, SIGKILL);
    ::waitpid(writer, nullptr, 0);
    expectCleanEnd(growing, small.status, std::string(c.what) + ", growing");
    EXPECT_EQ(lastRow(growing.output), expected) << c.what << ", growing";
  }
}

// ---- A file swapped for a pipe --------------------------------------------------------------

// Another process swaps the data file and a pipe again and again, each swap one atomic exchange
// of the two names, while the program loads the file: whichever the load opens, it ends, with
// the data or with the message of a name that is no plain file. A check of the name before the
// open would now and then be outrun by a swap, and the open of the pipe would wait for good.
TEST(SwappedFiles, AFileSwappedForAPipeBetweenCheckAndOpenNeverHangs) {
  ScratchDir dir;
  ASSERT_TRUE(writeBytes(dir.file("DATA.DAT"), kTest3));
  ASSERT_EQ(::mkfifo(dir.file("PIPE").c_str(), 0644), 0);
  const pid_t swapper = ::fork();
  ASSERT_GE(swapper, 0);
  if (swapper == 0) {
    const std::string data = dir.file("DATA.DAT");
    const std::string pipe = dir.file("PIPE");
    for (;;) ::renameat2(AT_FDCWD, data.c_str(), AT_FDCWD, pipe.c_str(), RENAME_EXCHANGE);
  }
  int loaded = 0;
  int refused = 0;
  for (int run = 0; run < 40; ++run) {
    ChildSetup setup;
    setup.timeLimitSeconds = 20;
    const ChildRun result = replay(dir, " ODATA.DAT<Enter>", setup);
    const std::string last = lastRow(result.output);
    EXPECT_TRUE(result.exited) << "run " << run << ": killed by signal " << result.signal;
    if (last == "     2 = OTHER") {
      ++loaded;
      EXPECT_EQ(result.status, kKeysRanOut);
    } else {
      ++refused;
      EXPECT_EQ(last, "Path/File access error") << "run " << run;
      EXPECT_EQ(result.status, kEnded);
    }
    if (!result.exited) break;
  }
  ::kill(swapper, SIGKILL);
  ::waitpid(swapper, nullptr, 0);
  RecordProperty("loaded", loaded);
  RecordProperty("refused", refused);
}

// ---- Type-curve files
// ----------------------------------------------------------------------------

const std::vector<FileCase>& curveFileCases() {
  static const std::vector<FileCase> cases = {
      {"a count of 30000 in the first record", curveFamily(30000, 1), "", kEnded,
       "TYPE CURVE 1 HAS 30000 POINTS, MORE THAN 281"},
      {"a count of 30000 in the last record", curveFamily(30000, 20), "", kEnded,
       "TYPE CURVE 20 HAS 30000 POINTS, MORE THAN 281"},
      {"a count of 282", curveFamily(282, 7), "", kEnded,
       "TYPE CURVE 7 HAS 282 POINTS, MORE THAN 281"},
      {"a count of 40000, beyond 16 bits", curveFamily(40000, 3), "", kEnded, "Overflow"},
      {"a count of -5 reads no points", curveFamily(-5, 4), "", kKeysRanOut,
       "INPUT NUMBER OF LAST EARLY TIME POINT"},
      {"64 KiB of NUL bytes", std::string(65536, '\0'), "", kEnded, "Input past end"},
      {"an empty file", "", "", kEnded, "Input past end"},
      {"10 MB of digits in one line", [] { return std::string(kTenMegabytes, '3'); }, "", kEnded,
       "Overflow"},
      {"10 MB in one line: 20 records and 10 MB more",
       [] {
         std::string text = curveFamily();
         text.pop_back();  // the end-of-text byte
         for (char& c : text) {
           if (c == '\r' || c == '\n') c = ' ';
         }
         return text + repeated("5 ", (kTenMegabytes - text.size()) / 2);
       },
       "", kKeysRanOut, "INPUT NUMBER OF LAST EARLY TIME POINT"},
  };
  return cases;
}

class HostileCurveFile : public ::testing::TestWithParam<std::size_t> {};

TEST_P(HostileCurveFile, EndsWithItsMessage) {
  const FileCase& c = curveFileCases()[GetParam()];
  ScratchDir dir;
  ASSERT_TRUE(writeBytes(dir.file("TEST3.DAT"), kTest3));
  ASSERT_TRUE(writeBytes(dir.file("CURVES.DAT"), c.bytes()));
  const ChildRun run = replay(dir, " OTEST3.DAT<Enter>2CURVES.DAT<Enter>");
  expectCleanEnd(run, c.status, c.what);
  EXPECT_EQ(lastRow(run.output), c.lastLine) << c.what << "\n" << lastScreen(run.output);
}

INSTANTIATE_TEST_SUITE_P(Files, HostileCurveFile,
                         ::testing::Range<std::size_t>(0, curveFileCases().size()));

// ---- Extreme values in a data file ------------------------------------------------------------

// Times, readings, radius, thickness and rate at the ends of the single-precision range, or so
// close to each other that the picture cannot tell them apart, go through the plot, every kind
// of move, the curve choice, both curve types and the report. A time of zero or less ends the
// run at the plot.
TEST(ExtremeValues, ThePlotMatchAndReportTakeThemOrEndWithTheirMessage) {
  const char* const pairs[][2] = {
      {"1E38,30", "2E38,31"},         {"1E-38,30", "1E-45,31"},   {"1,3E38", "2,3.4E38"},
      {"1,25.500001", "2,25.500002"}, {"1E30,1E30", "1E31,2E31"}, {"1E-7,26", "1E-10,27"},
  };
  const char* const geometries[] = {
      "100,50,.1337,\"GALLONS PER MINUTE\",500",
      "0,0,0,\"X\",0",
      "1E38,1E-38,1E38,\"X\",1E38",
      "3E38,3E38,3E38,\"X\",3E38",
  };
  const std::string unitsHead =
      "2,1,\"MINUTES\",1,\"DECIMAL FEET\",1440,\"FEET SQUARED PER DAY\",\"DEPTH\",25.5,1,"
      "\"DECIMAL FEET\",";
  const std::string keys =
      " OX.DAT<Enter>2CURVES.DAT<Enter>1<Enter>2<Enter><Up>R<Alt-E><Alt-X>B20<Enter>52<Down>53x4x";
  for (const auto& pair : pairs) {
    for (const char* geometry : geometries) {
      ScratchDir dir;
      writeBytes(dir.file("CURVES.DAT"), curveFamily());
      writeBytes(dir.file("X.DAT"),
                 unitsHead + geometry + "\r\n" + pair[0] + "\r\n" + pair[1] + "\r\n\x1a");
      const std::string what = std::string(pair[0]) + " " + pair[1] + " " + geometry;
      const ChildRun run = replay(dir, keys);
      expectCleanEnd(run, kKeysRanOut, what);
      EXPECT_EQ(lastRow(run.output), "          6 = DO ANOTHER DATA SET") << what;
      EXPECT_NE(run.output.find("--- printer ---"), std::string::npos) << what;
    }
  }
  for (const char* time : {"0", "-1", "-1E38"}) {
    ScratchDir dir;
    writeBytes(dir.file("CURVES.DAT"), curveFamily());
    writeBytes(dir.file("X.DAT"),
               unitsHead + geometries[0] + "\r\n1,30\r\n" + time + ",31\r\n\x1a");
    const ChildRun run = replay(dir, keys);
    expectCleanEnd(run, kEnded, time);
    EXPECT_EQ(lastRow(run.output), "Illegal function call") << time;
  }
}

// ---- Answers of 10 000 characters ------------------------------------------------------------

// The rows of the screen holding the typed characters: 255 of them, the rest refused.
std::size_t countOnScreen(const std::string& output, char c) {
  std::size_t count = 0;
  for (const std::string& row : lastScreenRows(output)) {
    for (char r : row) count += r == c ? 1 : 0;
  }
  return count;
}

TEST(LongAnswers, TenThousandCharactersKeepTheFirst255) {
  struct Case {
    const char* what;
    std::string keys;
    char typed;
    std::vector<std::string> endRows;  // the last rows of the screen, in order
    bool keepsTypedData = false;       // units of a new data set were chosen before it
  };
  const std::string tenThousandHashes(10000, '#');
  const std::string tenThousand9(10000, '9');
  const Case cases[] = {
      {"a file name", "O" + tenThousandHashes + "<Enter>", '#', {"File not found"}},
      {"a number",
       "N5121" + tenThousand9 + "<Enter>",
       '9',
       {"Overflow", "?Redo from start", "WHAT IS STATIC WATER LEVEL ?"},
       true},
      {"a whole number",
       "OTEST3.DAT<Enter>2CURVES.DAT<Enter>" + tenThousand9 + "<Enter>",
       '9',
       {"Overflow", "?Redo from start", "INPUT NUMBER OF LAST EARLY TIME POINT"}},
      {"a file name of 10 000 commas",
       "O" + std::string(10000, ',') + "<Enter>",
       ',',
       {"?Redo from start", "READ FROM WHAT FILE FOR TEST DATA"}},
  };
  for (const Case& c : cases) {
    ScratchDir dir;
    ASSERT_TRUE(writeBytes(dir.file("TEST3.DAT"), kTest3));
    ASSERT_TRUE(writeBytes(dir.file("CURVES.DAT"), curveFamily()));
    const ChildRun run = replay(dir, " " + c.keys);
    expectCleanEndKeeping(run, dir, c.endRows.size() == 1 ? kEnded : kKeysRanOut, c.keepsTypedData,
                          c.what);
    const std::vector<std::string> rows = lastScreenRows(run.output);
    ASSERT_GE(rows.size(), c.endRows.size()) << c.what;
    for (std::size_t i = 0; i < c.endRows.size(); ++i) {
      EXPECT_EQ(rows[rows.size() - c.endRows.size() + i], c.endRows[i]) << c.what;
    }
    // The line editor takes 255 characters; the typed line stays on the screen above.
    EXPECT_EQ(countOnScreen(run.output, c.typed), 255u) << c.what << "\n" << lastScreen(run.output);
  }
}

// ---- Point and curve numbers out of range -----------------------------------------------------

// Numbers that name no point or curve, typed where the program asks for one, must be refused or
// asked again without touching memory past the 50 pairs or the 20 curves.
TEST(OutOfRangeNumbers, NumbersThatNameNoPointOrCurveAreRefused) {
  struct Case {
    const char* question;
    const char* keysBefore;  // up to the question
    const char* keysAfter;   // on to where the number is used
    const char* lastLine;    // the last row while the program waits again
    const char* past;        // the first number past the range
  };
  // The early points are used with type A curves, the late ones with type B; the report shows
  // the parameters computed from them.
  const Case cases[] = {
      {"last early point", "OTEST3.DAT<Enter>2CURVES.DAT<Enter>", "<Enter>3<Enter>52<Up>53",
       "          TYPE ANY KEY TO RETURN TO MENU", "4"},
      {"first late point", "OTEST3.DAT<Enter>2CURVES.DAT<Enter>1<Enter>", "<Enter>52<Up>52<Down>53",
       "          TYPE ANY KEY TO RETURN TO MENU", "4"},
      {"curve number", "OTEST3.DAT<Enter>2CURVES.DAT<Enter>1<Enter>3<Enter>B", "<Enter>",
       "SELECT A BETA   -   TYPE 1 TO 20", "21"},
      {"point to correct", "EONE.DAT<Enter>NY", "<Enter>",
       "ARE THERE ANY ERRORS OR ADDITIONS : TYPE Y OR N", "52"},
  };
  std::string fifty = "50" + kHeader3.substr(1) + "\r\n";
  for (int k = 1; k <= 50; ++k) fifty += std::to_string(k) + "," + std::to_string(30 + k) + "\r\n";
  fifty += '\x1a';
  for (const Case& c : cases) {
    for (const char* number : {"0", "-5", "51", "32767", "-32768", c.past}) {
      ScratchDir dir;
      writeBytes(dir.file("TEST3.DAT"), kTest3);
      writeBytes(dir.file("ONE.DAT"), fifty);
      writeBytes(dir.file("CURVES.DAT"), curveFamily());
      const std::string what = std::string(c.question) + " " + number;
      const ChildRun run = replay(dir, std::string(" ") + c.keysBefore + number + c.keysAfter);
      expectCleanEnd(run, kKeysRanOut, what);
      EXPECT_EQ(lastRow(run.output), c.lastLine) << what;
      EXPECT_EQ(readBytes(dir.file("ONE.DAT")), fifty) << what;
    }
  }
}

// ---- A key script that ends at every key of a whole session ------------------------------

// A session over every kind of question: the start screen, the data-set menu, each unit
// dialogue, typed numbers and clock times, the pair entry, the review screen and a change, the
// data list with a correction, the save, both type-curve choices, the match questions, the key
// loop, the option menu with the report, another data set on the edit path and then the use
// path, and the exit.
const char* const kSession =
    " x"
    "N5\n1\n2\n1\n10<Enter>\n1100<Enter>50<Enter>\n12.5<Enter>\n"
    "0105.3015<Enter>15<Enter>0200.0000<Enter>16<Enter><Enter>\n"
    "51\n12<Enter>NY3<Enter>0300.0000<Enter>17<Enter>NRTX<Left><Delete>.DAT<Enter>\n"
    "2CURVES.DAT<Enter>1<Enter>3<Enter><Up>R<Alt-E>B4<Enter>\n"
    "53x4x25\n"
    "6ERT.DAT<Enter>NNRT2.DAT<Enter>2CURVES.DAT<Enter>1<Enter>3<Enter>5\n"
    "6OTEST3.DAT<Enter>2CURVES.DAT<Enter>1<Enter>3<Enter>55";

// The key presses of a script: one character, or a whole <token>; line ends are no keys.
std::vector<std::string> keyPresses(std::string_view script) {
  std::vector<std::string> keys;
  for (std::size_t i = 0; i < script.size(); ++i) {
    if (script[i] == '\n' || script[i] == '\r') continue;
    if (script[i] == '<') {
      const std::size_t close = script.find('>', i);
      keys.emplace_back(script.substr(i, close - i + 1));
      i = close;
    } else {
      keys.emplace_back(1, script[i]);
    }
  }
  return keys;
}

// Whether a run of the session cut before key `cut` holds typed data not yet saved: from the
// first key after "N" (the choice of the time unit) to the <Enter> of the save of the new data
// set (the first ".DAT<Enter>"). The edit path of the session changes nothing.
bool unsavedBeforeKey(const std::vector<std::string>& keys, std::size_t cut) {
  std::size_t firstTyped = 0;
  while (firstTyped < keys.size() && keys[firstTyped] != "N") ++firstTyped;
  std::size_t saveEnter = firstTyped;
  while (saveEnter < keys.size() && !(keys[saveEnter] == "<Enter>" && keys[saveEnter - 1] == "T" &&
                                      keys[saveEnter - 2] == "A" && keys[saveEnter - 3] == "D" &&
                                      keys[saveEnter - 4] == ".")) {
    ++saveEnter;
  }
  return cut > firstTyped + 1 && cut <= saveEnter;
}

// The screens shown while the program waits for each key: the session with a snapshot before
// every key, in a fresh folder of the same files.
std::vector<std::string> screensBeforeEachKey(const std::vector<std::string>& keys,
                                              std::string& finalOutput) {
  ScratchDir dir;
  writeBytes(dir.file("TEST3.DAT"), kTest3);
  writeBytes(dir.file("CURVES.DAT"), curveFamily());
  std::string script;
  for (const std::string& key : keys) script += "<snap>" + key;
  const ChildRun run = replay(dir, script);
  EXPECT_TRUE(run.exited && run.status == kEnded) << "the whole session ends by its exit option";
  EXPECT_EQ(run.errors, "");
  finalOutput = run.output;
  std::vector<std::string> screens;
  std::size_t at = 0;
  while ((at = run.output.find("--- screen ", at)) != std::string::npos) {
    const std::size_t body = run.output.find('\n', at) + 1;
    const std::size_t next = run.output.find("--- ", body);
    screens.push_back(run.output.substr(body, next == std::string::npos ? next : next - body));
    at = body;
  }
  return screens;
}

TEST(EndOfKeysRecordedSlow, ASessionCutAtEveryKeyWaitsWithTheScreenItShowed) {
  const std::vector<std::string> keys = keyPresses(kSession);
  std::string fullOutput;
  const std::vector<std::string> screens = screensBeforeEachKey(keys, fullOutput);
  ASSERT_GE(screens.size(), keys.size()) << fullOutput;
  // The session reached the report, the printer, the edit path and the use path.
  for (const char* reached :
       {"COMPUTED RESULTS FROM DATA FILE RT.DAT", "--- printer ---",
        "NAME OF FILE TO BE EDITED  RT.DAT", "READ FROM WHAT FILE FOR TEST DATA  TEST3.DAT"}) {
    EXPECT_NE(fullOutput.find(reached), std::string::npos) << reached;
  }
  for (std::size_t cut = 0; cut < keys.size(); ++cut) {
    ScratchDir dir;
    writeBytes(dir.file("TEST3.DAT"), kTest3);
    writeBytes(dir.file("CURVES.DAT"), curveFamily());
    std::string prefix;
    for (std::size_t i = 0; i < cut; ++i) prefix += keys[i];
    const ChildRun run = replay(dir, prefix);
    const std::string what = "cut before key " + std::to_string(cut) + " (" + keys[cut] + ")";
    // Keys that run out are a window closed: typed data not yet saved is kept.
    expectCleanEndKeeping(run, dir, kKeysRanOut, unsavedBeforeKey(keys, cut), what);
    EXPECT_EQ(lastScreen(run.output), screens[cut]) << what;
    // A save cut short leaves no file behind, and the files read are unchanged.
    EXPECT_EQ(readBytes(dir.file("TEST3.DAT")), kTest3) << what;
    EXPECT_EQ(folderNames(dir.path).find(".unconfit"), std::string::npos) << what;
  }
}

// Ctrl+C pressed instead of each key of the session: in a typed answer it ends the run with
// "*Break*", anywhere else it is no key the program takes and it waits on; the files stay, and
// typed data not yet saved is kept either way, its file named below "*Break*".
TEST(EndOfKeysRecordedSlow, CtrlCAtEveryKeyBreaksTypedAnswersOnly) {
  const std::vector<std::string> keys = keyPresses(kSession);
  int breaks = 0;
  for (std::size_t cut = 0; cut < keys.size(); ++cut) {
    ScratchDir dir;
    writeBytes(dir.file("TEST3.DAT"), kTest3);
    writeBytes(dir.file("CURVES.DAT"), curveFamily());
    std::string prefix;
    for (std::size_t i = 0; i < cut; ++i) prefix += keys[i];
    const ChildRun run = replay(dir, prefix + "<Ctrl-C>");
    const std::string what = "Ctrl+C before key " + std::to_string(cut) + " (" + keys[cut] + ")";
    const bool unsaved = unsavedBeforeKey(keys, cut);
    const bool broke = run.status == kEnded;
    expectCleanEndKeeping(run, dir, broke ? kEnded : kKeysRanOut, unsaved, what);
    if (broke) {
      ++breaks;
      const std::vector<std::string> rows = lastScreenRows(run.output);
      const std::vector<std::string> files = recoveryFiles(dir);
      ASSERT_GE(rows.size(), 2u) << what;
      if (unsaved && !files.empty()) {
        EXPECT_EQ(rows[rows.size() - 2], "*Break*") << what;
        EXPECT_EQ(rows.back(), files[0]) << what;
      } else {
        EXPECT_EQ(rows.back(), "*Break*") << what;
      }
    }
    EXPECT_EQ(readBytes(dir.file("TEST3.DAT")), kTest3) << what;
    EXPECT_EQ(folderNames(dir.path).find(".unconfit"), std::string::npos) << what;
  }
  // Most keys of the session are typed into answers.
  EXPECT_GT(breaks, 60);
}

// ---- A label that holds a double quote --------------------------------------------------------

// Such a label can only come from an unquoted field of a file. Saved in quotes it would end at
// its first quote, and the rest would shift every later field: the saved file would be refused.
// The edit path must save it so that the file reads back to the same review screen.
TEST(SavedLabels, ALabelHoldingAQuoteReadsBackAfterASave) {
  ScratchDir dir;
  const std::string original =
      "3,1,\"MINUTES\",1,DECIMAL \"FEET\",1440,\"FEET SQUARED PER DAY\",\"DEPTH\",25.5,1,"
      "5\" PIPE,100,50,.1337,\"GALLONS PER MINUTE\",500\r\n1,27.3\r\n2,28.1\r\n5,29.75\r\n\x1a";
  writeBytes(dir.file("QUOTE.DAT"), original);
  const ChildRun first = replay(dir, " EQUOTE.DAT<Enter><snap>NNSAVED.DAT<Enter>");
  expectCleanEnd(first, kKeysRanOut, "edit and save");
  const ChildRun again = replay(dir, " ESAVED.DAT<Enter><snap>");
  expectCleanEnd(again, kKeysRanOut, "edit the saved file");
  const std::size_t firstEnd = first.output.find("--- screen 2 ---");
  const std::size_t againEnd = again.output.find("--- screen 2 ---");
  const std::string review = first.output.substr(0, firstEnd);
  EXPECT_NE(review.find("DECIMAL \"FEET\""), std::string::npos) << review;
  EXPECT_NE(review.find("5\" PIPE"), std::string::npos) << review;
  EXPECT_EQ(again.output.substr(0, againEnd), review);
  EXPECT_EQ(readBytes(dir.file("SAVED.DAT")), original);
}

// ---- Save faults -------------------------------------------------------------------------------

// The edit path on TEST3.DAT, saved as `target`.
std::string editAndSaveAs(const std::string& target) {
  return " ETEST3.DAT<Enter>NN" + target + "<Enter>";
}

const std::string kEarlier = "EARLIER FILE, KEPT WHATEVER FAILS\r\n\x1a";

// A small file system of its own, when this machine lets the tests mount one.
struct SmallDisk {
  std::string path;
  bool mounted = false;
  SmallDisk(const std::string& at, const char* options) : path(at) {
    mounted =
        ::mkdir(at.c_str(), 0777) == 0 && ::mount("tmpfs", at.c_str(), "tmpfs", 0, options) == 0;
    if (!mounted) ::rmdir(at.c_str());
  }
  bool remountReadOnly() {
    return ::mount("tmpfs", path.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, nullptr) == 0;
  }
  ~SmallDisk() {
    if (mounted) ::umount2(path.c_str(), MNT_DETACH);
  }
};

// Fills a file system until a write fails.
void fillUp(const std::string& path) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return;
  const std::string block(4096, 'F');
  while (std::fwrite(block.data(), 1, block.size(), file) == block.size()) {
  }
  std::fclose(file);
}

void expectSaveRefused(const ChildRun& run, const std::string& message, const std::string& what) {
  expectCleanEnd(run, kEnded, what);
  const std::vector<std::string> rows = lastScreenRows(run.output);
  ASSERT_GE(rows.size(), 2u) << what;
  EXPECT_TRUE(rows[rows.size() - 2].starts_with("FILE NAME TO STORE DATA ON DISC")) << what;
  EXPECT_EQ(rows.back(), message) << what << "\n" << lastScreen(run.output);
}

TEST(SaveFaults, AFullDiskKeepsTheEarlierFile) {
  ScratchDir dir;
  writeBytes(dir.file("TEST3.DAT"), kTest3);
  SmallDisk disk(dir.file("DISK"), "size=16k");
  if (disk.mounted) {
    writeBytes(dir.file("DISK/OUT.DAT"), kEarlier);
    fillUp(dir.file("DISK/FILL"));
    const ChildRun run = replay(dir, editAndSaveAs("DISK/OUT.DAT"));
    expectSaveRefused(run, "Disk full", "a full file system");
    EXPECT_EQ(readBytes(dir.file("DISK/OUT.DAT")), kEarlier);
    // A new name on the full disk leaves no file of that name, not even an empty one.
    const ChildRun fresh = replay(dir, editAndSaveAs("DISK/NEW.DAT"));
    expectSaveRefused(fresh, "Disk full", "a new file on a full file system");
    EXPECT_EQ(folderNames(dir.file("DISK")), "FILL OUT.DAT");
  }
  // Where no file system can be mounted, and in any case: a limit on the size a file may grow
  // to makes the system refuse the save's bytes, as a full disk does.
  writeBytes(dir.file("OUT.DAT"), kEarlier);
  ChildSetup limited;
  limited.fileSizeLimit = 40;
  const ChildRun run = replay(dir, editAndSaveAs("OUT.DAT"), limited);
  expectSaveRefused(run, "Disk full", "a file size limit");
  EXPECT_EQ(readBytes(dir.file("OUT.DAT")), kEarlier);
  EXPECT_EQ(folderNames(dir.path), disk.mounted ? "DISK OUT.DAT TEST3.DAT" : "OUT.DAT TEST3.DAT");
}

TEST(SaveFaults, AReadOnlyFileSystemKeepsTheEarlierFile) {
  ScratchDir dir;
  writeBytes(dir.file("TEST3.DAT"), kTest3);
  SmallDisk disk(dir.file("DISK"), "size=64k");
  if (!disk.mounted) GTEST_SKIP() << "no file system can be mounted here";
  writeBytes(dir.file("DISK/OUT.DAT"), kEarlier);
  ASSERT_TRUE(disk.remountReadOnly());
  const ChildRun run = replay(dir, editAndSaveAs("DISK/OUT.DAT"));
  expectSaveRefused(run, "Disk Write Protect", "a read-only file system");
  EXPECT_EQ(readBytes(dir.file("DISK/OUT.DAT")), kEarlier);
  EXPECT_EQ(folderNames(dir.file("DISK")), "OUT.DAT");
}

TEST(SaveFaults, AReadOnlyFolderKeepsTheEarlierFile) {
  ScratchDir dir;
  writeBytes(dir.file("TEST3.DAT"), kTest3);
  ASSERT_EQ(::mkdir(dir.file("LOCKED").c_str(), 0755), 0);
  writeBytes(dir.file("LOCKED/OUT.DAT"), kEarlier);
  writeBytes(dir.file("LOCKED/OPEN.DAT"), kEarlier);
  ::chmod(dir.file("LOCKED/OPEN.DAT").c_str(), 0666);  // the file may be written, its folder not
  ::chmod(dir.file("LOCKED").c_str(), 0555);
  ::chmod(dir.path.c_str(), 0755);
  ::chmod(dir.file("TEST3.DAT").c_str(), 0644);
  // The superuser may write anywhere: the program runs as an ordinary user, where that user
  // can reach the program at all.
  ChildSetup ordinary;
  ordinary.asUnprivileged = true;
  const ChildRun probe = replay(dir, "", ordinary);
  if (!probe.exited || probe.status >= 125) {
    GTEST_SKIP() << "the program cannot be started as an ordinary user here";
  }
  for (const char* name : {"LOCKED/OUT.DAT", "LOCKED/OPEN.DAT", "LOCKED/NEW.DAT"}) {
    const ChildRun run = replay(dir, editAndSaveAs(name), ordinary);
    expectSaveRefused(run, "Disk Write Protect", name);
  }
  EXPECT_EQ(readBytes(dir.file("LOCKED/OUT.DAT")), kEarlier);
  EXPECT_EQ(readBytes(dir.file("LOCKED/OPEN.DAT")), kEarlier);
  EXPECT_EQ(folderNames(dir.file("LOCKED")), "OPEN.DAT OUT.DAT");
}

}  // namespace
