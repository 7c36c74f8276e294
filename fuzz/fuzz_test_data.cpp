// The data-file reader on any bytes. It must not crash, read or write past its slots, or hang.
// When a file is taken, saving the data set and reading it back must give the same values up
// to the seven-digit number text (each number the single-precision number nearest to the text
// saved for it), a second save must give the bytes of the first one read back, and a refused
// file must leave the data set as it was.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "unconfit/number_text.h"
#include "unconfit/test_data.h"

using unconfit::formatTestData;
using unconfit::kDepth;
using unconfit::kElevation;
using unconfit::kMaxPairs;
using unconfit::MeasureUnit;
using unconfit::numberDigits;
using unconfit::parseTestData;
using unconfit::PumpingTest;
using unconfit::UnitSet;

namespace {

// A data set that stands in memory before the load, so that a refusal can be seen to keep it.
PumpingTest earlierTest() {
  PumpingTest test;
  test.pairCount = 2;
  test.units.time = {"MINUTES", 1.0f};
  test.measurementType = "DEPTH";
  test.staticLevel = 25.5f;
  test.time[1] = 1.0f;
  test.reading[1] = 27.3f;
  test.time[2] = 2.0f;
  test.reading[2] = 28.1f;
  test.dataFileName = "EARLIER.DAT";
  return test;
}

// Whether `read` is the number nearest to the seven-digit text saved for `saved`.
bool readsAsSaved(float saved, float read) {
  const float nearest = std::strtof(numberDigits(saved).c_str(), nullptr);
  return std::memcmp(&nearest, &read, sizeof read) == 0;
}

bool sameUnit(const MeasureUnit& a, const MeasureUnit& b) {
  return a.label == b.label && readsAsSaved(a.factor, b.factor);
}

bool sameUnits(const UnitSet& a, const UnitSet& b) {
  return sameUnit(a.time, b.time) && sameUnit(a.length, b.length) &&
         sameUnit(a.transmissivity, b.transmissivity) && sameUnit(a.radius, b.radius) &&
         sameUnit(a.discharge, b.discharge);
}

// `b` as `a` saved and read back: the same counts and labels, every number the one nearest to
// the text saved for it.
bool sameAsWritten(const PumpingTest& a, const PumpingTest& b) {
  if (a.pairCount != b.pairCount || !sameUnits(a.units, b.units) ||
      a.measurementType != b.measurementType) {
    return false;
  }
  const float aValues[] = {a.staticLevel, a.radius, a.thickness, a.dischargeRate};
  const float bValues[] = {b.staticLevel, b.radius, b.thickness, b.dischargeRate};
  for (std::size_t i = 0; i < 4; ++i) {
    if (!readsAsSaved(aValues[i], bValues[i])) return false;
  }
  for (int k = 1; k <= a.pairCount; ++k) {
    if (!readsAsSaved(a.time[k], b.time[k]) || !readsAsSaved(a.reading[k], b.reading[k])) {
      return false;
    }
  }
  return true;
}

bool sameBytes(const PumpingTest& a, const PumpingTest& b) {
  return formatTestData(a) == formatTestData(b) && a.dataFileName == b.dataFileName &&
         a.drawdown == b.drawdown && a.timeTyped == b.timeTyped;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const PumpingTest before = earlierTest();
  PumpingTest test = before;
  std::string error;
  if (!parseTestData(text, test, error)) {
    fuzzCheck(!error.empty(), "a refused data file has a message");
    fuzzCheck(sameBytes(test, before), "a refused data file leaves the data set as it was");
    return 0;
  }
  fuzzCheck(test.pairCount >= 0 && test.pairCount <= kMaxPairs, "the pair count fits the slots");
  fuzzCheck(test.measurementType == kDepth || test.measurementType == kElevation,
            "only DEPTH or ELEVATION is taken");
  // Saved and read back.
  const std::string saved = formatTestData(test);
  PumpingTest again = before;
  fuzzCheck(parseTestData(saved, again, error), "a saved data set reads back");
  fuzzCheck(sameAsWritten(test, again), "a saved data set reads back with the same values");
  // What was read back is saved and read again without a further change.
  const std::string savedAgain = formatTestData(again);
  PumpingTest third = before;
  fuzzCheck(parseTestData(savedAgain, third, error), "a data set saved twice reads back");
  fuzzCheck(formatTestData(third) == savedAgain, "a second save and load changes nothing more");
  return 0;
}
