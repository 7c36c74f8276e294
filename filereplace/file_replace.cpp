#include "file_replace.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <set>

namespace filereplace {

SystemCalls& systemCalls() {
  static SystemCalls calls{
      [](const char* path, int flags, mode_t mode) { return ::open(path, flags, mode); },
      [](int fd, int operation) { return ::flock(fd, operation); },
      [](int fd, struct stat* info) { return ::fstat(fd, info); },
      [](const char* path, struct stat* info) { return ::stat(path, info); },
      [](const char* path, struct stat* info) { return ::lstat(path, info); },
      [](int fd, off_t length) { return ::ftruncate(fd, length); },
      [](int fd, mode_t mode) { return ::fchmod(fd, mode); },
      [](int fd, const void* bytes, size_t count) { return ::write(fd, bytes, count); },
      [](int fd) { return ::fsync(fd); },
      [](const char* from, const char* to) { return ::link(from, to); },
      [](const char* from, const char* to) { return ::rename(from, to); },
      [](int fromFolder, const char* from, int toFolder, const char* to, unsigned flags) {
        return ::renameat2(fromFolder, from, toFolder, to, flags);
      },
      [](const char* path) { return ::unlink(path); },
      [](int fd) { return ::close(fd); },
  };
  return calls;
}

std::string folderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? "./" : path.substr(0, slash + 1);
}

std::string nameOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string temporaryPathFor(const std::string& folder, std::string name, std::string_view suffix) {
  constexpr std::size_t kLongestName = 255;
  const std::size_t room = kLongestName - 1 - suffix.size();
  if (name.size() > room) name.resize(room);
  return folder + "." + name + std::string(suffix);
}

bool writeAll(int fd, const std::string& contents) {
  std::size_t done = 0;
  while (done < contents.size()) {
    const ssize_t written = systemCalls().write(fd, contents.data() + done, contents.size() - done);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      if (written == 0) errno = ENOSPC;  // a device that takes nothing more is full
      return false;
    }
    done += static_cast<std::size_t>(written);
  }
  return true;
}

