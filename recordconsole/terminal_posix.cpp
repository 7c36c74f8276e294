#include <errno.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include "terminal.h"

namespace recordconsole {

namespace {

// Input is read in blocks; the console takes it a byte at a time.
struct InputBuffer {
  char bytes[4096];
  ssize_t length = 0;
  ssize_t position = 0;
  bool ended = false;
};

InputBuffer input;

// True when a read or write found a non-blocking descriptor not ready (a terminal or pipe that an
// earlier program left non-blocking); the caller then waits until it is ready and tries again.
bool waitIfNotReady(int descriptor, short event) {
  if (errno != EAGAIN && errno != EWOULDBLOCK) return false;
  pollfd ready{descriptor, event, 0};
  while (poll(&ready, 1, -1) < 0) {
    if (errno != EINTR) return false;
  }
  return true;
}

}  // namespace

void terminalPrepare() {
  signal(SIGPIPE, SIG_IGN);
}

bool terminalIsInteractive() {
  return isatty(STDIN_FILENO) == 1 && isatty(STDOUT_FILENO) == 1;
}

bool terminalReadByte(char& byte) {
  while (input.position == input.length) {
    if (input.ended) return false;
    const ssize_t got = read(STDIN_FILENO, input.bytes, sizeof input.bytes);
    if (got < 0 && (errno == EINTR || waitIfNotReady(STDIN_FILENO, POLLIN))) continue;
    if (got <= 0) {
      // A terminal gives 0 for Ctrl+D on an empty line; treat it, like a pipe's end, as final.
      input.ended = true;
      return false;
    }
    input.length = got;
    input.position = 0;
  }
  byte = input.bytes[input.position++];
  return true;
}

bool terminalWrite(const char* bytes, int32_t count) {
  while (count > 0) {
    const ssize_t written = write(STDOUT_FILENO, bytes, static_cast<size_t>(count));
    if (written < 0 && (errno == EINTR || waitIfNotReady(STDOUT_FILENO, POLLOUT))) continue;
    if (written <= 0) return false;
    bytes += written;
    count -= static_cast<int32_t>(written);
  }
  return true;
}

}  // namespace recordconsole
