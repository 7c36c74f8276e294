#include "recovery.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

#include "unconfit/files.h"

namespace unconfit {

namespace {

// Names a file may take after the second it was meant for, when those are taken too.
constexpr int kLaterSeconds = 60;
// The temporary file that every recovery file of a folder is written through.
constexpr const char* kTemporaryName = "unconfit-recovered.dat";

bool isAbsolute(const char* path) {
  return path != nullptr && path[0] == '/';
}

std::string homeFolder() {
  const char* home = std::getenv("HOME");
  if (isAbsolute(home)) return home;
  std::vector<char> buffer(16384);
  passwd entry{};
  passwd* found = nullptr;
  if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 &&
      found != nullptr && isAbsolute(found->pw_dir)) {
    return found->pw_dir;
  }
  return "";
}

// Makes the folder and those above it that are missing, open to their owner only.
bool makeFolders(const std::string& folder) {
  for (std::size_t slash = folder.find('/', 1); slash != std::string::npos;
       slash = folder.find('/', slash + 1)) {
    const std::string part = folder.substr(0, slash);
    if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
  }
  return true;
}

// A new file in `folder` (ending in '/', or empty for the current folder) named for `when` or
// a later second; false with the message when the folder does not take it.
bool writeInFolder(const std::string& folder, const std::string& contents, std::time_t when,
                   std::string& path, std::string& message) {
  for (int later = 0; later < kLaterSeconds; ++later) {
    path = folder + recoveryFileName(when + later);
    if (createTextFile(path, kTemporaryName, contents, message)) return true;
    if (message != kFileAlreadyExists) return false;
  }
  return false;
}

}  // namespace

std::string recoveryFileName(std::time_t when) {
  std::tm local{};
  ::localtime_r(&when, &local);
  char name[64];
  std::strftime(name, sizeof name, "unconfit-recovered-%Y%m%d-%H%M%S.dat", &local);
  return name;
}

std::string recoveryStateFolder() {
  const char* state = std::getenv("XDG_STATE_HOME");
  std::string base;
  if (isAbsolute(state)) {
    base = state;
  } else {
    const std::string home = homeFolder();
    if (home.empty()) return "";
    base = home + "/.local/state";
  }
  while (base.size() > 1 && base.back() == '/') base.pop_back();
  return base + "/unconfit/";
}

bool writeRecoveryFile(const std::string& contents, std::time_t when, std::string& path,
                       std::string& message) {
  if (writeInFolder("", contents, when, path, message)) return true;
  const std::string state = recoveryStateFolder();
  if (state.empty() || !makeFolders(state)) return false;
  return writeInFolder(state, contents, when, path, message);
}

std::string recoveryNote(bool written, const std::string& path, const std::string& message) {
  return written ? path : "TYPED DATA NOT KEPT: " + message;
}

}  // namespace unconfit
