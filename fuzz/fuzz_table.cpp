// The table reader of pumpfit on any bytes, with the options chosen by the first byte: the
// header finder, every form of date-time and elapsed time, the static level found. It must
// not crash, hang or read past its input. A refused table names its place and leaves the well
// as it was; every pair of a taken one can be fitted (positive, finite time and drawdown, in
// line order, times only going up), and the pairs written out as a plain table read back to the
// same values.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_check.h"
#include "read/date_time.h"
#include "read/table.h"

namespace {

pumpfit::TableOptions optionsFrom(std::uint8_t choice) {
  pumpfit::TableOptions options;
  if (choice & 1) {
    double start = 0.0;
    pumpfit::parseDateTime("2024-05-01 00:00:00", start);
    options.start = start;
  }
  options.levelKind = static_cast<pumpfit::LevelKind>((choice >> 1) % 3);
  options.staticLevel = 10.0;
  if (choice & 8) {
    options.time = {0, "time"};
    options.level = {0, "level"};
  } else if (choice & 16) {
    options.time = {2, ""};
    options.level = {1, ""};
  }
  options.timeUnit = static_cast<pumpfit::TimeUnit>((choice >> 5) & 3);
  options.lengthUnit = (choice & 128) ? pumpfit::LengthUnit::ft : pumpfit::LengthUnit::m;
  // A logger's export: the day order given or left to the data, the static level from the
  // rows before pumping, an elapsed clock shifted, lines skipped, a pressure in psi.
  options.dateOrder = static_cast<pumpfit::DateOrder>((choice >> 2) & 3);
  options.staticAuto = (choice & 6) == 6;
  options.timeOffset = (choice & 64) ? 30.0 : 0.0;
  options.skip = (choice & 33) == 33 ? 1 : -1;
  options.pressureUnit = pumpfit::PressureUnit::psi;
  return options;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const pumpfit::TableOptions options = optionsFrom(data[0]);
  const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
  pumpfit::Well well;
  well.points = {{1.0, 1.0, 1, 1}};
  std::vector<std::string> warnings;
  pumpfit::InputError error;
  if (!pumpfit::parseTable(text, "f.csv", options, well, warnings, error)) {
    fuzzCheck(!error.message.empty() && error.file == "f.csv", "a refusal has a message");
    fuzzCheck(error.line >= 0 && error.column >= 0, "a refusal has a place");
    fuzzCheck(well.points.size() == 1 && warnings.empty(), "a refusal changes nothing");
    return 0;
  }
  fuzzCheck(warnings.size() <= 4, "one warning per kind of pair left out, one of the static level");
  int lastLine = 0;
  double lastTime = -HUGE_VAL;
  for (const pumpfit::Point& p : well.points) {
    fuzzCheck(std::isfinite(p.time) && p.time > 0.0, "every time is positive and finite");
    fuzzCheck(std::isfinite(p.drawdown) && p.drawdown > 0.0, "every drawdown is positive");
    fuzzCheck(p.line > lastLine && p.number >= 1, "pairs are in line order");
    fuzzCheck(p.time > lastTime, "times only go up");
    lastLine = p.line;
    lastTime = p.time;
  }
  // Written out in seconds and metres with every digit, the pairs read back as they were.
  std::string plain;
  for (const pumpfit::Point& p : well.points) {
    char line[64];
    std::snprintf(line, sizeof line, "%.17g,%.17g\n", p.time, p.drawdown);
    plain += line;
  }
  pumpfit::TableOptions simple;
  simple.timeUnit = pumpfit::TimeUnit::s;
  pumpfit::Well again;
  std::vector<std::string> none;
  if (plain.empty()) return 0;  // every pair was left out
  fuzzCheck(pumpfit::parseTable(plain, "g.csv", simple, again, none, error),
            "the pairs written out read back");
  fuzzCheck(again.points.size() == well.points.size() && none.empty(), "every pair reads back");
  for (std::size_t i = 0; i < again.points.size(); ++i) {
    fuzzCheck(again.points[i].time == well.points[i].time &&
                  again.points[i].drawdown == well.points[i].drawdown,
              "the same values read back");
  }
  return 0;
}
