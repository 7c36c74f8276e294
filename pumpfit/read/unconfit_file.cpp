/*
 * Turns the text of an unconfit data file into a test in SI units, and a fitted test back into
 * such a file. Reading goes over the text twice with unconfit's own parser: once field by field to
 * learn each pair's line and where a fault stands, once as a whole for the values. The header's
 * factors then convert the values, and pairs that cannot be fitted are left out with a warning.
 * Writing takes the pairs the fit used, sorts and thins them to what the format holds, and divides
 * by the same kind of factors, which come from a file read earlier or from unit words.
 */
#include "read/unconfit_file.h"

#include <fmt/core.h>

#include <algorithm>
#include <cmath>

#include "read/quantity.h"
#include "read/table.h"
#include "unconfit/units.h"

namespace pumpfit {

namespace {

// The header gives discharge factors in cubic feet per minute, so this takes them to SI: 1170
// gallons per minute with the factor .1337 is 156.4 cubic feet per minute, about 0.0738 m3/s.
constexpr double kCubicFootPerMinute = kCubicFoot / kSecondsPerMinute;  // m3/s

// The 1-based line and column of a byte of the text.
void placeOf(std::string_view text, std::size_t position, int& line, int& column) {
  // A reader that ran out of input may stand at or past the end; clamping gives the place just
  // after the last byte.
  position = std::min(position, text.size());
  line = 1 + static_cast<int>(std::count(
                 text.begin(), text.begin() + static_cast<std::ptrdiff_t>(position), '\n'));
  // The search starts one byte before the position, so a line feed at the position itself still
  // belongs to the line it ends. Position 0 is handled apart because 0 - 1 would wrap. In "ab\ncd"
  // position 4 follows the line feed at 2, so the line starts at 3 and the column is 2.
  const std::size_t lineStart = text.rfind('\n', position == 0 ? 0 : position - 1);
  const std::size_t first =
      lineStart == std::string_view::npos || position == 0 ? 0 : lineStart + 1;
  column = static_cast<int>(position - first) + 1;
}

// LF alone becomes CR LF: unconfit ends fields only at CR LF.
std::string withCrLf(std::string_view text) {
  // Only carriage returns before line feeds are added, so line numbers and the columns of the
  // fields stay those of the input. Byte positions do shift, so they must be placed in the
  // converted text.
  std::string out;
  out.reserve(text.size() + text.size() / 16);
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) out += '\r';
    out += text[i];
  }
  return out;
}

// Where the reading stopped, and the line each pair's time starts on, by reading the file a
// second time field by field with unconfit's reader. True when the whole file reads.
bool walkPairs(std::string_view text, std::vector<int>& pairLines, std::size_t& stopped) {
  unconfit::DataFieldReader reader{text, 0};
  unconfit::PumpingTest scratch;
  std::string error;
  if (!unconfit::parseTestHeader(reader, scratch, error)) {
    stopped = reader.position;
    return false;
  }
  // Kept aside because the scratch test's own count is overwritten in the loop.
  const int count = scratch.pairCount;
  for (int k = 1; k <= count; ++k) {
    // Blanks and the line end before the time belong to the pair's line.
    std::size_t at = reader.position;
    while (at < text.size() && (text[at] == ' ' || text[at] == '\r' || text[at] == '\n')) ++at;
    // The blanks are skipped only to find the line; the reader's position is left alone, so
    // parsing goes on exactly where the last field ended.
    int line = 0;
    int column = 0;
    placeOf(text, at, line, column);
    pairLines.push_back(line);
    // With a count of one, each call reads a single pair, which lets the line be noted before each
    // of them.
    scratch.pairCount = 1;
    if (!unconfit::parseTestPairs(reader, scratch, error)) {
      stopped = reader.position;
      return false;
    }
  }
  return true;
}

