// readAnswer's field taking on any field list, blank mode and typed lines. The first bytes
// choose the blank mode, a pause before the answer, and up to 96 fields (kind, width and implied
// decimals); the rest is what is typed, lines ended by LF. Nothing may crash, hang or pass a
// capacity. An answer that is not taken ends the run with its report; a taken answer typed again
// from its values, each right-justified in its columns, is taken with the same values.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_check.h"
#include "record_console.h"

using recordconsole::addAnswerField;
using recordconsole::Answer;
using recordconsole::AnswerField;
using recordconsole::answerText;
using recordconsole::BlankMode;
using recordconsole::consoleOutput;
using recordconsole::FieldKind;
using recordconsole::kAnswerLineCapacity;
using recordconsole::kDataFormatMessage;
using recordconsole::kEndOfInputMessage;
using recordconsole::kMaxAnswerFields;
using recordconsole::parseRealText;
using recordconsole::pauseForReturn;
using recordconsole::readAnswer;
using recordconsole::RecordConsole;
using recordconsole::startMemoryConsole;
using recordconsole::writeHeldRecord;

namespace {

// One console for all runs: it holds 64 KiB of output.
RecordConsole console;

struct FuzzAnswer {
  BlankMode mode = BlankMode::BlankZero;
  bool pauseFirst = false;
  Answer answer;
  std::string_view typed;
};

FuzzAnswer takeFieldList(const std::uint8_t* data, std::size_t size) {
  FuzzAnswer fuzz;
  std::size_t at = 0;
  const std::uint8_t flags = at < size ? data[at++] : 0;
  fuzz.mode = (flags & 1) != 0 ? BlankMode::BlankIgnore : BlankMode::BlankZero;
  fuzz.pauseFirst = (flags & 2) != 0;
  const int count = at < size ? data[at++] % (kMaxAnswerFields + 1) : 0;
  for (int i = 0; i < count && at + 1 < size; ++i, at += 2) {
    const std::uint8_t kind = data[at];
    AnswerField field;
    field.kind = static_cast<FieldKind>(kind % 5);
    field.width = data[at + 1];
    field.decimals = field.kind == FieldKind::RealField ? (kind >> 3) % 4 : 0;
    addAnswerField(fuzz.answer, field);
  }
  fuzz.typed = std::string_view(reinterpret_cast<const char*>(data) + at, size - at);
  return fuzz;
}

bool sameBits(float a, float b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}

std::string rightJustified(const std::string& text, int32_t width) {
  return std::string(static_cast<std::size_t>(width) - text.size(), ' ') + text;
}

// A real as a user would type it in `width` columns so that it reads back with the same bits:
// the fewest digits that do it, always with a point (which overrides the implied decimals).
bool realText(float value, int32_t width, int32_t decimals, std::string& text) {
  if (sameBits(value, 0.0f)) {
    text = std::string(static_cast<std::size_t>(width), ' ');
    return true;
  }
  for (int digits = 1; digits <= 9; ++digits) {
    char buffer[48];
    std::snprintf(buffer, sizeof buffer, "%.*g", digits, static_cast<double>(value));
    std::string candidate = buffer;
    if (candidate.find('.') == std::string::npos) {
      const std::size_t exponent = candidate.find('e');
      candidate.insert(exponent == std::string::npos ? candidate.size() : exponent, ".");
    }
    float back = 0.0f;
    if (!parseRealText(candidate, decimals, back) || !sameBits(back, value)) continue;
    if (static_cast<int32_t>(candidate.size()) > width) return false;
    text = rightJustified(candidate, width);
    return true;
  }
  return false;
}

bool integerText(int32_t value, int32_t width, std::string& text) {
  const std::string digits = value == 0 ? "" : std::to_string(value);
  if (static_cast<int32_t>(digits.size()) > width) return false;
  text = rightJustified(digits, width);
  return true;
}

// The typed lines that give the same answer again; false when a value cannot be typed in its
// columns or a line would not survive typing (longer than a line holds, or ending in a CR).
bool retype(const Answer& answer, std::string& script) {
  std::vector<std::string> lines(1);
  for (int32_t i = 0; i < answer.fieldCount; ++i) {
    const AnswerField& field = answer.fields[i];
    std::string text;
    switch (field.kind) {
      case FieldKind::TextField:
        text = std::string(answerText(answer, i));
        break;
      case FieldKind::IntegerField:
        if (!integerText(answer.integers[i], field.width, text)) return false;
        break;
      case FieldKind::RealField:
        if (!realText(answer.reals[i], field.width, field.decimals, text)) return false;
        break;
      case FieldKind::SkipColumns:
        text = std::string(static_cast<std::size_t>(field.width), ' ');
        break;
      case FieldKind::NextLine:
        lines.emplace_back();
        continue;
    }
    lines.back() += text;
  }
  for (const std::string& line : lines) {
    if (line.size() > static_cast<std::size_t>(kAnswerLineCapacity)) return false;
    if (!line.empty() && line.back() == '\r') return false;
    script += line + "\n";
  }
  return true;
}

bool endedWithReport(const RecordConsole& c) {
  const std::string_view output = consoleOutput(c);
  return c.ended && (output.find(kDataFormatMessage) != std::string_view::npos ||
                     output.find(kEndOfInputMessage) != std::string_view::npos);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzAnswer fuzz = takeFieldList(data, size);
  startMemoryConsole(console, "fuzz", fuzz.typed);
  writeHeldRecord(console, " ANSWER: ");
  if (fuzz.pauseFirst && !pauseForReturn(console)) {
    fuzzCheck(endedWithReport(console), "a pause without input ends with its report");
    return 0;
  }
  Answer first = fuzz.answer;
  if (!readAnswer(console, first, fuzz.mode)) {
    fuzzCheck(endedWithReport(console), "an answer not taken ends the run with its report");
    return 0;
  }
  fuzzCheck(!console.ended, "a taken answer does not end the run");
  std::string script;
  if (!retype(first, script)) return 0;
  startMemoryConsole(console, "fuzz", script);
  Answer second = fuzz.answer;
  fuzzCheck(readAnswer(console, second, fuzz.mode), "an answer typed again is taken");
  for (int32_t i = 0; i < first.fieldCount; ++i) {
    switch (first.fields[i].kind) {
      case FieldKind::TextField:
        fuzzCheck(answerText(first, i) == answerText(second, i), "a text reads the same");
        break;
      case FieldKind::IntegerField:
        fuzzCheck(first.integers[i] == second.integers[i], "an integer reads the same");
        break;
      case FieldKind::RealField:
        fuzzCheck(sameBits(first.reals[i], second.reals[i]), "a real reads the same");
        break;
      case FieldKind::SkipColumns:
      case FieldKind::NextLine:
        break;
    }
  }
  return 0;
}
