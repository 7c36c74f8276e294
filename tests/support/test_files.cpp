#include "test_files.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <csignal>
#include <fstream>
#include <iterator>
#include <vector>

namespace fs = std::filesystem;

ScratchDir::ScratchDir() {
  std::string pattern = (fs::temp_directory_path() / "pumptests-test-XXXXXX").string();
  if (mkdtemp(pattern.data()) != nullptr) path = pattern;
}

ScratchDir::~ScratchDir() {
  if (path.empty()) return;
  std::error_code ignored;
  // Folders a test made read-only must be opened again before they can be emptied.
  for (auto it = fs::recursive_directory_iterator(path, ignored);
       it != fs::recursive_directory_iterator(); it.increment(ignored)) {
    if (it->is_directory(ignored)) fs::permissions(it->path(), fs::perms::owner_all, ignored);
  }
  fs::remove_all(path, ignored);
}

std::string ScratchDir::write(std::string_view name, std::string_view bytes) const {
  const std::string full = file(name);
  std::error_code ignored;
  fs::create_directories(fs::path(full).parent_path(), ignored);
  EXPECT_TRUE(writeBytes(full, bytes)) << "cannot write " << full;
  return full;
}

ScratchFolder::ScratchFolder() : path(dir.path), previous(fs::current_path()) {
  EXPECT_FALSE(dir.path.empty()) << "no scratch folder";
  fs::current_path(path);
}

ScratchFolder::~ScratchFolder() {
  std::error_code ignored;
  fs::current_path(previous, ignored);
}

FileSizeLimit::FileSizeLimit(rlim_t bytes) {
  EXPECT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
  previousHandler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit limited = saved;
  limited.rlim_cur = bytes;
  EXPECT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
}

FileSizeLimit::~FileSizeLimit() {
  ::setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, previousHandler);
}

std::string readBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

bool writeBytes(const std::string& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

std::string folderNames(const std::string& path) {
  std::vector<std::string> names;
  std::error_code ignored;
  for (const auto& entry : fs::directory_iterator(path, ignored)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  std::string joined;
  for (const std::string& name : names) joined += (joined.empty() ? "" : " ") + name;
  return joined;
}
