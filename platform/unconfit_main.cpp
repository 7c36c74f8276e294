// unconfit in a window: opens it, runs the program, and closes it at the end of the run.
#include <cstdio>
#include <string>

#include "program_info.h"
#include "unconfit/program.h"
#include "unconfit/screen.h"
#include "window_sdl.h"

namespace {

// Ends that leave their message for the user to read: it stays in the window until a key or
// the window's close, and goes to standard error too, where it outlives the window.
bool endsWithMessage(unconfit::RunEnd how) {
  return how == unconfit::RunEnd::fatalError || how == unconfit::RunEnd::breakKey ||
         how == unconfit::RunEnd::nonPositiveDrawdown;
}

constexpr const char* kHelp =
    "Usage: unconfit [--help | --version]\n"
    "\n"
    "Matches a constant-rate pumping test in an unconfined aquifer to Neuman type curves by eye,\n"
    "in a window of 640 x 200 pixels, and reports transmissivity, storage coefficient, specific\n"
    "yield and hydraulic conductivities on the screen or the printer. Everything else is asked\n"
    "in the window: data files are opened and saved by the names typed there, relative to the\n"
    "current folder; a name starting with B: is read from the bundled type-curve library.\n"
    "\n"
    "  --help     show this text and exit\n"
    "  --version  show the release number and exit\n"
    "\n"
    "See unconfit(1) for the menus and the keys of the match.\n";

}  // namespace

int main(int argc, char** argv) {
  int status = 0;
  if (answeredInfoOption(argc, argv, "unconfit", kHelp, status)) return status;
  if (argc > 1) {
    std::fprintf(stderr, "unconfit: unknown argument '%s'\nTry 'unconfit --help'.\n", argv[1]);
    return 2;
  }
  std::string message;
  if (!openWindow(message)) {
    std::fprintf(stderr, "unconfit: %s\n", message.c_str());
    return 1;
  }
  static unconfit::Screen screen;
  std::string recovery;
  const unconfit::RunEnd how = unconfit::runUnconfit(screen, message, recovery);
  if (endsWithMessage(how)) std::fprintf(stderr, "%s\n", message.c_str());
  // The name of the file that keeps the typed data, also when the window was closed.
  if (!recovery.empty()) std::fprintf(stderr, "%s\n", recovery.c_str());
  std::fflush(stderr);
  if (endsWithMessage(how)) {
    holdScreenUntilKey(screen);
    status = 1;
  }
  closeWindow();
  return status;
}
