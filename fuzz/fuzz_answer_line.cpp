// The item parser of a typed answer on any line and any list of kinds. It must not crash or
// read past the line. A taken answer has one value per kind, and the answer typed again from
// its values (texts quoted where they may be, numbers in the free number text) parses the same:
// the same texts and whole numbers, and for each real the single-precision number nearest to
// its seven-digit text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "unconfit/console.h"

using unconfit::Answer;
using unconfit::AnswerKind;
using unconfit::AnswerValue;
using unconfit::AnswerVerdict;
using unconfit::kMaxAnswerItems;
using unconfit::numberDigits;
using unconfit::parseAnswerLine;

namespace {

// The lists of kinds the program asks for, and a few that stretch the item rules.
constexpr AnswerKind T = AnswerKind::text;
constexpr AnswerKind R = AnswerKind::real;
constexpr AnswerKind W = AnswerKind::whole;

AnswerVerdict parseWithKinds(std::uint8_t choice, std::string_view line, Answer& answer) {
  switch (choice % 12) {
    case 0:
      return parseAnswerLine(line, {T}, answer);
    case 1:
      return parseAnswerLine(line, {R}, answer);
    case 2:
      return parseAnswerLine(line, {W}, answer);
    case 3:
      return parseAnswerLine(line, {R, R}, answer);
    case 4:
      return parseAnswerLine(line, {T, R}, answer);
    case 5:
      return parseAnswerLine(line, {R, T}, answer);
    case 6:
      return parseAnswerLine(line, {W, R}, answer);
    case 7:
      return parseAnswerLine(line, {T, T, T}, answer);
    case 8:
      return parseAnswerLine(line, {R, W, T, R}, answer);
    case 9:
      return parseAnswerLine(line, {T, W, T, W}, answer);
    case 10:
      return parseAnswerLine(line, {T, R, W, T, R}, answer);  // more than the room
    default:
      return parseAnswerLine(line, {}, answer);
  }
}

int kindCount(std::uint8_t choice) {
  constexpr int counts[] = {1, 1, 1, 2, 2, 2, 2, 3, 4, 4, 5, 0};
  return counts[choice % 12];
}

AnswerKind kindAt(std::uint8_t choice, int index) {
  constexpr AnswerKind lists[12][5] = {
      {T},    {R},       {W},          {R, R},       {T, R},          {R, T},
      {W, R}, {T, T, T}, {R, W, T, R}, {T, W, T, W}, {T, R, W, T, R}, {}};
  return lists[choice % 12][index];
}

// One value as a user would type it so that it reads back the same.
std::string retyped(const AnswerValue& value, AnswerKind kind) {
  switch (kind) {
    case AnswerKind::whole:
      return std::to_string(value.whole);
    case AnswerKind::real:
      return numberDigits(value.real);
    case AnswerKind::text:
      break;
  }
  // A text without a quote can always be quoted; one with a quote came unquoted, so it holds
  // no comma, and it can be typed as it is.
  if (value.text.find('"') == std::string::npos) return "\"" + value.text + "\"";
  return value.text;
}

// The number the seven-digit text of `value` stands for.
float nearestToDigits(float value) {
  return std::strtof(numberDigits(value).c_str(), nullptr);
}

bool sameBits(float a, float b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::uint8_t choice = data[0];
  const std::string_view line(reinterpret_cast<const char*>(data) + 1, size - 1);
  Answer answer;
  answer.count = -1;
  const AnswerVerdict verdict = parseWithKinds(choice, line, answer);
  if (verdict != AnswerVerdict::taken) {
    fuzzCheck(answer.count == -1, "a line that is not taken leaves the answer alone");
    return 0;
  }
  const int count = kindCount(choice);
  fuzzCheck(count <= kMaxAnswerItems, "no more items than the room is taken");
  fuzzCheck(answer.count == count, "a taken answer has one value per kind");
  std::string again;
  for (int i = 0; i < count; ++i) {
    const AnswerValue& value = answer.values[static_cast<std::size_t>(i)];
    const AnswerKind kind = kindAt(choice, i);
    if (kind == AnswerKind::whole) {
      fuzzCheck(value.whole >= -32768 && value.whole <= 32767, "a whole number fits 16 bits");
    }
    if (i > 0) again += ',';
    again += retyped(value, kind);
  }
  Answer second;
  fuzzCheck(parseWithKinds(choice, again, second) == AnswerVerdict::taken,
            "an answer typed again from its values is taken");
  for (int i = 0; i < count; ++i) {
    const AnswerValue& a = answer.values[static_cast<std::size_t>(i)];
    const AnswerValue& b = second.values[static_cast<std::size_t>(i)];
    switch (kindAt(choice, i)) {
      case AnswerKind::text:
        fuzzCheck(a.text == b.text, "a text typed again reads the same");
        break;
      case AnswerKind::whole:
        fuzzCheck(a.whole == b.whole, "a whole number typed again reads the same");
        break;
      case AnswerKind::real:
        fuzzCheck(sameBits(b.real, nearestToDigits(a.real)),
                  "a number typed again reads as the number nearest its seven digits");
        break;
    }
  }
  return 0;
}
