// The dialogues of the data file, loading and saving it by a typed name, and the test brought
// to working units, which a drawdown that is not positive stops.
#include "test_data_dialogues.h"

#include <cstddef>
#include <string>
#include <utility>

#include "unconfit/console.h"
#include "unconfit/files.h"
#include "unconfit/platform.h"

namespace unconfit {

namespace {

// The pairs of the test: its count, but never more than the slots.
int lastPair(const PumpingTest& test) {
  return test.pairCount < kMaxPairs ? test.pairCount : kMaxPairs;
}

// The line that stops a data set: the three items in their print zones, as writeLine would
// place them ("DRAWDOWN " at column 1, k from column 15, the verdict at column 29).
std::string notPositiveLine(int k) {
  std::string line = "DRAWDOWN ";
  line.resize(14, ' ');
  std::string number = freeWholeText(k);
  number.resize(14, ' ');
  return line + number + "IS NOT POSITIVE";
}

}  // namespace

void loadTestData(Screen& screen, PumpingTest& test, LoadForm form) {
  std::string name = askText(screen, form == LoadForm::use ? "READ FROM WHAT FILE FOR TEST DATA  "
                                                           : "NAME OF FILE TO BE EDITED  ");
  std::string contents;
  std::string error;
  if (!readTextFile(name, platformCurveLibraryFolder(), kDataFileReadLimit, contents, error))
    fatalError(screen, error);
  // Read into a copy, so that a file that is refused leaves the run's data set untouched.
  PumpingTest loaded = test;
  DataFieldReader reader{contents};
  if (!parseTestHeader(reader, loaded, error)) fatalError(screen, error);
  if (form == LoadForm::use) {
    writeLine(screen, {textItem("THERE ARE"), inZone(wholeItem(loaded.pairCount)),
                       inZone(textItem("PAIRS"))});
  }
  if (!parseTestPairs(reader, loaded, error)) fatalError(screen, error);
  loaded.timeTyped.fill(false);
  loaded.dataFileName = name;
  test = std::move(loaded);
}

void saveTestData(Screen& screen, PumpingTest& test) {
  test.dataFileName = askText(screen, "FILE NAME TO STORE DATA ON DISC  ");
  std::string error;
  if (!replaceTextFile(test.dataFileName, formatTestData(test), error)) fatalError(screen, error);
}

void convertToWorkingUnits(Screen& screen, PumpingTest& test) {
  const UnitSet& u = test.units;
  for (int k = 1; k <= lastPair(test); ++k) {
    deriveDrawdown(test, k);
    // NaN is not positive either.
    if (!(test.drawdown[k] > 0.0f)) endRun(screen, RunEnd::nonPositiveDrawdown, notPositiveLine(k));
    test.time[k] = test.time[k] * u.time.factor;
    test.drawdown[k] = test.drawdown[k] * u.length.factor;
  }
  test.dischargeRate = test.dischargeRate * u.discharge.factor;
  test.radius = test.radius * u.radius.factor;
  test.thickness = test.thickness * u.radius.factor;
}

}  // namespace unconfit
