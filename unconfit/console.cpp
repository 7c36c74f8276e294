#include "unconfit/console.h"

#include <algorithm>
#include <cctype>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace unconfit {

namespace {

// The characters a typed answer may hold.
constexpr int kMaxAnswerLength = 255;

}  // namespace

// ---- The end of a run ------------------------------------------------------------------

void writeOwnLine(Screen& screen, std::string_view text) {
  if (screen.cursorColumn != 1) lineBreak(screen);
  writeText(screen, text);
  // The row may still hold older text (in the match the status lines leave the cursor on the
  // key line): that text is blanked, so the text stands on a line of its own. Cells without
  // text are left alone, and with them the plot's pixels there.
  const int row = screen.cursorRow;
  const int after = screen.cursorColumn;
  for (int column = after; column <= kTextColumns; ++column) {
    if (cellAt(screen, row, column) == ' ') continue;
    setCursor(screen, row, column);
    putCharacter(screen, ' ');
  }
  screen.cursorRow = row;
  screen.cursorColumn = after;  // may be past column 80, as after any text that fills a row
}

void endRun(Screen& screen, RunEnd how, std::string_view message) {
  if (!message.empty()) writeOwnLine(screen, message);
  throw EndOfRun{how, std::string(message)};
}

// ---- Lines ------------------------------------------------------------------------------

namespace {

constexpr int kZoneWidth = 14;
constexpr int kLastZoneStart = 57;

// Moves the cursor to the next print zone, filling the gap with blanks; from the last zone
// on, the move is a line break.
void moveToNextZone(Screen& screen) {
  if (screen.cursorColumn >= kLastZoneStart) {
    lineBreak(screen);
    return;
  }
  const int next = ((screen.cursorColumn - 1) / kZoneWidth + 1) * kZoneWidth + 1;
  while (screen.cursorColumn < next) putCharacter(screen, ' ');
}

// Writes one item's characters; an item that does not fit in the rest of the row starts on
// the next row, unless the row is still empty.
void writeItemText(Screen& screen, std::string_view text) {
  const int columnsLeft = kTextColumns - screen.cursorColumn + 1;
  if (static_cast<int>(text.size()) > columnsLeft && screen.cursorColumn != 1) {
    lineBreak(screen);
  }
  for (char c : text) putCharacter(screen, c);
}

std::string itemText(const LineItem& item) {
  switch (item.kind) {
    case LineItem::Kind::number:
      return freeNumberText(item.number);
    case LineItem::Kind::whole:
      return freeWholeText(item.whole);
    case LineItem::Kind::text:
      break;
  }
  return item.text;
}

}  // namespace

LineItem textItem(std::string_view text) {
  LineItem item;
  item.text = std::string(text);
  return item;
}

LineItem numberItem(float value) {
  LineItem item;
  item.kind = LineItem::Kind::number;
  item.number = value;
  return item;
}

LineItem wholeItem(int value) {
  LineItem item;
  item.kind = LineItem::Kind::whole;
  item.whole = value;
  return item;
}

LineItem inZone(LineItem item) {
  item.inNextZone = true;
  return item;
}

void writeLine(Screen& screen, std::initializer_list<LineItem> items, bool endLine) {
  for (const LineItem& item : items) {
    if (item.inNextZone) moveToNextZone(screen);
    writeItemText(screen, itemText(item));
  }
  if (endLine) lineBreak(screen);
}

void writeLine(Screen& screen, std::string_view text) {
  writeItemText(screen, text);
  lineBreak(screen);
}

void writeText(Screen& screen, std::string_view text) {
  writeItemText(screen, text);
}

void writeBlankLine(Screen& screen) {
  lineBreak(screen);
}

// ---- Keys -------------------------------------------------------------------------------

KeyPress nextKeyPress(Screen& screen) {
  platformShowScreen(screen);
  KeyPress key;
  if (!platformNextKey(key)) endRun(screen, RunEnd::noMoreKeys, "");
  return key;
}