void syncFolder(const std::string& path) {
  const SystemCalls& calls = systemCalls();
  const int fd = calls.open(folderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
  if (fd < 0) return;
  calls.fsync(fd);
  calls.close(fd);
}

mode_t modeForReplacement(const std::string& path) {
  struct stat info {};
  if (systemCalls().stat(path.c_str(), &info) == 0) return info.st_mode & 07777;
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

bool isPlainFileOrNone(const std::string& path) {
  struct stat info {};
  return systemCalls().stat(path.c_str(), &info) != 0 || S_ISREG(info.st_mode);
}

std::string followLink(const std::string& path) {
  struct stat info {};
  if (path.empty() || systemCalls().lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) {
    return path;
  }
  char* target = ::realpath(path.c_str(), nullptr);
  if (target == nullptr) return path;
  std::string resolved = target;
  std::free(target);
  return resolved;
}

int openLockedTemporary(const std::string& temporary, int attempts, useconds_t wait) {
  const SystemCalls& calls = systemCalls();
  for (int attempt = 0; attempt < attempts; ++attempt) {
    // Made anew where there is none, so that a file this call made and cannot lock goes again.
    constexpr int kFlags = O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
    int fd = calls.open(temporary.c_str(), kFlags | O_CREAT | O_EXCL, 0600);
    const bool made = fd >= 0;
    if (fd < 0 && errno == EEXIST) {
      fd = calls.open(temporary.c_str(), kFlags, 0);
      if (fd < 0 && errno == ENOENT) continue;  // removed between the two
    }
    if (fd < 0) return -1;
    if (calls.flock(fd, LOCK_EX | LOCK_NB) != 0) {
      const int fault = errno;
      if (made && fault != EWOULDBLOCK) calls.unlink(temporary.c_str());
      calls.close(fd);
      if (fault != EWOULDBLOCK) {
        errno = fault;
        return -1;
      }
      if (wait > 0) ::usleep(wait);
      continue;
    }
    struct stat opened {};
    struct stat named {};
    if (calls.fstat(fd, &opened) == 0 && calls.lstat(temporary.c_str(), &named) == 0 &&
        opened.st_dev == named.st_dev && opened.st_ino == named.st_ino) {
      if (S_ISREG(opened.st_mode)) return fd;
      calls.close(fd);
      errno = EISDIR;
      return -1;
    }
    calls.close(fd);
  }
  errno = EBUSY;
  return -1;
}

std::string whyNotATarget(const std::string& path) {
  struct stat info {};
  if (systemCalls().stat(path.c_str(), &info) != 0 || S_ISREG(info.st_mode)) return "";
  if (S_ISDIR(info.st_mode)) return "is a folder";
  if (S_ISCHR(info.st_mode) || S_ISBLK(info.st_mode)) return "is a device, not a regular file";
  if (S_ISFIFO(info.st_mode)) return "is a pipe (FIFO), not a regular file";
  if (S_ISSOCK(info.st_mode)) return "is a socket, not a regular file";
  return "is not a regular file";
}

namespace {

// Attempts at the lock of a temporary file that another run holds, and the wait between them:
// enough for a run that is just putting its files in place, short enough to say so at once.
constexpr int kSetLockAttempts = 10;
constexpr useconds_t kSetLockWait = 1000;

// One target of a set, through its steps.
struct Slot {
  std::string place;      // the file replaced: the target, or the file its link leads to
  std::string temporary;  // the new text until the rename
  std::string kept;       // the earlier file's second name until the set is complete
  int fd = -1;            // the temporary file, held locked
  bool keptLink = false;  // `kept` names the earlier file
  bool renamed = false;   // the new text is in place
};

std::string faultText(int fault, const Slot& slot) {
  if (fault == EBUSY) {
    return "another program is writing it (its temporary file " + slot.temporary + " is locked)";
  }
  return std::strerror(fault);
}

// Undoes a set that failed: the targets already replaced get their earlier files back (or are
// removed, where there was none), and the set's own files go. `why` grows by any target that
// could not be put back.
void putBack(std::vector<Slot>& slots, std::string& why) {
  const SystemCalls& calls = systemCalls();
  for (Slot& slot : slots) {
    if (slot.renamed) {
      const bool back = slot.keptLink ? calls.rename(slot.kept.c_str(), slot.place.c_str()) == 0
                                      : calls.unlink(slot.place.c_str()) == 0;
      if (back) slot.keptLink = false;
      if (!back) why += "; " + slot.place + " could not be put back: " + std::strerror(errno);
    } else if (slot.fd >= 0) {
      calls.unlink(slot.temporary.c_str());
    }
    if (slot.keptLink) calls.unlink(slot.kept.c_str());
    if (slot.fd >= 0) calls.close(slot.fd);
    slot.fd = -1;
  }
}

// Writes the new text of one target to its locked temporary file, flushed to the disk; a kept
// name that a run cut short left behind goes first. False with errno.
bool writeTemporary(Slot& slot, const std::string& contents) {
  const SystemCalls& calls = systemCalls();
  slot.fd = openLockedTemporary(slot.temporary, kSetLockAttempts, kSetLockWait);
  if (slot.fd < 0) return false;
  if (calls.unlink(slot.kept.c_str()) != 0 && errno != ENOENT) return false;
  return calls.ftruncate(slot.fd, 0) == 0 &&
         calls.fchmod(slot.fd, modeForReplacement(slot.place)) == 0 &&
         writeAll(slot.fd, contents) && calls.fsync(slot.fd) == 0;
}

// Puts one complete temporary file in its place; the earlier file keeps its second name when a
// later target may still fail. False with errno.
bool putInPlace(Slot& slot, bool keepEarlier) {
  const SystemCalls& calls = systemCalls();
  struct stat info {};
  if (keepEarlier && calls.lstat(slot.place.c_str(), &info) == 0) {
    if (calls.link(slot.place.c_str(), slot.kept.c_str()) != 0) return false;
    slot.keptLink = true;
  }
  if (calls.rename(slot.temporary.c_str(), slot.place.c_str()) != 0) return false;
  slot.renamed = true;
  return true;
}

}  // namespace

bool replaceFileSet(const std::vector<FileToWrite>& files, std::string_view suffix,
                    std::string_view keptSuffix, WriteFault& fault) {
  std::vector<Slot> slots(files.size());
  for (std::size_t i = 0; i < files.size(); ++i) {
    Slot& slot = slots[i];
    slot.place = followLink(files[i].path);
    const std::string folder = folderOf(slot.place);
    slot.temporary = temporaryPathFor(folder, nameOf(slot.place), suffix);
    slot.kept = temporaryPathFor(folder, nameOf(slot.place), keptSuffix);
  }
  auto failAt = [&](std::size_t i, std::string why) {
    putBack(slots, why);
    fault = {i, why};
    return false;
  };
  for (std::size_t i = 0; i < files.size(); ++i) {
    const std::string why = whyNotATarget(slots[i].place);
    if (!why.empty()) return failAt(i, why);
  }
  for (std::size_t i = 0; i < files.size(); ++i) {
    if (!writeTemporary(slots[i], files[i].contents)) return failAt(i, faultText(errno, slots[i]));
  }
  for (std::size_t i = 0; i < files.size(); ++i) {
    if (!putInPlace(slots[i], i + 1 < files.size())) return failAt(i, faultText(errno, slots[i]));
  }
  // The set is complete: the renames are made lasting, then the earlier files and the locks go.
  std::set<std::string> folders;
  for (const Slot& slot : slots) folders.insert(folderOf(slot.place));
  for (const std::string& folder : folders) syncFolder(folder);
  for (Slot& slot : slots) {
    if (slot.keptLink) systemCalls().unlink(slot.kept.c_str());
    systemCalls().close(slot.fd);
  }
  return true;
}

}  // namespace filereplace