// The result only names a unit for the well. The times themselves are converted with the header's
// factor, so a label of its own loses no accuracy here.
TimeUnit timeUnitOf(const unconfit::MeasureUnit& unit) {
  if (unit.label == "SECONDS") return TimeUnit::s;
  if (unit.label == "MINUTES") return TimeUnit::min;
  if (unit.label == "HOURS") return TimeUnit::h;
  if (unit.label == "DAYS" || unit.label == "DDHH.MMSS") return TimeUnit::d;
  // A label of its own: the unit nearest to its factor (minutes per unit).
  if (unit.factor < 0.5f) return TimeUnit::s;
  // The limits are in minutes: a factor of 10 counts as minutes, 60 as hours, and from 720, half a
  // day, on as days.
  if (unit.factor < 30.0f) return TimeUnit::min;
  if (unit.factor < 720.0f) return TimeUnit::h;
  return TimeUnit::d;
}

// Any label other than METERS counts as feet; as with times, the values are converted by the
// factor and not by this choice.
LengthUnit lengthUnitOf(const unconfit::MeasureUnit& unit) {
  return unit.label == "METERS" ? LengthUnit::m : LengthUnit::ft;
}

unconfit::MeasureUnit unitOf(const unconfit::UnitChoice& choice) {
  return {std::string(choice.label), choice.factor};
}

// unconfit's discharge choice for a rate unit word: its own where it has one, else cubic
// feet or cubic metres per minute; `toSI` is what one of the chosen unit is in m3/s.
const unconfit::UnitChoice& dischargeChoice(const std::string& word, double& toSI) {
  // The written unit can differ from the word asked for. For "m3/d" the file is in cubic metres
  // per minute, so toSI must be 1/60 and not the factor of a cubic metre per day, or the rate
  // would be written 1440 times off.
  struct Row {
    const char* word;
    int choice;           // index into kDischargeUnits
    const char* written;  // the unit of that choice
  };
  static constexpr Row kRows[] = {
      {"cfm", 0, "cfm"},       {"cfs", 1, "cfs"},   {"gpm", 2, "gpm"},     {"L/s", 4, "L/s"},
      {"m3/min", 5, "m3/min"}, {"ft3/d", 0, "cfm"}, {"m3/h", 5, "m3/min"}, {"m3/d", 5, "m3/min"}};
  // A word that is not in the table falls back to cubic metres per minute.
  const Row* found = &kRows[4];
  for (const Row& row : kRows) {
    if (word == row.word) found = &row;
  }
  unitToSI(found->written, QuantityKind::rate, toSI);
  return unconfit::kDischargeUnits[found->choice];
}

}  // namespace

// Looks at the first line only: it must have 16 fields, and the eighth must be the quoted
// measurement type, blanks around it allowed. The second condition keeps out a plain table that
// happens to have 16 columns.
bool isUnconfitDataFile(std::string_view text) {
  const std::size_t end = text.find_first_of("\r\n");
  const std::string_view line = text.substr(0, end);
  int fields = 1;
  std::size_t eighthStart = 0;
  std::size_t eighthEnd = 0;
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (line[i] != ',') continue;
    ++fields;
    // The count has just gone up, so at 8 the comma is the one before the eighth field, and at 9
    // the one after it.
    if (fields == 8) eighthStart = i + 1;
    if (fields == 9) eighthEnd = i;
  }
  if (fields != 16) return false;
  std::string_view eighth = line.substr(eighthStart, eighthEnd - eighthStart);
  while (!eighth.empty() && eighth.front() == ' ') eighth.remove_prefix(1);
  while (!eighth.empty() && eighth.back() == ' ') eighth.remove_suffix(1);
  return eighth == "\"DEPTH\"" || eighth == "\"ELEVATION\"";
}

