#include "read/header_finder.h"

#include <algorithm>
#include <cctype>

#include "ascii_case.h"
#include "read/date_forms.h"
#include "read/quantity.h"

namespace pumpfit {

namespace {

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

// The name of a field without its unit in brackets: "Level (ft)" gives "Level".
std::string_view withoutBracket(std::string_view field) {
  field = trimmed(field);
  if (field.empty() || (field.back() != ')' && field.back() != ']')) return field;
  const char open = field.back() == ')' ? '(' : '[';
  const std::size_t at = field.rfind(open);
  if (at == std::string_view::npos || at == 0) return field;
  return trimmed(field.substr(0, at));
}

// The words a row of units holds: a unit of time, length or pressure, or a word of them.
bool isUnitWord(std::string_view word) {
  static constexpr std::string_view kWords[] = {
      "s",     "sec",    "secs",  "second", "seconds", "min",  "mins", "minute", "minutes", "h",
      "hr",    "hrs",    "hour",  "hours",  "d",       "day",  "days", "m",      "ft",      "feet",
      "meter", "meters", "metre", "metres", "cm",      "mm",   "psi",  "kpa",    "bar",     "mbar",
      "hpa",   "cmh2o",  "mh2o",  "inh2o",  "fth2o",   "c",    "°c",   "degc",   "f",       "°f",
      "degf",  "%",      "v",     "ms/cm",  "us/cm",   "µs/cm"};
  for (std::string_view known : kWords) {
    if (asciicase::equalsIgnoringCase(word, known)) return true;
  }
  return false;
}

// A row of units: every field empty or a unit word (in brackets or not), at least one unit.
bool isUnitRow(const HeadLine& line) {
  int units = 0;
  for (std::string_view field : line.fields) {
    const std::string word = unitRowWord(field);
    if (word.empty()) continue;
    if (!isUnitWord(word)) return false;
    ++units;
  }
  return units > 0;
}

bool holdsValue(const HeadLine& line, bool decimalComma) {
  return std::any_of(line.fields.begin(), line.fields.end(),
                     [&](std::string_view field) { return looksLikeField(field, decimalComma); });
}

bool holdsNames(const HeadLine& line, std::span<const std::string> names) {
  return line.split && std::all_of(names.begin(), names.end(), [&](const std::string& name) {
           return std::any_of(line.fields.begin(), line.fields.end(), [&](std::string_view field) {
             return headerNameMatches(field, name);
           });
         });
}

}  // namespace

bool isDataLine(const HeadLine& line, bool decimalComma) {
  if (!line.split || line.fields.size() < 2) return false;
  const auto values = std::count_if(line.fields.begin(), line.fields.end(), [&](auto field) {
    return looksLikeField(field, decimalComma);
  });
  return values >= 2 && 2 * static_cast<std::size_t>(values) >= line.fields.size();
}

bool looksLikeField(std::string_view text, bool decimalComma) {
  double value = 0.0;
  return parseNumber(text, value, decimalComma) || looksLikeStamp(text) ||
         parseElapsed(text, value);
}

HeaderChoice findHeader(std::span<const HeadLine> lines, std::span<const std::string> names,
                        bool decimalComma) {
  HeaderChoice choice;
  if (lines.empty()) return choice;
  const int count = static_cast<int>(lines.size());
  int data = -1;
  for (int i = 0; i < count && data < 0; ++i) {
    if (isDataLine(lines[i], decimalComma) &&
        (i + 1 == count || isDataLine(lines[i + 1], decimalComma))) {
      data = i;
    }
  }
  if (data < 0) {
    // Nothing reads as data: the first line is the header if nothing in it is a value, and
    // the reading reports what is wrong with the lines after it.
    const bool header =
        std::none_of(lines[0].fields.begin(), lines[0].fields.end(),
                     [&](auto field) { return looksLikeField(field, decimalComma); });
    choice.header = header ? 0 : -1;
    choice.data = header ? 1 : 0;
    return choice;
  }
  choice.data = data;
  if (!names.empty()) {
    for (int j = data - 1; j >= 0; --j) {
      if (holdsNames(lines[j], names)) {
        choice.header = j;
        break;
      }
    }
    if (choice.header < 0 && data > 0) choice.header = data - 1;  // named in the message
  } else {
    // Lines of the data's shape just before them that hold a value are faulty data ("inf,0.2"),
    // for the reader to refuse, not a header.
    const auto shaped = [&](int j) { return lines[j].fields.size() == lines[data].fields.size(); };
    while (data > 0 && shaped(data - 1) && holdsValue(lines[data - 1], decimalComma)) --data;
    choice.data = data;
    if (data > 0 && shaped(data - 1)) {
      choice.header = data - 1;
      if (data > 1 && isUnitRow(lines[data - 1]) && shaped(data - 2) &&
          !holdsValue(lines[data - 2], decimalComma)) {
        choice.header = data - 2;
      }
    }
  }
  if (choice.header >= 0 && choice.header + 1 < data && isUnitRow(lines[choice.header + 1])) {
    choice.units = choice.header + 1;
  }
  // The data follow the header and its units at once: a line between them that is not data
  // is a fault of the data, for the reader to name, not a line to pass over.
  if (choice.header >= 0) choice.data = choice.header + (choice.units >= 0 ? 2 : 1);
  return choice;
}

bool headerNameMatches(std::string_view field, std::string_view name) {
  field = trimmed(field);
  name = trimmed(name);
  return asciicase::equalsIgnoringCase(field, name) ||
         asciicase::equalsIgnoringCase(withoutBracket(field), name);
}

std::string bracketUnit(std::string_view field) {
  field = trimmed(field);
  const std::string_view name = withoutBracket(field);
  if (name.size() == field.size()) return "";
  const std::string_view inside = trimmed(field.substr(name.size()));
  return unitRowWord(inside.substr(1, inside.size() - 2));  // without the brackets
}

std::string unitRowWord(std::string_view field) {
  field = trimmed(field);
  if (field.size() >= 2 && (field.front() == '(' || field.front() == '[')) {
    field = trimmed(field.substr(1, field.size() - 2));
  }
  const std::size_t blank = field.find_first_of(" \t");
  return std::string(field.substr(0, blank));
}

}  // namespace pumpfit
