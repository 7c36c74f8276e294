#include "write/output_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace pumpfit {

namespace {

std::string folderOf(const std::string& path) {
  const std::string folder = std::filesystem::path(path).parent_path().string();
  return folder.empty() ? "." : folder;
}

std::string fault(const OutputFile& file, const std::string& why) {
  return file.option + " " + file.path + ": " + why;
}

// The mode a new file gets from the process's umask (mkstemp makes it 0600).
mode_t newFileMode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return static_cast<mode_t>(0666 & ~mask);
}

bool writeAll(int descriptor, const std::string& contents) {
  std::size_t done = 0;
  while (done < contents.size()) {
    const ssize_t n = ::write(descriptor, contents.data() + done, contents.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// A complete copy of `file` in a new file beside its target; its name in `fresh`.
bool writeBeside(const OutputFile& file, std::string& fresh, std::string& error) {
  std::string pattern =
      folderOf(file.path) + "/." + std::filesystem::path(file.path).filename().string() + ".XXXXXX";
  const int descriptor = ::mkstemp(pattern.data());
  if (descriptor < 0) {
    error = fault(file, std::strerror(errno));
    return false;
  }
  fresh = pattern;
  const bool ok = ::fchmod(descriptor, newFileMode()) == 0 && writeAll(descriptor, file.contents) &&
                  ::fsync(descriptor) == 0;
  const int saved = errno;
  if (::close(descriptor) != 0 || !ok) {
    error = fault(file, std::strerror(ok ? errno : saved));
    return false;
  }
  return true;
}

}  // namespace

bool checkOutputPaths(const std::vector<OutputFile>& files, std::string& error,
                      const std::vector<std::string>& inputs) {
  for (std::size_t i = 0; i < files.size(); ++i) {
    const OutputFile& file = files[i];
    std::error_code code;
    const std::string folder = folderOf(file.path);
    if (!std::filesystem::is_directory(folder, code)) {
      error = fault(file, "the folder " + folder + " does not exist");
      return false;
    }
    if (::access(folder.c_str(), W_OK | X_OK) != 0) {
      error = fault(file, "the folder " + folder + " cannot be written: " + std::strerror(errno));
      return false;
    }
    if (std::filesystem::is_directory(file.path, code)) {
      error = fault(file, "is a folder");
      return false;
    }
    for (const std::string& input : inputs) {
      if (input == file.path || std::filesystem::equivalent(input, file.path, code)) {
        error = fault(file, "is an input of this run");
        return false;
      }
    }
    for (std::size_t j = 0; j < i; ++j) {
      const bool same =
          files[j].path == file.path || std::filesystem::equivalent(files[j].path, file.path, code);
      if (same) {
        error = fault(file, "is also the file of " + files[j].option);
        return false;
      }
    }
  }
  return true;
}

bool writeOutputFiles(const std::vector<OutputFile>& files, std::string& error) {
  if (!checkOutputPaths(files, error)) return false;
  std::vector<std::string> fresh(files.size());
  auto removeFresh = [&] {
    for (const std::string& path : fresh) {
      if (!path.empty()) ::unlink(path.c_str());
    }
  };
  for (std::size_t i = 0; i < files.size(); ++i) {
    if (!writeBeside(files[i], fresh[i], error)) {
      removeFresh();
      return false;
    }
  }
  for (std::size_t i = 0; i < files.size(); ++i) {
    if (::rename(fresh[i].c_str(), files[i].path.c_str()) != 0) {
      error = fault(files[i], std::strerror(errno));
      removeFresh();
      return false;
    }
    fresh[i].clear();
  }
  return true;
}

}  // namespace pumpfit