bool readUnconfitDataFile(std::string_view text, const std::string& fileName, Test& test,
                          UnconfitUnits& units, InputError& error) {
  const std::string crlf = withCrLf(text);
  unconfit::PumpingTest data;
  std::string message;
  std::vector<int> pairLines;
  std::size_t stopped = 0;
  // The walk yields the lines and the place of a fault, while parseTestData yields the values and
  // unconfit's message. Both must succeed before any value is used.
  const bool walked = walkPairs(crlf, pairLines, stopped);
  if (!unconfit::parseTestData(crlf, data, message) || !walked) {
    // The place is filled in by placeOf just below, from the position where the walk stopped.
    error = {fileName, 0, 0,
             fmt::format("unconfit data file: {}", message.empty() ? "cannot be read" : message)};
    placeOf(crlf, stopped, error.line, error.column);
    return false;
  }
  // The units are filled before the time order is checked, so they may have changed even when
  // false is returned.
  units.set = data.units;
  // The factors are minutes per time unit and feet per length unit: .0166667 for seconds gives
  // 1.000002 s, and 3.28084 feet for metres gives 1 m to within the digits of the file.
  units.secondsPerTime = 60.0 * static_cast<double>(data.units.time.factor);
  units.metresPerLength = kFoot * static_cast<double>(data.units.length.factor);
  units.metresPerRadius = kFoot * static_cast<double>(data.units.radius.factor);
  units.cubicMetresPerSecondPerRate =
      kCubicFootPerMinute * static_cast<double>(data.units.discharge.factor);

  Well well;
  well.name = fileName;
  well.source = fileName;
  well.radius = static_cast<double>(data.radius) * units.metresPerRadius;
  well.timeUnit = timeUnitOf(data.units.time);
  well.lengthUnit = lengthUnitOf(data.units.length);
  LeftOut early;
  LeftOut notPositive;
  // unconfit's arrays count pairs from 1, pairLines from 0. deriveDrawdown has to run before the
  // drawdown of pair k is read; it allows for depths or elevations and the static level.
  for (int k = 1; k <= data.pairCount; ++k) {
    unconfit::deriveDrawdown(data, k);
    Point point;
    point.time = static_cast<double>(data.time[static_cast<std::size_t>(k)]) * units.secondsPerTime;
    point.drawdown =
        static_cast<double>(data.drawdown[static_cast<std::size_t>(k)]) * units.metresPerLength;
    point.line = pairLines[static_cast<std::size_t>(k - 1)];
    // The pair's number in the file, kept even when pairs before it are left out, so the second
    // point of a well can have number 4.
    point.number = k;
    // The time is tested first, so a pair that fails both tests is reported once, as early.
    if (point.time <= 0.0)
      early.add(point.line);
    else if (point.drawdown <= 0.0)
      notPositive.add(point.line);
    else
      well.points.push_back(point);
  }
  std::vector<std::string> repeats;
  // Only the pairs kept are checked.
  if (!checkTimeOrder(well.points, {}, fileName, well.timeUnit, repeats, error)) return false;
  Test read;
  read.name = fileName;
  read.source = fileName;
  read.rate = static_cast<double>(data.dischargeRate) * units.cubicMetresPerSecondPerRate;
  // The header has a single unit for radius and thickness, so the thickness takes the radius
  // factor.
  read.thickness = static_cast<double>(data.thickness) * units.metresPerRadius;
  warnLeftOut(fileName, early, kBeforeStart, read.warnings);
  warnLeftOut(fileName, notPositive, kNotPositive, read.warnings);
  read.warnings.insert(read.warnings.end(), repeats.begin(), repeats.end());
  read.wells.push_back(std::move(well));
  // Assigned last, so the caller's test is untouched when anything above fails.
  test = std::move(read);
  return true;
}

UnconfitUnits unconfitUnitsFor(TimeUnit time, LengthUnit length, const std::string& rateUnit,
                               OutputUnits output) {
  UnconfitUnits units;
  // Indexed by the value of TimeUnit, so it depends on the order of that enum; unconfit's own
  // table has minutes first.
  const int timeChoice[] = {1, 0, 2, 3};  // s, min, h, d
  units.set.time = unitOf(unconfit::kTimeUnits[timeChoice[static_cast<int>(time)]]);
  units.secondsPerTime = secondsPer(time);
  const bool feet = length == LengthUnit::ft;
  units.set.length = unitOf(unconfit::kLengthUnits[feet ? 0 : 2]);
  units.set.radius = unitOf(unconfit::kRadiusUnits[feet ? 0 : 2]);
  units.metresPerLength = units.metresPerRadius = metresPer(length);
  // Follows the output units and not the length unit of the input, so a test measured in metres
  // can have its transmissivity in feet squared per day.
  units.set.transmissivity =
      unitOf(unconfit::kTransmissivityUnits[output == OutputUnits::ft ? 1 : 4]);
  units.set.discharge = unitOf(dischargeChoice(rateUnit, units.cubicMetresPerSecondPerRate));
  return units;
}

