#pragma once
// Transcript tests: a console program run with its standard input from a file, its standard
// output compared byte for byte with a golden file; and the console programs run on a terminal,
// with their output gone or with input that comes late (the ways of runChild to join them).
#include <string>
#include <vector>

#include "run_program.h"
#include "test_files.h"

namespace recordconsole {

// `binary` on a pseudo-terminal, `typed` sent as the user's keys all at once.
inline ChildRun runOnTerminal(const std::string& binary, const std::string& typed) {
  ChildSetup setup;
  setup.streams = ChildStreams::terminal;
  return runChild(binary, typed, setup);
}

// `binary` with its output gone before it starts and its input open with nothing typed; a
// program still running after `waitSeconds` is killed (exited false).
inline ChildRun runWithOutputGone(const std::string& binary, unsigned waitSeconds) {
  ChildSetup setup;
  setup.streams = ChildStreams::outputGone;
  setup.timeLimitSeconds = waitSeconds;
  return runChild(binary, "", setup);
}

// `binary` on a non-blocking input on which `typed` arrives only after `delayMilliseconds`.
inline ChildRun runWithLateNonBlockingInput(const std::string& binary, const std::string& typed,
                                            int delayMilliseconds) {
  ChildSetup setup;
  setup.streams = ChildStreams::lateNonBlockingInput;
  setup.inputDelayMilliseconds = delayMilliseconds;
  return runChild(binary, typed, setup);
}

// The cases of a transcript test: the NAME of every NAME.in and every NAME.out in `casesDir`,
// sorted, and nothing else of the folder (its README). A name with only one of its two files is
// listed all the same, so that its test fails in expectTranscript instead of leaving the suite;
// an empty or missing folder gives no names, which GoogleTest reports as a failing test of a
// suite that was never instantiated.
std::vector<std::string> transcriptCases(const std::string& casesDir);

// Runs `binary` on `<casesDir>/<name>.in` and expects the output to equal `<casesDir>/<name>.out`
// and the exit status to be 0. On a difference the output is saved as `<name>.actual` in the
// working folder and the first differing line is shown.
void expectTranscript(const std::string& binary, const std::string& casesDir,
                      const std::string& name);

}  // namespace recordconsole
