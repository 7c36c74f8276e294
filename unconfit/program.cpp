#include "unconfit/program.h"

#include <exception>
#include <memory>

#include "recovery.h"
#include "review.h"
#include "test_data_dialogues.h"
#include "type_curve_dialogues.h"
#include "unconfit/match.h"
#include "unconfit/match_position.h"
#include "unconfit/parameters.h"
#include "unconfit/plot.h"
#include "unconfit/test_data.h"
#include "unconfit/type_curves.h"
#include "unconfit/units.h"
#include "unit_dialogues.h"

namespace unconfit {

namespace {

// The message of a fault that no part of the program foresaw (memory exhausted, say).
constexpr const char* kInternalError = "Internal error";

// Lines 2 to 22 of the start-up screen.
constexpr const char* kStartLines[] = {
    "",
    "  Matches the drawdowns of a constant-rate pumping test, observed in a",
    "  partially penetrating well in an unconfined aquifer, to a family of twenty",
    "  dimensionless type curves, one for each value of beta.",
    "",
    "  1. Create, edit or reuse a test data file: times, depths or elevations of",
    "     the water level, static level, radius, aquifer thickness, pumping rate.",
    "  2. Choose the type-curve file: B:SN0001.DAT (full penetration) or another.",
    "  3. Slide the log-log picture of the data over the curves until they match.",
    "",
    "  Keys of the match:",
    "     Arrows or 8 2 4 6   move the data by one pixel",
    "     E X S D             move by 5 rows or a tenth of a decade of time",
    "     Alt+E X S D         move by a whole decade",
    "     B                   choose the curve (the beta) to match",
    "     5                   options: redraw, type A or B curves, results,",
    "                         printer, exit, another data set",
    "",
    "  Results: transmissivity, storage coefficient, specific yield, hydraulic",
    "  conductivities, sigma and specific storage, on the screen or the printer.",
    "",
};
static_assert(sizeof kStartLines / sizeof kStartLines[0] == 21, "lines 2 to 22");

// The three paths of the data-set menu.
enum class DataSetChoice { useOldFile, editOldFile, createNewFile };

// The start-up screen: the title, what the program does and the keys it uses, and
// "TYPE ANY KEY TO CONTINUE"; returns after any key.
void showStartScreen(Screen& screen) {
  setCursor(screen, 1, 1);
  writeLine(screen, "CURVE FITTING FOR UNCONFINED AQUIFER, PARTIAL PENETRATION WELLS");
  for (const char* line : kStartLines) writeLine(screen, line);
  writeLine(screen, "TYPE ANY KEY TO CONTINUE");
  waitForKey(screen);
}

// The data-set menu on a cleared screen; returns the path of the key "O", "E" or "N" (either
// case). Other keys are ignored and the menu stays as it is.
DataSetChoice chooseDataSet(Screen& screen) {
  clearScreen(screen);
  writeBlankLine(screen);
  writeLine(screen, "GENERATE NEW FILE OF TIME - DRAWDOWN DATA OR USE OR EDIT AN OLD FILE");
  writeBlankLine(screen);
  writeLine(screen, "        O = USE AN OLD FILE");
  writeLine(screen, "        E = EDIT AN OLD FILE");
  writeLine(screen, "        N = CREATE A NEW FILE");
  writeBlankLine(screen);
  switch (readChoiceKey(screen, "OoNnEe")) {
    case 'O':
    case 'o':
      return DataSetChoice::useOldFile;
    case 'E':
    case 'e':
      return DataSetChoice::editOldFile;
    default:
      return DataSetChoice::createNewFile;
  }
}

// A new or edited data set from the start of its entry (or its load) to its save: the file it
// would have been then, to tell whether anything typed since is not saved.
struct EntryInProgress {
  bool open = false;
  std::string fileAtStart;
};

// Every record of the run, each once, overwritten (never cleared) by the next data set.
struct RunRecords {
  PumpingTest test;
  UnitAnswers answers;
  TypeCurveFamily family;
  MatchPosition position;
  DataPicture picture;
  AquiferParameters parameters;
  EntryInProgress entry;
};

// The data file of the data set as it stands, as a save would write it (clock times typed
// since the last conversion turned into days).
std::string fileOfDataSet(const RunRecords& run) {
  PumpingTest copy = run.test;
  convertClockTimes(copy, run.answers);
  return formatTestData(copy);
}

void beginEntry(RunRecords& run) {
  run.entry.open = true;
  run.entry.fileAtStart = fileOfDataSet(run);
}

// Review, correction, clock times and save of an edited or new data set, then working units.
void reviewAndSave(Screen& screen, RunRecords& run) {
  reviewParameters(screen, run.test, run.answers);
  listAndCorrectData(screen, run.test, run.answers);
  convertClockTimes(run.test, run.answers);
  saveTestData(screen, run.test);
  run.entry.open = false;
  convertToWorkingUnits(screen, run.test);
}

// Fills the test data set by the path chosen and brings it to working units.
void prepareDataSet(Screen& screen, RunRecords& run) {
  switch (chooseDataSet(screen)) {
    case DataSetChoice::useOldFile:
      loadTestData(screen, run.test, LoadForm::use);
      convertToWorkingUnits(screen, run.test);
      return;
    case DataSetChoice::editOldFile:
      loadTestData(screen, run.test, LoadForm::edit);
      beginEntry(run);
      reviewAndSave(screen, run);
      return;
    case DataSetChoice::createNewFile:
      beginEntry(run);
      chooseTimeUnit(screen, run.test, run.answers);
      chooseLengthUnit(screen, run.test, run.answers);
      chooseTransmissivityUnit(screen, run.test, run.answers);
      chooseMeasurementType(screen, run.test, run.answers);
      chooseRadiusUnit(screen, run.test, run.answers);
      chooseDischargeUnit(screen, run.test, run.answers);
      enterDataPairs(screen, run.test, run.answers);
      reviewAndSave(screen, run);
      return;
  }
}

// One data set from the menu to the end of its match.
MatchOutcome analyseDataSet(Screen& screen, RunRecords& run) {
  prepareDataSet(screen, run);
  clearScreen(screen);
  const std::string curveFile = chooseTypeCurveFile(screen);
  loadTypeCurveFamily(screen, run.family, curveFile);
  drawFirstPicture(screen, run.test, run.family, run.position, run.picture);
  return runMatch(screen, {run.test, run.family, run.position, run.picture, run.parameters});
}

// Writes the data set to a recovery file when it holds typed changes not yet saved, and shows
// the file's name on the line below the ending's message (when there is one: a closed window
// shows nothing more). Returns the name, or why it could not be written; empty when nothing
// was unsaved.
std::string keepUnsavedEntry(Screen& screen, const RunRecords& run, bool showOnScreen) {
  if (!run.entry.open) return "";
  const std::string file = fileOfDataSet(run);
  if (file == run.entry.fileAtStart) return "";
  std::string path;
  std::string fault;
  const bool written = writeRecoveryFile(file, platformTime(), path, fault);
  const std::string note = recoveryNote(written, path, fault);
  if (showOnScreen) writeOwnLine(screen, note);
  return note;
}

}  // namespace

RunEnd runUnconfit(Screen& screen, std::string& message, std::string& recovery) {
  message.clear();
  recovery.clear();
  std::unique_ptr<RunRecords> run;
  try {
    // The records are large (the type curves alone hold 20 x 282 rows): one allocation for
    // the whole run keeps them off the stack.
    run = std::make_unique<RunRecords>();
    // The screen starts cleared; the memory and window backends have no function-key line to
    // switch off and already show the one 640 x 200 mode.
    clearScreen(screen);
    showStartScreen(screen);
    while (analyseDataSet(screen, *run) == MatchOutcome::anotherDataSet) {
    }
    // Leaving by the exit option gives the display back as it was before the program: empty.
    clearScreen(screen);
    return RunEnd::exitOption;
  } catch (const EndOfRun& end) {
    message = end.message;
    if (run) recovery = keepUnsavedEntry(screen, *run, !message.empty());
    return end.how;
  } catch (const std::exception&) {
    // A fault no part of the program foresaw still ends the run with a message on the
    // screen, never with a crash.
    message = kInternalError;
    writeOwnLine(screen, message);
    try {
      if (run) recovery = keepUnsavedEntry(screen, *run, true);
    } catch (const std::exception&) {
      recovery.clear();  // memory for the recovery itself ran out: the message stands alone
    }
    return RunEnd::fatalError;
  }
}

RunEnd runUnconfit(Screen& screen, std::string& message) {
  std::string recovery;
  return runUnconfit(screen, message, recovery);
}

}  // namespace unconfit
