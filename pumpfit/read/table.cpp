#include "read/table.h"

#include <fmt/core.h>

#include <algorithm>
#include <cctype>

#include "ascii_case.h"
#include "read/barometric.h"
#include "read/date_time.h"
#include "read/header_finder.h"
#include "read/quantity.h"
#include "read/static_level.h"

namespace pumpfit {

namespace {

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
  int clockIndex = -1;      // the time of day's, when the date stands apart
  std::string joined = {};  // the date and time of day of a line as one field
  // What the table holds once its header is read: the options, or the header's units where
  // the options gave none.
  TimeUnit timeUnit = TimeUnit::min;
  LengthUnit lengthUnit = LengthUnit::m;
  LevelKind levelKind = LevelKind::drawdown;
  bool kindFromHeader = false;
  std::optional<PressureUnit> pressureUnit = {};
  DateOrder dateOrder = DateOrder::unknown;
  std::vector<HeadLine> head = {};             // the first lines, where the header is looked for
  std::vector<std::size_t> headEnds = {};      // the line number before each of them
  std::vector<std::string_view> unitRow = {};  // under the header; empty: none
  int headerLine = 0;                          // 0: none
  int firstData = 0;
  bool skipped = false;  // lines stood before the header or the data, or between them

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
      if (headerNameMatches((*header)[i].text, ref.name)) {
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

  // A date-time in any form; a number where stamps are due is a spreadsheet's serial day
  // (from 1900-03-01 on, where the 1900 base counts true days).
  bool stampSeconds(std::string_view text, double& stamp) const {
    if (parseStamp(text, dateOrder, stamp)) return true;
    double serial = 0.0;
    if (!parseNumber(text, serial, decimalComma) || serial < 61.0) return false;
    stamp = serialDaySeconds(serial, options.base1904);
    return true;
  }

  // Seconds since the start of pumping.
  bool elapsedTime(const Field& field, double& seconds) {
    if (options.start) {
      double stamp = 0.0;
      if (!stampSeconds(field.text, stamp)) {
        // A date that reads in the other order: the column mixes the two.
        const DateOrder other = dateOrder == DateOrder::mdy   ? DateOrder::dmy
                                : dateOrder == DateOrder::dmy ? DateOrder::mdy
                                                              : DateOrder::unknown;
        if (other != DateOrder::unknown && parseStamp(field.text, other, stamp)) {
          return fail(field.column,
                      fmt::format("the dates mix month-first and day-first forms: \"{}\" is not "
                                  "{} like the dates before it",
                                  field.text, dateOrder == DateOrder::mdy ? "MM/DD" : "DD/MM"));
        }
        return fail(field.column,
                    fmt::format("not a date-time (YYYY-MM-DD hh:mm:ss): \"{}\"", field.text));
      }
      seconds = stamp - *options.start;
      return true;
    }
    double value = 0.0;
    if (parseNumber(field.text, value, decimalComma)) {
      seconds = value * secondsPer(timeUnit) - options.timeOffset;
      return true;
    }
    if (parseElapsed(field.text, value)) {
      seconds = value - options.timeOffset;
      return true;
    }
    if (looksLikeDate(field.text) || looksLikeStamp(field.text)) {
      return fail(
          field.column,
          fmt::format("a date-time needs the start of pumping (--start): \"{}\"", field.text));
    }
    return fail(field.column, fmt::format("the time is not a number: \"{}\"", field.text));
  }

  bool drawdown(const Field& field, double time, double& metres) {
    double value = 0.0;
    if (!parseNumber(field.text, value, decimalComma)) {
      return fail(field.column, fmt::format("the level is not a number: \"{}\"", field.text));
    }
    double level = levelKind == LevelKind::pressure ? headOf(value, *pressureUnit, options.density)
                                                    : value * metresPer(lengthUnit);
    if (options.air && levelKind == LevelKind::pressure) level -= options.air->headAt(time);
    // A static level found later (--static auto) counts from zero here.
    const double staticLevel = options.staticAuto ? 0.0 : options.staticLevel;
    switch (levelKind) {
      case LevelKind::drawdown:
      case LevelKind::recovery:
        metres = level;
        break;
      case LevelKind::depth:
        metres = level - staticLevel;
        break;
      case LevelKind::elevation:
      case LevelKind::pressure:
        metres = staticLevel - level;
        break;
    }
    // The air's rise since pumping began lowers the level by BE times it.
    if (options.air && options.baroEfficiency != 0.0) {
      metres -= options.baroEfficiency * (options.air->headAt(time) - options.air->headAt(0.0));
    }
    return true;
  }

  // The time field of a line: its own, or its date and time of day joined.
  bool timeField(const std::vector<Field>& fields, std::string_view line, int offset,
                 Field& field) {
    if (!fieldAt(fields, timeIndex, line, offset, "time", field)) return false;
    if (clockIndex < 0) return true;
    Field clock;
    if (!fieldAt(fields, clockIndex, line, offset, "time of day", clock)) return false;
    joined = joinedDateTime(field.text, clock.text);
    field.text = joined;
    return true;
  }

  bool findStart(std::string_view& line, int& offset, std::vector<Field>& fields, bool& header);
  bool applyHeaderUnits(const std::vector<Field>& header);
  bool decideDateOrder(const std::vector<Field>* current);
  void noteHeader(Well& well) const;
};

// The first lines with content are looked at for the header; a logger's metadata block is far
// shorter.
constexpr std::size_t kHeadLines = 64;

// A time unit that a header names: "s", "sec", "min", "hours", ...
bool timeUnitOfWord(std::string_view word, TimeUnit& unit) {
  static constexpr std::pair<std::string_view, TimeUnit> kWords[] = {
      {"s", TimeUnit::s},         {"sec", TimeUnit::s},   {"secs", TimeUnit::s},
      {"seconds", TimeUnit::s},   {"min", TimeUnit::min}, {"mins", TimeUnit::min},
      {"minutes", TimeUnit::min}, {"h", TimeUnit::h},     {"hr", TimeUnit::h},
      {"hrs", TimeUnit::h},       {"hours", TimeUnit::h}, {"d", TimeUnit::d},
      {"days", TimeUnit::d}};
  for (const auto& [known, value] : kWords) {
    if (asciicase::equalsIgnoringCase(word, known)) {
      unit = value;
      return true;
    }
  }
  return false;
}

bool lengthUnitOfWord(std::string_view word, LengthUnit& unit) {
  if (asciicase::equalsIgnoringCase(word, "m") || asciicase::equalsIgnoringCase(word, "meters") ||
      asciicase::equalsIgnoringCase(word, "metres")) {
    unit = LengthUnit::m;
    return true;
  }
  if (asciicase::equalsIgnoringCase(word, "ft") || asciicase::equalsIgnoringCase(word, "feet")) {
    unit = LengthUnit::ft;
    return true;
  }
  return false;
}

// Finds where the table begins: skips --skip lines, or looks at the first lines for the
// header. Leaves the reader on the header (`header` true) or the first data line, split into
// `fields`, and the position on the line after it.
bool TableReader::findStart(std::string_view& line, int& offset, std::vector<Field>& fields,
                            bool& header) {
  for (int k = 0; k < options.skip && position < text.size(); ++k) {
    std::size_t end = text.find('\n', position);
    position = end == std::string_view::npos ? text.size() : end + 1;
    ++lineNumber;
  }
  std::vector<std::string_view> lines;
  std::vector<int> offsets;
  std::vector<std::size_t> starts;
  while (lines.size() < kHeadLines) {
    const std::size_t before = position;
    const int numberBefore = lineNumber;
    if (!nextContentLine(line, offset)) break;
    // The start of the content line itself, so that reading can begin again there.
    starts.push_back(before);
    head.push_back({lineNumber, {}, true});
    headEnds.push_back(static_cast<std::size_t>(numberBefore));
    lines.push_back(line);
    offsets.push_back(offset);
  }
  if (lines.empty()) {
    error = {fileName, 0, 0, "no time-drawdown pairs in the table"};
    return false;
  }
  std::vector<std::vector<Field>> split(lines.size());
  std::vector<int> faults(lines.size(), 0);
  auto splitAll = [&] {
    decimalComma = separator == Separator::semicolon;
    for (std::size_t i = 0; i < lines.size(); ++i) {
      head[i].split = splitFields(lines[i], separator, offsets[i], split[i], faults[i]);
      head[i].fields.clear();
      for (const Field& field : split[i]) head[i].fields.push_back(field.text);
    }
  };
  // The separator of the first line that reads as data with its own and is followed by
  // another such line (a metadata block has its own ways); else the first line's.
  separator = detectSeparator(lines.front());
  for (std::size_t i = 0; i < lines.size() && options.skip < 0; ++i) {
    const Separator own = detectSeparator(lines[i]);
    std::vector<Field> first, second;
    int column = 0;
    if (!splitFields(lines[i], own, offsets[i], first, column)) continue;
    HeadLine a{0, {}, true};
    for (const Field& field : first) a.fields.push_back(field.text);
    if (!isDataLine(a, own == Separator::semicolon)) continue;
    separator = own;
    break;
  }
  splitAll();
  HeaderChoice choice;
  if (options.skip >= 0) {
    // After the lines skipped: a header when nothing in the line is a value.
    header = std::none_of(head[0].fields.begin(), head[0].fields.end(),
                          [&](std::string_view f) { return looksLikeField(f, decimalComma); });
    choice = {header ? 0 : -1, -1, header ? 1 : 0};
  } else {
    std::vector<std::string> names;
    for (const std::string* name :
         {&options.time.name, &options.time.clockName, &options.level.name}) {
      if (!name->empty()) names.push_back(*name);
    }
    choice = findHeader(head, names, decimalComma);
  }
  header = choice.header >= 0;
  const std::size_t at = static_cast<std::size_t>(header ? choice.header : choice.data);
  lineNumber = head[at].number;
  line = lines[at];
  offset = offsets[at];
  if (!head[at].split) return fail(faults[at], "a quote that is not closed");
  fields = std::move(split[at]);
  // Reading goes on after the header, or from the first data line when lines stand between.
  const std::size_t next = header ? static_cast<std::size_t>(choice.data) : at + 1;
  if (next < starts.size()) {
    position = starts[next];
    lineNumber = static_cast<int>(headEnds[next]);
  } else {
    position = text.size();
  }
  if (header && choice.units >= 0) unitRow = head[static_cast<std::size_t>(choice.units)].fields;
  firstData = next < head.size() ? head[next].number : 0;
  headerLine = header ? head[at].number : 0;
  skipped = at > 0 || (header && static_cast<std::size_t>(choice.data) > at + 1);
  return true;
}

// The units the header gives (in brackets, or in its row of units) where the options gave
// none; a pressure's unit makes the level a pressure unless the options said otherwise.
bool TableReader::applyHeaderUnits(const std::vector<Field>& header) {
  auto unitOf = [&](int index) {
    const auto i = static_cast<std::size_t>(index);
    std::string unit = i < header.size() ? bracketUnit(header[i].text) : "";
    if (unit.empty() && i < unitRow.size()) unit = unitRowWord(unitRow[i]);
    return unit;
  };
  const std::string timeWord = unitOf(timeIndex);
  TimeUnit time = TimeUnit::min;
  if (!options.timeUnitGiven && timeUnitOfWord(timeWord, time)) timeUnit = time;
  const std::string levelWord = unitOf(levelIndex);
  PressureUnit pressure = PressureUnit::psi;
  LengthUnit length = LengthUnit::m;
  if (pressureUnitOf(levelWord, pressure)) {
    if (options.levelKindGiven && levelKind != LevelKind::pressure) {
      return fail(header[static_cast<std::size_t>(levelIndex)].column,
                  fmt::format("the level column holds a pressure in {} (its header says so): "
                              "give --level-kind pressure",
                              pressureUnitWord(pressure)));
    }
    if (!options.levelKindGiven) {
      kindFromHeader = levelKind != LevelKind::pressure;
      levelKind = LevelKind::pressure;
    }
    if (!pressureUnit) pressureUnit = pressure;
  } else if (!options.lengthUnitGiven && lengthUnitOfWord(levelWord, length)) {
    lengthUnit = length;
  }
  return true;
}

// Without --date-order, the dates of the time column decide whether a date written
// D1/D2/YYYY is day or month first: a first field above 12 is a day, a second one too. Looks
// at `current` (the first data line, when the reader stands on it) and the lines after it,
// until a date decides; the reader's place is kept.
bool TableReader::decideDateOrder(const std::vector<Field>* current) {
  if (!options.start || dateOrder != DateOrder::unknown) return true;
  const std::size_t keptPosition = position;
  const int keptLine = lineNumber;
  DateOrderEvidence evidence;
  int dateLine = 0, dateColumn = 0;
  std::string dateText;
  auto look = [&](const std::vector<Field>& fields) {
    if (timeIndex >= static_cast<int>(fields.size())) return;
    const Field& field = fields[static_cast<std::size_t>(timeIndex)];
    const int before = evidence.dates;
    evidence.add(field.text);
    if (before == 0 && evidence.dates == 1) {
      dateLine = lineNumber;
      dateColumn = field.column;
      dateText = std::string(field.text);
    }
  };
  if (current) look(*current);
  std::vector<Field> fields;
  std::string_view next;
  int nextOffset = 0;
  // A date that does not decide is as good as any other: stop at the first hundred lines
  // of undecided dates only when none of them was a date at all.
  while (evidence.decided() == DateOrder::unknown && !evidence.conflicting() &&
         nextContentLine(next, nextOffset)) {
    int column = 0;
    if (splitFields(next, separator, nextOffset, fields, column)) look(fields);
    if (evidence.dates == 0 && lineNumber - keptLine > 100) break;
  }
  position = keptPosition;
  lineNumber = keptLine;
  dateOrder = evidence.decided();
  if (evidence.dates == 0 || dateOrder != DateOrder::unknown) return true;
  error = {fileName, dateLine, dateColumn,
           evidence.conflicting()
               ? fmt::format("the dates mix month-first and day-first forms (first and second "
                             "fields above 12): \"{}\" and later lines",
                             dateText)
               : fmt::format("the dates like \"{}\" may be month first or day first (no day "
                             "above 12 tells): give --date-order mdy or dmy",
                             dateText)};
  return false;
}

void TableReader::noteHeader(Well& well) const {
  if (!skipped) return;
  well.notes.push_back(
      headerLine > 0 ? fmt::format("header on line {}, data from line {}", headerLine, firstData)
                     : fmt::format("no header, data from line {}", firstData));
}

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

bool checkTimeOrder(std::vector<Point>& points, const std::vector<int>& timeColumns,
                    const std::string& fileName, TimeUnit unit, std::vector<std::string>& warnings,
                    InputError& error) {
  const auto shown = [&](double seconds) {
    return fmt::format("{:g} {}", seconds / secondsPer(unit), timeUnitWord(unit));
  };
  // The pairs kept move up in place: a logger's table may hold millions.
  std::size_t kept = 0;
  LeftOut repeated;
  for (std::size_t i = 0; i < points.size(); ++i) {
    const Point point = points[i];
    if (kept == 0 || point.time > points[kept - 1].time) {
      points[kept++] = point;
      continue;
    }
    const Point& before = points[kept - 1];
    const int column = i < timeColumns.size() ? timeColumns[i] : 0;
    if (point.time < before.time) {
      error = {fileName, point.line, column,
               fmt::format("the time goes back: {} here, {} on line {}", shown(point.time),
                           shown(before.time), before.line)};
      return false;
    }
    if (point.drawdown != before.drawdown) {
      error = {fileName, point.line, column,
               fmt::format("the time {} is also on line {}, with another level", shown(point.time),
                           before.line)};
      return false;
    }
    repeated.add(point.line);
  }
  if (repeated.count > 0) {
    const bool one = repeated.count == 1;
    warnings.push_back(fmt::format("{}: {} {} the pair before exactly, used once{} {}", fileName,
                                   repeated.count, one ? "pair repeats" : "pairs repeat",
                                   one ? ", on line" : ", the first on line", repeated.firstLine));
  }
  points.resize(kept);
  return true;
}

bool parseColumnRef(std::string_view text, ColumnRef& column) {
  const std::size_t comma = text.find(',');
  if (comma != std::string_view::npos) {
    ColumnRef date;
    ColumnRef clock;
    if (!parseColumnRef(text.substr(0, comma), date) ||
        !parseColumnRef(text.substr(comma + 1), clock) || date.split() || clock.split()) {
      return false;
    }
    column = {date.number, date.name, clock.number, clock.name};
    return true;
  }
  if (text.empty()) return false;
  if (std::all_of(text.begin(), text.end(),
                  [](char c) { return std::isdigit(static_cast<unsigned char>(c)); })) {
    if (text.size() > 6) return false;
    const int number = std::stoi(std::string(text));
    if (number < 1) return false;
    column = {number, "", 0, ""};
    return true;
  }
  column = {0, std::string(text), 0, ""};
  return true;
}

bool parseTable(std::string_view text, const std::string& fileName, const TableOptions& options,
                Well& well, std::vector<std::string>& warnings, InputError& error) {
  TableReader reader{text, fileName, options, error};
  reader.timeUnit = options.timeUnit;
  reader.lengthUnit = options.lengthUnit;
  reader.levelKind = options.levelKind;
  reader.pressureUnit = options.pressureUnit;
  reader.dateOrder = options.dateOrder;
  std::string_view line;
  int offset = 0;
  std::vector<Field> fields;
  bool header = false;
  if (!reader.findStart(line, offset, fields, header)) return false;
  const std::vector<Field>* headerFields = header ? &fields : nullptr;
  if (!reader.resolve(options.time, headerFields, "time", reader.timeIndex) ||
      !reader.resolve(options.level, headerFields, "level", reader.levelIndex)) {
    return false;
  }
  if (options.time.split() &&
      !reader.resolve({options.time.clockNumber, options.time.clockName, 0, ""}, headerFields,
                      "time of day", reader.clockIndex)) {
    return false;
  }
  if (reader.timeIndex == reader.levelIndex || reader.clockIndex == reader.levelIndex) {
    return reader.fail(
        1, fmt::format("the time and the level are the same column ({})", reader.levelIndex + 1));
  }
  if (header && !reader.applyHeaderUnits(fields)) return false;
  if (reader.levelKind == LevelKind::pressure && !reader.pressureUnit) {
    return reader.fail(1,
                       "a pressure needs its unit: --pressure-unit, or in the header, "
                       "\"Pressure (psi)\"");
  }
  if (options.staticGiven && !options.levelKindGiven && reader.levelKind == LevelKind::drawdown) {
    error = {fileName, 0, 0, "a static level needs --level-kind depth or elevation"};
    return false;
  }
  if (reader.kindFromHeader && !options.staticGiven && !options.staticAuto) {
    return reader.fail(1,
                       "the level column holds a pressure (its header says so), which needs "
                       "the static level: --static, or --static auto");
  }
  if (!reader.decideDateOrder(header ? nullptr : &fields)) return false;
  std::vector<Point> points;
  std::vector<int> timeColumns;
  LeftOut early;
  LeftOut notPositive;
  RowsBefore before;
  int dataLines = 0;
  bool haveLine = !header;
  while (haveLine || reader.nextContentLine(line, offset)) {
    if (!haveLine && !reader.split(line, offset, fields)) return false;
    haveLine = false;
    ++dataLines;
    Field timeField;
    Field levelField;
    Point point;
    if (!reader.timeField(fields, line, offset, timeField) ||
        !reader.fieldAt(fields, reader.levelIndex, line, offset, "level", levelField) ||
        !reader.elapsedTime(timeField, point.time) ||
        !reader.drawdown(levelField, point.time, point.drawdown)) {
      return false;
    }
    point.line = reader.lineNumber;
    point.number = dataLines;
    if (options.keepEveryRow && points.size() < kMaxTablePairs) {
      points.push_back(point);
      timeColumns.push_back(timeField.column);
    } else if (options.keepEveryRow) {
      return reader.fail(1, fmt::format("more than {} pairs", kMaxTablePairs));
    } else if (point.time <= 0.0) {
      if (options.staticAuto) {  // the rows that give the static level
        before.times.push_back(point.time);
        before.levels.push_back(point.drawdown);
      } else {
        early.add(point.line);
      }
    } else if (point.drawdown <= 0.0 && !options.staticAuto) {
      notPositive.add(point.line);
    } else {
      if (points.size() >= kMaxTablePairs) {
        return reader.fail(1, fmt::format("more than {} pairs", kMaxTablePairs));
      }
      points.push_back(point);
      timeColumns.push_back(timeField.column);
    }
  }
  if (dataLines == 0) {
    error = {fileName, 0, 0, "no time-drawdown pairs in the table"};
    return false;
  }
  std::vector<std::string> found;
  if (!checkTimeOrder(points, timeColumns, fileName, reader.timeUnit, found, error)) return false;
  std::vector<std::string> notes;
  std::vector<std::string> staticWarnings;
  if (options.staticAuto && !applyStaticFound(before, reader.levelKind, reader.lengthUnit, fileName,
                                              points, notPositive, notes, staticWarnings, error)) {
    return false;
  }
  warnings.insert(warnings.end(), staticWarnings.begin(), staticWarnings.end());
  warnLeftOut(fileName, early, kBeforeStart, warnings);
  warnLeftOut(fileName, notPositive, kNotPositive, warnings);
  warnings.insert(warnings.end(), found.begin(), found.end());
  well.points = std::move(points);
  well.timeUnit = reader.timeUnit;
  well.lengthUnit = reader.lengthUnit;
  well.notes.clear();
  reader.noteHeader(well);
  well.notes.insert(well.notes.end(), notes.begin(), notes.end());
  return true;
}

}  // namespace pumpfit
