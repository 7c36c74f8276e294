// pumpfit's reading of unconfit data files on any bytes (readUnconfitDataFile), as far as
// pumpfit reads one (its first 64 KiB). It must not crash, hang or read past its input. A
// refused file names its place and leaves the test as it was; a taken one is one well whose
// pairs can be fitted (positive, finite time and drawdown) with times that only go up, on
// lines in order (several may share one), and a refusal's message shown escaped holds no control
// byte.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "read/input_error.h"
#include "read/unconfit_file.h"
#include "unconfit/test_data.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > unconfit::kDataFileReadLimit) size = unconfit::kDataFileReadLimit;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  pumpfit::Test test;
  test.name = "before";
  pumpfit::UnconfitUnits units;
  pumpfit::InputError error;
  pumpfit::isUnconfitDataFile(text);  // what pumpfit asks first, on the same bytes
  if (!pumpfit::readUnconfitDataFile(text, "f.dat", test, units, error)) {
    fuzzCheck(!error.message.empty() && error.file == "f.dat", "a refusal has a message");
    fuzzCheck(error.line >= 0 && error.column >= 0, "a refusal has a place");
    fuzzCheck(test.name == "before" && test.wells.empty(), "a refusal changes nothing");
    for (char c : pumpfit::escapeControls(pumpfit::formatInputError(error))) {
      fuzzCheck(static_cast<unsigned char>(c) >= 0x20 && c != 0x7F, "no control byte shown");
    }
    return 0;
  }
  fuzzCheck(test.wells.size() == 1 && test.wells[0].name == "f.dat", "one well, named after it");
  double lastTime = 0.0;
  int lastLine = 0;
  for (const pumpfit::Point& p : test.wells[0].points) {
    fuzzCheck(std::isfinite(p.time) && p.time > 0.0, "every time is positive and finite");
    fuzzCheck(std::isfinite(p.drawdown) && p.drawdown > 0.0, "every drawdown is positive");
    fuzzCheck(p.time > lastTime, "times only go up");
    // The format's fields are items, not lines: pairs may share a line.
    fuzzCheck(p.line >= lastLine && p.number >= 1, "pairs are in line order");
    lastTime = p.time;
    lastLine = p.line;
  }
  return 0;
}
