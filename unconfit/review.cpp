// The pair entry of a new data set, the review screen of its parameters, and the paged data
// list with corrections and additions.
#include "review.h"

#include <algorithm>
#include <string>

#include "templates.h"
#include "unconfit/console.h"
#include "unit_dialogues.h"

namespace unconfit {

namespace {

constexpr int kPageLength = 10;
constexpr int kFeetAndInchesChoice = 2;

bool clockTimesTyped(const UnitAnswers& answers) {
  return answers.timeChoice == 5 || answers.timeChoice == 6;
}

void writeEntryHeading(Screen& screen, const PumpingTest& test, const UnitAnswers& answers) {
  clearScreen(screen);
  writeBlankLine(screen);
  writeLine(screen, {textItem("YOU ARE GENERATING A NEW DATA FILE USING "),
                     inZone(textItem(test.measurementType))});
  writeLine(screen, {textItem("ENTER TEST DATA : TIME  RETURN   THEN "),
                     inZone(textItem(test.measurementType)), inZone(textItem(" RETURN"))});
  writeLine(screen, "     HIT RETURN TWICE OR ENTER 0 FOR TIME WHEN DONE");
  writeLine(screen, "USE UNITS SELECTED ABOVE");
  if (clockTimesTyped(answers)) writeLine(screen, " TIME FORMAT IS DDHH.MMSS ");
}

// Asks pair k; false when its time (zero or less) ends the entry. A reading of zero or less is
// refused and leaves k to be asked again.
bool askPair(Screen& screen, PumpingTest& test, const UnitAnswers& answers, int& k) {
  writeBlankLine(screen);
  writeLine(screen, {textItem("DATA PAIR NUMBER  "), inZone(wholeItem(k))});
  // A clock time is converted only when the data set is saved, but one that cannot be is
  // refused as it is typed.
  test.time[k] = clockTimesTyped(answers)
                     ? askRealThatFits(screen, "TIME               ", true, clockTimeFits)
                     : askReal(screen, "TIME               ", true);
  if (!(test.time[k] > 0.0f)) return false;
  float reading = askReal(screen, "DEPTH OR ELEVATION ", true);
  if (answers.lengthChoice == kFeetAndInchesChoice) reading = feetAndInchesToFeet(reading);
  test.reading[k] = reading;
  if (!(reading > 0.0f)) {
    writeLine(screen, "NEGATIVE DRAWDOWNS ILLEGAL");
    return true;
  }
  test.timeTyped[k] = true;
  ++k;
  return true;
}

void writeReviewScreen(Screen& screen, const PumpingTest& test) {
  const UnitSet& u = test.units;
  clearScreen(screen);
  writeBlankLine(screen);
  writeBlankLine(screen);
  writeLine(screen, "YOU HAVE ENTERED THE FOLLOWING PARAMETERS");
  writeBlankLine(screen);
  renderTemplate(screen, kReviewTimeUnitTemplate, {u.time.label});
  renderTemplate(screen, kReviewLengthUnitTemplate, {u.length.label});
  renderTemplate(screen, kReviewTransmissivityUnitTemplate, {u.transmissivity.label});
  writeBlankLine(screen);
  renderTemplate(screen, kReviewMeasurementTypeTemplate, {test.measurementType});
  renderTemplate(screen, kReviewStaticLevelTemplate, {test.staticLevel, u.length.label});
  writeBlankLine(screen);
  renderTemplate(screen, kReviewRadiusUnitTemplate, {u.radius.label});
  renderTemplate(screen, kReviewRadiusTemplate, {test.radius, u.radius.label});
  renderTemplate(screen, kReviewThicknessTemplate, {test.thickness, u.radius.label});
  writeBlankLine(screen);
  renderTemplate(screen, kReviewDischargeUnitTemplate, {u.discharge.label});
  renderTemplate(screen, kReviewPumpingRateTemplate, {test.dischargeRate, u.discharge.label});
  writeBlankLine(screen);
  writeLine(screen, " TO CHANGE ANY OF ABOVE, TYPE THE NUMBER");
  writeLine(screen, "  OR TYPE N FOR NO CHANGES");
}

// Runs the dialogue of a review key; false for "N" or "n", which ends the review.
bool runReviewChoice(Screen& screen, PumpingTest& test, UnitAnswers& answers, char key) {
  switch (key) {
    case '1':
      chooseTimeUnit(screen, test, answers);
      return true;
    case '2':
      chooseLengthUnit(screen, test, answers);
      return true;
    case '3':
      chooseTransmissivityUnit(screen, test, answers);
      return true;
    case '4':
    case '5':
      chooseMeasurementType(screen, test, answers);
      return true;
    case '6':
    case '7':
    case '8':
      chooseRadiusUnit(screen, test, answers);
      return true;
    case '9':
    case '0':
      chooseDischargeUnit(screen, test, answers);
      return true;
    default:
      return false;
  }
}

// One page of the list, from pair p + 1, below what the screen already holds.
void writeDataPage(Screen& screen, PumpingTest& test, int p) {
  writeBlankLine(screen);
  writeLine(screen, {textItem("STATIC WATER LEVEL = "), inZone(numberItem(test.staticLevel))});
  writeLine(screen, {textItem("POINT NUMBER   TIME"), inZone(textItem(test.measurementType)),
                     inZone(textItem("DRAWDOWN"))});
  writeBlankLine(screen);
  int last = std::min({p + kPageLength, static_cast<int>(test.pairCount), kMaxPairs});
  for (int k = p + 1; k <= last; ++k) {
    deriveDrawdown(test, k);
    writeLine(screen, {wholeItem(k), inZone(numberItem(test.time[k])),
                       inZone(numberItem(test.reading[k])), inZone(numberItem(test.drawdown[k]))});
  }
  writeBlankLine(screen);
  writeLine(screen, "ARE THERE ANY ERRORS OR ADDITIONS : TYPE Y OR N ");
}

// The correction dialogue. A point from 1 to pairCount is changed, pairCount + 1 is added (up
// to the 50th); any other number is refused and nothing is written.
void correctPoint(Screen& screen, PumpingTest& test, const UnitAnswers& answers) {
  int point = askWhole(screen, "  POINT NUMBER TO BE CHANGED OR ADDED?");
  int highest = std::min(test.pairCount + 1, kMaxPairs);
  if (point < 1 || point > highest) {
    writeLine(screen, {textItem("  POINT NUMBER MUST BE FROM 1 TO"), wholeItem(highest)});
    return;
  }
  if (point > test.pairCount) ++test.pairCount;
  test.time[point] = clockTimesTyped(answers)
                         ? askRealThatFits(screen, "  CORRECT TIME ?     ", false, clockTimeFits)
                         : askReal(screen, "  CORRECT TIME ?     ");
  test.timeTyped[point] = true;
  // Both kinds ask the reading itself, the value the list shows and the file keeps.
  bool depth = test.measurementType == kDepth;
  test.reading[point] = askReal(screen, depth ? "  CORRECT  DEPTH ?   " : "  CORRECT ELEVATION ? ");
}

}  // namespace

void enterDataPairs(Screen& screen, PumpingTest& test, const UnitAnswers& answers) {
  writeEntryHeading(screen, test, answers);
  test.timeTyped.fill(false);
  // The count follows the pairs as they are taken, so that a run ended during the entry keeps
  // every whole pair typed so far.
  test.pairCount = 0;
  int k = 1;
  while (k <= kMaxPairs && askPair(screen, test, answers, k)) {
    test.pairCount = static_cast<std::int16_t>(k - 1);
  }
  test.pairCount = static_cast<std::int16_t>(k - 1);
  // The 50 slots are full: the entry ends here rather than ask a pair it could not keep. The
  // note waits for a key, or the review screen would clear it before it could be read, and
  // the first key typed for a 51st pair would be taken as a review choice.
  if (k > kMaxPairs) {
    writeLine(screen, " 50 PAIRS ENTERED: THE MOST A DATA SET HOLDS");
    writeLine(screen, " TYPE ANY KEY TO CONTINUE");
    waitForKey(screen);
  }
}

void reviewParameters(Screen& screen, PumpingTest& test, UnitAnswers& answers) {
  do {
    writeReviewScreen(screen, test);
  } while (runReviewChoice(screen, test, answers, readChoiceKey(screen, "1234567890Nn")));
}

void listAndCorrectData(Screen& screen, PumpingTest& test, const UnitAnswers& answers) {
  clearScreen(screen);
  writeLine(screen, "THIS IS A LIST OF TEST DATA YOU HAVE ENTERED");
  if (test.units.length.label == "FEET AND INCHES") {
    writeBlankLine(screen);
    writeLine(screen, "DRAWDOWN DATA ENTERED AS FEET & INCHES NOW IN DECIMAL FEET");
  }
  int p = 0;
  for (;;) {
    writeDataPage(screen, test, p);
    char key = readChoiceKey(screen, "YyNn");
    if (key == 'Y' || key == 'y') {
      correctPoint(screen, test, answers);
      continue;
    }
    p += kPageLength;
    if (test.pairCount <= p) return;
  }
}

}  // namespace unconfit
