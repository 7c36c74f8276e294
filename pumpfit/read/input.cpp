#include "read/input.h"

#include <fmt/core.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <map>

#include "ascii_case.h"
#include "core/schedule.h"
#include "read/barometric.h"
#include "read/description.h"
#include "read/rate_table.h"
#include "read/settings_table.h"
#include "read/workbook.h"
#include "unconfit/files.h"
#include "unconfit/test_data.h"

namespace pumpfit {

namespace {

template <typename T>
std::optional<T> either(const std::optional<T>& first, const std::optional<T>& second) {
  return first ? first : second;
}

// The command line's settings over the description's.
WellSettings merged(const WellSettings& line, const WellSettings& file) {
  WellSettings s;
  s.time = either(line.time, file.time);
  s.level = either(line.level, file.level);
  s.timeUnit = either(line.timeUnit, file.timeUnit);
  s.start = either(line.start, file.start);
  s.levelKind = either(line.levelKind, file.levelKind);
  s.staticLevel = either(line.staticLevel, file.staticLevel);
  s.lengthUnit = either(line.lengthUnit, file.lengthUnit);
  s.radius = either(line.radius, file.radius);
  s.observation = either(line.observation, file.observation);
  s.pumpedWell = either(line.pumpedWell, file.pumpedWell);
  s.resolution = either(line.resolution, file.resolution);
  s.skip = either(line.skip, file.skip);
  s.dateOrder = either(line.dateOrder, file.dateOrder);
  s.timeOffset = either(line.timeOffset, file.timeOffset);
  s.density = either(line.density, file.density);
  s.pressureUnit = either(line.pressureUnit, file.pressureUnit);
  s.baro = either(line.baro, file.baro);
  s.baroEfficiency = either(line.baroEfficiency, file.baroEfficiency);
  s.baroTime = either(line.baroTime, file.baroTime);
  s.baroPressure = either(line.baroPressure, file.baroPressure);
  s.sheet = either(line.sheet, file.sheet);
  s.timeOrigin = either(line.timeOrigin, file.timeOrigin);
  return s;
}

std::string written(const Quantity& q) {
  return fmt::format("{:g} {}", q.value, q.unit);
}

// Leaves out the pairs whose drawdown is below what the well's gauge resolves (they are its
// noise, and in log10 residuals they would weigh as much as metres), with a warning.
void applyResolution(const std::optional<Quantity>& resolution, const std::string& name, Well& well,
                     std::vector<std::string>& warnings) {
  if (!resolution) return;
  well.resolution = resolution->si;
  int count = 0, firstLine = 0;
  std::erase_if(well.points, [&](const Point& p) {
    if (!(p.drawdown < well.resolution)) return false;
    if (count++ == 0) firstLine = p.line;
    return true;
  });
  if (count == 0) return;
  const bool one = count == 1;
  warnings.push_back(fmt::format("{}: {} {} left out below the resolution {}{} {}", name, count,
                                 one ? "pair" : "pairs", written(*resolution),
                                 one ? ", on line" : ", the first on line", firstLine));
}

// The time offset of a well, in seconds (a bare number in the time unit).
bool tableExtras(const WellSettings& s, const std::string& where, TableOptions& options,
                 InputError& error) {
  if (!s.timeOffset) return true;
  Quantity offset;
  std::string why;
  if (!parseQuantity(*s.timeOffset, QuantityKind::time, timeUnitWord(options.timeUnit), offset,
                     why)) {
    error = {where, 0, 0, fmt::format("time offset: {}", why)};
    return false;
  }
  options.timeOffset = offset.si;
  return true;
}

// The table options of a well, with the defaults; false for a level kind and static level
// that do not go together.
bool tableOptions(const WellSettings& s, const std::string& where, TableOptions& options,
                  InputError& error) {
  options.time = s.time.value_or(ColumnRef{1, ""});
  options.level = s.level.value_or(ColumnRef{2, ""});
  options.timeUnit = s.timeUnit.value_or(TimeUnit::min);
  options.start = s.start;
  options.levelKind = s.levelKind.value_or(LevelKind::drawdown);
  options.lengthUnit = s.lengthUnit.value_or(LengthUnit::m);
  options.timeUnitGiven = s.timeUnit.has_value();
  options.lengthUnitGiven = s.lengthUnit.has_value();
  options.levelKindGiven = s.levelKind.has_value();
  options.skip = s.skip.value_or(-1);
  options.dateOrder = s.dateOrder.value_or(DateOrder::unknown);
  options.density = s.density.value_or(kWaterDensity);
  options.pressureUnit = s.pressureUnit;
  options.staticGiven = s.staticLevel.has_value();
  options.staticAuto = s.staticLevel == "auto";
  if (!tableExtras(s, where, options, error)) return false;
  const bool needsStatic =
      options.levelKind != LevelKind::drawdown && options.levelKind != LevelKind::recovery;
  if (needsStatic && !s.staticLevel) {
    error = {where, 0, 0,
             options.levelKind == LevelKind::pressure
                 ? "a pressure needs the static level (--static, or --static auto)"
                 : "a depth or an elevation needs the static level (--static)"};
    return false;
  }
  // Without a level kind the header may still name a pressure, which takes the static level.
  if (!needsStatic && s.staticLevel && s.levelKind) {
    error = {where, 0, 0, "a static level needs --level-kind depth or elevation"};
    return false;
  }
  if (s.staticLevel && !options.staticAuto) {
    Quantity level;
    std::string why;
    if (!parseQuantity(*s.staticLevel, QuantityKind::length, lengthUnitWord(options.lengthUnit),
                       level, why)) {
      error = {where, 0, 0, fmt::format("static level: {}", why)};
      return false;
    }
    options.staticLevel = level.si;
  }
  return true;
}

// A test description is known by its name: FILE.toml, in any case.
bool isDescriptionName(const std::string& path) {
  return asciicase::equalsIgnoringCase(std::filesystem::path(path).extension().string(), ".toml");
}

// The most of a test description that is read: far above any description of tables (a few
// kilobytes), far below what would take much memory.
constexpr std::size_t kDescriptionReadLimit = std::size_t{1} << 20;
// The most of a table that is read: its most pairs at 128 bytes a line, more than a logger's
// line of a date-time and a few readings takes.
constexpr std::size_t kTableBytesPerPair = 128;
constexpr std::size_t kTableReadLimit = kMaxTablePairs * kTableBytesPerPair;

std::string tableLimitWhy() {
  return fmt::format("a table can be ({} pairs of {} bytes)", kMaxTablePairs, kTableBytesPerPair);
}

// What a file is that no reader takes, for the message.
std::string kindOf(mode_t mode) {
  if (S_ISDIR(mode)) return "is a folder, not a regular file";
  if (S_ISFIFO(mode)) return "is a pipe (FIFO), not a regular file";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "is a device, not a regular file";
  if (S_ISSOCK(mode)) return "is a socket, not a regular file";
  return "is not a regular file";
}

// An input file open for reading, closed when it goes.
struct InputFile {
  int fd = -1;
  struct stat info {};
  InputFile() = default;
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;
  ~InputFile() {
    if (fd >= 0) ::close(fd);
  }
};

// Opens `path` without waiting (a pipe would wait for a writer for good) and refuses what the
// open file is when it is not a regular file: a device gives bytes without end, a pipe may
// give none.
bool openInput(const std::string& path, InputFile& file, InputError& error) {
  // The system would open the name up to the NUL: another file.
  if (path.find('\0') != std::string::npos) {
    error = {path, 0, 0, "a file name cannot hold a NUL byte"};
    return false;
  }
  file.fd = unconfit::openPlainFile(path, file.info);
  if (file.fd < 0) {
    error = {path, 0, 0, std::string("cannot read the file: ") + std::strerror(errno)};
    return false;
  }
  if (!S_ISREG(file.info.st_mode)) {
    error = {path, 0, 0, kindOf(file.info.st_mode)};
    return false;
  }
  return true;
}

// Reads the rest of the file onto `text`; a file of more than `limit` bytes is refused, by its
// size before any byte is read, or when it has grown past the limit while read.
bool readAll(const std::string& path, InputFile& file, std::size_t limit, const std::string& why,
             std::string& text, InputError& error) {
  const auto tooLarge = [&](std::string size) {
    error = {path, 0, 0, fmt::format("{} than {}: {} bytes at most are read", size, why, limit)};
    return false;
  };
  if (file.info.st_size > 0 && static_cast<std::uintmax_t>(file.info.st_size) > limit) {
    return tooLarge(fmt::format("{} bytes, larger", file.info.st_size));
  }
  // One allocation of the file's size: a growing string would hold up to twice the text.
  text.reserve(std::min<std::size_t>(static_cast<std::size_t>(file.info.st_size), limit) + 1);
  if (!unconfit::readUpTo(file.fd, limit + 1, text)) {
    error = {path, 0, 0, std::string("cannot read the file: ") + std::strerror(errno)};
    return false;
  }
  if (text.size() > limit) return tooLarge("grew while read, larger");
  return true;
}

// The bytes of a table, at most what its most pairs take.
bool readTableFile(const std::string& path, std::string& text, InputError& error) {
  InputFile file;
  return openInput(path, file, error) &&
         readAll(path, file, kTableReadLimit, tableLimitWhy(), text, error);
}

// The files a run reads, each once however many wells name it: a logger's export of several
// wells, a barometric table of all of them.
struct FileTexts {
  std::map<std::string, std::string> texts;
  std::map<std::string, SheetTable> sheets;  // by path and sheet name
  bool read(const std::string& path, const std::string*& text, InputError& error) {
    auto found = texts.find(path);
    if (found == texts.end()) {
      std::string contents;
      if (!readTableFile(path, contents, error)) return false;
      found = texts.emplace(path, std::move(contents)).first;
    }
    text = &found->second;
    return true;
  }
  // A workbook's sheet as a table, each read once.
  bool sheet(const std::string& path, const std::string& name, const SheetTable*& table,
             InputError& error) {
    const std::string key = path + '\n' + name;
    auto found = sheets.find(key);
    if (found == sheets.end()) {
      const std::string* bytes = nullptr;
      SheetTable read;
      if (!this->read(path, bytes, error) || !readWorkbook(*bytes, path, name, read, error)) {
        return false;
      }
      found = sheets.emplace(key, std::move(read)).first;
    }
    table = &found->second;
    return true;
  }
  // The table text of a file: a workbook's sheet, or the file itself.
  bool tableOf(const std::string& path, const WellSettings& s, TableOptions& options,
               const std::string*& text, const SheetTable*& sheetTable, InputError& error) {
    sheetTable = nullptr;
    if (!isWorkbookName(path)) return read(path, text, error);
    if (!sheet(path, s.sheet.value_or(""), sheetTable, error)) return false;
    text = &sheetTable->text;
    options.base1904 = sheetTable->base1904;
    return true;
  }
};

// The table reader on the table text of a file; a workbook's faults placed in its sheet.
bool parseTableOf(const std::string& path, const WellSettings& s, FileTexts& files,
                  TableOptions& options, Well& well, std::vector<std::string>& warnings,
                  InputError& error) {
  const std::string* text = nullptr;
  const SheetTable* sheet = nullptr;
  if (!files.tableOf(path, s, options, text, sheet, error)) return false;
  if (parseTable(*text, path, options, well, warnings, error)) return true;
  if (sheet) placeInSheet(*sheet, error);
  return false;
}

// The barometric table of a well, when it names one, read with the level's times.
bool readBaro(const WellSettings& s, FileTexts& files, TableOptions& options, AirPressure& air,
              InputError& error) {
  options.baroEfficiency = s.baroEfficiency.value_or(0.0);
  if (!s.baro) return true;
  const std::string* text = nullptr;
  const SheetTable* sheet = nullptr;
  TableOptions baro = options;
  if (!files.tableOf(*s.baro, WellSettings{}, baro, text, sheet, error)) return false;
  baro.pressureUnit = std::nullopt;
  baro.skip = -1;
  // The columns the options name, else the level's time and level columns by their names,
  // else the barometric table's first two. Only a column the table lacks moves on to the next
  // choice: any other fault is the table's, and is told as it is.
  const ColumnRef firstTime{1, "", 0, ""};
  const ColumnRef secondColumn{2, "", 0, ""};
  const ColumnRef byNameTime = options.time.name.empty() ? firstTime : options.time;
  const ColumnRef byNameLevel = options.level.name.empty() ? secondColumn : options.level;
  const std::pair<ColumnRef, ColumnRef> tries[] = {
      {s.baroTime.value_or(byNameTime), s.baroPressure.value_or(byNameLevel)},
      {s.baroTime.value_or(firstTime), s.baroPressure.value_or(byNameLevel)},
      {s.baroTime.value_or(byNameTime), s.baroPressure.value_or(secondColumn)},
      {s.baroTime.value_or(firstTime), s.baroPressure.value_or(secondColumn)}};
  bool read = false;
  for (std::size_t k = 0; k < std::size(tries) && !read; ++k) {
    if (k > 0 && tries[k] == tries[k - 1]) continue;
    baro.time = tries[k].first;
    baro.level = tries[k].second;
    InputError fault;
    read = readAirPressure(*text, *s.baro, baro, air, fault);
    if (read) break;
    if (k == 0 || fault.message.rfind("no column named", 0) != 0) error = fault;
    if (fault.message.rfind("no column named", 0) != 0) break;
  }
  if (!read) {
    if (sheet) placeInSheet(*sheet, error);
    return false;
  }
  options.air = &air;
  return true;
}

// `namedAt`: the place of the description's well that names the table, where a table that
// cannot be read at all is placed.
bool readTableWell(const std::string& path, const std::string& name, const WellSettings& s,
                   FileTexts& files, Well& well, std::vector<std::string>& warnings,
                   InputError& error, const InputError& namedAt = {}) {
  TableOptions options;
  if (!tableOptions(s, path, options, error)) return false;
  AirPressure air;
  if (!readBaro(s, files, options, air, error)) return false;
  const std::string* text = nullptr;
  if (!files.read(path, text, error)) {
    if (!namedAt.file.empty()) {
      error = {namedAt.file, namedAt.line, 0, fmt::format("the table {}: {}", path, error.message)};
    }
    return false;
  }
  if (!parseTableOf(path, s, files, options, well, warnings, error)) return false;
  well.name = name.empty() ? path : name;
  well.source = path;
  const Observation observation = s.observation.value_or(Observation{});
  well.observation = observation.kind;
  well.z1 = observation.z1;
  well.z2 = observation.z2;
  well.inPumpedWell = s.pumpedWell.value_or(false);
  well.riseSinceStop = s.levelKind == LevelKind::recovery;
  return true;
}

// Geometry of the pumped well: --full, else --pumped, else the description's, else full.
void applyPumped(const TestSettings& line, const TestSettings& file, Test& test) {
  const std::optional<std::array<double, 2>> pumped =
      line.full ? std::nullopt : either(line.pumped, file.pumped);
  test.fullPenetration = !pumped;
  test.pumpTop = pumped ? (*pumped)[0] : 0.0;
  test.pumpBottom = pumped ? (*pumped)[1] : 1.0;
}

// The rate schedule of the test (rates, or a constant rate with a stop) and the times of the
// wells counted from the stop moved to the start of pumping; false with where it went wrong.
bool applySchedule(const TestSettings& line, const TestSettings& file,
                   const std::vector<std::optional<TimeOrigin>>& origins, const std::string& where,
                   Test& test, std::string& rateText, InputError& error) {
  std::optional<std::vector<ScheduleStep>> rates = either(line.rates, file.rates);
  std::string scheduleFile = where;  // where the steps' lines are
  if (const std::optional<std::string> table = either(line.rateTable, file.rateTable)) {
    // The description's table is named from the description's folder.
    std::filesystem::path path(*table);
    if (!line.rateTable && path.is_relative())
      path = (std::filesystem::path(where).parent_path() / path).lexically_normal();
    std::string text;
    if (!readTableFile(path.string(), text, error)) return false;
    const std::optional<TimeUnit> timeUnit = either(line.rateTimeUnit, file.rateTimeUnit);
    const std::string rateUnit = either(line.rateUnit, file.rateUnit).value_or("");
    std::vector<ScheduleStep> steps;
    if (!parseRateTable(text, path.string(), timeUnit ? timeUnitWord(*timeUnit) : "", rateUnit,
                        steps, error))
      return false;
    if (rates) {
      error = {where, 0, 0, "give either rates or rate_table (--rates), not both"};
      return false;
    }
    rates = std::move(steps);
    scheduleFile = path.string();
  }
  const std::optional<Quantity> stop = either(line.stop, file.stop);
  const bool rateGiven = line.rate || file.rate;
  if (rates && (rateGiven || stop)) {
    error = {where, rates->front().line, 0, "give either rates or a rate (with stop), not both"};
    return false;
  }
  if (rates) {
    for (const ScheduleStep& step : *rates)
      test.rates.push_back({step.start.si, step.rate.si, step.line});
    test.rate = test.rates.front().rate;
    rateText.clear();
    for (const ScheduleStep& step : *rates)
      rateText += fmt::format("{}{} from {}", rateText.empty() ? "" : ", ", written(step.rate),
                              written(step.start));
  } else if (stop && test.rate > 0.0) {
    test.rates = {{0.0, test.rate, 0}, {stop->si, 0.0, 0}};
    rateText += ", stopped at " + written(*stop);
  }
  for (std::size_t k = 0; k < origins.size() && k < test.wells.size(); ++k) {
    if (origins[k].value_or(TimeOrigin::start) != TimeOrigin::stop) continue;
    const double stopped = stopTime(test);
    if (!(stopped > 0.0)) {
      error = {where, 0, 0,
               fmt::format("{} counts its times from the stop (time_origin \"stop\"), but the "
                           "pump has no stop: give stop = \"480 min\" or a last rate of 0",
                           test.wells[k].name)};
      return false;
    }
    for (Point& point : test.wells[k].points) point.time += stopped;
  }
  for (const Well& well : test.wells)
    if (well.riseSinceStop && !(stopTime(test) > 0.0)) {
      error = {where, 0, 0,
               fmt::format("{} holds the rise since the stop (level_kind \"recovery\"), but the "
                           "pump has no stop: give stop = \"480 min\" or a last rate of 0",
                           well.name)};
      return false;
    }
  if (test.rates.size() < 2) return true;
  double last = 0.0;
  for (const Well& well : test.wells)
    for (const Point& point : well.points) last = std::max(last, point.time);
  std::string why;
  if (!checkSchedule(test.rates, last, why)) {
    int at = 0;
    for (const RateStep& step : test.rates)
      if (why.rfind(fmt::format("line {}:", step.line), 0) == 0 && step.line > 0) at = step.line;
    error = {scheduleFile, at, 0, why};
    return false;
  }
  return true;
}

bool requireTest(const Test& test, const std::string& where, InputError& error) {
  if (!(test.rate > 0.0)) {
    error = {where, 0, 0, "the pumping rate is not given (--rate, e.g. \"1170 gpm\")"};
    return false;
  }
  if (!(test.thickness > 0.0)) {
    error = {where, 0, 0, "the saturated thickness is not given (--thickness, e.g. \"39.4 ft\")"};
    return false;
  }
  for (std::size_t k = 0; k < test.wells.size(); ++k) {
    if (!(test.wells[k].radius > 0.0)) {
      error = {test.wells[k].source, 0, 0,
               fmt::format("the radius of {} is not given (--radius, e.g. \"63 ft\")",
                           test.wells[k].name)};
      return false;
    }
  }
  return true;
}

bool readDescription(const Options& options, const std::string& text, ReadTest& read,
                     InputError& error) {
  TestDescription description;
  if (!parseDescription(text, options.input, description, error)) return false;
  Test& test = read.test;
  const std::optional<Quantity> rate = either(options.test.rate, description.settings.rate);
  const std::optional<Quantity> thickness =
      either(options.test.thickness, description.settings.thickness);
  test.name = options.test.name.value_or(description.settings.name.value_or(options.input));
  test.rate = rate ? rate->si : 0.0;
  test.thickness = thickness ? thickness->si : 0.0;
  read.rate = rate ? written(*rate) : "";
  read.thickness = thickness ? written(*thickness) : "";
  applyPumped(options.test, description.settings, test);
  read.report = mergedFields(options.test.report, description.settings.report);
  FileTexts files;
  std::vector<std::optional<TimeOrigin>> origins;
  for (std::size_t k = 0; k < description.wells.size(); ++k) {
    const WellDescription& d = description.wells[k];
    WellSettings s = merged(options.well, d.settings);
    if (options.test.full) s.observation = Observation{};
    Well well;
    const std::string name = d.name.empty() ? fmt::format("well {}", k + 1) : d.name;
    if (!readTableWell(d.table, name, s, files, well, test.warnings, error,
                       {options.input, d.line, 0, ""})) {
      return false;
    }
    well.radius = s.radius ? s.radius->si : 0.0;
    read.radius.push_back(s.radius ? written(*s.radius) : "");
    applyResolution(s.resolution, d.table, well, test.warnings);
    test.wells.push_back(std::move(well));
    origins.push_back(s.timeOrigin);
  }
  if (!applySchedule(options.test, description.settings, origins, options.input, test, read.rate,
                     error))
    return false;
  read.unconfitUnits = unconfitUnitsFor(test.wells[0].timeUnit, test.wells[0].lengthUnit,
                                        rate ? rate->unit : "", options.units);
  return true;
}

// The options that only a table can take, for a data file that has its own.
bool noTableOptions(const Options& options, InputError& error) {
  const WellSettings& s = options.well;
  if (s.time || s.level || s.timeUnit || s.start || s.levelKind || s.staticLevel || s.lengthUnit ||
      s.skip || s.dateOrder || s.timeOffset || s.density || s.pressureUnit || s.baro ||
      s.baroEfficiency || s.baroTime || s.baroPressure || s.sheet) {
    error = {options.input, 0, 0,
             fmt::format("an unconfit data file has its own columns, units and static level: {} "
                         "are for tables",
                         sectionOptions(Section::table))};
    return false;
  }
  return true;
}

// The typecurves rule on the command line: --pumped goes with --well or --piezometer.
bool checkGeometryPair(const Options& options, InputError& error) {
  const bool observation = options.well.observation.has_value();
  if (options.test.pumped.has_value() == observation) return true;
  error = {options.input, 0, 0,
           options.test.pumped ? "--pumped needs an observation: --well z1,z2 or --piezometer z"
                               : "--well and --piezometer need the pumped screen: --pumped d,l"};
  return false;
}

void applyObservation(const Options& options, Well& well) {
  const Observation o = options.well.observation.value_or(Observation{});
  well.observation = o.kind;
  well.z1 = o.z1;
  well.z2 = o.z2;
}

bool readDataFile(const Options& options, const std::string& text, ReadTest& read,
                  InputError& error) {
  if (!noTableOptions(options, error) || !checkGeometryPair(options, error)) return false;
  Test& test = read.test;
  if (!readUnconfitDataFile(text, options.input, test, read.unconfitUnits, error)) return false;
  const unconfit::UnitSet& units = read.unconfitUnits.set;
  read.rate = fmt::format("{:g} {}", test.rate / read.unconfitUnits.cubicMetresPerSecondPerRate,
                          units.discharge.label);
  read.thickness = fmt::format("{:g} {}", test.thickness / read.unconfitUnits.metresPerRadius,
                               units.radius.label);
  read.radius = {fmt::format("{:g} {}", test.wells[0].radius / read.unconfitUnits.metresPerRadius,
                             units.radius.label)};
  if (options.test.rate) {
    test.rate = options.test.rate->si;
    read.rate = written(*options.test.rate);
  }
  if (options.test.thickness) {
    test.thickness = options.test.thickness->si;
    read.thickness = written(*options.test.thickness);
  }
  if (options.well.radius) {
    test.wells[0].radius = options.well.radius->si;
    read.radius = {written(*options.well.radius)};
  }
  if (options.test.name) test.name = *options.test.name;
  read.report = options.test.report;
  applyPumped(options.test, {}, test);
  applyObservation(options, test.wells[0]);
  applyResolution(options.well.resolution, options.input, test.wells[0], test.warnings);
  return applySchedule(options.test, {}, {options.well.timeOrigin}, options.input, test, read.rate,
                       error);
}

bool readTableInput(const Options& options, ReadTest& read, InputError& error) {
  if (!checkGeometryPair(options, error)) return false;
  Test& test = read.test;
  Well well;
  FileTexts files;
  if (!readTableWell(options.input, "", options.well, files, well, test.warnings, error)) {
    return false;
  }
  test.name = options.test.name.value_or(options.input);
  read.report = options.test.report;
  test.rate = options.test.rate ? options.test.rate->si : 0.0;
  test.thickness = options.test.thickness ? options.test.thickness->si : 0.0;
  read.rate = options.test.rate ? written(*options.test.rate) : "";
  read.thickness = options.test.thickness ? written(*options.test.thickness) : "";
  well.radius = options.well.radius ? options.well.radius->si : 0.0;
  read.radius = {options.well.radius ? written(*options.well.radius) : ""};
  applyPumped(options.test, {}, test);
  applyResolution(options.well.resolution, options.input, well, test.warnings);
  test.wells.push_back(std::move(well));
  if (!applySchedule(options.test, {}, {options.well.timeOrigin}, options.input, test, read.rate,
                     error))
    return false;
  read.unconfitUnits =
      unconfitUnitsFor(test.wells[0].timeUnit, test.wells[0].lengthUnit,
                       options.test.rate ? options.test.rate->unit : "", options.units);
  return true;
}

// The bytes of the input, read as far as its kind can use: a description to 1 MiB, an
// unconfit data file as unconfit reads it (its first 64 KiB: the data end there), a table to
// the bytes of its most pairs.
bool readInputText(const std::string& path, std::string& text, InputError& error) {
  InputFile file;
  if (!openInput(path, file, error)) return false;
  if (isDescriptionName(path)) {
    return readAll(path, file, kDescriptionReadLimit, "a test description can be", text, error);
  }
  if (!unconfit::readUpTo(file.fd, unconfit::kDataFileReadLimit, text)) {
    error = {path, 0, 0, std::string("cannot read the file: ") + std::strerror(errno)};
    return false;
  }
  if (isUnconfitDataFile(text)) return true;
  return readAll(path, file, kTableReadLimit, tableLimitWhy(), text, error);
}

}  // namespace

bool readInput(const Options& options, ReadTest& read, InputError& error) {
  std::string text;
  if (!readInputText(options.input, text, error)) return false;
  ReadTest fresh;
  fresh.test.source = options.input;
  bool ok = false;
  if (isDescriptionName(options.input)) {
    fresh.kind = InputKind::description;
    ok = readDescription(options, text, fresh, error);
  } else if (!isWorkbookName(options.input) && isUnconfitDataFile(text)) {
    fresh.kind = InputKind::unconfitDataFile;
    ok = readDataFile(options, text, fresh, error);
  } else {
    fresh.kind = InputKind::table;
    ok = readTableInput(options, fresh, error);
  }
  if (!ok || !requireTest(fresh.test, options.input, error)) return false;
  fresh.test.source = options.input;
  read = std::move(fresh);
  return true;
}

double boundSeconds(const TimeBound& bound, const Test& test) {
  double toSI = secondsPer(test.wells.empty() ? TimeUnit::min : test.wells[0].timeUnit);
  if (!bound.unit.empty()) unitToSI(bound.unit, QuantityKind::time, toSI);
  return bound.value * toSI;
}

bool makeFitOptions(const Options& options, const Test& test, FitOptions& fit, std::string& error) {
  fit = FitOptions{};
  fit.model = options.model;
  // Cooper-Jacob's line is fitted as the method draws it, in drawdown on a linear axis.
  const Model* model = findModel(options.model);
  fit.residuals = options.residuals.value_or(model && model->straightLine ? Residuals::linear
                                                                          : Residuals::log10);
  fit.units = options.units;
  fit.fixed = options.fixed;
  if (options.from) fit.from = boundSeconds(*options.from, test);
  if (options.to) fit.to = boundSeconds(*options.to, test);
  if (fit.from && fit.to && !(*fit.from < *fit.to)) {
    error = "--from must come before --to";
    return false;
  }
  int largest = 0;
  for (const Well& well : test.wells) {
    for (const Point& p : well.points) largest = std::max(largest, p.number);
  }
  for (const NumberRange& range : options.excluded) {
    for (int n = range.first; n <= std::min(range.last, largest); ++n) fit.excluded.push_back(n);
  }
  std::sort(fit.excluded.begin(), fit.excluded.end());
  fit.excluded.erase(std::unique(fit.excluded.begin(), fit.excluded.end()), fit.excluded.end());
  return true;
}

}  // namespace pumpfit
