#include "unconfit/match.h"

#include <cstddef>

#include "unconfit/console.h"

namespace unconfit {

namespace {

// A mean squared distance above this gives kNoMisfit.
constexpr float kMisfitLimit = 40000.0f;
// Data columns compared with the curve: the points outside are skipped.
constexpr int kMisfitFirstColumn = 99;
constexpr int kMisfitLastColumn = 638;
constexpr const char* kKeyLine = "TYPE  B  TO SELECT A CURVE TO HIGHLIGHT";
constexpr const char* kCurveQuestion = "SELECT A BETA   -   TYPE 1 TO 20       ";
constexpr int kKeyLineRow = 4;

// The data points of the part of the test that belongs to the curve type, limited to 1..N
// (and to the 50 slots), so that any typed split reads only existing points.
void matchedRange(const MatchContext& match, int& first, int& last) {
  const MatchPosition& position = match.position;
  int count = match.test.pairCount;
  if (count < 0) count = 0;
  if (count > kMaxPairs) count = kMaxPairs;
  if (position.curveType == CurveType::late) {
    first = position.firstLatePoint < 1 ? 1 : position.firstLatePoint;
    last = count;
  } else {
    first = 1;
    last = position.lastEarlyPoint < count ? position.lastEarlyPoint : count;
  }
}

void clearKeyLineRow(Screen& screen) {
  setCursor(screen, kKeyLineRow, 1);
  // Up to column 79: a character in column 80 would move the cursor on to the next row.
  for (int column = 1; column < kTextColumns; ++column) writeText(screen, " ");
}

void writeKeyLine(Screen& screen) {
  setCursor(screen, kKeyLineRow, 1);
  writeLine(screen, kKeyLine);
}

// A key of the key loop that moves the data: its code and its step.
struct StepKey {
  unsigned char code;
  int dx;
  int dy;
};

// Reached by their scan code: the arrows, and Alt with E, X, S, D for a decade.
constexpr StepKey kScanCodeSteps[] = {
    {kScanUp, 0, 1},    {kScanDown, 0, -1},  {kScanLeft, -1, 0},   {kScanRight, 1, 0},
    {kScanAltE, 0, 55}, {kScanAltX, 0, -55}, {kScanAltS, -120, 0}, {kScanAltD, 120, 0},
};

// Reached by their character: the keypad digits, and the diamond E, X, S, D in both cases
// (5 rows, or a tenth of a decade of time).
constexpr StepKey kCharacterSteps[] = {
    {'8', 0, 1},  {'2', 0, -1}, {'4', -1, 0},  {'6', 1, 0},   {'E', 0, 5},  {'e', 0, 5},
    {'X', 0, -5}, {'x', 0, -5}, {'S', -12, 0}, {'s', -12, 0}, {'D', 12, 0}, {'d', 12, 0},
};

template <std::size_t N>
bool findStep(const StepKey (&table)[N], unsigned char code, MatchStep& step) {
  for (const StepKey& key : table) {
    if (key.code == code) {
      step = MatchStep{key.dx, key.dy};
      return true;
    }
  }
  return false;
}

void writeOptionMenu(Screen& screen) {
  clearScreen(screen);
  writeBlankLine(screen);
  writeLine(screen, "SELECT AN OPTION");
  writeBlankLine(screen);
  writeLine(screen, "          1 = RESTORE PREVIOUS SCREEN ");
  writeLine(screen, "          2 = CHANGE BETWEEN TYPE A AND TYPE B CURVES");
  writeBlankLine(screen);
  writeLine(screen, "          3 = DISPLAY COMPUTED OUTPUT");
  writeLine(screen, "          4 = SEND OUTPUT TO PRINTER");
  writeBlankLine(screen);
  writeLine(screen, "          5 = EXIT PROGRAM");
  writeLine(screen, "          6 = DO ANOTHER DATA SET");
}

// What the option menu leads to.
enum class MenuResult { backToKeys, exitProgram, anotherDataSet };

// Whether each status line fits on its row: a longer one (a long unit label) wraps, and the
// rows below it, even the whole screen, move when it is written again.
bool fitOnTheirRows(const StatusLines& lines) {
  for (const std::string& line : lines) {
    if (line.size() > static_cast<std::size_t>(kTextColumns)) return false;
  }
  return true;
}

// The status lines after a change. A change writes them twice over, first with the values
// halfway through it (`interim`: the misfit new and the parameters not yet, or the reverse).
// The second writing covers exactly the cells of the first when every line keeps its length
// and fits on its row: then it alone is written. Otherwise (a value turning UNDEFINED or zero,
// a long unit label) the end of a longer interim line stays in view, and both are written.
void rewriteStatusLines(Screen& screen, const MatchContext& match, const StatusLines& interim) {
  const StatusLines lines = statusLines(match);
  bool sameCells = fitOnTheirRows(lines);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    sameCells = sameCells && interim[i].size() == lines[i].size();
  }
  if (!sameCells) writeStatusLines(screen, interim);
  writeStatusLines(screen, lines);
}

// After the data moved or were drawn anew: the misfit, then the parameters.
void measureMatch(Screen& screen, const MatchContext& match) {
  match.position.misfit = misfitOf(match);
  const StatusLines interim = statusLines(match);
  computeParameters(match.test, match.position, match.parameters);
  rewriteStatusLines(screen, match, interim);
}

// The two questions at rows 1 and 2: lastEarlyPoint and firstLatePoint.
void askDataSplit(Screen& screen, MatchPosition& position) {
  setCursor(screen, 1, 1);
  position.lastEarlyPoint =
      static_cast<std::int16_t>(askWhole(screen, "INPUT NUMBER OF LAST EARLY TIME POINT  "));
  setCursor(screen, 2, 1);
  position.firstLatePoint =
      static_cast<std::int16_t>(askWhole(screen, "INPUT NUMBER OF FIRST LATE TIME POINT  "));
}

// After the split questions: the parameters (over the two questions), the misfit, and the key
// line "TYPE  B  TO SELECT A CURVE TO HIGHLIGHT" at row 4.
void startKeyLoop(Screen& screen, const MatchContext& match) {
  computeParameters(match.test, match.position, match.parameters);
  const StatusLines interim = statusLines(match);
  match.position.misfit = misfitOf(match);
  rewriteStatusLines(screen, match, interim);
  writeKeyLine(screen);
}

// Key B: the current curve's line goes back to dots, a curve number 1..20 is asked at row 4
// (again while the answer is outside 1..20), the new curve is drawn as a line, the key line is
// written again and the misfit recomputed.
void selectCurve(Screen& screen, const MatchContext& match) {
  MatchPosition& position = match.position;
  drawCurveLine(screen, match.family, position, position.curveNumber, kBackground);
  drawCurveDots(screen, match.family, position, position.curveNumber);
  int chosen = 0;
  for (;;) {
    // The row is cleared first: the digits of an earlier answer, left behind the key line,
    // would otherwise stand in the answer field and read as part of the new answer.
    clearKeyLineRow(screen);
    setCursor(screen, kKeyLineRow, 1);
    chosen = askWhole(screen, kCurveQuestion);
    // A number outside 1..20 names no curve: the question is asked again.
    if (chosen >= 1 && chosen <= kCurveCount) break;
  }
  position.curveNumber = static_cast<std::int16_t>(chosen);
  drawCurveLine(screen, match.family, position, position.curveNumber, kForeground);
  writeKeyLine(screen);
  computeMisfit(screen, match);
}

// Option 2: changes between the type B (late) and type A (early) curves, redraws the whole
// picture with the data where they stand, then misfit, parameters and the key line.
void switchCurveType(Screen& screen, const MatchContext& match) {
  MatchPosition& position = match.position;
  clearScreen(screen);
  setCurveType(position,
               position.curveType == CurveType::late ? CurveType::early : CurveType::late);
  drawPlotFrame(screen, position);
  drawTypeCurves(screen, match.family, position);
  moveDataPoints(screen, match.test, position, match.picture, 0, 0);
  measureMatch(screen, match);
  // After the switch the lines are written once more, which shows only where they do not fit
  // on their rows.
  if (!fitOnTheirRows(statusLines(match))) showStatusLines(screen, match);
  writeKeyLine(screen);
}

MenuResult runOptionMenu(Screen& screen, const MatchContext& match) {
  for (;;) {
    writeOptionMenu(screen);
    switch (readChoiceKey(screen, "123456")) {
      case '1':
        redrawPicture(screen, match);
        return MenuResult::backToKeys;
      case '2':
        switchCurveType(screen, match);
        return MenuResult::backToKeys;
      case '3':
        showResultsReport(screen, match);
        break;
      case '4':
        printResultsReport(screen, match);
        break;
      case '5':
        return MenuResult::exitProgram;
      default:
        return MenuResult::anotherDataSet;
    }
  }
}

}  // namespace

