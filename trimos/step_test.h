#pragma once
// The step-drawdown program: for each test run the steps are typed, echoed, fitted to
// SW = B*Q + C*Q^P, and P, B, C and the remaining error are shown.
#include "record_console.h"

namespace trimos {

// The whole dialogue: number of runs, then each run, then the stop (or a fatal report).
void runTrimos(recordconsole::RecordConsole& console);

}  // namespace trimos
