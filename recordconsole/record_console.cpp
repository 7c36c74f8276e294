#include "record_console.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "terminal.h"

namespace recordconsole {

namespace {

// The codes of the end-of-input and data format reports, and the status the latter shows.
constexpr uint16_t kEndOfInputCode = 1201;
constexpr uint16_t kDataFormatRealCode = 1236;
constexpr uint16_t kDataFormatIntegerCode = 1274;
constexpr uint16_t kDataFormatStatus = 14;

void copyLimited(char* out, int32_t capacity, int32_t& length, std::string_view text) {
  length =
      static_cast<int32_t>(text.size()) < capacity ? static_cast<int32_t>(text.size()) : capacity;
  std::memcpy(out, text.data(), static_cast<size_t>(length));
}

void writeBytes(RecordConsole& console, std::string_view bytes) {
  for (char c : bytes) {
    if (console.outputLength == kOutputCapacity) {
      if (!console.outputToTerminal) {
        console.outputOverflowed = true;
        return;
      }
      flushConsole(console);
    }
    console.output[console.outputLength++] = c;
  }
}

void writeLineEnd(RecordConsole& console) {
  writeBytes(console, "\r\n");
}

void resetConsole(RecordConsole& console, std::string_view program) {
  console.lineBreakPending = true;
  console.writtenSinceInput = false;
  console.ended = false;
  console.outputOverflowed = false;
  console.outputLength = 0;
  console.placeLength = 0;
  copyLimited(console.program, kProgramNameCapacity, console.programLength, program);
}

// Takes one character of a line being read. Characters past the capacity are dropped and the
// count stops one past it: enough to tell a longer line, and no count to overflow however long
// a line runs without its end (an input of endless zeros).
void takeLineCharacter(AnswerLine& line, int32_t& rawLength, char& last, char c) {
  if (rawLength < kAnswerLineCapacity) line.text[rawLength] = c;
  if (rawLength <= kAnswerLineCapacity) ++rawLength;
  last = c;
}

// A line from the script: up to the next LF; a last line without LF counts as a line. Only
// its start can be kept, and the rest is passed over at once.
bool readScriptLine(LineSource& source, AnswerLine& line, int32_t& rawLength, char& last) {
  if (source.position >= source.script.size()) return false;
  const std::string_view rest = source.script.substr(source.position);
  const size_t end = std::min(rest.find('\n'), rest.size());
  const size_t taken = std::min(end, static_cast<size_t>(kAnswerLineCapacity) + 1);
  for (size_t i = 0; i < taken; ++i) takeLineCharacter(line, rawLength, last, rest[i]);
  if (end > taken) last = rest[end - 1];
  source.position += end < rest.size() ? end + 1 : end;
  return true;
}

bool readTerminalLine(AnswerLine& line, int32_t& rawLength, char& last) {
  char c = 0;
  bool any = false;
  while (terminalReadByte(c)) {
    any = true;
    if (c == '\n') return true;
    takeLineCharacter(line, rawLength, last, c);
  }
  return any;
}

// Reads one typed line: ended by LF, a CR before the LF dropped, cut to kAnswerLineCapacity.
// False at the end of the input.
bool readLine(RecordConsole& console, AnswerLine& line) {
  flushConsole(console);
  if (console.ended) return false;
  int32_t rawLength = 0;
  char last = 0;
  const bool got = console.input.fromTerminal
                       ? readTerminalLine(line, rawLength, last)
                       : readScriptLine(console.input, line, rawLength, last);
  if (!got) return false;
  if (rawLength > 0 && last == '\r') --rawLength;
  line.length = rawLength < kAnswerLineCapacity ? rawLength : kAnswerLineCapacity;
  if (console.echoLineEnd) writeLineEnd(console);
  return true;
}

void endOfInput(RecordConsole& console) {
  fatalError(console, kEndOfInputMessage, kEndOfInputCode, 0);
}

// Step 2 of reading an answer: a new line, with the console's state as it stands after input.
bool readAnswerLine(RecordConsole& console, AnswerLine& line) {
  console.writtenSinceInput = false;
  if (!readLine(console, line)) {
    endOfInput(console);
    return false;
  }
  console.lineBreakPending = true;
  return true;
}

void appendPlace(RecordConsole& console, std::string_view text) {
  const int32_t room = kPlaceCapacity - console.placeLength;
  const int32_t count =
      static_cast<int32_t>(text.size()) < room ? static_cast<int32_t>(text.size()) : room;
  std::memcpy(console.place + console.placeLength, text.data(), static_cast<size_t>(count));
  console.placeLength += count;
}

void dataFormatError(RecordConsole& console, uint16_t code, int32_t column) {
  char where[32];
  std::snprintf(where, sizeof where, ", column %d", static_cast<int>(column + 1));
  appendPlace(console, where);
  fatalError(console, kDataFormatMessage, code, kDataFormatStatus);
}

// Takes one numeric or text field; false after a data format report.
bool takeField(RecordConsole& console, Answer& answer, int32_t index, FieldCursor& cursor,
               BlankMode mode) {
  const AnswerField& field = answer.fields[index];
  const int32_t start = cursor.column;
  switch (field.kind) {
    case FieldKind::TextField:
      takeTextField(cursor, field.width, answer.text + answer.textStart[index]);
      return true;
    case FieldKind::IntegerField:
      if (takeIntegerField(cursor, field.width, mode, answer.integers[index])) return true;
      dataFormatError(console, kDataFormatIntegerCode, start);
      return false;
    case FieldKind::RealField:
      if (takeRealField(cursor, field.width, field.decimals, mode, answer.reals[index])) {
        return true;
      }
      dataFormatError(console, kDataFormatRealCode, start);
      return false;
    case FieldKind::SkipColumns:
      skipFieldColumns(cursor, field.width);
      return true;
    case FieldKind::NextLine:
      return true;
  }
  return true;
}

void writeRecordText(RecordConsole& console, std::string_view text) {
  if (text.size() > static_cast<size_t>(kRecordCapacity)) text = text.substr(0, kRecordCapacity);
  if (!console.lineBreakPending) {
    // After a held record the whole text, control character included, follows the cursor; an
    // empty record is a record of one blank.
    writeBytes(console, text.empty() ? std::string_view(" ") : text);
    return;
  }
  const char control = text.empty() ? ' ' : text[0];
  if (control == '0') {
    writeBytes(console, "\r\n\n");
  } else if (control == '1') {
    writeBytes(console, "\r\n\f\b \r");
  } else if (control == '+') {
    writeBytes(console, "\r");
  } else if (control != ' ' || console.writtenSinceInput) {
    // A blank right after the start or after an answer: the cursor is on a fresh line already.
    writeLineEnd(console);
  }
  if (!text.empty()) writeBytes(console, text.substr(1));
}

}  // namespace

void appendText(Record& record, std::string_view text) {
  for (char c : text) {
    if (record.length == kRecordCapacity) return;
    record.text[record.length++] = c;
  }
}

void appendRepeated(Record& record, char c, int32_t count) {
  for (int32_t i = 0; i < count && record.length < kRecordCapacity; ++i) {
    record.text[record.length++] = c;
  }
}

void appendBlanks(Record& record, int32_t count) {
  appendRepeated(record, ' ', count);
}

Record textRecord(int32_t indent, std::string_view text) {
  Record record;
  appendBlanks(record, 1 + indent);
  appendText(record, text);
  return record;
}

void startMemoryConsole(RecordConsole& console, std::string_view program, std::string_view script) {
  resetConsole(console, program);
  console.input = LineSource{false, script, 0};
  console.echoLineEnd = true;
  console.outputToTerminal = false;
}

void startTerminalConsole(RecordConsole& console, std::string_view program) {
  resetConsole(console, program);
  terminalPrepare();
  console.input = LineSource{true, {}, 0};
  console.echoLineEnd = !terminalIsInteractive();
  console.outputToTerminal = true;
}

void flushConsole(RecordConsole& console) {
  if (!console.outputToTerminal) return;
  // Output nobody can see any more (a pipe whose reader has quit) ends the run quietly; going on
  // would wait for answers to prompts that never show, without end on an endless input.
  if (!terminalWrite(console.output, console.outputLength)) console.ended = true;
  console.outputLength = 0;
}

void setPlace(RecordConsole& console, std::string_view place) {
  console.placeLength = 0;
  appendPlace(console, place);
}

void writeRecord(RecordConsole& console, std::string_view text) {
  if (console.ended) return;
  writeRecordText(console, text);
  console.lineBreakPending = true;
  console.writtenSinceInput = true;
}

void writeHeldRecord(RecordConsole& console, std::string_view text) {
  if (console.ended) return;
  writeRecordText(console, text);
  console.lineBreakPending = false;
  console.writtenSinceInput = true;
}

void writeEmptyRecords(RecordConsole& console, int32_t count) {
  for (int32_t i = 0; i < count; ++i) writeRecord(console, std::string_view());
}

bool addAnswerField(Answer& answer, AnswerField field) {
  if (answer.fieldCount == kMaxAnswerFields || field.width < 0) return false;
  const int32_t index = answer.fieldCount;
  if (field.kind == FieldKind::TextField) {
    if (field.width > kAnswerTextCapacity - answer.textUsed) return false;
    answer.textStart[index] = answer.textUsed;
    answer.textUsed += field.width;
  }
  answer.fields[index] = field;
  answer.fieldCount = index + 1;
  return true;
}

Answer answerOf(std::initializer_list<AnswerField> fields) {
  Answer answer;
  for (const AnswerField& field : fields) addAnswerField(answer, field);
  return answer;
}

std::string_view answerText(const Answer& answer, int32_t index) {
  if (index < 0 || index >= answer.fieldCount) return {};
  if (answer.fields[index].kind != FieldKind::TextField) return {};
  return std::string_view(answer.text + answer.textStart[index],
                          static_cast<size_t>(answer.fields[index].width));
}

bool readAnswer(RecordConsole& console, Answer& answer, BlankMode mode) {
  if (console.ended) return false;
  if (console.writtenSinceInput && console.lineBreakPending) writeLineEnd(console);
  AnswerLine line;
  if (!readAnswerLine(console, line)) return false;
  FieldCursor cursor{std::string_view(line.text, static_cast<size_t>(line.length)), 0};
  for (int32_t i = 0; i < answer.fieldCount; ++i) {
    if (answer.fields[i].kind == FieldKind::NextLine) {
      // Nothing was written since the last line, so no line break comes before this one.
      if (!readAnswerLine(console, line)) return false;
      cursor = FieldCursor{std::string_view(line.text, static_cast<size_t>(line.length)), 0};
      continue;
    }
    if (!takeField(console, answer, i, cursor, mode)) return false;
  }
  return true;
}

bool pauseForReturn(RecordConsole& console) {
  if (console.ended) return false;
  if (console.writtenSinceInput) writeLineEnd(console);
  writeBytes(console, "Pause.");
  AnswerLine line;
  bool haveLine = false;
  int32_t position = 0;
  for (;;) {
    writeLineEnd(console);
    writeBytes(console, "Please press <return> to continue.");
    if (!haveLine) {
      if (!readLine(console, line)) {
        endOfInput(console);
        return false;
      }
      haveLine = true;
      position = 0;
    }
    if (position >= line.length || line.text[position++] == ' ') break;
  }
  // A prompt shown again for the rest of a typed line leaves the cursor after it; the line end
  // of the next record that shows text ends that line, so no blank line of the pause's own
  // stands before it.
  console.lineBreakPending = true;
  console.writtenSinceInput = false;
  return true;
}

void stopProgram(RecordConsole& console) {
  if (console.ended) return;
  if (console.writtenSinceInput) writeLineEnd(console);
  writeBytes(console, "Stop - Program terminated.\r\n");
  console.ended = true;
  flushConsole(console);
}

void fatalError(RecordConsole& console, std::string_view message, uint16_t code, uint16_t status) {
  if (console.ended) return;
  writeLineEnd(console);
  writeBytes(console, "? Error: ");
  writeBytes(console, message);
  writeLineEnd(console);
  char text[48];
  int length = std::snprintf(text, sizeof text, "  Error Code%5u", static_cast<unsigned>(code));
  if (status != 0) {
    length += std::snprintf(text + length, sizeof text - static_cast<size_t>(length),
                            ", Status  %04X", static_cast<unsigned>(status));
  }
  writeBytes(console, std::string_view(text, static_cast<size_t>(length)));
  writeLineEnd(console);
  writeBytes(console, "PC = ");
  writeBytes(console,
             std::string_view(console.program, static_cast<size_t>(console.programLength)));
  if (console.placeLength > 0) {
    writeBytes(console, ": ");
    writeBytes(console, std::string_view(console.place, static_cast<size_t>(console.placeLength)));
  }
  writeLineEnd(console);
  console.ended = true;
  flushConsole(console);
}

void fatalRealFault(RecordConsole& console, const RealCheck& check) {
  setPlace(console, check.faultWhere);
  fatalError(console, realFaultMessage(check.fault), realFaultCode(check.fault), 0);
}

}  // namespace recordconsole
