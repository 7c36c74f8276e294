#include "write/output_files.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "file_replace.h"

namespace pumpfit {

namespace {

std::string folderOf(const std::string& path) {
  const std::string folder = std::filesystem::path(path).parent_path().string();
  return folder.empty() ? "." : folder;
}

std::string fault(const OutputFile& file, const std::string& why) {
  return file.option + " " + file.path + ": " + why;
}

}  // namespace

bool checkOutputPaths(const std::vector<OutputFile>& files, std::string& error,
                      const std::vector<std::string>& inputs) {
  for (std::size_t i = 0; i < files.size(); ++i) {
    const OutputFile& file = files[i];
    std::error_code code;
    // A link is written through: the file it leads to is replaced, in that file's folder.
    const std::string place = filereplace::followLink(file.path);
    const std::string folder = folderOf(place);
    if (!std::filesystem::is_directory(folder, code)) {
      error = fault(file, "the folder " + folder + " does not exist");
      return false;
    }
    if (::access(folder.c_str(), W_OK | X_OK) != 0) {
      error = fault(file, "the folder " + folder + " cannot be written: " + std::strerror(errno));
      return false;
    }
    const std::string notATarget = filereplace::whyNotATarget(place);
    if (!notATarget.empty()) {
      error = fault(file, notATarget);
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
  std::vector<filereplace::FileToWrite> set;
  for (const OutputFile& file : files) set.push_back({file.path, file.contents});
  filereplace::WriteFault written;
  if (!filereplace::replaceFileSet(set, kTemporarySuffix, kKeptSuffix, written)) {
    error = fault(files[written.file], written.why);
    return false;
  }
  return true;
}

}  // namespace pumpfit
