/*
 * Reads a pumping schedule from text, one step of start time and rate per line. Each line loses
 * its # comment, is split into fields, and is then skipped as blank, taken as a header or read as
 * a step. Units named by the caller win over those of the header, and a unit written in the field
 * itself wins over both. Reading stops at the first fault, which is reported with its line number.
 */
#include "read/rate_table.h"

#include <fmt/core.h>

#include "read/quantity.h"

namespace pumpfit {
namespace {

// Tabs need no trimming, as they part fields; the \r is what a CRLF line end leaves behind.
std::string trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \r");
  if (first == std::string_view::npos) return "";
  return std::string(text.substr(first, text.find_last_not_of(" \r") - first + 1));
}

// The fields of a line: parted at commas, semicolons or tabs; a line with none of them is
// parted at blanks, a word that is no number joining the number before it ("240 min").
std::vector<std::string> fields(std::string_view line) {
  std::vector<std::string> out;
  // Empty fields are kept here, so columns hold their places. A comma always parts, so "1,5" is
  // two fields and not a decimal number.
  if (line.find_first_of(",;\t") != std::string_view::npos) {
    std::size_t at = 0;
    while (true) {
      const std::size_t end = line.find_first_of(",;\t", at);
      out.push_back(trimmed(line.substr(at, end == std::string_view::npos ? end : end - at)));
      if (end == std::string_view::npos) break;
      at = end + 1;
    }
    return out;
  }
  std::size_t at = 0;
  while ((at = line.find_first_not_of(" \r", at)) != std::string_view::npos) {
    const std::size_t end = line.find_first_of(" \r", at);
    const std::string word(line.substr(at, end == std::string_view::npos ? end : end - at));
    double number = 0.0;
    // "0 min 500 gpm" becomes "0 min" and "500 gpm": each unit word joins the bare number before
    // it, and 500 starts a new field because it is a number.
    if (!out.empty() && !parseNumber(word, number) && parseNumber(out.back(), number))
      out.back() += " " + word;
    else
      out.push_back(word);
    // At the line's last word end is npos, from which the next search finds nothing, so the loop
    // ends.
    at = end;
  }
  return out;
}

// The unit in parentheses of a header field, "time (min)": "min"; empty for none.
std::string headerUnit(const std::string& field) {
  const std::size_t open = field.find('('), close = field.rfind(')');
  if (open == std::string::npos || close == std::string::npos || close < open) return "";
  return field.substr(open + 1, close - open - 1);
}

}  // namespace

// The steps must come in empty: they are appended to, and both the header test and the final check
// for no steps rely on their count. On failure, the steps read before the fault stay in the
// vector.
bool parseRateTable(const std::string& text, const std::string& path, std::string_view timeUnit,
                    std::string_view rateUnit, std::vector<ScheduleStep>& steps,
                    InputError& error) {
  std::string timeWord(timeUnit), rateWord(rateUnit);
  int number = 0;
  std::size_t at = 0;
  // With <=, empty text still makes one pass; a final newline adds one empty line, which is
  // skipped.
  while (at <= text.size()) {
    std::size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    const std::string_view line(text.data() + at, end - at);
    at = end + 1;
    ++number;
    const std::size_t hash = line.find('#');
    const std::vector<std::string> f = fields(line.substr(0, hash));
    if (f.empty()) continue;
    double first = 0.0;
    Quantity probe;
    std::string why;
    // The probe assumes no unit, so "240 min" passes as a quantity and a bare "240" as a number.
    const bool isValue =
        parseNumber(f[0], first) || parseQuantity(f[0], QuantityKind::time, "", probe, why);
    // Several such lines may precede the first step; the first unit found for each column is kept.
    // After a step, a line like this is an error.
    if (!isValue && steps.empty()) {  // the header
      if (f.size() >= 2) {
        if (timeWord.empty()) timeWord = headerUnit(f[0]);
        if (rateWord.empty()) rateWord = headerUnit(f[1]);
      }
      continue;
    }
    if (f.size() < 2) {
      error = {path, number, 0, "a step needs its start and its rate"};
      return false;
    }
    ScheduleStep step;
    step.line = number;
    if (!parseQuantity(f[0], QuantityKind::time, timeWord, step.start, why) ||
        !parseQuantity(f[1], QuantityKind::rate, rateWord, step.rate, why)) {
      error = {path, number, 0,
               why + (timeWord.empty() || rateWord.empty()
                          ? " (give the units in the header, \"time (min)\", or as "
                            "rate_time_unit and rate_unit)"
                          : "")};
      return false;
    }
    if (step.start.si < 0.0 || step.rate.si < 0.0) {
      error = {path, number, 0, "times and rates are 0 or more"};
      return false;
    }
    steps.push_back(std::move(step));
  }
  if (steps.empty()) {
    error = {path, 0, 0, "the rate table has no steps"};
    return false;
  }
  return true;
}

}  // namespace pumpfit