void waitForKey(Screen& screen) {
  nextKeyPress(screen);
}

char readChoiceKey(Screen& screen, std::string_view allowed) {
  for (;;) {
    const KeyPress key = nextKeyPress(screen);
    if (key.character == 0) continue;  // two-code keys never answer a menu
    const char c = static_cast<char>(key.character);
    if (allowed.find(c) != std::string_view::npos) return c;
  }
}

// ---- Typed answers ----------------------------------------------------------------------

namespace {

// Where a line being typed is shown: it starts at a fixed cell and runs on over the rows.
struct LineEcho {
  int startRow = 1;
  int startColumn = 1;
  int shownLength = 0;  // characters of the line that are on the screen now
};

// The cell of character `offset` of the line.
void cellOfOffset(const LineEcho& echo, int offset, int& row, int& column) {
  const int linear = echo.startColumn - 1 + offset;
  row = echo.startRow + linear / kTextColumns;
  column = linear % kTextColumns + 1;
}

// Shows the line from its first cell, blanks what a shorter line left behind, and puts the
// cursor on character `position` (after the last one when the position is the end).
void showLine(Screen& screen, LineEcho& echo, const std::string& line, int position) {
  const int length = static_cast<int>(line.size());
  const int drawn = std::max(length, echo.shownLength);
  // The rows the line needs must lie within the scrolling rows: scroll as the typing would.
  int lastRow = 0;
  int lastColumn = 0;
  cellOfOffset(echo, std::max(drawn, 1) - 1, lastRow, lastColumn);
  while (lastRow > kScrollRows) {
    setCursor(screen, kScrollRows, 1);
    lineBreak(screen);
    --echo.startRow;
    --lastRow;
  }
  for (int offset = 0; offset < drawn; ++offset) {
    int row = 0;
    int column = 0;
    cellOfOffset(echo, offset, row, column);
    setCursor(screen, row, column);
    putCharacter(screen, offset < length ? line[static_cast<std::size_t>(offset)] : ' ');
  }
  echo.shownLength = length;
  int row = echo.startRow;
  int column = echo.startColumn;
  if (position < length || position == 0) {
    cellOfOffset(echo, position, row, column);
  } else {
    cellOfOffset(echo, position - 1, row, column);
    ++column;  // may be 81: the next character goes to the next row
  }
  screen.cursorRow = row;
  screen.cursorColumn = column;
}

bool isBlank(char c) {
  return c == ' ';
}

// The number syntax of a typed item: optional sign, digits with an optional point (at least
// one digit), an optional exponent of E or D with an optional sign and digits.
bool isNumberText(std::string_view text) {
  std::size_t at = 0;
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
  std::size_t digits = 0;
  while (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at]))) ++at, ++digits;
  if (at < text.size() && text[at] == '.') {
    ++at;
    while (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at]))) ++at, ++digits;
  }
  if (digits == 0) return false;
  if (at < text.size() &&
      (text[at] == 'E' || text[at] == 'e' || text[at] == 'D' || text[at] == 'd')) {
    ++at;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
    while (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at]))) ++at;
  }
  return at == text.size();
}

// The value of a text that passed isNumberText, in double precision, for the range checks.
double numberValue(std::string_view text) {
  std::string copy(text);
  for (char& c : copy) {
    if (c == 'D' || c == 'd') c = 'E';
  }
  // A bare exponent letter ("1E") means an exponent of 0.
  if (!copy.empty() &&
      (copy.back() == 'E' || copy.back() == 'e' || copy.back() == '+' || copy.back() == '-')) {
    copy += '0';
  }
  return std::strtod(copy.c_str(), nullptr);
}