// Gives indexes in rising order without repeats, at most `most` of them. When there is something
// to thin, the times must be sorted and above zero, since their logarithms are taken.
std::vector<std::size_t> thinInLogTime(const std::vector<double>& times, std::size_t most) {
  std::vector<std::size_t> chosen;
  const std::size_t n = times.size();
  if (n <= most) {
    for (std::size_t i = 0; i < n; ++i) chosen.push_back(i);
    return chosen;
  }
  if (most == 0) return chosen;
  const double first = std::log(times.front());
  const double last = std::log(times.back());
  std::size_t next = 0;  // the first index still free
  for (std::size_t k = 0; k < most; ++k) {
    // A single pick takes the first time; the general formula would divide by zero.
    const double target =
        most == 1 ? first
                  : first + (last - first) * static_cast<double>(k) / static_cast<double>(most - 1);
    // The nearest time at or after `next`, leaving room for the pairs still to come.
    const std::size_t highest = n - (most - k);
    std::size_t best = next;
    // For the times 1 to 1000 and 50 picks, the first pick may go up to index 950 and the last up
    // to 999. The second target is about 1.15, but index 0 is taken, so time 2 is picked; early
    // picks run ahead of their places like this until the times are dense enough.
    for (std::size_t i = next; i <= highest; ++i) {
      if (std::abs(std::log(times[i]) - target) < std::abs(std::log(times[best]) - target))
        best = i;
      // The first time past the target is still compared before stopping; later ones only lie
      // further away.
      if (std::log(times[i]) > target) break;
    }
    chosen.push_back(best);
    next = best + 1;
  }
  return chosen;
}

std::string unconfitDataFile(const Test& test, int well, const WellFit& fit,
                             const UnconfitUnits& units) {
  const Well& source = test.wells[static_cast<std::size_t>(well)];
  std::vector<const Point*> used;
  // The fit's uses run parallel to the well's points; a point without an entry is not written.
  for (std::size_t i = 0; i < source.points.size() && i < fit.use.size(); ++i) {
    if (fit.use[i] == PointUse::used) used.push_back(&source.points[i]);
  }
  // thinInLogTime needs rising times; the stable sort keeps pairs of equal time in their input
  // order.
  std::stable_sort(used.begin(), used.end(),
                   [](const Point* a, const Point* b) { return a->time < b->time; });
  std::vector<double> times;
  for (const Point* p : used) times.push_back(p->time);
  const std::vector<std::size_t> chosen = thinInLogTime(times, unconfit::kMaxPairs);

  unconfit::PumpingTest data;
  data.units = units.set;
  // As depths below a static level of 0, the readings are the drawdowns themselves.
  data.measurementType = std::string(unconfit::kDepth);
  data.staticLevel = 0.0f;
  data.radius = static_cast<float>(source.radius / units.metresPerRadius);
  data.thickness = static_cast<float>(test.thickness / units.metresPerRadius);
  data.dischargeRate = static_cast<float>(test.rate / units.cubicMetresPerSecondPerRate);
  data.pairCount = static_cast<std::int16_t>(chosen.size());
  for (std::size_t k = 0; k < chosen.size(); ++k) {
    // The chosen indexes refer to the sorted used pairs, not to the well's points, and unconfit's
    // arrays start at 1.
    const Point& p = *used[chosen[k]];
    data.time[k + 1] = static_cast<float>(p.time / units.secondsPerTime);
    data.reading[k + 1] = static_cast<float>(p.drawdown / units.metresPerLength);
  }
  return unconfit::formatTestData(data);
}

}  // namespace pumpfit
