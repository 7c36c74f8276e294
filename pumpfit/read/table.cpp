#include "read/table.h"

#include <fmt/core.h>

#include <algorithm>
#include <cctype>

#include "ascii_case.h"
#include "read/date_time.h"
#include "read/quantity.h"

namespace pumpfit {

namespace {

// The most pairs one table may hold: far above any logger record, well below what would
// exhaust memory.
constexpr std::size_t kMaxTablePairs = 2'000'000;

// One field of a line: its text (without blanks around it or the quotes of a quoted field)
// and the 1-based column where it starts.
struct Field {
  std::string_view text;
  int column = 0;
};

// How the fields of a line are separated; blanks means runs of spaces and tabs.
enum class Separator { comma, semicolon, tab, blanks };

bool isBlank(char c) {
  return c == ' ' || c == '\t';
}

// The line without a "#" comment (outside quotes) and without the blanks at its end.
std::string_view withoutComment(std::string_view line) {
  bool quoted = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (line[i] == '"') quoted = !quoted;
    if (line[i] == '#' && !quoted) {
      line = line.substr(0, i);
      break;
    }
  }
  while (!line.empty() && (isBlank(line.back()) || line.back() == '\r')) line.remove_suffix(1);
  return line;
}

Separator detectSeparator(std::string_view line) {
  if (line.find('\t') != std::string_view::npos) return Separator::tab;
  if (line.find(';') != std::string_view::npos) return Separator::semicolon;
  if (line.find(',') != std::string_view::npos) return Separator::comma;
  return Separator::blanks;
}

char separatorChar(Separator separator) {
  switch (separator) {
    case Separator::comma:
      return ',';
    case Separator::semicolon:
      return ';';
    case Separator::tab:
      return '\t';
    case Separator::blanks:
      return ' ';
  }
  return ',';
}

// A field in quotes runs to the closing quote ("" stands for one quote and is kept as it is).
// Returns false for a quote that is not closed.
bool skipQuoted(std::string_view line, std::size_t& at) {
  ++at;
  while (at < line.size()) {
    if (line[at] == '"') {
      if (at + 1 < line.size() && line[at + 1] == '"') {
        at += 2;
        continue;
      }
      ++at;
      return true;
    }
    ++at;
  }
  return false;
}

// "2024-05-01" followed by "10:32:15": in a blank-separated table one date-time is two tokens.
bool isDateThenTime(std::string_view date, std::string_view time) {
  return date.size() == 10 && looksLikeDate(date) && time.size() >= 5 &&
         std::isdigit(static_cast<unsigned char>(time[0])) &&
         std::isdigit(static_cast<unsigned char>(time[1])) && time[2] == ':';
}

// Splits a line (comment already taken off) into fields. `offset` is the column of the
// line's first character less one (the byte-order mark of line 1 is not counted). False with
// the column of an unclosed quote.
bool splitFields(std::string_view line, Separator separator, int offset, std::vector<Field>& fields,
                 int& faultColumn) {
  fields.clear();
  const char sep = separatorChar(separator);
  std::size_t at = 0;
  while (true) {
    if (separator == Separator::blanks) {
      while (at < line.size() && isBlank(line[at])) ++at;
      if (at == line.size()) break;
    } else {
      while (at < line.size() && line[at] == ' ') ++at;
    }
    const std::size_t begin = at;
    std::size_t end = at;
    bool quoted = false;
    if (at < line.size() && line[at] == '"') {
      if (!skipQuoted(line, at)) {
        faultColumn = offset + static_cast<int>(begin) + 1;
        return false;
      }
      quoted = true;
      end = at;
    }
    while (at < line.size() && line[at] != sep &&
           !(separator == Separator::blanks && isBlank(line[at]))) {
      ++at;
    }
    if (!quoted) end = at;
    std::string_view text = line.substr(begin, end - begin);
    if (quoted) {
      text = text.substr(1, text.size() - 2);
    } else {
      while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
    }
    fields.push_back({text, offset + static_cast<int>(begin) + 1});
    if (at == line.size()) break;
    ++at;  // the separator
    if (separator != Separator::blanks && at == line.size()) {
      fields.push_back({std::string_view(), offset + static_cast<int>(at) + 1});
      break;
    }
  }
  if (separator == Separator::blanks) {
    for (std::size_t i = 0; i + 1 < fields.size(); ++i) {
      if (!isDateThenTime(fields[i].text, fields[i + 1].text)) continue;
      const char* first = fields[i].text.data();
      const char* last = fields[i + 1].text.data() + fields[i + 1].text.size();
      fields[i].text = std::string_view(first, static_cast<std::size_t>(last - first));
      fields.erase(fields.begin() + static_cast<std::ptrdiff_t>(i) + 1);
    }
  }
  return true;
}

bool looksLikeValue(std::string_view text, bool decimalComma) {
  double value = 0.0;
  return parseNumber(text, value, decimalComma) || parseDateTime(text, value);
}

// The reading state of one table: where it stands and what it has found.
struct TableReader {
  std::string_view text;
  const std::string& fileName;
  const TableOptions& options;
  InputError& error;
  std::size_t position = 0;
  int lineNumber = 0;
  Separator separator = Separator::comma;
  bool decimalComma = false;
  int timeIndex = 0;  // 0-based field indexes of the two columns
  int levelIndex = 0;

