// The console conventions of unconfit: lines with print zones and free number text, single
// keys, typed answers with their validation, and the end of the run.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "unconfit/number_text.h"
#include "unconfit/platform.h"
#include "unconfit/screen.h"

namespace unconfit {

// ---- The end of a run ------------------------------------------------------------------

enum class RunEnd {
  exitOption,           // the user chose to leave the program; the display is restored
  fatalError,           // a file, printer or calculation fault; the message stays on screen
  breakKey,             // Ctrl+C in a typed answer: "*Break*"
  nonPositiveDrawdown,  // a drawdown of zero or less stopped the data set
  noMoreKeys,           // the keyboard is gone (window closed, key script spent)
};

// Thrown to end the run; caught once, by `runUnconfit`.
struct EndOfRun {
  RunEnd how;
  std::string message;
};

// Writes `text` on a line of its own: after a line break unless the cursor is at column 1, and
// with any older text to its right on the row blanked. The cursor stays after the text.
void writeOwnLine(Screen& screen, std::string_view text);

// Writes `message` on a line of its own (writeOwnLine) and ends the run.
[[noreturn]] void endRun(Screen& screen, RunEnd how, std::string_view message);

// Ends the run with a fatal error message.
[[noreturn]] inline void fatalError(Screen& screen, std::string_view message) {
  endRun(screen, RunEnd::fatalError, message);
}

// ---- Lines ------------------------------------------------------------------------------

// One item of a line: text, a single-precision number or a 16-bit whole number, written
// either right after the item before it or from the next print zone.
struct LineItem {
  enum class Kind { text, number, whole };
  Kind kind = Kind::text;
  std::string text;
  float number = 0.0f;
  int whole = 0;
  bool inNextZone = false;
};

LineItem textItem(std::string_view text);
LineItem numberItem(float value);
LineItem wholeItem(int value);
// The same item, begun at the next print zone (columns 1, 15, 29, 43, 57).
LineItem inZone(LineItem item);

// Writes the items and, when `endLine`, a line break.
void writeLine(Screen& screen, std::initializer_list<LineItem> items, bool endLine = true);
// Writes a literal line and a line break.
void writeLine(Screen& screen, std::string_view text);
// Writes text at the cursor without a line break.
void writeText(Screen& screen, std::string_view text);
// A line break with nothing before it.
void writeBlankLine(Screen& screen);

// ---- Keys -------------------------------------------------------------------------------

// Shows the screen and waits for the next key press; ends the run when no key can come.
KeyPress nextKeyPress(Screen& screen);
// Waits until any key, a two-code key included, is pressed, and discards it.
void waitForKey(Screen& screen);
// Waits, silently, until one of the one-character keys in `allowed` is pressed; returns it.
char readChoiceKey(Screen& screen, std::string_view allowed);

// ---- Typed answers ----------------------------------------------------------------------

enum class AnswerKind { text, real, whole };

constexpr int kMaxAnswerItems = 4;

struct AnswerValue {
  std::string text;
  float real = 0.0f;
  int whole = 0;  // within -32768..32767
};

struct Answer {
  std::array<AnswerValue, kMaxAnswerItems> values{};
  int count = 0;
};

enum class AnswerVerdict { taken, redo, overflow };

// Splits and checks one typed line against the kinds asked for (the item rules: commas,
// quotes, numbers with E or D exponents, an empty number item is 0).
AnswerVerdict parseAnswerLine(std::string_view line, std::initializer_list<AnswerKind> kinds,
                              Answer& answer);

// A line being typed: its text, the cursor's place in it (0 to its length) and whether
// characters are inserted or typed over the one under the cursor.
struct LineEdit {
  std::string line;
  int position = 0;
  bool inserting = false;
};

enum class LineKeyResult {
  editing,   // the line goes on (the key may have changed it or done nothing)
  refused,   // a character beyond 255: not taken, the beep sounds
  entered,   // Enter: the line is complete
  breakKey,  // Ctrl+C: the run ends with "*Break*"
};

// Applies one key to a line being typed: Backspace, Delete, Left, Right, Home, End, Insert,
// Ctrl+End, Esc and the printable characters edit it; other keys do nothing.
LineKeyResult applyLineKey(LineEdit& edit, const KeyPress& key);

// Reads one line with editing (echoed at the cursor, at most 255 characters; Ctrl+C ends the
// run with "*Break*"); Enter moves the cursor to column 1 of the next row.
std::string readAnswerLine(Screen& screen);

// Show the question (with "? " when `withMark`), read a line, and ask again after
// "?Redo from start" (with "Overflow" first) until the line holds one value of the kind.
std::string askText(Screen& screen, std::string_view question);
float askReal(Screen& screen, std::string_view question, bool withMark = false);
// askReal, where a number that `fits` refuses is answered as a number out of range is:
// "Overflow", "?Redo from start", and the question again.
float askRealThatFits(Screen& screen, std::string_view question, bool withMark,
                      bool (*fits)(float));
int askWhole(Screen& screen, std::string_view question, bool withMark = false);

}  // namespace unconfit
