// Opening the files the user names, with the system's faults turned into the program's
// fatal messages.
#include "unconfit/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <string_view>

#include "ascii_case.h"

namespace unconfit {

namespace {

enum class Access { read, write };

// The program's message for a system fault. For a read a missing name is the file itself; for
// a write it can only be a folder on the way to it.
std::string faultMessage(int fault, Access access) {
  switch (fault) {
    case ENOENT:
      return access == Access::read ? "File not found" : "Path not found";
    case ENOTDIR:
      return "Path not found";
    case ENAMETOOLONG:
    case EINVAL:
    case EILSEQ:
      return "Bad file name";
    case EISDIR:  // also a device or a pipe: a name that is no plain file
      return "Path/File access error";
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return "Disk full";
    case EROFS:
      return "Disk Write Protect";
    case EACCES:
    case EPERM:
      // Writing where the system forbids it is a write-protected place; a file that may not
      // be read is no protection of the disk.
      return access == Access::write ? "Disk Write Protect" : "Permission Denied";
    case EMFILE:
    case ENFILE:
      return "Too many files";
    case EEXIST:
      return kFileAlreadyExists;
    case EBUSY:  // another save of the same name holds its temporary file
      return "File already open";
    default:
      return "Device I/O Error";
  }
}

bool fail(int fault, Access access, std::string& message) {
  message = faultMessage(fault, access);
  return false;
}

// A name the system cannot use: empty, or holding a byte no file name may hold.
bool isBadName(const std::string& path) {
  return path.empty() || path.find('\0') != std::string::npos || path.back() == '/';
}

bool writeAll(int fd, const std::string& contents) {
  std::size_t done = 0;
  while (done < contents.size()) {
    ssize_t written = ::write(fd, contents.data() + done, contents.size() - done);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      if (written == 0) errno = ENOSPC;  // a device that takes nothing more is full
      return false;
    }
    done += static_cast<std::size_t>(written);
  }
  return true;
}

// The folder part of a path, for the new file beside the old one and for its fsync.
std::string folderOf(const std::string& path) {
  std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? "./" : path.substr(0, slash + 1);
}

// Makes the rename itself lasting; a folder that cannot be opened or synced is no fault of
// the save, whose file is already complete in its place.
void syncFolder(const std::string& path) {
  int fd = ::open(folderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

// The permissions the new file takes: those of the file it replaces, or those a newly created
// file gets under the process's file-creation mask.
mode_t modeForReplacement(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) == 0) return info.st_mode & 07777;
  mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

// The temporary file of a save: hidden, beside the file it becomes and named after it, so that
// a save cut short (the program killed between its steps) leaves at most one such file for a
// name, which the next save of that name takes over. A name too long to be lengthened is cut.
std::string temporaryPathFor(const std::string& folder, std::string name) {
  constexpr std::string_view kSuffix = ".unconfit-save";
  constexpr std::size_t kLongestName = 255;
  const std::size_t room = kLongestName - 1 - kSuffix.size();
  if (name.size() > room) name.resize(room);
  return folder + "." + name + std::string(kSuffix);
}

std::string nameOf(const std::string& path) {
  std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Attempts at the lock of a temporary file another save holds, and the wait between them: a
// save takes milliseconds, so two seconds in all.
constexpr int kLockAttempts = 200;
constexpr useconds_t kLockWait = 10000;

// Opens the temporary file, new or left by a save cut short, and holds it locked. A second save
// of the same name meanwhile waits for the first; the file locked must still be the one of that
// name, since the save that held it before may have put it in its place or removed it. -1 with
// errno on failure.
int openTemporary(const std::string& temporary) {
  for (int attempt = 0; attempt < kLockAttempts; ++attempt) {
    int fd =
        ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
    if (fd < 0) return -1;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
      int fault = errno;
      ::close(fd);
      if (fault != EWOULDBLOCK) {
        errno = fault;
        return -1;
      }
      ::usleep(kLockWait);
      continue;
    }
    struct stat opened {};
    struct stat named {};
    if (::fstat(fd, &opened) == 0 && ::lstat(temporary.c_str(), &named) == 0 &&
        opened.st_dev == named.st_dev && opened.st_ino == named.st_ino) {
      if (S_ISREG(opened.st_mode)) return fd;
      ::close(fd);
      errno = EISDIR;
      return -1;
    }
    ::close(fd);
  }
  errno = EBUSY;
  return -1;
}

enum class Placement { replace, newName };

// Puts the complete temporary file in its place: over an earlier file, or only where no file
// of that name is (the fault is then EEXIST).
bool putInPlace(const std::string& temporary, const std::string& path, Placement placement) {
  if (placement == Placement::replace) return ::rename(temporary.c_str(), path.c_str()) == 0;
  if (::renameat2(AT_FDCWD, temporary.c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE) == 0) {
    return true;
  }
  if (errno != EINVAL && errno != ENOSYS) return false;
  // A file system without the exclusive rename: a second name, which may not exist yet, and
  // then the first one goes.
  if (::link(temporary.c_str(), path.c_str()) != 0) return false;
  ::unlink(temporary.c_str());
  return true;
}

// The steps of a save: the temporary file is emptied, given its permissions, written and
// flushed to the disk, and only then put in its place, while it is held locked. A failure at
// any step leaves the earlier file as it was and removes the temporary file.
bool saveThroughTemporary(const std::string& path, const std::string& temporary,
                          const std::string& contents, mode_t mode, Placement placement,
                          std::string& message) {
  int fd = openTemporary(temporary);
  if (fd < 0) return fail(errno, Access::write, message);
  bool ok = ::ftruncate(fd, 0) == 0 && ::fchmod(fd, mode) == 0 && writeAll(fd, contents) &&
            ::fsync(fd) == 0 && putInPlace(temporary, path, placement);
  if (!ok) {
    int fault = errno;
    ::unlink(temporary.c_str());
    ::close(fd);
    return fail(fault, Access::write, message);
  }
  // The lock goes with the descriptor, once the file stands under its name.
  ::close(fd);
  syncFolder(path);
  return true;
}

// Only plain files are data: a save must not replace a folder, a device or a pipe.
bool isPlainFileOrNone(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) != 0 || S_ISREG(info.st_mode);
}

// A name that is a symbolic link saves to the file it leads to, so that the link stays.
std::string savedPath(const std::string& path) {
  struct stat info {};
  if (path.empty() || ::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return path;
  char* target = ::realpath(path.c_str(), nullptr);
  if (target == nullptr) return path;
  std::string resolved = target;
  std::free(target);
  return resolved;
}

}  // namespace

namespace {

bool namesCurveLibrary(const std::string& typedName) {
  return typedName.size() >= 2 && (typedName[0] == 'B' || typedName[0] == 'b') &&
         typedName[1] == ':';
}

// The name of the library's file that `name` names in any case, as the library spells it; the
// name itself when the library holds it so or holds no such file. File names were not
// case-sensitive on the system the programs come from, and its users typed them so.
std::string libraryFileName(const std::string& folder, const std::string& name) {
  if (name.empty() || name.find('/') != std::string::npos) return name;
  DIR* listing = ::opendir(folder.c_str());
  if (listing == nullptr) return name;
  std::string found;
  while (const dirent* entry = ::readdir(listing)) {
    const std::string_view candidate = entry->d_name;
    if (!asciicase::equalsIgnoringCase(candidate, name)) continue;
    struct stat info {};
    const std::string path = folder + std::string(candidate);
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) continue;
    // The spelling as typed wins; else the first in byte order, whatever the listing's order.
    if (candidate == name) {
      found = name;
      break;
    }
    if (found.empty() || candidate < found) found = candidate;
  }
  ::closedir(listing);
  return found.empty() ? name : found;
}

}  // namespace

