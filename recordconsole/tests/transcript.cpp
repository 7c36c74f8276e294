#include "transcript.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "compare_bytes.h"
#include "run_program.h"

extern char** environ;

namespace {

// Reads `fd` to its end (or to EIO, as a pseudo-terminal master does once the program is gone).
void appendAll(int fd, std::string& output) {
  char buffer[4096];
  ssize_t got = 0;
  while ((got = read(fd, buffer, sizeof buffer)) > 0)
    output.append(buffer, static_cast<size_t>(got));
}

// Starts `binary` with no arguments and the given file actions; 0 when it started.
int spawnProgram(const std::string& binary, posix_spawn_file_actions_t& actions, pid_t& pid) {
  char* argv[] = {const_cast<char*>(binary.c_str()), nullptr};
  const int spawned = posix_spawn(&pid, binary.c_str(), &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  return spawned;
}

// Opens the two pipes of a run: the program's standard input and its standard output. False
// (nothing left open) when either cannot be made.
bool openPipes(int (&inputEnds)[2], int (&outputEnds)[2]) {
  if (pipe(inputEnds) != 0) return false;
  if (pipe(outputEnds) == 0) return true;
  close(inputEnds[0]);
  close(inputEnds[1]);
  return false;
}

// Starts `binary` reading inputEnds[0] and writing outputEnds[1]; every end still open (not -1)
// is closed in the program. 0 when it started.
int spawnOnPipes(const std::string& binary, const int (&inputEnds)[2], const int (&outputEnds)[2],
                 pid_t& pid) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, inputEnds[0], STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&actions, outputEnds[1], STDOUT_FILENO);
  for (const int end : {inputEnds[0], inputEnds[1], outputEnds[0], outputEnds[1]}) {
    if (end >= 0) posix_spawn_file_actions_addclose(&actions, end);
  }
  return spawnProgram(binary, actions, pid);
}

// Records how a wait status ended the program.
void recordExit(TranscriptRun& run, int status) {
  run.exitedNormally = WIFEXITED(status);
  run.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Waits for the program to end and records how it ended.
void waitForExit(TranscriptRun& run, pid_t pid) {
  int status = 0;
  waitpid(pid, &status, 0);
  recordExit(run, status);
}

}  // namespace

TranscriptRun runOnTerminal(const std::string& binary, const std::string& typed) {
  TranscriptRun run;
  termios mode{};
  cfmakeraw(&mode);
  mode.c_lflag |= ICANON;  // line editing and Ctrl+D as end of input, as a user's terminal has
  mode.c_cc[VEOF] = 4;
  mode.c_cc[VMIN] = 1;
  int master = -1;
  const pid_t pid = forkpty(&master, nullptr, &mode, nullptr);
  if (pid < 0) return run;
  run.started = true;
  if (pid == 0) {
    execl(binary.c_str(), binary.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  if (write(master, typed.data(), typed.size()) != static_cast<ssize_t>(typed.size())) {
    ADD_FAILURE() << "could not type the input";
  }
  appendAll(master, run.output);
  close(master);
  waitForExit(run, pid);
  return run;
}

TranscriptRun runWithOutputGone(const std::string& binary, int waitSeconds) {
  TranscriptRun run;
  int inputEnds[2];
  int outputEnds[2];
  if (!openPipes(inputEnds, outputEnds)) return run;
  // The reading end is closed before the program starts: its first write finds no reader.
  close(outputEnds[0]);
  outputEnds[0] = -1;
  pid_t pid = 0;
  const int spawned = spawnOnPipes(binary, inputEnds, outputEnds, pid);
  close(inputEnds[0]);
  close(outputEnds[1]);
  if (spawned != 0) {
    close(inputEnds[1]);
    return run;
  }
  run.started = true;
  int status = 0;
  pid_t ended = 0;
  for (int tenths = 0; tenths < waitSeconds * 10 && ended == 0; ++tenths) {
    ended = waitpid(pid, &status, WNOHANG);
    if (ended == 0) usleep(100000);
  }
  if (ended == 0) {
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    close(inputEnds[1]);
    return run;
  }
  close(inputEnds[1]);
  recordExit(run, status);
  return run;
}

TranscriptRun runWithLateNonBlockingInput(const std::string& binary, const std::string& typed,
                                          int delayMilliseconds) {
  TranscriptRun run;
  int inputEnds[2];
  int outputEnds[2];
  if (!openPipes(inputEnds, outputEnds)) return run;
  fcntl(inputEnds[0], F_SETFL, fcntl(inputEnds[0], F_GETFL) | O_NONBLOCK);
  // A program that has already ended must fail the test, not end the test run by a signal.
  signal(SIGPIPE, SIG_IGN);
  pid_t pid = 0;
  const int spawned = spawnOnPipes(binary, inputEnds, outputEnds, pid);
  close(inputEnds[0]);
  close(outputEnds[1]);
  if (spawned == 0) {
    usleep(static_cast<useconds_t>(delayMilliseconds) * 1000);
    if (write(inputEnds[1], typed.data(), typed.size()) != static_cast<ssize_t>(typed.size())) {
      ADD_FAILURE() << "could not type the input";
    }
  }
  close(inputEnds[1]);
  if (spawned == 0) appendAll(outputEnds[0], run.output);
  close(outputEnds[0]);
  if (spawned != 0) return run;
  run.started = true;
  waitForExit(run, pid);
  return run;
}

std::vector<std::string> transcriptCases(const std::string& casesDir) {
  std::vector<std::string> names;
  std::error_code unreadable;  // a folder that cannot be listed gives no cases
  for (const auto& entry : std::filesystem::directory_iterator(casesDir, unreadable)) {
    const std::filesystem::path file = entry.path().filename();
    if (file.extension() == ".in" || file.extension() == ".out")
      names.push_back(file.stem().string());
  }
  std::sort(names.begin(), names.end());
  names.erase(std::unique(names.begin(), names.end()), names.end());
  return names;
}

void expectTranscript(const std::string& binary, const std::string& casesDir,
                      const std::string& name) {
  ASSERT_TRUE(std::filesystem::is_regular_file(casesDir + "/" + name + ".in"))
      << "no typed input " << casesDir << "/" << name << ".in";
  const std::string expected = readBytes(casesDir + "/" + name + ".out");
  ASSERT_FALSE(expected.empty()) << "no golden transcript " << casesDir << "/" << name << ".out";
  const ChildRun run = runChild(binary, readBytes(casesDir + "/" + name + ".in"));
  EXPECT_TRUE(run.exited) << name << " did not end by itself";
  EXPECT_EQ(run.status, 0) << name;
  if (run.output != expected) {
    std::ofstream(name + ".actual", std::ios::binary) << run.output;
    ADD_FAILURE() << name << ": output differs from the golden transcript (saved as " << name
                  << ".actual)\n"
                  << firstDifference(expected, run.output);
  }
}