// Takes one number item; the verdict says whether it is a number and fits its kind.
AnswerVerdict takeNumber(std::string_view text, AnswerKind kind, AnswerValue& value) {
  value.text = std::string(text);
  if (text.empty()) {
    value.real = 0.0f;
    value.whole = 0;
    return AnswerVerdict::taken;
  }
  if (!isNumberText(text)) return AnswerVerdict::redo;
  const double number = numberValue(text);
  if (kind == AnswerKind::whole) {
    const double rounded = std::round(number);
    if (!(rounded >= -32768.0 && rounded <= 32767.0)) return AnswerVerdict::overflow;
    value.whole = static_cast<int>(rounded);
    value.real = static_cast<float>(value.whole);
    return AnswerVerdict::taken;
  }
  if (!(std::fabs(number) <= static_cast<double>(FLT_MAX))) return AnswerVerdict::overflow;
  value.real = static_cast<float>(number);
  value.whole = 0;
  return AnswerVerdict::taken;
}

}  // namespace

AnswerVerdict parseAnswerLine(std::string_view line, std::initializer_list<AnswerKind> kinds,
                              Answer& answer) {
  Answer result;
  std::size_t at = 0;
  int index = 0;
  if (kinds.size() > static_cast<std::size_t>(kMaxAnswerItems)) return AnswerVerdict::redo;
  for (AnswerKind kind : kinds) {
    if (index > 0) {
      // Every item after the first begins after a comma.
      if (at >= line.size() || line[at] != ',') return AnswerVerdict::redo;
      ++at;
    }
    while (at < line.size() && isBlank(line[at])) ++at;
    AnswerValue& value = result.values[static_cast<std::size_t>(index)];
    if (at < line.size() && line[at] == '"') {
      // A quoted item runs to the closing quote (or the end of the line) and may hold commas;
      // only blanks may follow it before the next comma.
      const std::size_t close = line.find('"', at + 1);
      const std::size_t end = close == std::string_view::npos ? line.size() : close;
      if (kind != AnswerKind::text) return AnswerVerdict::redo;
      value.text = std::string(line.substr(at + 1, end - at - 1));
      at = close == std::string_view::npos ? line.size() : close + 1;
      while (at < line.size() && isBlank(line[at])) ++at;
      if (at < line.size() && line[at] != ',') return AnswerVerdict::redo;
    } else {
      std::size_t end = line.find(',', at);
      if (end == std::string_view::npos) end = line.size();
      std::string_view item = line.substr(at, end - at);
      while (!item.empty() && isBlank(item.back())) item.remove_suffix(1);
      at = end;
      if (kind == AnswerKind::text) {
        value.text = std::string(item);
      } else {
        const AnswerVerdict verdict = takeNumber(item, kind, value);
        if (verdict != AnswerVerdict::taken) return verdict;
      }
    }
    ++index;
  }
  if (at < line.size()) return AnswerVerdict::redo;  // more items than asked for
  result.count = index;
  answer = result;
  return AnswerVerdict::taken;
}

namespace {

void editWithScanCode(LineEdit& edit, unsigned char scanCode) {
  const int length = static_cast<int>(edit.line.size());
  switch (scanCode) {
    case kScanLeft:
      if (edit.position > 0) --edit.position;
      break;
    case kScanRight:
      if (edit.position < length) ++edit.position;
      break;
    case kScanHome:
      edit.position = 0;
      break;
    case kScanEnd:
      edit.position = length;
      break;
    case kScanInsert:
      edit.inserting = !edit.inserting;
      break;
    case kScanDelete:
      if (edit.position < length) edit.line.erase(static_cast<std::size_t>(edit.position), 1);
      break;
    case kScanCtrlEnd:
      edit.line.erase(static_cast<std::size_t>(edit.position));
      break;
    default:
      break;  // other two-code keys do nothing in a line
  }
}

// A printable character overtypes the one under the cursor, or is inserted; a line already
// at its longest takes no more characters.
LineKeyResult typeCharacter(LineEdit& edit, char c) {
  const auto at = static_cast<std::size_t>(edit.position);
  if (!edit.inserting && at < edit.line.size()) {
    edit.line[at] = c;
  } else if (static_cast<int>(edit.line.size()) >= kMaxAnswerLength) {
    return LineKeyResult::refused;
  } else {
    edit.line.insert(at, 1, c);
  }
  ++edit.position;
  return LineKeyResult::editing;
}

}  // namespace

