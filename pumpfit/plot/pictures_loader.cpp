// Opens the drawing module (pictures.h); built into the command, which links no drawing
// library itself.
#include <dlfcn.h>

#include <cstring>
#include <filesystem>
#include <system_error>

#include "plot/pictures.h"
#include "version.h"

namespace pumpfit {

namespace {

// The module's path: from the executable itself, so that what the program runs is what was
// installed with it, wherever it was started from and whatever its environment says.
bool modulePath(std::string& path, std::string& error) {
  std::error_code code;
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", code);
  if (code) {
    error = "cannot find the drawing module: /proc/self/exe: " + code.message();
    return false;
  }
  path = (program.parent_path().parent_path() / PUMPFIT_PICTURES_MODULE).string();
  return true;
}

const PictureModule* openModule(std::string& error) {
  std::string path;
  if (!modulePath(path, error)) return nullptr;
  // Kept open to the end of the process: its code draws every picture of the run.
  void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    const char* why = dlerror();
    error = std::string("cannot load the drawing module: ") + (why ? why : path.c_str());
    return nullptr;
  }
  using Entry = const PictureModule* (*)();
  const auto entry = reinterpret_cast<Entry>(dlsym(handle, pictureModuleEntry));
  const PictureModule* module = entry ? entry() : nullptr;
  if (module == nullptr) {
    error = "cannot load the drawing module: " + path + " has no " + pictureModuleEntry;
    return nullptr;
  }
  // The table passes C++ records both ways: only the module of the same build will do.
  if (std::strcmp(module->version, PUMPTESTS_VERSION) != 0) {
    error = "cannot load the drawing module: " + path + " is of version " + module->version +
            ", the program of " + PUMPTESTS_VERSION;
    return nullptr;
  }
  return module;
}

}  // namespace

const PictureModule* pictureModule(std::string& error) {
  static std::string failure;
  static const PictureModule* const module = openModule(failure);
  if (module == nullptr) error = failure;
  return module;
}

}  // namespace pumpfit
