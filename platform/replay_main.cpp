// unconfit-replay: runs the program without a window on a key script read from standard
// input, and prints a snapshot of the screen at every <snap> and at the end.
//
//   unconfit-replay [--png PREFIX] < script
//   unconfit-replay --help | --version
//
// A run that ends with typed data not yet saved writes it to a recovery file and names the
// file on standard error.
//
// Exit status: 0 when the program ended (exit option, fatal error, Ctrl+C, a drawdown that is
// not positive), 3 when the script ran out while the program waited for a key, 2 for a bad
// command line, a bad script or a snapshot image that could not be written.
#include <cstdio>
#include <iostream>
#include <iterator>
#include <string>

#include "memory_platform.h"
#include "program_info.h"
#include "unconfit/program.h"

namespace {

constexpr int kEnded = 0;
constexpr int kBadUse = 2;
constexpr int kKeysRanOut = 3;

constexpr const char* kHelp =
    "Usage: unconfit-replay [--png PREFIX] < key-script\n"
    "       unconfit-replay --help | --version\n"
    "\n"
    "Runs unconfit without a window: every character of the key script on standard input is\n"
    "a key press (line ends are ignored); <Enter>, <Esc>, <Up>, <Alt-E>, <F1>, <Ctrl-C>, ...\n"
    "name the other keys, <lt> is <, and <snap> prints the screen as text. The last screen is\n"
    "always printed.\n"
    "\n"
    "  --png PREFIX  also write each printed screen as the image PREFIX-N.png\n"
    "  --help        show this text and exit\n"
    "  --version     show the release number and exit\n"
    "\n"
    "Exit status: 0 when the program ended, 3 when the script ran out first, 2 for a bad\n"
    "command line, a bad script or an image that could not be written. See unconfit-replay(1).\n";

int usage() {
  std::cerr << "usage: unconfit-replay [--png PREFIX] < key-script\n";
  return kBadUse;
}

}  // namespace

int main(int argc, char** argv) {
  int status = 0;
  if (answeredInfoOption(argc, argv, "unconfit-replay", kHelp, status)) return status;
  std::string pngPrefix;
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    if (argument == "--png" && i + 1 < argc && argv[i + 1][0] != '\0') {
      pngPrefix = argv[++i];
    } else {
      return usage();
    }
  }
  std::cin >> std::noskipws;
  const std::string script((std::istreambuf_iterator<char>(std::cin)),
                           std::istreambuf_iterator<char>());
  memoryReset();
  memorySetPngPrefix(pngPrefix);
  std::string error;
  if (!memoryPushScript(script, error)) {
    std::cerr << "unconfit-replay: " << error << "\n";
    return kBadUse;
  }
  unconfit::Screen screen;
  std::string message;
  std::string recovery;
  const unconfit::RunEnd how = unconfit::runUnconfit(screen, message, recovery);
  memorySnapshot(screen);
  std::cout << memoryTranscript() << std::flush;
  // The name of the file that keeps typed data the run ended without saving, as unconfit
  // writes it.
  if (!recovery.empty()) std::cerr << recovery << "\n";
  if (memoryPngFailed()) {
    std::cerr << "unconfit-replay: cannot write the snapshot images " << pngPrefix << "-N.png\n";
    return kBadUse;
  }
  return how == unconfit::RunEnd::noMoreKeys ? kKeysRanOut : kEnded;
}
