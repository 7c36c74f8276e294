#pragma once
// Transcript tests: a console program run with its standard input from a file, its standard
// output compared byte for byte with a golden file; and the console programs run on a terminal,
// with their output gone or with input that comes late.
#include <string>
#include <vector>

#include "test_files.h"

// What one run of a program gave.
struct TranscriptRun {
  bool started = false;  // false: the program (or its terminal) could not be set up
  std::string output;    // every byte written to standard output
  bool exitedNormally = false;
  int exitStatus = -1;
};

// Runs `binary` on a pseudo-terminal in canonical mode with echo and output processing off, so
// that the output is exactly the bytes the program writes when it believes it talks to a
// terminal; `typed` is sent as the user's keys, all at once.
TranscriptRun runOnTerminal(const std::string& binary, const std::string& typed);

// Runs `binary` with standard output a pipe nobody reads and standard input a pipe that stays
// open with nothing typed, and waits up to `waitSeconds` for it to end by itself; a program
// still running then is killed and reported with exitedNormally false.
TranscriptRun runWithOutputGone(const std::string& binary, int waitSeconds);

// Runs `binary` with standard input a non-blocking pipe on which `typed` arrives only after
// `delayMilliseconds`, as on a terminal that an earlier program left non-blocking.
TranscriptRun runWithLateNonBlockingInput(const std::string& binary, const std::string& typed,
                                          int delayMilliseconds);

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
