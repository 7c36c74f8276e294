// trimos on a terminal: the terminal echoes the typed line and its Return itself, so the program
// writes no line end of its own after an answer; Ctrl+D on an empty line ends the input.
#include <gtest/gtest.h>

#include "transcript.h"

namespace trimos {

namespace {

TEST(TrimosTerminal, WritesNoLineEndAfterAnswers) {
  const ChildRun run = recordconsole::runOnTerminal(TRIMOS_BINARY, "1\nN\n\n0\n");
  if (!run.started) GTEST_SKIP() << "no pseudo-terminal on this machine";
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.output,
            "PROGRAM TRIMOS\r\n"
            "HOW MANY TEST RUNS ARE NEEDED \r\n"
            "INPUT ANY NAME OF 80 CHARACTERS \r\n"
            "INPUT NUMBER OF PUMPING STEPS IN THIS TEST \r\n"
            "INPUT DISCHARGE AND DRAWDOWN FOR THE INDICATED STEP \r\n"
            "    Q(I)      SW(I)\r\n"
            "? Error: REAL Indefinite (uninitialized or previous error)\r\n"
            "  Error Code 2136\r\n"
            "PC = trimos: run 1, trial 1 at P = 1.100, fitBC step 3 (RATIO)\r\n");
}

TEST(TrimosTerminal, CtrlDOnAnEmptyLineEndsTheRun) {
  const ChildRun run = recordconsole::runOnTerminal(TRIMOS_BINARY, "2\n\x04");
  if (!run.started) GTEST_SKIP() << "no pseudo-terminal on this machine";
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.output,
            "PROGRAM TRIMOS\r\n"
            "HOW MANY TEST RUNS ARE NEEDED \r\n"
            "INPUT ANY NAME OF 80 CHARACTERS \r\n"
            "\r\n? Error: End of input in file USER\r\n"
            "  Error Code 1201\r\n"
            "PC = trimos: reading NAME\r\n");
}

}  // namespace

}  // namespace trimos
