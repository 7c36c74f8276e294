// vorlane: the pump-setting depth program on standard input and output.
#include "program_info.h"
#include "pump_setting.h"

namespace {
// One console for the whole run; it holds the output buffer, so it is not on the stack.
recordconsole::RecordConsole console;

constexpr const char* kHelp =
    "Usage: vorlane [--help | --version]\n"
    "\n"
    "Computes the depth at which to set a pump so that a well delivers a proposed maximum\n"
    "pumping rate until the end of a planning period, from the results of a 24-hour pumping\n"
    "test. Every value is asked for on the screen, one answer to a line; answers may also\n"
    "come from a pipe or a file on standard input.\n"
    "\n"
    "  --help     show this text and exit\n"
    "  --version  show the release number and exit\n"
    "\n"
    "Either option counts only as the sole argument; any other command line is ignored.\n"
    "See vorlane(1).\n";
}  // namespace

int main(int argc, char** argv) {
  int status = 0;
  if (answeredInfoOption(argc, argv, "vorlane", kHelp, status)) return status;
  recordconsole::startTerminalConsole(console, "vorlane");
  vorlane::runVorlane(console);
  recordconsole::flushConsole(console);
  // Every ending of the program, fatal reports included, has exit status 0.
  return 0;
}
