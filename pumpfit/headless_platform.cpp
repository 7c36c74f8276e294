// unconfit's platform seam (unconfit/platform.h) for a program without a screen, keyboard or
// printer: pumpfit links unconfit's core for its data-file and type-curve readers, and never runs
// its dialogues. Only the bundled type-curve library is found, beside the program as unconfit
// finds it; the clock is the real one.
#include "program_folder.h"
#include "unconfit/platform.h"

namespace unconfit {

void platformShowScreen(const Screen&) {}

bool platformNextKey(KeyPress&) {
  return false;
}

void platformBeep() {}

bool platformPrintLines(const std::vector<std::string>&, std::string& message) {
  message = "Device unavailable";
  return false;
}

std::string platformCurveLibraryFolder() {
  return curveLibraryBesideProgram();
}

std::time_t platformTime() {
  return std::time(nullptr);
}

}  // namespace unconfit
