// Files replaced whole: the new text goes to a hidden temporary file beside its target, named
// after it, held locked while it is written and flushed to the disk, and takes the target's
// place by a rename. A run cut short leaves at most that one fixed name per target, which the
// next run of the same target takes over. unconfit's saves and the output files of pumpfit and
// typecurves are written so; every system call goes through one seam that tests may replace.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace filereplace {

// The system calls of a replacement, one pointer each. Tests replace some of them to make a
// call fail, or to count the calls, and put the saved record back afterwards.
struct SystemCalls {
  int (*open)(const char* path, int flags, mode_t mode);
  int (*flock)(int fd, int operation);
  int (*fstat)(int fd, struct stat* info);
  int (*stat)(const char* path, struct stat* info);
  int (*lstat)(const char* path, struct stat* info);
  int (*ftruncate)(int fd, off_t length);
  int (*fchmod)(int fd, mode_t mode);
  ssize_t (*write)(int fd, const void* bytes, size_t count);
  int (*fsync)(int fd);
  int (*link)(const char* from, const char* to);
  int (*rename)(const char* from, const char* to);
  int (*renameat2)(int fromFolder, const char* from, int toFolder, const char* to, unsigned flags);
  int (*unlink)(const char* path);
  int (*close)(int fd);
};

// The calls in use; at start the system's own.
SystemCalls& systemCalls();

// The folder part of a path, ending in '/' ("./" for a bare name).
std::string folderOf(const std::string& path);

// The last part of a path, the file's name.
std::string nameOf(const std::string& path);

// The hidden temporary file of `name` in `folder` (ending in '/'): "." + name + suffix, the
// name cut so that the whole stays within the 255 bytes a file name may hold.
std::string temporaryPathFor(const std::string& folder, std::string name, std::string_view suffix);

// Writes every byte of `contents` to `fd`, again after an interrupted call; false with errno
// (ENOSPC for a device that takes nothing more).
bool writeAll(int fd, const std::string& contents);

// Makes the renames in the folder of `path` lasting. A folder that cannot be opened or synced
// is no fault of a replacement, whose files are already complete in their places.
void syncFolder(const std::string& path);

// The permissions a replacement takes: those of the file at `path`, or those a newly created
// file gets under the process's file-creation mask.
mode_t modeForReplacement(const std::string& path);

// Whether `path` names a plain file (a link followed) or nothing: a replacement must not take
// the place of a folder, a device, a pipe or a socket.
bool isPlainFileOrNone(const std::string& path);

// The path a replacement of `path` writes: the file a symbolic link leads to, so that the link
// stays; `path` itself for anything else (and for a link that leads nowhere).
std::string followLink(const std::string& path);

// Opens the temporary file, new or left by a run cut short, and holds it locked with flock. While
// another process holds it, tries again `attempts` times in all with `wait` microseconds between;
// the file locked must still be the one of that name, since the run that held it before may have
// renamed or removed it. The descriptor, or -1 with errno (EBUSY: still held by another; EISDIR:
// the name is no plain file).
int openLockedTemporary(const std::string& temporary, int attempts, useconds_t wait);

// One file of a set: its path as named, and its new bytes.
struct FileToWrite {
  std::string path;
  std::string contents;
};

// Where a set failed: the index of the file in the set, and why, as a sentence for a message.
struct WriteFault {
  std::size_t file = 0;
  std::string why;
};

// Replaces the files as a set. Each target that exists must be a plain file (a link is followed,
// and its file replaced in that file's folder). Each new text is first written in full to
// "." + name + `suffix` beside its target, locked, and flushed to the disk; only then do the
// temporary files take their targets' places, one rename each. The earlier file of every target
// but the last is meanwhile kept under a second fixed name, "." + name + `keptSuffix`, so that
// when a rename fails the targets already replaced get their earlier files back: a failure at
// any step leaves every target as it was and no file of the set's own. Killed at any moment, the
// run leaves each target whole, earlier or new, and at most those two names per target, which the
// next run of the target takes over. A temporary file that another run holds is waited for a
// few milliseconds, then the set fails ("another program is writing it").
bool replaceFileSet(const std::vector<FileToWrite>& files, std::string_view suffix,
                    std::string_view keptSuffix, WriteFault& fault);

// Why `path` (a link followed) may not be a target: "" for a plain file or nothing, else
// "is a folder", "is a device", "is a pipe (FIFO)", "is a socket", each saying that it is not a
// regular file.
std::string whyNotATarget(const std::string& path);

}  // namespace filereplace
