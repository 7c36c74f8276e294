#pragma once
// The line-record console of the step-test and pump-setting programs: records whose first
// character is a control character, held prompts, answers taken as fixed-width fields from typed
// lines, the pause, the stop message and the fatal error report. The logic works on the struct
// below only; the bytes reach the user through terminal.h, or stay in memory for tests.
#include <cstdint>
#include <initializer_list>
#include <string_view>

#include "answer_fields.h"
#include "number_edit.h"
#include "real_math.h"

namespace recordconsole {

inline constexpr int32_t kRecordCapacity = 128;
inline constexpr int32_t kOutputCapacity = 65536;
inline constexpr int32_t kPlaceCapacity = 96;
inline constexpr int32_t kProgramNameCapacity = 16;
inline constexpr int32_t kMaxAnswerFields = 96;
inline constexpr int32_t kAnswerTextCapacity = 256;

// The end-of-input report: the program ends when a line is wanted and the input has none.
inline constexpr std::string_view kEndOfInputMessage = "End of input in file USER";
// The data format report of a numeric field that is not a number.
inline constexpr std::string_view kDataFormatMessage = "Data format error in file USER";

// One record: character 1 is the control character, the rest is shown. At most
// kRecordCapacity characters; appending past that is cut off.
struct Record {
  char text[kRecordCapacity];
  int32_t length = 0;
};

// Appends text, `count` blanks, or `count` copies of `c` to a record (cut at its capacity).
void appendText(Record& record, std::string_view text);
void appendBlanks(Record& record, int32_t count);
void appendRepeated(Record& record, char c, int32_t count);
// A record with a blank control character, `indent` blanks and then `text`.
Record textRecord(int32_t indent, std::string_view text);
inline std::string_view recordText(const Record& record) {
  return std::string_view(record.text, static_cast<size_t>(record.length));
}

// Where answer lines come from: the terminal layer, or a script of LF-ended lines in memory.
struct LineSource {
  bool fromTerminal = false;
  std::string_view script;
  size_t position = 0;
};

// One answer line as the console took it: at most kAnswerLineCapacity characters.
struct AnswerLine {
  char text[kAnswerLineCapacity];
  int32_t length = 0;
};

struct RecordConsole {
  // The last record was ended normally and its line break has not been written yet.
  bool lineBreakPending = true;
  // A record has been written since the start or since the last answer line was read.
  bool writtenSinceInput = false;
  // Write CR LF after each line read: the echo of Return and the console's LF, for input that
  // is not echoed (pipes, files, memory). A terminal echoes the Return itself.
  bool echoLineEnd = true;
  // stopProgram or fatalError has run, or the output failed: nothing more is written or read,
  // callers unwind.
  bool ended = false;
  LineSource input;
  char program[kProgramNameCapacity] = {};
  int32_t programLength = 0;
  char place[kPlaceCapacity] = {};  // what the program is doing, for the "PC =" line
  int32_t placeLength = 0;
  bool outputToTerminal = false;
  bool outputOverflowed = false;  // memory output beyond kOutputCapacity was dropped
  int32_t outputLength = 0;
  char output[kOutputCapacity];
};

// Sets up `console` for a test: answers come from `script` (which must outlive the console),
// output stays in memory.
void startMemoryConsole(RecordConsole& console, std::string_view program, std::string_view script);
// Sets up `console` on standard input and output.
void startTerminalConsole(RecordConsole& console, std::string_view program);
// The output held in memory (for a terminal console: what has not been flushed yet).
inline std::string_view consoleOutput(const RecordConsole& console) {
  return std::string_view(console.output, static_cast<size_t>(console.outputLength));
}
// Sends held output to the terminal (no effect on a memory console); when the output fails the
// run is ended, so that no further answer is read.
void flushConsole(RecordConsole& console);
// Names what the program is doing now; a fatal error report shows it on its "PC =" line.
void setPlace(RecordConsole& console, std::string_view place);

// Writes one record and ends it normally.
void writeRecord(RecordConsole& console, std::string_view text);
// Writes one record as a held record: the cursor stays after its last character.
void writeHeldRecord(RecordConsole& console, std::string_view text);
inline void writeRecord(RecordConsole& console, const Record& record) {
  writeRecord(console, recordText(record));
}
inline void writeHeldRecord(RecordConsole& console, const Record& record) {
  writeHeldRecord(console, recordText(record));
}
// Writes `count` empty records.
void writeEmptyRecords(RecordConsole& console, int32_t count);

enum class FieldKind : uint8_t { TextField, IntegerField, RealField, SkipColumns, NextLine };

// One item of an answer's field list; `width` is the column count (of SkipColumns too).
struct AnswerField {
  FieldKind kind = FieldKind::TextField;
  int32_t width = 0;
  int32_t decimals = 0;
};
inline AnswerField textField(int32_t width) {
  return {FieldKind::TextField, width, 0};
}
inline AnswerField integerField(int32_t width) {
  return {FieldKind::IntegerField, width, 0};
}
inline AnswerField realField(int32_t width, int32_t decimals) {
  return {FieldKind::RealField, width, decimals};
}
inline AnswerField skipColumns(int32_t count) {
  return {FieldKind::SkipColumns, count, 0};
}
inline AnswerField nextLine() {
  return {FieldKind::NextLine, 0, 0};
}

// A field list and, after readAnswer, the value of each field at the same index.
struct Answer {
  int32_t fieldCount = 0;
  AnswerField fields[kMaxAnswerFields];
  int32_t integers[kMaxAnswerFields] = {};
  float reals[kMaxAnswerFields] = {};
  int32_t textStart[kMaxAnswerFields] = {};
  int32_t textUsed = 0;  // characters the text fields need in `text`
  char text[kAnswerTextCapacity];
};

// Adds a field; false (and nothing added) when the list or its text room is full, or the width
// is negative.
bool addAnswerField(Answer& answer, AnswerField field);
// An answer with the given field list (fields that do not fit are left off).
Answer answerOf(std::initializer_list<AnswerField> fields);
// The text of TextField `index` (empty for other kinds).
std::string_view answerText(const Answer& answer, int32_t index);

// Reads one answer: the line break after a normally ended prompt, the typed line, then the fields
// in order. False when the run has ended: a numeric field was not a number (data format report)
// or the input ended (end-of-input report).
bool readAnswer(RecordConsole& console, Answer& answer, BlankMode mode);

// "Pause." and the Return prompt, repeated while the typed characters are not a blank; false
// when the input ended (end-of-input report).
bool pauseForReturn(RecordConsole& console);

// "Stop - Program terminated." and the end of the run.
void stopProgram(RecordConsole& console);

// The fatal error report (message, code, status when not 0, the "PC =" line) and the end of the
// run.
void fatalError(RecordConsole& console, std::string_view message, uint16_t code, uint16_t status);
// The fatal error report of a failed calculation; the place names the step that failed.
void fatalRealFault(RecordConsole& console, const RealCheck& check);

}  // namespace recordconsole
