// The real vorlane binary run with piped input; its output compared byte for byte with the
// golden transcripts in cases/ (NAME.in is typed, NAME.out is what must come out). Every pair
// in the folder is a case; cases/README says what each group covers.
#include <gtest/gtest.h>

#include "transcript.h"

namespace vorlane {

namespace {

class VorlaneTranscript : public ::testing::TestWithParam<std::string> {};

TEST_P(VorlaneTranscript, MatchesGolden) {
  recordconsole::expectTranscript(VORLANE_BINARY, VORLANE_CASES, GetParam());
}

INSTANTIATE_TEST_SUITE_P(Cases, VorlaneTranscript,
                         ::testing::ValuesIn(recordconsole::transcriptCases(VORLANE_CASES)));

// Output piped into a program that has already quit (`vorlane | head`): nothing written can
// be seen any more, so the run ends at its first failed write instead of waiting for answers,
// and still with status 0.
TEST(VorlaneTranscriptOutputGone, EndsWithoutWaitingForInput) {
  const ChildRun run = recordconsole::runWithOutputGone(VORLANE_BINARY, 20);
  ASSERT_TRUE(run.started);
  EXPECT_TRUE(run.exited) << "still waiting for input after its output was gone";
  EXPECT_EQ(run.status, 0);
}

}  // namespace

}  // namespace vorlane
