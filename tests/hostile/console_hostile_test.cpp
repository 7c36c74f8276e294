// vorlane and trimos, run whole with their answers through a pipe, on hostile input: input that
// ends at every byte of a whole session, answers of 10 000 characters, NUL bytes, a line of
// 10 MB. Every run must end with exit status 0 and one of the program's own endings (the stop
// message or a fatal error report) with no sanitizer report and no hang.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "run_program.h"

namespace {

// Whole sessions over every question of each program. Every answer fills the columns of its
// fields (single digits stand right-aligned), so that blanks typed after it change nothing.
struct Session {
  const char* program;
  std::string binary;
  std::string input;
};

const std::vector<Session>& sessions() {
  static const std::vector<Session> all = {
      // Heading, the four test values, the six setting values, the pause, a repeat with the
      // same parameters (rate and years only), the pause, another run, its pause, the exit.
      {"vorlane", VORLANE,
       "WELL ONE\n500\n20000\n100\n20\n800\n300\n20\n150\n2\n20\n\n 1\n900\n25\n\n 0\n1\n"
       "WELL TWO\n400\n15000\n60\n18\n600\n250\n15\n120\n1.5\n25\nab\n 0\n2\n"},
      // Run count, the name and its second line, a step count refused and asked again, the
      // steps, a second run.
      {"trimos", TRIMOS,
       " 2\nFIRST RUN\n\n11\n 4\n     100      5.2\n     200     11.0\n     300     17.6\n"
       "     400     25.0\nSECOND RUN\nextra line\n 3\n     150      4.0\n     300      9.5\n"
       "     450     17.0\n"},
  };
  return all;
}

const std::string kStop = "Stop - Program terminated.\r\n";
const std::string kEndOfInput = "? Error: End of input in file USER\r\n  Error Code 1201\r\nPC = ";
const std::string kDataFormat = "? Error: Data format error in file USER\r\n";

// Where the fatal error report starts in the output; npos when there is none.
std::size_t reportStart(const std::string& output) {
  return output.rfind("\r\n? Error: ");
}

void expectCleanEnd(const ChildRun& run, const std::string& what) {
  EXPECT_TRUE(run.exited) << what << ": killed by signal " << run.signal;
  EXPECT_EQ(run.status, 0) << what;
  EXPECT_EQ(run.errors, "") << what;
}

// The output ends with the stop message, or with exactly one fatal error report.
void expectOwnEnding(const std::string& output, const std::string& what) {
  if (output.ends_with(kStop)) return;
  const std::size_t report = reportStart(output);
  ASSERT_NE(report, std::string::npos) << what << ": no ending\n" << output;
  EXPECT_EQ(output.find("? Error: "), report + 2) << what << ": more than one report";
  EXPECT_TRUE(output.ends_with("\r\n")) << what;
}

// `count` lines of `line`, each ended by LF.
std::string repeatedLine(const std::string& line, int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += line + "\n";
  return text;
}

class ConsoleSessionRecorded : public ::testing::TestWithParam<std::size_t> {};

// Cut after every byte: a cut at a line end is the input ending while the next answer is
// wanted, so the output is the whole session's output up to that question and then the
// end-of-input report; a cut inside a line makes the partial line the last answer.
TEST_P(ConsoleSessionRecorded, InputThatEndsAnywhereEndsWithAReport) {
  const Session& s = sessions()[GetParam()];
  const ChildRun whole = runChild(s.binary, s.input);
  expectCleanEnd(whole, s.program);
  ASSERT_TRUE(whole.output.ends_with(kStop)) << s.program << " session\n" << whole.output;
  int lineEnds = 0;
  for (std::size_t cut = 0; cut < s.input.size(); ++cut) {
    const std::string what =
        std::string(s.program) + " cut after " + std::to_string(cut) + " bytes";
    const ChildRun run = runChild(s.binary, std::string_view(s.input).substr(0, cut));
    expectCleanEnd(run, what);
    expectOwnEnding(run.output, what);
    if (cut == 0 || s.input[cut - 1] == '\n') {
      ++lineEnds;
      const std::size_t report = reportStart(run.output);
      ASSERT_NE(report, std::string::npos) << what;
      EXPECT_EQ(run.output.substr(report + 2, kEndOfInput.size()), kEndOfInput) << what;
      EXPECT_TRUE(whole.output.starts_with(run.output.substr(0, report))) << what;
    }
  }
  EXPECT_GT(lineEnds, 10) << s.program;
}

INSTANTIATE_TEST_SUITE_P(Programs, ConsoleSessionRecorded, ::testing::Range<std::size_t>(0, 2));

// The session with every answer line grown to 10 000 characters behind its first 126: the
// console keeps 126 columns of a line and drops the rest, so the output is that of the lines
// cut to 126 columns.
TEST(ConsoleLongAnswers, TenThousandCharactersReadAsTheFirst126) {
  for (const Session& s : sessions()) {
    for (char filler : {'9', 'X', ' ', ','}) {
      std::string grown;
      std::string cut;
      std::size_t start = 0;
      while (start < s.input.size()) {
        const std::size_t end = s.input.find('\n', start);
        std::string line = s.input.substr(start, end - start);
        // Columns up to 126 are padded with blanks only behind the fields the programs take
        // (at most 80 columns), so the answers keep their values.
        line.resize(std::max<std::size_t>(line.size(), 90), ' ');
        line.resize(126, filler);
        cut += line + "\n";
        grown += line + std::string(10000 - 126, filler) + "\n";
        start = end + 1;
      }
      const std::string what = std::string(s.program) + " filler '" + filler + "'";
      const ChildRun expected = runChild(s.binary, cut);
      const ChildRun run = runChild(s.binary, grown);
      expectCleanEnd(run, what);
      EXPECT_EQ(run.output, expected.output) << what;
      EXPECT_TRUE(run.output.ends_with(kStop)) << what;
    }
  }
}

TEST(ConsoleHostileBytes, NulBytesAndHugeLinesEndWithTheirReports) {
  struct Case {
    const char* what;
    std::string input;
    std::string ending;  // the start of the report the run must end with; "": any ending
  };
  const std::string tenMegabytes(10u * 1024u * 1024u, '7');
  for (const Session& s : sessions()) {
    const Case cases[] = {
        // NUL bytes are no digits: the first numeric answer is a data format error (the
        // heading of vorlane is text and takes them).
        {"64 KiB of NUL bytes in lines of 100", repeatedLine(std::string(99, '\0'), 660),
         kDataFormat},
        {"lines of 10 000 NUL bytes", repeatedLine(std::string(10000, '\0'), 3), kDataFormat},
        // One line of 10 MB: its first columns are the first answer, the rest is dropped, and
        // the next answer finds the end of the input.
        {"one line of 10 MB", tenMegabytes, kEndOfInput},
        {"an empty input", "", kEndOfInput},
        // Every answer empty: zeros, which end each program in its calculation.
        {"100 000 empty lines", std::string(100000, '\n'), ""},
    };
    for (const Case& c : cases) {
      const std::string what = std::string(s.program) + ": " + c.what;
      const ChildRun run = runChild(s.binary, c.input);
      expectCleanEnd(run, what);
      expectOwnEnding(run.output, what);
      const std::size_t report = reportStart(run.output);
      if (c.ending.empty() || report == std::string::npos) continue;  // already reported
      EXPECT_EQ(run.output.substr(report + 2, c.ending.size()), c.ending) << what;
    }
  }
}

}  // namespace
