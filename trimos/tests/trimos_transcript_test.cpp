// The real trimos binary run with piped input; its output compared byte for byte with the
// golden transcripts in cases/ (NAME.in is typed, NAME.out is what must come out). Every pair
// in the folder is a case; cases/README says what each group covers.
#include <gtest/gtest.h>

#include "transcript.h"

namespace trimos {

namespace {

class TrimosTranscript : public ::testing::TestWithParam<std::string> {};

TEST_P(TrimosTranscript, MatchesGolden) {
  recordconsole::expectTranscript(TRIMOS_BINARY, TRIMOS_CASES, GetParam());
}

INSTANTIATE_TEST_SUITE_P(Cases, TrimosTranscript,
                         ::testing::ValuesIn(recordconsole::transcriptCases(TRIMOS_CASES)));

// Output piped into a program that has already quit (`trimos | head`): nothing written can
// be seen any more, so the run ends at its first failed write instead of waiting for answers,
// and still with status 0.
TEST(TrimosTranscriptOutputGone, EndsWithoutWaitingForInput) {
  const ChildRun run = recordconsole::runWithOutputGone(TRIMOS_BINARY, 20);
  ASSERT_TRUE(run.started);
  EXPECT_TRUE(run.exited) << "still waiting for input after its output was gone";
  EXPECT_EQ(run.status, 0);
}

// Standard input left non-blocking by an earlier program, the answers not yet typed: the
// program waits for them as on a blocking input instead of taking "no data yet" as the end.
TEST(TrimosTranscriptNonBlockingInput, WaitsForTheAnswers) {
  const std::string typed = readBytes(std::string(TRIMOS_CASES) + "/four_step_example.in");
  const std::string expected = readBytes(std::string(TRIMOS_CASES) + "/four_step_example.out");
  ASSERT_FALSE(typed.empty());
  const ChildRun run = recordconsole::runWithLateNonBlockingInput(TRIMOS_BINARY, typed, 300);
  ASSERT_TRUE(run.started);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.output, expected);
}

}  // namespace

}  // namespace trimos
