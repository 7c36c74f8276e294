// vorlane on a terminal: the terminal echoes the typed line and its Return itself, so the
// program writes no line end of its own after an answer, and the pause writes only its prompts.
#include <gtest/gtest.h>

#include <string>

#include "transcript.h"

namespace vorlane {

namespace {

const std::string kPrompt = "Please press <return> to continue.";
const std::string kNextQuestion = "         DO YOU WISH TO MAKE ANOTHER RUN WITH THE SAME\r\n";

// What stands between "Pause." and the question after it: the prompt once for the Return and
// once more for each character before the end of the line or its first blank. The question's
// own line end ends the last prompt's line; no blank line of the pause's own comes before it.
TEST(VorlaneTerminal, ThePauseWritesOnlyItsPrompts) {
  struct Case {
    const char* typed;
    std::string written;
  };
  const Case cases[] = {
      {"", kPrompt + "\r\n"},
      {"ab", kPrompt + "\r\n" + kPrompt + "\r\n" + kPrompt + "\r\n"},
      {"x y", kPrompt + "\r\n" + kPrompt + "\r\n"},
  };
  for (const Case& c : cases) {
    const std::string typed =
        std::string("W\n500\n20000\n100\n20\n800\n300\n20\n150\n2\n20\n") + c.typed + "\n0\n2\n";
    const ChildRun run = recordconsole::runOnTerminal(VORLANE_BINARY, typed);
    if (!run.started) GTEST_SKIP() << "no pseudo-terminal on this machine";
    EXPECT_EQ(run.status, 0) << c.typed;
    const std::size_t pause = run.output.find("TO BE:  279.35\r\nPause.\r\n");
    ASSERT_NE(pause, std::string::npos) << run.output;
    const std::size_t after = pause + std::string("TO BE:  279.35\r\nPause.\r\n").size();
    EXPECT_EQ(run.output.substr(after, c.written.size() + kNextQuestion.size()),
              c.written + kNextQuestion)
        << c.typed;
  }
}

}  // namespace

}  // namespace vorlane