  // The next line that holds anything but a comment; false at the end of the text.
  bool nextContentLine(std::string_view& line, int& offset) {
    while (position < text.size()) {
      std::size_t end = text.find('\n', position);
      if (end == std::string_view::npos) end = text.size();
      std::string_view raw = text.substr(position, end - position);
      position = end + 1;
      ++lineNumber;
      offset = 0;
      if (lineNumber == 1 && raw.substr(0, 3) == "\xEF\xBB\xBF") raw.remove_prefix(3);
      line = withoutComment(raw);
      if (line.find_first_not_of(" \t") != std::string_view::npos) return true;
    }
    return false;
  }

  bool fail(int column, std::string message) {
    error = {fileName, lineNumber, column, std::move(message)};
    return false;
  }

  bool split(std::string_view line, int offset, std::vector<Field>& fields) {
    int column = 0;
    if (splitFields(line, separator, offset, fields, column)) return true;
    return fail(column, "a quote that is not closed");
  }

  // The 0-based index of a column in the header's fields (or by its number).
  bool resolve(const ColumnRef& ref, const std::vector<Field>* header, const char* what,
               int& index) {
    if (ref.number > 0) {
      index = ref.number - 1;
      return true;
    }
    if (!header) {
      return fail(1, fmt::format("the first line holds data, not a header naming the {} column "
                                 "\"{}\"",
                                 what, ref.name));
    }
    for (std::size_t i = 0; i < header->size(); ++i) {
      if (asciicase::equalsIgnoringCase((*header)[i].text, ref.name)) {
        index = static_cast<int>(i);
        return true;
      }
    }
    std::string names;
    for (const Field& field : *header)
      names += fmt::format("{}\"{}\"", names.empty() ? "" : ", ", field.text);
    return fail(1, fmt::format("no column named \"{}\" for the {} (the header has {})", ref.name,
                               what, names));
  }

  bool fieldAt(const std::vector<Field>& fields, int index, std::string_view line, int offset,
               const char* what, Field& field) {
    if (index < static_cast<int>(fields.size())) {
      field = fields[static_cast<std::size_t>(index)];
      if (!field.text.empty()) return true;
      return fail(field.column, fmt::format("the {} field is empty", what));
    }
    return fail(offset + static_cast<int>(line.size()) + 1,
                fmt::format("no {} column {}: the line has {} {}", what, index + 1, fields.size(),
                            fields.size() == 1 ? "field" : "fields"));
  }

  // Seconds since the start of pumping.
  bool elapsedTime(const Field& field, double& seconds) {
    if (options.start) {
      double stamp = 0.0;
      if (!parseDateTime(field.text, stamp)) {
        return fail(field.column,
                    fmt::format("not a date-time (YYYY-MM-DD hh:mm:ss): \"{}\"", field.text));
      }
      seconds = stamp - *options.start;
      return true;
    }
    double value = 0.0;
    if (parseNumber(field.text, value, decimalComma)) {
      seconds = value * secondsPer(options.timeUnit);
      return true;
    }
    if (looksLikeDate(field.text)) {
      return fail(
          field.column,
          fmt::format("a date-time needs the start of pumping (--start): \"{}\"", field.text));
    }
    return fail(field.column, fmt::format("the time is not a number: \"{}\"", field.text));
  }

