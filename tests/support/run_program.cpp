#include "run_program.h"

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// The child's side once its standard streams are in place: folder, limits, user, environment
// and time limit, then the program. Never returns.
[[noreturn]] void startProgram(const std::string& binary, const ChildSetup& setup) {
  if (::chdir(setup.folder.c_str()) != 0) ::_exit(126);
  if (setup.fileSizeLimit >= 0) {
    // A write past the limit then fails with EFBIG instead of ending the process. The output
    // goes to pipes, which the limit does not touch.
    ::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{};
    if (::getrlimit(RLIMIT_FSIZE, &limit) == 0) {
      limit.rlim_cur = static_cast<rlim_t>(setup.fileSizeLimit);
      ::setrlimit(RLIMIT_FSIZE, &limit);
    }
  }
  if (setup.memoryLimit >= 0) {
    rlimit limit{};
    limit.rlim_cur = static_cast<rlim_t>(setup.memoryLimit);
    limit.rlim_max = static_cast<rlim_t>(setup.memoryLimit);
    ::setrlimit(RLIMIT_AS, &limit);
  }
  if (setup.asUnprivileged && !dropSuperuserRights()) ::_exit(125);
  for (const std::string& change : setup.environment) {
    const std::size_t equals = change.find('=');
    if (equals == std::string::npos) {
      ::unsetenv(change.c_str());
    } else {
      ::setenv(change.substr(0, equals).c_str(), change.c_str() + equals + 1, 1);
    }
  }
  ::alarm(setup.timeLimitSeconds);  // a hang ends as SIGALRM
  std::vector<char*> argv = {const_cast<char*>(binary.c_str())};
  for (const std::string& argument : setup.arguments)
    argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  ::execv(binary.c_str(), argv.data());
  ::_exit(127);
}

// The ends of one pipe, both closed on exec: the child keeps only what it takes as a stream.
struct Pipe {
  int read = -1;
  int write = -1;
  bool open() {
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) return false;
    read = ends[0];
    write = ends[1];
    return true;
  }
  static void close(int& end) {
    if (end >= 0) ::close(end);
    end = -1;
  }
  ~Pipe() {
    close(read);
    close(write);
  }
};

// Starts the program with `in`, `out` and `err` as its standard streams. The child's pid, or -1.
pid_t startOnStreams(const std::string& binary, int in, int out, int err, const ChildSetup& setup) {
  const pid_t child = ::fork();
  if (child == 0) {
    ::dup2(in, STDIN_FILENO);
    ::dup2(out, STDOUT_FILENO);
    ::dup2(err, STDERR_FILENO);
    startProgram(binary, setup);
  }
  return child;
}

// Reads the open ones of `out` and `err` (-1: none) to their ends, whichever has bytes first;
// a pseudo-terminal ends in EIO once the program is gone.
void drain(int out, int err, std::string& output, std::string& errors) {
  pollfd fds[2] = {{out, POLLIN, 0}, {err, POLLIN, 0}};
  std::string* sinks[2] = {&output, &errors};
  int open = (out >= 0) + (err >= 0);
  char block[65536];
  while (open > 0) {
    if (::poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      const ssize_t got = ::read(fds[i].fd, block, sizeof block);
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) {
        fds[i].fd = -1;
        --open;
        continue;
      }
      sinks[i]->append(block, static_cast<std::size_t>(got));
    }
  }
}

// Writes all of `bytes`; false when the reader is gone (no SIGPIPE for the test) or on error.
bool writeAll(int fd, std::string_view bytes) {
  void (*previous)(int) = ::signal(SIGPIPE, SIG_IGN);
  while (!bytes.empty()) {
    const ssize_t put = ::write(fd, bytes.data(), bytes.size());
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) break;
    bytes.remove_prefix(static_cast<std::size_t>(put));
  }
  ::signal(SIGPIPE, previous);
  return bytes.empty();
}

// Waits for the child and records how it ended.
void waitForEnd(pid_t child, ChildRun& run) {
  int raw = 0;
  while (::waitpid(child, &raw, 0) < 0 && errno == EINTR) {
  }
  run.exited = WIFEXITED(raw);
  run.status = run.exited ? WEXITSTATUS(raw) : -1;
  run.signal = WIFSIGNALED(raw) ? WTERMSIG(raw) : 0;
}

