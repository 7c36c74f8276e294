#include "step_test.h"

#include <cstdio>

#include "loss_fit.h"

namespace trimos {

using recordconsole::addAnswerField;
using recordconsole::Answer;
using recordconsole::answerOf;
using recordconsole::answerText;
using recordconsole::appendText;
using recordconsole::BlankMode;
using recordconsole::fatalError;
using recordconsole::fieldText;
using recordconsole::formatFixed;
using recordconsole::formatInteger;
using recordconsole::integerField;
using recordconsole::kPlaceCapacity;
using recordconsole::nextLine;
using recordconsole::readAnswer;
using recordconsole::RealCheck;
using recordconsole::RealFault;
using recordconsole::realFaultCode;
using recordconsole::realFaultMessage;
using recordconsole::realField;
using recordconsole::Record;
using recordconsole::RecordConsole;
using recordconsole::setPlace;
using recordconsole::skipColumns;
using recordconsole::stopProgram;
using recordconsole::textField;
using recordconsole::textRecord;
using recordconsole::writeEmptyRecords;
using recordconsole::writeRecord;

namespace {

// Everything the program keeps for the whole run; the fit results carry over between runs.
struct StepTestProgram {
  int32_t NRUNS = 0;
  int32_t KRUN = 0;
  char NAME[80] = {};  // read and never used
  StepTest steps;
  LossFit fit;
};

void writeText(RecordConsole& console, std::string_view text) {
  writeRecord(console, textRecord(0, text));
}

bool askInteger(RecordConsole& console, std::string_view place, int32_t& value) {
  setPlace(console, place);
  Answer answer = answerOf({integerField(2)});
  if (!readAnswer(console, answer, BlankMode::BlankZero)) return false;
  value = answer.integers[0];
  return true;
}

// The name: 80 one-column text fields, then a second line that is read and dropped.
bool askName(RecordConsole& console, StepTestProgram& program) {
  writeText(console, "INPUT ANY NAME OF 80 CHARACTERS ");
  setPlace(console, "reading NAME");
  Answer answer;
  for (int32_t i = 0; i < 80; ++i) addAnswerField(answer, textField(1));
  addAnswerField(answer, nextLine());
  if (!readAnswer(console, answer, BlankMode::BlankZero)) return false;
  for (int32_t i = 0; i < 80; ++i) program.NAME[i] = answerText(answer, i)[0];
  return true;
}

// The step count; a count above the ten slots is refused and asked again.
bool askStepCount(RecordConsole& console, StepTest& steps) {
  for (;;) {
    writeText(console, "INPUT NUMBER OF PUMPING STEPS IN THIS TEST ");
    if (!askInteger(console, "reading NSTEP", steps.NSTEP)) return false;
    if (steps.NSTEP <= kMaxSteps) return true;
    writeText(console, "AT MOST 10 STEPS CAN BE TAKEN");
  }
}

bool askSteps(RecordConsole& console, StepTest& steps) {
  writeText(console, "INPUT DISCHARGE AND DRAWDOWN FOR THE INDICATED STEP ");
  for (int32_t i = 0; i < steps.NSTEP; ++i) {
    Record label = textRecord(0, "STEP ");
    appendText(label, fieldText(formatInteger(i + 1, 2)));
    writeRecord(console, label);
    writeText(console, "XXXXXXXX XXXXXXXX ");
    // Back to the start of the template line; the answer then goes to the line below it.
    writeRecord(console, "+");
    char place[32];
    std::snprintf(place, sizeof place, "reading step %d", static_cast<int>(i + 1));
    setPlace(console, place);
    Answer answer = answerOf({realField(8, 0), skipColumns(1), realField(8, 0)});
    if (!readAnswer(console, answer, BlankMode::BlankZero)) return false;
    steps.Q[i] = answer.reals[0];
    steps.SW[i] = answer.reals[2];
  }
  return true;
}

void echoSteps(RecordConsole& console, const StepTest& steps) {
  writeRecord(console, textRecord(4, "Q(I)      SW(I)"));
  for (int32_t i = 0; i < steps.NSTEP; ++i) {
    Record line = textRecord(0, fieldText(formatFixed(steps.Q[i], 10, 2)));
    appendText(line, " ");
    appendText(line, fieldText(formatFixed(steps.SW[i], 10, 2)));
    writeRecord(console, line);
    writeEmptyRecords(console, 1);
  }
}

// The fit; false after its fatal report.
bool fitRun(RecordConsole& console, StepTestProgram& program) {
  RealCheck check;
  const SearchEnd end = searchExponent(program.steps, program.fit, check);
  if (end == SearchEnd::found) return true;
  char place[kPlaceCapacity];
  if (end == SearchEnd::endless) {
    // A search without end has no result: reported as the indefinite result of an invalid
    // operation, with the trial where every later one was seen to fit alike.
    std::snprintf(place, sizeof place,
                  "run %d, trial %d at P = %.3f, P search cannot end, every later trial fits alike",
                  static_cast<int>(program.KRUN), static_cast<int>(program.fit.trials),
                  static_cast<double>(program.fit.PBEST));
    setPlace(console, place);
    fatalError(console, realFaultMessage(RealFault::indefinite),
               realFaultCode(RealFault::indefinite), 0);
    return false;
  }
  if (program.fit.trials == 0) {
    std::snprintf(place, sizeof place, "run %d, %s", static_cast<int>(program.KRUN),
                  check.faultWhere);
  } else {
    std::snprintf(place, sizeof place, "run %d, trial %d at P = %.3f, %s",
                  static_cast<int>(program.KRUN), static_cast<int>(program.fit.trials),
                  static_cast<double>(program.fit.failedP), check.faultWhere);
  }
  setPlace(console, place);
  fatalError(console, realFaultMessage(check.fault), realFaultCode(check.fault), 0);
  return false;
}

void writeResult(RecordConsole& console, const LossFit& fit) {
  writeEmptyRecords(console, 2);
  writeText(console, "OPTIMAL P          B          C       MINIMUM ERROR");
  // The first column of the P field is the record's control character (normally a blank).
  Record values;
  appendText(values, fieldText(formatFixed(fit.PBEST, 12, 4)));
  appendText(values, fieldText(formatFixed(fit.BBEST, 12, 4)));
  appendText(values, fieldText(formatFixed(fit.CBEST, 12, 4)));
  appendText(values, fieldText(formatFixed(fit.EMIN, 12, 4)));
  writeRecord(console, values);
  writeEmptyRecords(console, 2);
}

bool runOnce(RecordConsole& console, StepTestProgram& program) {
  if (!askName(console, program) || !askStepCount(console, program.steps) ||
      !askSteps(console, program.steps)) {
    return false;
  }
  echoSteps(console, program.steps);
  program.KRUN = program.KRUN + 1;
  if (!fitRun(console, program)) return false;
  writeResult(console, program.fit);
  return true;
}

}  // namespace

void runTrimos(RecordConsole& console) {
  StepTestProgram program;
  writeText(console, "PROGRAM TRIMOS");
  writeText(console, "HOW MANY TEST RUNS ARE NEEDED ");
  if (!askInteger(console, "reading NRUNS", program.NRUNS)) return;
  // At least one run is made, whatever the number of runs.
  do {
    if (!runOnce(console, program)) return;
  } while (program.KRUN < program.NRUNS);
  stopProgram(console);
}

}  // namespace trimos