float misfitOf(const MatchContext& match) {
  const MatchPosition& position = match.position;
  const int c = position.curveNumber;
  if (c < 1 || c > kCurveCount) return kNoMisfit;
  const TypeCurve& curve = match.family.curves[static_cast<std::size_t>(c)];
  const int shown = position.firstShownPoint;
  int first = 0;
  int last = 0;
  matchedRange(match, first, last);
  int n = 0;
  float sum = 0.0f;
  for (int i = first; i <= last; ++i) {
    const auto slot = static_cast<std::size_t>(i);
    const float column = match.picture.pointColumns[slot];
    if (column < static_cast<float>(kMisfitFirstColumn) ||
        column > static_cast<float>(kMisfitLastColumn)) {
      continue;
    }
    const int x = static_cast<int>(column);
    // Curve point k is drawn at or right of x, point k + 1 lies 3 columns further left.
    const int k = shown + (kGridRight - x) / kCurvePointSpacing;
    if (k < 1 || k + 1 > kMaxCurvePoints) continue;  // only for a first shown point not 1 or 81
    const int xk = kGridRight - kCurvePointSpacing * (k - shown);
    const float w = static_cast<float>(xk - x) / 3.0f;
    const float rowK = static_cast<float>(curve.rows[static_cast<std::size_t>(k)]);
    const float rowNext = static_cast<float>(curve.rows[static_cast<std::size_t>(k + 1)]);
    const float curveAtX = rowK + (rowNext - rowK) * w;
    const float distance = match.picture.pointRows[slot] - curveAtX;
    sum += distance * distance;
    ++n;
  }
  if (n == 0) return kNoMisfit;
  const float mean = sum / static_cast<float>(n);
  return mean > kMisfitLimit ? kNoMisfit : mean;
}

