// For tests: the calls of the replacement seam (file_replace.h) counted, named, and one of them
// made to fail as a disk or a folder could, or the process killed just before it.
#pragma once

#include <cerrno>
#include <csignal>
#include <string>
#include <vector>

#include "file_replace.h"

namespace filereplace {

// While an object lives, every call through systemCalls() is counted and its name recorded;
// the `failAt`-th (counted from 1; 0: none) returns -1 without being made, with errno ENOSPC
// for a write and EIO for any other call, and before the `killAt`-th the process ends with
// SIGKILL. One object at a time; the system's calls are back when it goes.
class InjectedFaults {
 public:
  explicit InjectedFaults(int failAt, int killAt = 0) {
    saved_ = systemCalls();
    failAt_ = failAt;
    killAt_ = killAt;
    made_.clear();
    SystemCalls& calls = systemCalls();
    calls.open = [](const char* path, int flags, mode_t mode) {
      return step("open") ? -1 : saved_.open(path, flags, mode);
    };
    calls.flock = [](int fd, int operation) {
      return step("flock") ? -1 : saved_.flock(fd, operation);
    };
    calls.fstat = [](int fd, struct stat* info) {
      return step("fstat") ? -1 : saved_.fstat(fd, info);
    };
    calls.stat = [](const char* path, struct stat* info) {
      return step("stat") ? -1 : saved_.stat(path, info);
    };
    calls.lstat = [](const char* path, struct stat* info) {
      return step("lstat") ? -1 : saved_.lstat(path, info);
    };
    calls.ftruncate = [](int fd, off_t length) {
      return step("ftruncate") ? -1 : saved_.ftruncate(fd, length);
    };
    calls.fchmod = [](int fd, mode_t mode) {
      return step("fchmod") ? -1 : saved_.fchmod(fd, mode);
    };
    calls.write = [](int fd, const void* bytes, size_t count) -> ssize_t {
      return step("write") ? -1 : saved_.write(fd, bytes, count);
    };
    calls.fsync = [](int fd) { return step("fsync") ? -1 : saved_.fsync(fd); };
    calls.link = [](const char* from, const char* to) {
      return step("link") ? -1 : saved_.link(from, to);
    };
    calls.rename = [](const char* from, const char* to) {
      return step("rename") ? -1 : saved_.rename(from, to);
    };
    calls.renameat2 = [](int fromFolder, const char* from, int toFolder, const char* to,
                         unsigned flags) {
      return step("renameat2") ? -1 : saved_.renameat2(fromFolder, from, toFolder, to, flags);
    };
    calls.unlink = [](const char* path) { return step("unlink") ? -1 : saved_.unlink(path); };
    calls.close = [](int fd) { return step("close") ? -1 : saved_.close(fd); };
  }
  ~InjectedFaults() { systemCalls() = saved_; }
  InjectedFaults(const InjectedFaults&) = delete;
  InjectedFaults& operator=(const InjectedFaults&) = delete;

  // The names of the calls made so far (the failed one included), in order.
  const std::vector<std::string>& made() const { return made_; }

 private:
  // Counts a call; true when it is the one to fail, errno then set.
  static bool step(const char* name) {
    made_.emplace_back(name);
    const int count = static_cast<int>(made_.size());
    if (count == killAt_) std::raise(SIGKILL);
    if (count != failAt_) return false;
    errno = std::string(name) == "write" ? ENOSPC : EIO;
    return true;
  }

  static inline SystemCalls saved_{};
  static inline int failAt_ = 0;
  static inline int killAt_ = 0;
  static inline std::vector<std::string> made_;
};

}  // namespace filereplace
