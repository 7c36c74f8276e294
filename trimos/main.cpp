// trimos: the step-drawdown program on standard input and output.
#include "program_info.h"
#include "step_test.h"

namespace {
// One console for the whole run; it holds the output buffer, so it is not on the stack.
recordconsole::RecordConsole console;

constexpr const char* kHelp =
    "Usage: trimos [--help | --version]\n"
    "\n"
    "Analyses step-drawdown tests: from the discharge Q and the drawdown SW of each pumping\n"
    "step (at most 10) it finds the exponent P and the coefficients B and C of\n"
    "SW = B*Q + C*Q^P with the least squared error. Every value is asked for on the screen,\n"
    "one answer to a line; answers may also come from a pipe or a file on standard input.\n"
    "\n"
    "  --help     show this text and exit\n"
    "  --version  show the release number and exit\n"
    "\n"
    "Either option counts only as the sole argument; any other command line is ignored.\n"
    "See trimos(1).\n";
}  // namespace

int main(int argc, char** argv) {
  int status = 0;
  if (answeredInfoOption(argc, argv, "trimos", kHelp, status)) return status;
  recordconsole::startTerminalConsole(console, "trimos");
  trimos::runTrimos(console);
  recordconsole::flushConsole(console);
  // Every ending of the program, fatal reports included, has exit status 0.
  return 0;
}