LineKeyResult applyLineKey(LineEdit& edit, const KeyPress& key) {
  if (key.character == 0) {
    editWithScanCode(edit, key.scanCode);
    return LineKeyResult::editing;
  }
  switch (key.character) {
    case kKeyEnter:
      return LineKeyResult::entered;
    case kKeyCtrlC:
      return LineKeyResult::breakKey;
    case kKeyBackspace:
      if (edit.position > 0) {
        --edit.position;
        edit.line.erase(static_cast<std::size_t>(edit.position), 1);
      }
      return LineKeyResult::editing;
    case kKeyEscape:
      edit.line.clear();
      edit.position = 0;
      return LineKeyResult::editing;
    default:
      break;
  }
  if (key.character < 32 || key.character > 126) return LineKeyResult::editing;  // not taken
  return typeCharacter(edit, static_cast<char>(key.character));
}

std::string readAnswerLine(Screen& screen) {
  // A question that filled its row leaves the cursor past column 80, and row 25 does not
  // scroll: the line then starts on the next scrolling row.
  if (screen.cursorColumn > kTextColumns || screen.cursorRow > kScrollRows) lineBreak(screen);
  LineEcho echo;
  echo.startRow = screen.cursorRow;
  echo.startColumn = screen.cursorColumn;
  LineEdit edit;
  for (;;) {
    switch (applyLineKey(edit, nextKeyPress(screen))) {
      case LineKeyResult::entered:
        showLine(screen, echo, edit.line, static_cast<int>(edit.line.size()));
        lineBreak(screen);
        return edit.line;
      case LineKeyResult::breakKey:
        showLine(screen, echo, edit.line, static_cast<int>(edit.line.size()));
        endRun(screen, RunEnd::breakKey, "*Break*");
      case LineKeyResult::refused:
        platformBeep();
        break;
      case LineKeyResult::editing:
        break;
    }
    showLine(screen, echo, edit.line, edit.position);
  }
}

namespace {

// Shows the question (with "? " when `withMark`), reads a line, and asks again after
// "?Redo from start" (with "Overflow" first) until the line fits the kinds. A real that
// `fits` refuses is beyond the range of what it stands for.
Answer askAnswer(Screen& screen, std::string_view question, bool withMark,
                 std::initializer_list<AnswerKind> kinds, bool (*fits)(float) = nullptr) {
  for (;;) {
    writeText(screen, question);
    if (withMark) writeText(screen, "? ");
    const std::string line = readAnswerLine(screen);
    Answer answer;
    AnswerVerdict verdict = parseAnswerLine(line, kinds, answer);
    if (verdict == AnswerVerdict::taken && fits && !fits(answer.values[0].real)) {
      verdict = AnswerVerdict::overflow;
    }
    if (verdict == AnswerVerdict::taken) return answer;
    if (verdict == AnswerVerdict::overflow) writeLine(screen, "Overflow");
    writeLine(screen, "?Redo from start");
  }
}

}  // namespace

std::string askText(Screen& screen, std::string_view question) {
  return askAnswer(screen, question, false, {AnswerKind::text}).values[0].text;
}

float askReal(Screen& screen, std::string_view question, bool withMark) {
  return askAnswer(screen, question, withMark, {AnswerKind::real}).values[0].real;
}

float askRealThatFits(Screen& screen, std::string_view question, bool withMark,
                      bool (*fits)(float)) {
  return askAnswer(screen, question, withMark, {AnswerKind::real}, fits).values[0].real;
}

int askWhole(Screen& screen, std::string_view question, bool withMark) {
  return askAnswer(screen, question, withMark, {AnswerKind::whole}).values[0].whole;
}

}  // namespace unconfit
