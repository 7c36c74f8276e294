/*
 * Turns the running program's path, such as /opt/bin/x, into the curve folder
 * /opt/share/unconfit/curves/, with a relative path on error.
 */
#include "unconfit/library_folder.h"

#include <filesystem>
#include <system_error>

namespace unconfit {

std::string curveLibraryBesideProgram() {
  std::error_code error;
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return "share/unconfit/curves/";
  return (program.parent_path().parent_path() / "share/unconfit/curves/").string();
}

}  // namespace unconfit