std::string resolveFileName(const std::string& typedName, const std::string& libraryFolder) {
  if (!namesCurveLibrary(typedName)) return typedName;
  return libraryFolder + libraryFileName(libraryFolder, typedName.substr(2));
}

int openPlainFile(const std::string& path, struct stat& info) {
  // Opened without waiting (a pipe put in the file's place would wait for a writer for good),
  // then the open file itself must be a plain file: a check of the name before the open could
  // be outrun by a swap between the two.
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return -1;
  if (::fstat(fd, &info) != 0) {
    const int fault = errno;
    ::close(fd);
    errno = fault;
    return -1;
  }
  return fd;
}

bool readUpTo(int fd, std::size_t limit, std::string& contents) {
  char block[4096];
  while (contents.size() < limit) {
    const std::size_t wanted = std::min(sizeof block, limit - contents.size());
    ssize_t got = ::read(fd, block, wanted);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return false;
    if (got == 0) break;
    contents.append(block, static_cast<std::size_t>(got));
  }
  return true;
}

bool readTextFile(const std::string& typedName, const std::string& libraryFolder, std::size_t limit,
                  std::string& contents, std::string& message) {
  std::string path = resolveFileName(typedName, libraryFolder);
  if (isBadName(path)) return fail(EINVAL, Access::read, message);
  struct stat info {};
  int fd = openPlainFile(path, info);
  if (fd < 0) return fail(errno, Access::read, message);
  if (!S_ISREG(info.st_mode)) {
    ::close(fd);
    return fail(EISDIR, Access::read, message);
  }
  contents.clear();
  if (!readUpTo(fd, limit, contents)) {
    int fault = errno;
    ::close(fd);
    return fail(fault, Access::read, message);
  }
  ::close(fd);
  return true;
}

bool replaceTextFile(const std::string& typedName, const std::string& contents,
                     std::string& message) {
  // The curve library ships with the program; a data set saved over one of its families
  // would spoil every later match, so the library is write-protected for saves.
  if (namesCurveLibrary(typedName)) return fail(EROFS, Access::write, message);
  // Any other name opens as typed.
  std::string path = savedPath(typedName);
  if (isBadName(path)) return fail(EINVAL, Access::write, message);
  if (!isPlainFileOrNone(path)) return fail(EISDIR, Access::write, message);
  // A file that may not be written stays protected, although the folder would let a new file
  // take its place.
  if (::access(path.c_str(), F_OK) == 0 && ::access(path.c_str(), W_OK) != 0) {
    return fail(errno, Access::write, message);
  }
  // The new text goes to a file of its own beside the old one and takes the old one's place
  // only when it is complete on the disk: a failure leaves the earlier file as it was.
  return saveThroughTemporary(path, temporaryPathFor(folderOf(path), nameOf(path)), contents,
                              modeForReplacement(path), Placement::replace, message);
}

bool createTextFile(const std::string& path, const std::string& temporaryName,
                    const std::string& contents, std::string& message) {
  if (isBadName(path)) return fail(EINVAL, Access::write, message);
  return saveThroughTemporary(path, temporaryPathFor(folderOf(path), nameOf(temporaryName)),
                              contents, modeForReplacement(path), Placement::newName, message);
}

}  // namespace unconfit
