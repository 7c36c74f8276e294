// Running a program of the project as a child process, without a shell: standard input from
// bytes, standard output and error captured, in a folder of its choosing, with a time limit.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "test_files.h"

// How the child's standard streams are joined. The tests of a console program's own handling of
// its terminal and pipes take the others.
enum class ChildStreams {
  // Input from a file of the given bytes; output and errors to pipes, read to their ends.
  files,
  // Input, output and errors on one pseudo-terminal in canonical mode (Ctrl+D ends the input)
  // with echo and output processing off, so that the output is exactly the bytes the program
  // writes when it believes it talks to a terminal; the input is typed all at once.
  terminal,
  // Output a pipe whose reading end is closed before the program starts, so that its first
  // write finds no reader; input a pipe that stays open with nothing typed.
  outputGone,
  // Input a non-blocking pipe on which the bytes arrive only after `inputDelayMilliseconds`, as
  // on a terminal that an earlier program left non-blocking.
  lateNonBlockingInput,
};

// How the child is started, beyond its input.
struct ChildSetup {
  ChildStreams streams = ChildStreams::files;
  int inputDelayMilliseconds = 0;  // for lateNonBlockingInput
  std::string folder = ".";        // the child's current folder
  long fileSizeLimit = -1;         // bytes a file may grow to (RLIMIT_FSIZE); -1: no limit
  long memoryLimit = -1;           // bytes of address space (RLIMIT_AS); -1: no limit
  bool asUnprivileged = false;     // run as the user and group "nobody" (65534)
  unsigned timeLimitSeconds = 120;
  std::vector<std::string> arguments;  // after the program's name
  // Changes to the child's environment, in order: "NAME=VALUE" sets a variable, "NAME" alone
  // removes it.
  std::vector<std::string> environment;
};

// What one run gave.
struct ChildRun {
  bool started = false;  // false: the child (or its pipes or terminal) could not be set up
  bool exited = false;   // false: killed by a signal (the time limit included) or not started
  int status = -1;
  int signal = 0;
  std::string output;  // standard output (and standard error on a terminal)
  std::string errors;  // standard error: sanitizer reports land here
};

// In a child process of a test: drops the superuser's rights to those of the user and group
// "nobody" (65534), so that file permissions hold as for any user; does nothing for another
// user. False when the rights could not be dropped.
bool dropSuperuserRights();

// Whether the programs are built with AddressSanitizer, whose allocator reserves far more
// address space than a program uses, so that a bound of it tells nothing of the program.
bool addressSanitizerBuild();

// Bounds the child's memory to `bytes` of address space, so that a program that took a huge
// file into memory runs out of it rather than take the machine's. Under AddressSanitizer, whose
// allocator reserves far more address space than the program uses, its option bounds each
// allocation to `largestAllocation` instead (and a refused one returns null, as the limit
// would).
void limitChildMemory(ChildSetup& setup, long bytes, long largestAllocation);

// Runs `binary` with `setup.arguments` (none by default) on `input`.
ChildRun runChild(const std::string& binary, std::string_view input, const ChildSetup& setup = {});