ChildRun runOnFiles(const std::string& binary, std::string_view input, const ChildSetup& setup) {
  ChildRun run;
  ScratchDir io;
  const std::string inputPath = io.file("stdin");
  if (!writeBytes(inputPath, input)) return run;
  const int in = ::open(inputPath.c_str(), O_RDONLY | O_CLOEXEC);
  Pipe out;
  Pipe err;
  if (in < 0) return run;
  if (!out.open() || !err.open()) {
    ::close(in);
    return run;
  }
  const pid_t child = startOnStreams(binary, in, out.write, err.write, setup);
  ::close(in);
  Pipe::close(out.write);
  Pipe::close(err.write);
  if (child < 0) return run;
  run.started = true;
  drain(out.read, err.read, run.output, run.errors);
  waitForEnd(child, run);
  return run;
}

ChildRun runOnTerminal(const std::string& binary, std::string_view input, const ChildSetup& setup) {
  ChildRun run;
  termios mode{};
  cfmakeraw(&mode);
  mode.c_lflag |= ICANON;  // line editing and Ctrl+D as end of input, as a user's terminal has
  mode.c_cc[VEOF] = 4;
  mode.c_cc[VMIN] = 1;
  int master = -1;
  const pid_t child = ::forkpty(&master, nullptr, &mode, nullptr);
  if (child == 0) startProgram(binary, setup);
  if (child < 0) return run;
  run.started = true;
  if (!writeAll(master, input)) run.errors = "could not type the input";
  drain(master, -1, run.output, run.errors);
  ::close(master);
  waitForEnd(child, run);
  return run;
}

// The three standard streams of a child on pipes.
struct StreamPipes {
  Pipe in;
  Pipe out;
  Pipe err;
  bool open() { return in.open() && out.open() && err.open(); }
  // Starts the program on its ends of the pipes and closes them here; false when it could not.
  bool start(const std::string& binary, const ChildSetup& setup, pid_t& child) {
    child = startOnStreams(binary, in.read, out.write, err.write, setup);
    Pipe::close(in.read);
    Pipe::close(out.write);
    Pipe::close(err.write);
    return child >= 0;
  }
};

ChildRun runWithOutputGone(const std::string& binary, const ChildSetup& setup) {
  ChildRun run;
  StreamPipes pipes;
  if (!pipes.open()) return run;
  Pipe::close(pipes.out.read);
  pid_t child = -1;
  if (!pipes.start(binary, setup, child)) return run;
  run.started = true;
  drain(-1, pipes.err.read, run.output, run.errors);
  waitForEnd(child, run);  // the writing end of the input stays open to the end
  return run;
}

ChildRun runWithLateInput(const std::string& binary, std::string_view input,
                          const ChildSetup& setup) {
  ChildRun run;
  StreamPipes pipes;
  if (!pipes.open()) return run;
  ::fcntl(pipes.in.read, F_SETFL, ::fcntl(pipes.in.read, F_GETFL) | O_NONBLOCK);
  pid_t child = -1;
  if (!pipes.start(binary, setup, child)) return run;
  run.started = true;
  ::usleep(static_cast<useconds_t>(setup.inputDelayMilliseconds) * 1000);
  // A program that has already ended has the test fail on its output, not on this write.
  writeAll(pipes.in.write, input);
  Pipe::close(pipes.in.write);
  drain(pipes.out.read, pipes.err.read, run.output, run.errors);
  waitForEnd(child, run);
  return run;
}

}  // namespace

bool dropSuperuserRights() {
  constexpr uid_t kNobody = 65534;
  if (::geteuid() != 0) return true;
  return ::setgroups(0, nullptr) == 0 && ::setgid(kNobody) == 0 && ::setuid(kNobody) == 0;
}

ChildRun runChild(const std::string& binary, std::string_view input, const ChildSetup& setup) {
  switch (setup.streams) {
    case ChildStreams::terminal:
      return runOnTerminal(binary, input, setup);
    case ChildStreams::outputGone:
      return runWithOutputGone(binary, setup);
    case ChildStreams::lateNonBlockingInput:
      return runWithLateInput(binary, input, setup);
    case ChildStreams::files:
      break;
  }
  return runOnFiles(binary, input, setup);
}

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
constexpr bool kAddressSanitizer = __has_feature(address_sanitizer);
#else
constexpr bool kAddressSanitizer = false;
#endif

bool addressSanitizerBuild() {
  return kAddressSanitizer;
}

void limitChildMemory(ChildSetup& setup, long bytes, long largestAllocation) {
  if (!kAddressSanitizer) {
    setup.memoryLimit = bytes;
    return;
  }
  const char* options = std::getenv("ASAN_OPTIONS");
  setup.environment.push_back(std::string("ASAN_OPTIONS=") +
                              (options != nullptr ? std::string(options) + ":" : "") +
                              "max_allocation_size_mb=" + std::to_string(largestAllocation >> 20) +
                              ":allocator_may_return_null=1");
}