  bool drawdown(const Field& field, double& metres) {
    double value = 0.0;
    if (!parseNumber(field.text, value, decimalComma)) {
      return fail(field.column, fmt::format("the level is not a number: \"{}\"", field.text));
    }
    const double level = value * metresPer(options.lengthUnit);
    switch (options.levelKind) {
      case LevelKind::drawdown:
      case LevelKind::recovery:
        metres = level;
        break;
      case LevelKind::depth:
        metres = level - options.staticLevel;
        break;
      case LevelKind::elevation:
        metres = options.staticLevel - level;
        break;
    }
    return true;
  }
};

}  // namespace

void LeftOut::add(int line) {
  if (count++ == 0) firstLine = line;
}

void warnLeftOut(const std::string& fileName, const LeftOut& leftOut, const char* why,
                 std::vector<std::string>& warnings) {
  if (leftOut.count == 0) return;
  const bool one = leftOut.count == 1;
  warnings.push_back(fmt::format("{}: {} {} left out {}{} {}", fileName, leftOut.count,
                                 one ? "pair" : "pairs", why,
                                 one ? ", on line" : ", the first on line", leftOut.firstLine));
}

bool parseColumnRef(std::string_view text, ColumnRef& column) {
  if (text.empty()) return false;
  if (std::all_of(text.begin(), text.end(),
                  [](char c) { return std::isdigit(static_cast<unsigned char>(c)); })) {
    if (text.size() > 6) return false;
    const int number = std::stoi(std::string(text));
    if (number < 1) return false;
    column = {number, ""};
    return true;
  }
  column = {0, std::string(text)};
  return true;
}

bool parseTable(std::string_view text, const std::string& fileName, const TableOptions& options,
                Well& well, std::vector<std::string>& warnings, InputError& error) {
  TableReader reader{text, fileName, options, error};
  std::string_view line;
  int offset = 0;
  if (!reader.nextContentLine(line, offset)) {
    error = {fileName, 0, 0, "no time-drawdown pairs in the table"};
    return false;
  }
  reader.separator = detectSeparator(line);
  reader.decimalComma = reader.separator == Separator::semicolon;
  std::vector<Field> fields;
  if (!reader.split(line, offset, fields)) return false;
  const bool header = std::none_of(fields.begin(), fields.end(), [&](const Field& field) {
    return looksLikeValue(field.text, reader.decimalComma);
  });
  const std::vector<Field>* headerFields = header ? &fields : nullptr;
  if (!reader.resolve(options.time, headerFields, "time", reader.timeIndex) ||
      !reader.resolve(options.level, headerFields, "level", reader.levelIndex)) {
    return false;
  }
  if (reader.timeIndex == reader.levelIndex) {
    return reader.fail(
        1, fmt::format("the time and the level are the same column ({})", reader.timeIndex + 1));
  }
  std::vector<Point> points;
  LeftOut early;
  LeftOut notPositive;
  int dataLines = 0;
  bool haveLine = !header;
  while (haveLine || reader.nextContentLine(line, offset)) {
    if (!haveLine && !reader.split(line, offset, fields)) return false;
    haveLine = false;
    ++dataLines;
    Field timeField;
    Field levelField;
    Point point;
    if (!reader.fieldAt(fields, reader.timeIndex, line, offset, "time", timeField) ||
        !reader.fieldAt(fields, reader.levelIndex, line, offset, "level", levelField) ||
        !reader.elapsedTime(timeField, point.time) ||
        !reader.drawdown(levelField, point.drawdown)) {
      return false;
    }
    point.line = reader.lineNumber;
    point.number = dataLines;
    if (point.time <= 0.0) {
      early.add(point.line);
    } else if (point.drawdown <= 0.0) {
      notPositive.add(point.line);
    } else {
      if (points.size() >= kMaxTablePairs) {
        return reader.fail(1, fmt::format("more than {} pairs", kMaxTablePairs));
      }
      points.push_back(point);
    }
  }
  if (dataLines == 0) {
    error = {fileName, 0, 0, "no time-drawdown pairs in the table"};
    return false;
  }
  warnLeftOut(fileName, early, kBeforeStart, warnings);
  warnLeftOut(fileName, notPositive, kNotPositive, warnings);
  well.points = std::move(points);
  well.timeUnit = options.timeUnit;
  well.lengthUnit = options.lengthUnit;
  return true;
}

}  // namespace pumpfit
