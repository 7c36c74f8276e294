// vorlane and trimos whole, on any typed lines, with a console in memory. The first byte chooses
// the program; the rest is what is typed, lines ended by LF. Every run must end (the stop
// message or a fatal error report, the end of the input included) without a crash, a hang or a
// sanitizer report, and its output must end with one whole ending.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz_check.h"
#include "pump_setting.h"
#include "record_console.h"
#include "step_test.h"

using recordconsole::consoleOutput;
using recordconsole::RecordConsole;
using recordconsole::startMemoryConsole;

namespace {

// One console for all runs: it holds 64 KiB of output.
RecordConsole console;

// The output ends with the stop message, or with one whole fatal error report: its message, its
// code and its "PC =" line, and nothing after them. (A typed heading may look like a report.)
bool endsWithOneEnding(std::string_view output) {
  if (output.ends_with("\r\nStop - Program terminated.\r\n") ||
      output == "Stop - Program terminated.\r\n") {
    return true;
  }
  const std::size_t report = output.rfind("\r\n? Error: ");
  if (report == std::string_view::npos) return false;
  const std::string_view tail = output.substr(report + 2);
  std::size_t lines = 0;
  for (std::size_t at = tail.find("\r\n"); at != std::string_view::npos;
       at = tail.find("\r\n", at + 2)) {
    ++lines;
  }
  return lines == 3 && tail.find("\r\n  Error Code") != std::string_view::npos &&
         tail.find("\r\nPC = ") != std::string_view::npos && tail.ends_with("\r\n");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const bool trimos = (data[0] & 1) != 0;
  const std::string_view typed(reinterpret_cast<const char*>(data) + 1, size - 1);
  startMemoryConsole(console, trimos ? "trimos" : "vorlane", typed);
  if (trimos) {
    trimos::runTrimos(console);
  } else {
    vorlane::runVorlane(console);
  }
  fuzzCheck(console.ended, "the program ends by its own stop or error report");
  if (console.outputOverflowed) return 0;  // the ending lies beyond what memory holds
  fuzzCheck(endsWithOneEnding(consoleOutput(console)), "the output ends with one whole ending");
  return 0;
}
