// Files for the tests: folders of their own, whole files read and written byte for byte.
#pragma once

#include <sys/resource.h>

#include <filesystem>
#include <string>
#include <string_view>

// A folder of its own under the system's temporary folder, removed with everything in it (also
// folders a test made read-only).
struct ScratchDir {
  std::string path;
  ScratchDir();
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  std::string file(std::string_view name) const { return path + "/" + std::string(name); }
  // Writes `bytes` to `name` in the folder, making the folders on its way; the file's path.
  // A file that cannot be written fails the test.
  std::string write(std::string_view name, std::string_view bytes) const;
};

// A ScratchDir made the current folder while the object lives.
struct ScratchFolder {
  ScratchDir dir;
  std::filesystem::path path;
  std::filesystem::path previous;
  ScratchFolder();
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
};

// While the object lives, no file of the process may grow past `bytes`: a write beyond fails
// as on a full disk (EFBIG, with the signal it would raise ignored).
struct FileSizeLimit {
  rlimit saved{};
  void (*previousHandler)(int) = nullptr;
  explicit FileSizeLimit(rlim_t bytes);
  ~FileSizeLimit();
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;
};

// The bytes of a file; "" when it cannot be read.
std::string readBytes(const std::string& path);
// Writes a file byte for byte; false when it cannot.
bool writeBytes(const std::string& path, std::string_view bytes);
// The names in a folder, sorted, joined by blanks.
std::string folderNames(const std::string& path);