void computeMisfit(Screen& screen, const MatchContext& match) {
  match.position.misfit = misfitOf(match);
  showStatusLines(screen, match);
}

void redrawPicture(Screen& screen, const MatchContext& match) {
  clearScreen(screen);
  drawPlotFrame(screen, match.position);
  drawTypeCurves(screen, match.family, match.position);
  moveDataPoints(screen, match.test, match.position, match.picture, 0, 0);
  measureMatch(screen, match);
}

KeyAction classifyMatchKey(const KeyPress& key, MatchStep& step) {
  step = MatchStep{};
  // Two-code keys first: only the scan code is examined.
  if (key.character == 0) {
    return findStep(kScanCodeSteps, key.scanCode, step) ? KeyAction::step : KeyAction::ignored;
  }
  if (key.character == '5') return KeyAction::optionMenu;
  if (key.character == 'B' || key.character == 'b') return KeyAction::chooseCurve;
  return findStep(kCharacterSteps, key.character, step) ? KeyAction::step : KeyAction::ignored;
}

KeyAction handleMatchKey(Screen& screen, const MatchContext& match, const KeyPress& key) {
  MatchStep step;
  const KeyAction action = classifyMatchKey(key, step);
  if (action == KeyAction::step) {
    moveDataPoints(screen, match.test, match.position, match.picture, step.dx, step.dy);
    measureMatch(screen, match);
  } else if (action == KeyAction::chooseCurve) {
    selectCurve(screen, match);
  }
  return action;
}

MatchOutcome runKeyLoop(Screen& screen, const MatchContext& match) {
  for (;;) {
    const KeyPress key = nextKeyPress(screen);
    if (handleMatchKey(screen, match, key) != KeyAction::optionMenu) continue;
    switch (runOptionMenu(screen, match)) {
      case MenuResult::backToKeys:
        break;
      case MenuResult::exitProgram:
        return MatchOutcome::exitProgram;
      case MenuResult::anotherDataSet:
        return MatchOutcome::anotherDataSet;
    }
  }
}

MatchOutcome runMatch(Screen& screen, const MatchContext& match) {
  askDataSplit(screen, match.position);
  startKeyLoop(screen, match);
  return runKeyLoop(screen, match);
}

}  // namespace unconfit
