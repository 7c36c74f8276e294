/*
 * Keeps one table row for each command line option or description key, and finds, reads, explains
 * and stores settings from that row. An argument's row comes from findOption, readArgument turns
 * the text into a SettingValue as the row's form says, and the row's store function puts that
 * value into the target. Rows of Form::own hand over the raw text, which their store function
 * parses itself. Help and refusals are filled in from the same rows and word lists, so a changed
 * word shows in both. A row's form must yield the type that its store function takes out of the
 * variant.
 */
#include "read/settings_table.h"

#include <fmt/core.h>

#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

#include "core/model.h"
#include "core/units.h"
#include "read/date_time.h"
#include "read/plot_size.h"

namespace pumpfit {

namespace {

// Quotes inside the text are not escaped: the result is for messages, not for reading back.
std::string quoted(std::string_view text) {
  return fmt::format("\"{}\"", text);
}

// ---- the valid words ------------------------------------------------------------------------

constexpr std::array<Word, 4> kTimeUnits = {{
    {"s", static_cast<int>(TimeUnit::s), ""},
    {"min", static_cast<int>(TimeUnit::min), ""},
    {"h", static_cast<int>(TimeUnit::h), ""},
    {"d", static_cast<int>(TimeUnit::d), ""},
}};

// Each word carries its enumerator as an int, which assign casts back to the field's enum type.
// The order here is the order in help and messages: "ft or m".
constexpr std::array<Word, 2> kLengthUnits = {{
    {"ft", static_cast<int>(LengthUnit::ft), ""},
    {"m", static_cast<int>(LengthUnit::m), ""},
}};

// The third member is a note that helpText shows after the word and refusals leave out: help reads
// "start (default) or stop", a refusal "start or stop".
constexpr std::array<Word, 2> kTimeOrigins = {{
    {"start", static_cast<int>(TimeOrigin::start), " (default)"},
    {"stop", static_cast<int>(TimeOrigin::stop), ""},
}};

// The note marks the default in the help but does not set it: a well without this setting keeps
// its levelKind unset.
constexpr std::array<Word, 5> kLevelKinds = {{
    {"drawdown", static_cast<int>(LevelKind::drawdown), " (default)"},
    {"depth", static_cast<int>(LevelKind::depth), ""},
    {"elevation", static_cast<int>(LevelKind::elevation), ""},
    {"pressure", static_cast<int>(LevelKind::pressure), ""},
    {"recovery", static_cast<int>(LevelKind::recovery), ""},
}};

// An order stored here is an explicit choice; while none is given the field stays unset, which the
// help text describes as letting the dates decide.
constexpr std::array<Word, 3> kDateOrders = {{
    {"mdy", static_cast<int>(DateOrder::mdy), ""},
    {"dmy", static_cast<int>(DateOrder::dmy), ""},
    {"ymd", static_cast<int>(DateOrder::ymd), ""},
}};

// findWord compares letter by letter, so "kPa" is accepted and "kpa" or "KPA" is refused. The
// spelling here is therefore the one that users must type.
constexpr std::array<Word, 9> kPressureUnits = {{
    {"psi", static_cast<int>(PressureUnit::psi), ""},
    {"kPa", static_cast<int>(PressureUnit::kPa), ""},
    {"bar", static_cast<int>(PressureUnit::bar), ""},
    {"mbar", static_cast<int>(PressureUnit::mbar), ""},
    {"hPa", static_cast<int>(PressureUnit::hPa), ""},
    {"cmH2O", static_cast<int>(PressureUnit::cmH2O), ""},
    {"mH2O", static_cast<int>(PressureUnit::mH2O), ""},
    {"inH2O", static_cast<int>(PressureUnit::inH2O), ""},
    {"ftH2O", static_cast<int>(PressureUnit::ftH2O), ""},
}};

// Two notes speak of a default because it depends on the model, so the list by itself cannot tell
// which of the two applies.
constexpr std::array<Word, 2> kResiduals = {{
    {"log10", static_cast<int>(Residuals::log10), " (default)"},
    {"linear", static_cast<int>(Residuals::linear), " (default for cooper-jacob)"},
}};

// The notes follow the words directly, so each one brings its own leading blank; without it the
// help would run word and note together.
constexpr std::array<Word, 2> kOutputUnits = {{
    {"m", static_cast<int>(OutputUnits::m), " (default: m2/d, m/d, 1/m)"},
    {"ft", static_cast<int>(OutputUnits::ft), " (ft2/d, ft/d, 1/ft)"},
}};

// What --help says of a model after its word.
constexpr std::array<std::pair<std::string_view, const char*>, 2> kModelNotes = {{
    {"moench", " (gradual drainage)"},
    {"hantush-jacob", " (leaky)"},
}};

// The words of the registered models, in their order: made on first use, when the model
// files have registered (at start-up, in no order with this file's initializers).
std::span<const Word> modelWordsOf() {
  // The static vector is filled once and not changed afterwards, so the returned span and the Word
  // pointers that findWord takes from it stay valid. A model registered after the first call would
  // not be listed.
  static const std::vector<Word> words = [] {
    std::vector<Word> made;
    for (const std::string& word : modelWords()) {
      // The note stays empty for a model that kModelNotes does not name. Each model gets the value
      // 0, so the models differ by their text alone and a field that stores one has to hold text,
      // not an enumerator.
      const char* note = "";
      for (const auto& [model, text] : kModelNotes) {
        if (word == model) note = text;
      }
      // The record's word lives as long as the process; the vector's strings would not.
      made.push_back({findModel(word)->word, 0, note});
    }
    return made;
  }();
  return words;
}

// The words of a fixed list, as a row names them.
template <const auto& list>
std::span<const Word> listed() {
  // Taking the list as a template argument gives each list its own function without parameters.
  // Rows can so point to a fixed list or to modelWordsOf through the same member. The lists have
  // static storage, so the span does not dangle.
  return list;
}

// ---- storing --------------------------------------------------------------------------------

// The type a field holds: an optional's value, else the field's own.
template <typename T>
struct Held {
  using type = T;
};
// Looks through the optional: std::is_enum_v is false for std::optional<TimeUnit> itself, so
// without this specialization assign would miss its branch for enumerators.
template <typename T>
struct Held<std::optional<T>> {
  using type = T;
};

// Puts a value into a field of its type: a word becomes the field's enumerator, or its text in
// a field of text.
template <typename Field>
void assign(Field& field, SettingValue& value) {
  using T = typename Held<Field>::type;
  // The cast relies on the word's value having been made from the same enum. A list of another
  // enum in the row would compile and store a wrong enumerator, so a row's words and its field
  // have to be changed together.
  if constexpr (std::is_enum_v<T>) {
    field = static_cast<T>(std::get<const Word*>(value)->value);
  } else if constexpr (std::is_same_v<T, std::string>) {
    // A field of text can be fed by two kinds of row: one with a word list gives a Word pointer,
    // one with free text gives a string. std::get_if returns null for the second, where std::get
    // would throw.
    const Word* const* word = std::get_if<const Word*>(&value);
    field = word ? std::string((*word)->word) : std::get<std::string>(std::move(value));
  } else {
    // The types must match exactly: a flag's field holds a bool, a quantity's a Quantity, a depth
    // pair's an array of two doubles. If the row's form yielded another alternative, std::get
    // would throw std::bad_variant_access when the setting is stored, not when the code is
    // compiled.
    field = std::get<T>(std::move(value));
  }
}

// The field is a template argument, so each instance is a plain function with the signature that a
// row's store member takes. It has no way to fail: range checks belong in readArgument or in a
// store function of their own, such as density. target.well must point to the settings of the well
// in question.
template <auto field>
bool toWell(const Setting&, SettingTarget& target, SettingValue& value, std::string&) {
  assign(target.well->*field, value);
  return true;
}

// The same for the settings of the test as a whole; target.test must be set. A setting given again
// replaces the earlier value here, as in the other field templates.
template <auto field>
bool toTest(const Setting&, SettingTarget& target, SettingValue& value, std::string&) {
  assign(target.test->*field, value);
  return true;
}

// The same for the run's options. The rows that use it have no key, so findKey does not find them
// and they cannot be reached by a description's key.
template <auto field>
bool toOptions(const Setting&, SettingTarget& target, SettingValue& value, std::string&) {
  assign(target.options->*field, value);
  return true;
}

// Writes into the report record inside the test settings. The row's function is reached through
// reportField too, so --report-field and a [report] key end in the same field.
template <auto field>
bool toReport(const Setting&, SettingTarget& target, SettingValue& value, std::string&) {
  assign(target.test->report.*field, value);
  return true;
}

// --skip: a whole number of lines.
bool skipLines(const Setting&, SettingTarget& target, SettingValue& value, std::string& why) {
  // The lower bound is not tested here: Form::number in readArgument has refused negative numbers
  // before a value gets this far.
  const double lines = std::get<double>(value);
  if (lines != static_cast<double>(static_cast<int>(lines)) || lines > 1e6) {
    why = fmt::format("the lines to skip are a whole number (got {:g})", lines);
    return false;
  }
  target.well->skip = static_cast<int>(lines);
  return true;
}

// --density: of water, within what any water reaches.
bool density(const Setting&, SettingTarget& target, SettingValue& value, std::string& why) {
  const double rho = std::get<double>(value);
  // Written as a negated range so that a NaN, for which both comparisons are false, is refused as
  // well. A density typed in g/cm3, say 0.999, falls below 900 and is refused, not taken as kg/m3.
  if (!(rho >= 900.0 && rho <= 1300.0)) {
    why = fmt::format("the density of the water is 900 to 1300 kg/m3 (got {:g})", rho);
    return false;
  }
  target.well->density = rho;
  return true;
}

// --baro-efficiency: a fraction.
bool baroEfficiency(const Setting&, SettingTarget& target, SettingValue& value, std::string& why) {
  const double efficiency = std::get<double>(value);
  // Tests the upper end only, since Form::number lets through nothing below 0. A value in percent
  // such as 40 is refused, and the negation catches a NaN; 1 itself is accepted.
  if (!(efficiency <= 1.0)) {
    why = fmt::format("the barometric efficiency is 0 to 1 (got {:g})", efficiency);
    return false;
  }
  target.well->baroEfficiency = efficiency;
  return true;
}

// Takes depths that parseDepthPair has already put in order and in range: "0.2,0.6" is stored as a
// screen with z1 0.2 and z2 0.6. It writes the same field as piezometer, so the later of the two
// would replace the earlier; that is why both rows carry Group::observation.
bool screen(const Setting&, SettingTarget& target, SettingValue& value, std::string&) {
  const auto depths = std::get<std::array<double, 2>>(value);
  target.well->observation = Observation{ObservationKind::screen, depths[0], depths[1]};
  return true;
}

// Stores the one depth as both ends, so that z1 and z2 hold a valid depth for either kind; the
// kind tells a point from a screen.
bool piezometer(const Setting&, SettingTarget& target, SettingValue& value, std::string&) {
  const double z = std::get<double>(value);
  target.well->observation = Observation{ObservationKind::piezometer, z, z};
  return true;
}

// The well's name belongs to its description, not to its WellSettings, so the field templates do
// not fit. The key "name" has a second row with Place::top that stores the test's name; the place
// passed to findKey decides between them.
bool wellName(const Setting&, SettingTarget& target, SettingValue& value, std::string&) {
  target.description->name = std::get<std::string>(std::move(value));
  return true;
}

// Stores the file name as it is written; nothing is opened or looked up here. Like wellName, it
// needs target.description to be set.
bool wellTable(const Setting&, SettingTarget& target, SettingValue& value, std::string&) {
  target.description->table = std::get<std::string>(std::move(value));
  return true;
}

// ---- the settings of the command line only, each read from its argument as written ----------

bool timeBound(std::optional<TimeBound>& target, std::string_view v, std::string& why) {
  // Shared by --from, --to and the time of --plot-kind. The bound keeps the number as written and
  // its unit, not seconds, because a bare number cannot be converted before the table's unit is
  // known.
  Quantity q;
  // A bare number is in the table's time unit, which is not known yet: "s" stands in for it
  // and the unit is dropped again.
  if (!parseQuantity(v, QuantityKind::time, "s", q, why)) return false;
  double bare = 0.0;
  target = TimeBound{q.value, parseNumber(v, bare) ? std::string() : q.unit};
  return true;
}

// The text arrives unparsed because the row is Form::own; a failure's message comes from
// parseQuantity, which is why the row needs no expected text.
bool from(const Setting&, SettingTarget& target, SettingValue& value, std::string& why) {
  return timeBound(target.options->from, std::get<std::string>(value), why);
}

// The two bounds are not compared here: either may be given alone or first, and they may be in
// different units.
bool to(const Setting&, SettingTarget& target, SettingValue& value, std::string& why) {
  return timeBound(target.options->to, std::get<std::string>(value), why);
}

// A pair number of --exclude: 1 to a bound far above any table.
bool pairNumber(std::string_view text, int& number) {
  // At most nine digits keep the number to 999999999, which fits an int of 32 bits. The digit test
  // comes before parseNumber because that would also take forms such as "3.5"; it leaves "0" as
  // the case that the last comparison refuses.
  double value = 0.0;
  if (text.empty() || text.size() > 9 ||
      text.find_first_not_of("0123456789") != std::string_view::npos || !parseNumber(text, value) ||
      value < 1.0) {
    return false;
  }
  number = static_cast<int>(value);
  return true;
}

// Turns a list such as "3,7-9" into the ranges 3 to 3 and 7 to 9, both ends included. The first
// item that does not fit refuses the whole list.
bool exclude(const Setting& setting, SettingTarget& target, SettingValue& value, std::string& why) {
  const std::string_view v = std::get<std::string>(value);
  std::vector<NumberRange> ranges;
  std::size_t at = 0;
  // The comparison includes v.size() so that an empty item at the end is still looked at: in "3,"
  // the second pass starts at 2, finds an empty text and refuses the list. An empty argument is
  // refused in the same way on the first pass.
  while (at <= v.size()) {
    std::size_t comma = v.find(',', at);
    if (comma == std::string_view::npos) comma = v.size();
    const std::string_view item = v.substr(at, comma - at);
    const std::size_t dash = item.find('-');
    NumberRange range;
    // A single number is read into both ends, so later code needs one case only. With a dash, both
    // sides must be numbers in rising order: "7-7" is accepted, "9-7" is not, and "1-2-3" fails
    // because its right side "2-3" is not made of digits alone.
    const bool ok = dash == std::string_view::npos
                        ? pairNumber(item, range.first) && pairNumber(item, range.last)
                        : pairNumber(item.substr(0, dash), range.first) &&
                              pairNumber(item.substr(dash + 1), range.last) &&
                              range.first <= range.last;
    if (!ok) {
      why = refusal(setting, v);
      return false;
    }
    ranges.push_back(range);
    // After the last item, comma stands at v.size(), so this steps one past it and ends the loop.
    at = comma + 1;
  }
  // The ranges are gathered apart and added only once the whole list has been read, so a refused
  // list leaves the options as they were. Adding at the end makes repeated --exclude options add
  // up; overlapping ranges are kept as given.
  std::vector<NumberRange>& excluded = target.options->excluded;
  excluded.insert(excluded.end(), ranges.begin(), ranges.end());
  return true;
}

// Splits at the first equals sign: "Sy=0.2" becomes the name Sy and the value 0.2. The name is not
// checked against a model's parameters here, as --model may still follow on the command line.
bool fix(const Setting& setting, SettingTarget& target, SettingValue& value, std::string& why) {
  const std::string_view v = std::get<std::string>(value);
  const std::size_t equals = v.find('=');
  double number = 0.0;
  // Covers a missing sign, an empty name and a value that is not a number. An empty value, as in
  // "Sy=", is left to parseNumber.
  if (equals == std::string_view::npos || equals == 0 ||
      !parseNumber(v.substr(equals + 1), number)) {
    why = refusal(setting, v);
    return false;
  }
  const std::string name(v.substr(0, equals));
  // Kept apart from the test above for a message that names the parameter. The negated comparison
  // refuses zero, negative numbers and a NaN.
  if (!(number > 0.0)) {
    why = fmt::format("--fix {}: the value must be positive (got {})", name,
                      quoted(v.substr(equals + 1)));
    return false;
  }
  std::vector<FixedParameter>& fixed = target.options->fixed;
  // A second value for the same name is refused, not taken over the first, so each name occurs
  // once in the list. The names are compared exactly: Sy and sy count as two parameters.
  for (const FixedParameter& held : fixed) {
    if (held.name == name) {
      why = fmt::format("--fix {} is given twice", name);
      return false;
    }
  }
  fixed.push_back({name, number});
  return true;
}

// --report-field KEY=VALUE: the key of a [report] field, stored as that row stores it.
bool reportField(const Setting& setting, SettingTarget& target, SettingValue& value,
                 std::string& why) {
  // The first equals sign ends the key, so the text may contain more of them: "notes=Q=500" stores
  // "Q=500" under notes.
  const std::string v = std::get<std::string>(value);
  const std::size_t equals = v.find('=');
  if (equals == std::string::npos || equals == 0) {
    why = refusal(setting, v);
    return false;
  }
  const std::string key = v.substr(0, equals);
  // Looking in Place::report keeps other settings out of reach: "rate" is a key of the table but
  // not of the report, so it is refused here as unknown.
  const Setting* field = findKey(key, Place::report);
  if (!field) {
    std::string keys;
    // The known keys are collected from the table for the message, so a new [report] row appears
    // in it without a change here.
    for (const Setting& row : settingTable()) {
      if (row.place != Place::report) continue;
      keys += (keys.empty() ? "" : ", ") + std::string(row.key);
    }
    why = fmt::format("unknown field {} (the fields are {})", quoted(key), keys);
    return false;
  }
  SettingValue text;
  // Reads the text by the field's own row, with the same checks as that row's form asks for. An
  // empty text is refused, and the key is put in front: "client: an empty client".
  if (!readArgument(*field, v.substr(equals + 1), text, why)) {
    why = fmt::format("{}: {}", key, why);
    return false;
  }
  // The field's row is passed on, not the one of --report-field, because the store function called
  // belongs to that row.
  return field->store(*field, target, text, why);
}

// --plot-kind K, K one of the kinds, distance with =TIME or without.
bool plotKind(const Setting& setting, SettingTarget& target, SettingValue& value,
              std::string& why) {
  const std::string v = std::get<std::string>(value);
  const std::size_t equals = v.find('=');
  // Without an equals sign the length is npos and the word is the whole text, so both spellings
  // share this line.
  const std::string word = v.substr(0, equals);
  constexpr std::pair<const char*, PlotChoice> kinds[] = {{"log-log", PlotChoice::logLog},
                                                          {"semi-log", PlotChoice::semiLog},
                                                          {"composite", PlotChoice::composite},
                                                          {"distance", PlotChoice::distance}};
  for (const auto& [name, kind] : kinds) {
    if (word != name) continue;
    // Only distance takes a time. For another kind, as in "semi-log=10", the loop ends here and
    // the general refusal below it applies.
    if (equals != std::string::npos && kind != PlotChoice::distance) break;
    target.options->plotKind = kind;
    // Clears a time left by an earlier --plot-kind, so that "distance=10" followed by "distance"
    // goes back to the default time.
    target.options->distanceTime.reset();
    if (equals == std::string::npos) return true;
    // The order matters: timeBound fills the optional when it succeeds, and the second half reads
    // through it only in that case.
    if (!timeBound(target.options->distanceTime, v.substr(equals + 1), why) ||
        !(target.options->distanceTime->value > 0.0)) {
      // timeBound gives its own reason when it fails, so an empty why at this point means that the
      // time was read but is zero or negative. This relies on the caller passing why in empty.
      if (why.empty()) why = "the time must be positive";
      why = fmt::format("distance={}: {}", v.substr(equals + 1), why);
      return false;
    }
    return true;
  }
  why = refusal(setting, v);
  return false;
}

// One side of --size: digits only, within the bounds.
bool side(std::string_view text, int low, int high, int& value) {
  // Five digits at most keep the number far inside an int, and the digit test refuses signs,
  // points and exponents that parseNumber might accept. Both bounds are allowed values, and value
  // is written on success alone.
  double number = 0.0;
  if (text.empty() || text.size() > 5 ||
      text.find_first_not_of("0123456789") != std::string_view::npos ||
      !parseNumber(text, number) || number < low || number > high) {
    return false;
  }
  value = static_cast<int>(number);
  return true;
}

// Splits at the first small x: "1600x1000" gives width 1600 and height 1000. A capital X, a
// missing side or a third number, whose x would land in the height's text, is refused.
bool size(const Setting& setting, SettingTarget& target, SettingValue& value, std::string& why) {
  const std::string_view v = std::get<std::string>(value);
  const std::size_t x = v.find('x');
  int width = 0, height = 0;
  // Width and height have separate lower bounds but share the upper one. Both are read into locals
  // first, so that a good width with a bad height changes neither option.
  if (x == std::string_view::npos || !side(v.substr(0, x), minPlotWidth, maxPlotSide, width) ||
      !side(v.substr(x + 1), minPlotHeight, maxPlotSide, height)) {
    why = refusal(setting, v);
    return false;
  }
  target.options->plotWidth = width;
  target.options->plotHeight = height;
  return true;
}

bool smoothing(const Setting& setting, SettingTarget& target, SettingValue& value,
               std::string& why) {
  const std::string_view v = std::get<std::string>(value);
  double cycles = 0.0;
  // The ends 0 and 10 are both accepted. The lower test is negated so that a NaN, which would slip
  // past a plain "less than 0", is refused too.
  if (!parseNumber(v, cycles) || !(cycles >= 0.0) || cycles > 10.0) {
    why = refusal(setting, v);
    return false;
  }
  target.options->smoothing = cycles;
  return true;
}

// ---- the table ------------------------------------------------------------------------------

const Setting kSettings[] = {
    // Table
    {.option = "--time",
     .key = "time",
     .place = Place::well,
     .form = Form::column,
     .section = Section::table,
     .argument = "COL",
     .help = "time column, a header name or a number from 1 (default 1)",
     .expected = "a column is a header name or a number from 1",
     .store = toWell<&WellSettings::time>},
    {.option = "--level",
     .key = "level",
     .place = Place::well,
     .form = Form::column,
     .section = Section::table,
     .argument = "COL",
     .help = "level column (default 2)",
     .expected = "a column is a header name or a number from 1",
     .store = toWell<&WellSettings::level>},
    {.option = "--time-unit",
     .key = "time_unit",
     .place = Place::well,
     .form = Form::word,
     .section = Section::table,
     .argument = "U",
     .help = "{words} (default min)",
     .expected = "the time unit is {words}",
     .words = listed<kTimeUnits>,
     .store = toWell<&WellSettings::timeUnit>},
    {.option = "--start",
     .key = "start",
     .place = Place::well,
     .form = Form::dateTime,
     .section = Section::table,
     .argument = "DATE-TIME",
     .help = "the time column holds date-times; pumping started at DATE-TIME,\n"
             "e.g. \"2024-05-01 10:00:00\"",
     .expected = "the start is a date-time like \"2024-05-01 10:00:00\"",
     .store = toWell<&WellSettings::start>},
    {.option = "--level-kind",
     .key = "level_kind",
     .place = Place::well,
     .form = Form::word,
     .section = Section::table,
     .argument = "K",
     .help = "{words}",
     .expected = "the level kind is {words}",
     .words = listed<kLevelKinds>,
     .store = toWell<&WellSettings::levelKind>},
    {.option = "--static",
     .key = "static",
     .place = Place::well,
     .form = Form::staticLevel,
     .section = Section::table,
     .argument = "L",
     .help = "static level for depth, elevation or pressure, e.g. \"25.5 ft\"\n"
             "(a bare number is in the length unit), or auto: the median of\n"
             "the rows before pumping",
     .store = toWell<&WellSettings::staticLevel>},
    {.option = "--skip",
     .key = "skip",
     .place = Place::well,
     .form = Form::number,
     .section = Section::table,
     .argument = "N",
     .help = "lines before the header (default: the header is found)",
     .expected = "the lines to skip are a whole number from 0",
     .store = skipLines},
    {.option = "--date-order",
     .key = "date_order",
     .place = Place::well,
     .form = Form::word,
     .section = Section::table,
     .argument = "O",
     .help = "{words}: the order of dates like 05/04/2024\n"
             "(default: the dates decide when a day exceeds 12)",
     .expected = "the date order is {words}",
     .words = listed<kDateOrders>,
     .store = toWell<&WellSettings::dateOrder>},
    {.option = "--time-offset",
     .key = "time_offset",
     .place = Place::well,
     .form = Form::staticLevel,
     .section = Section::table,
     .argument = "T",
     .help = "the logger's elapsed time at which pumping began (a bare number\n"
             "is in the time unit)",
     .kind = QuantityKind::time,
     .store = toWell<&WellSettings::timeOffset>},
    {.option = "--pressure-unit",
     .key = "pressure_unit",
     .place = Place::well,
     .form = Form::word,
     .section = Section::table,
     .argument = "U",
     .help = "{words}\n(default: the header's)",
     .expected = "the pressure unit is {words}",
     .words = listed<kPressureUnits>,
     .store = toWell<&WellSettings::pressureUnit>},
    {.option = "--density",
     .key = "density",
     .place = Place::well,
     .form = Form::number,
     .section = Section::table,
     .argument = "RHO",
     .help = "density of the water, kg/m3, for a pressure (default 999.1)",
     .expected = "the density is a number in kg/m3",
     .store = density},
    {.option = "--sheet",
     .key = "sheet",
     .place = Place::well,
     .form = Form::text,
     .section = Section::table,
     .argument = "NAME",
     .help = "the sheet of a workbook (.xlsx, .ods) that holds the table\n"
             "(default: its first)",
     .expected = "an empty sheet name",
     .store = toWell<&WellSettings::sheet>},
    {.option = "--baro",
     .key = "baro",
     .place = Place::well,
     .form = Form::text,
     .section = Section::table,
     .argument = "FILE",
     .help = "a barometric logger's table: its air pressure is taken off an\n"
             "absolute transducer's pressure",
     .expected = "an empty file name",
     .store = toWell<&WellSettings::baro>},
    {.option = "--baro-efficiency",
     .key = "baro_efficiency",
     .place = Place::well,
     .form = Form::number,
     .section = Section::table,
     .argument = "BE",
     .help = "the aquifer's barometric efficiency, 0 to 1 (default 0)",
     .expected = "the barometric efficiency is a number from 0 to 1",
     .store = baroEfficiency},
    {.option = "--baro-time",
     .key = "baro_time",
     .place = Place::well,
     .form = Form::column,
     .section = Section::table,
     .argument = "COL",
     .help = "the barometric table's time column (default: the level's, else 1)",
     .expected = "a column is a header name or a number from 1",
     .store = toWell<&WellSettings::baroTime>},
    {.option = "--baro-pressure",
     .key = "baro_pressure",
     .place = Place::well,
     .form = Form::column,
     .section = Section::table,
     .argument = "COL",
     .help = "its pressure column (default: the level's, else 2)",
     .expected = "a column is a header name or a number from 1",
     .store = toWell<&WellSettings::baroPressure>},
    {.option = "--length-unit",
     .key = "length_unit",
     .place = Place::well,
     .form = Form::word,
     .section = Section::table,
     .argument = "U",
     .help = "{words} (default m)",
     .expected = "the length unit is {words}",
     .words = listed<kLengthUnits>,
     .store = toWell<&WellSettings::lengthUnit>},
    // Test
    {.option = "--rate",
     .key = "rate",
     .place = Place::top,
     .form = Form::quantity,
     .section = Section::test,
     .argument = "Q",
     .help = "pumping rate: {units}",
     .kind = QuantityKind::rate,
     .store = toTest<&TestSettings::rate>},
    {.key = "rates",
     .place = Place::top,
     .form = Form::schedule,
     .section = Section::test,
     .help = "",
     .store = toTest<&TestSettings::rates>},
    {.option = "--rates",
     .key = "rate_table",
     .place = Place::top,
     .form = Form::text,
     .section = Section::test,
     .argument = "FILE",
     .help = "the rate schedule as a table: each step's start (from the\n"
             "start of pumping) and rate; units in the header, \"time (min)\",\n"
             "or as --rate-time-unit U and --rate-unit U",
     .expected = "--rates needs a file",
     .store = toTest<&TestSettings::rateTable>},
    {.option = "--rate-time-unit",
     .key = "rate_time_unit",
     .place = Place::top,
     .form = Form::word,
     .section = Section::test,
     .argument = "U",
     .help = "",
     .expected = "the rate table's time unit is {words}",
     .words = listed<kTimeUnits>,
     .store = toTest<&TestSettings::rateTimeUnit>},
    {.option = "--rate-unit",
     .key = "rate_unit",
     .place = Place::top,
     .form = Form::text,
     .section = Section::test,
     .argument = "U",
     .help = "",
     .expected = "--rate-unit needs a unit of a rate",
     .store = toTest<&TestSettings::rateUnit>},
    {.option = "--stop",
     .key = "stop",
     .place = Place::top,
     .form = Form::quantity,
     .section = Section::test,
     .argument = "T",
     .help = "the pump stopped T after it started (a constant rate): the\n"
             "drawdown after it is the recovery's residual drawdown",
     .kind = QuantityKind::time,
     .store = toTest<&TestSettings::stop>},
    {.option = "--time-origin",
     .key = "time_origin",
     .place = Place::well,
     .form = Form::word,
     .section = Section::test,
     .argument = "O",
     .help = "{words}: the times count from the start of\n"
             "pumping or from the stop (a recovery logger; needs --stop)",
     .expected = "the time origin is {words}",
     .words = listed<kTimeOrigins>,
     .store = toWell<&WellSettings::timeOrigin>},
    {.option = "--radius",
     .key = "radius",
     .place = Place::well,
     .form = Form::quantity,
     .section = Section::test,
     .argument = "R",
     .help = "distance of the observation well, {unit_choice}",
     .kind = QuantityKind::length,
     .store = toWell<&WellSettings::radius>},
    {.option = "--resolution",
     .key = "resolution",
     .place = Place::well,
     .form = Form::quantity,
     .section = Section::test,
     .argument = "L",
     .help = "the smallest drawdown the gauge resolves, e.g. \"1 mm\": pairs\n"
             "below it are left out (default: none)",
     .kind = QuantityKind::length,
     .store = toWell<&WellSettings::resolution>},
    {.option = "--thickness",
     .key = "thickness",
     .place = Place::top,
     .form = Form::quantity,
     .section = Section::test,
     .argument = "B",
     .help = "saturated thickness, {unit_choice}",
     .kind = QuantityKind::length,
     .store = toTest<&TestSettings::thickness>},
    {.option = "--full",
     .form = Form::flag,
     .section = Section::test,
     .help = "both wells screened over the whole thickness (the default)",
     .store = toTest<&TestSettings::full>},
    {.option = "--pumped",
     .key = "pumped",
     .place = Place::top,
     .form = Form::depthPair,
     .section = Section::test,
     .argument = "d,l",
     .help = "pumped screen from depth d to l (fractions of the thickness),\n"
             "with --well z1,z2 (observation screen) or --piezometer z",
     .expected = "the pumped screen is d,l with 0 <= d < l <= 1",
     .store = toTest<&TestSettings::pumped>},
    // --well and --piezometer are told of in the text of --pumped.
    {.option = "--well",
     .key = "screen",
     .place = Place::well,
     .form = Form::depthPair,
     .section = Section::test,
     .argument = "z1,z2",
     .help = "",
     .expected = "the observation screen is z1,z2 with 0 <= z1 < z2 <= 1",
     .group = Group::observation,
     .store = screen},
    {.option = "--piezometer",
     .key = "piezometer",
     .place = Place::well,
     .form = Form::depth,
     .section = Section::test,
     .argument = "z",
     .help = "",
     .expected = "the piezometer depth is z with 0 <= z <= 1",
     .group = Group::observation,
     .store = piezometer},
    // Fit
    {.option = "--model",
     .form = Form::word,
     .section = Section::fit,
     .argument = "M",
     .help = "{words}\n(default neuman)",
     .expected = "the model is {words}",
     .words = modelWordsOf,
     .store = toOptions<&Options::model>},
    {.option = "--residuals",
     .form = Form::word,
     .section = Section::fit,
     .argument = "R",
     .help = "{words}",
     .expected = "the residuals are {words}",
     .words = listed<kResiduals>,
     .store = toOptions<&Options::residuals>},
    {.option = "--from",
     .form = Form::own,
     .section = Section::fit,
     .argument = "T",
     .help = "the fitted window, in the time unit",
     .store = from},
    // Named on the line of --from.
    {.option = "--to", .form = Form::own, .section = Section::fit, .argument = "T", .store = to},
    {.option = "--exclude",
     .form = Form::own,
     .section = Section::fit,
     .argument = "LIST",
     .help = "pair numbers to leave out, e.g. 3,7-9",
     .expected = "--exclude takes pair numbers and ranges like 3,7-9",
     .store = exclude},
    {.option = "--fix",
     .form = Form::own,
     .section = Section::fit,
     .argument = "NAME=VALUE",
     .help = "hold a parameter, e.g. Sy=0.2 (in the output units)",
     .expected = "--fix takes NAME=VALUE, e.g. Sy=0.2",
     .store = fix},
    // Output
    {.option = "--units",
     .form = Form::word,
     .section = Section::output,
     .argument = "U",
     .help = "{words}",
     .expected = "the output units are {words}",
     .words = listed<kOutputUnits>,
     .store = toOptions<&Options::units>},
    {.option = "--json",
     .form = Form::text,
     .section = Section::output,
     .argument = "FILE",
     .help = "the results as JSON (- for the standard output)",
     .expected = "an empty file name",
     .store = toOptions<&Options::json>},
    {.option = "--residual-table",
     .form = Form::text,
     .section = Section::output,
     .argument = "FILE",
     .help = "well, time, observed, fitted and residual as CSV",
     .expected = "an empty file name",
     .store = toOptions<&Options::residualTable>},
    {.option = "--unconfit",
     .form = Form::text,
     .section = Section::output,
     .argument = "FILE",
     .help = "at most 50 pairs of the fitted window as an unconfit data file",
     .expected = "an empty file name",
     .store = toOptions<&Options::unconfit>},
    {.option = "--plot",
     .form = Form::text,
     .section = Section::output,
     .argument = "FILE",
     .help = "the data, the fit and the derivative as a picture: .png, .svg\n"
             "or .pdf (semi-log with the straight line for cooper-jacob)",
     .expected = "an empty file name",
     .store = toOptions<&Options::plot>},
    {.option = "--report",
     .form = Form::text,
     .section = Section::output,
     .argument = "FILE.pdf",
     .help = "a report of one or more A4 pages: test, parameters, plot, fit\n"
             "statistics, warnings and the data table",
     .expected = "an empty file name",
     .store = toOptions<&Options::report>},
    {.option = "--plot-kind",
     .form = Form::own,
     .section = Section::output,
     .argument = "K",
     .help = "log-log (default), semi-log (cooper-jacob's default), composite\n"
             "(s against t/r2, every well) or distance[=TIME] (s of each well\n"
             "at TIME against r, Jacob's line, T and r0; default TIME: the\n"
             "latest all wells share)",
     .expected = "the plot kind is log-log, semi-log, composite, distance or "
                 "distance=TIME",
     .store = plotKind},
    {.option = "--report-field",
     .form = Form::own,
     .section = Section::output,
     .argument = "K=TEXT",
     .help = "a field K of the report's header, as in [report]: project,\n"
             "client, site, well, test_date, analyst, checked_by or notes,\n"
             "e.g. client=\"Town of Ione\" (given again for each field)",
     .expected = "--report-field takes K=TEXT, e.g. client=\"Town of Ione\"",
     .store = reportField},
    {.option = "--title",
     .form = Form::text,
     .section = Section::output,
     .argument = "TEXT",
     .help = "the title of plot and report (default: the test's name, else\n"
             "the data file's name)",
     .expected = "an empty title",
     .store = toOptions<&Options::title>},
    {.option = "--size",
     .form = Form::own,
     .section = Section::output,
     .argument = "WxH",
     .help = "the PNG's size in pixels (default 1600x1000)",
     .expected = "the size is WIDTHxHEIGHT in pixels, from {min_width}x{min_height} to "
                 "{max_side}x{max_side}",
     .store = size},
    {.option = "--smoothing",
     .form = Form::own,
     .section = Section::output,
     .argument = "L",
     .help = "the derivative of the data over at least L log cycles each\n"
             "side (default 0.2)",
     .expected = "the smoothing is a number of log cycles from 0 to 10",
     .store = smoothing},
    {.option = "--verbose",
     .form = Form::flag,
     .section = Section::output,
     .help = "the solver library's own log lines on the standard error",
     .store = toOptions<&Options::verbose>},
    {.option = "--help",
     .alias = "-h",
     .form = Form::flag,
     .section = Section::output,
     .help = "this text",
     .store = toOptions<&Options::help>},
    {.option = "--version",
     .form = Form::flag,
     .section = Section::output,
     .help = "the version",
     .store = toOptions<&Options::version>},
    // The keys of descriptions only.
    {.key = "name", .place = Place::top, .form = Form::text, .store = toTest<&TestSettings::name>},
    {.key = "name", .place = Place::well, .form = Form::text, .store = wellName},
    {.key = "table", .place = Place::well, .form = Form::text, .store = wellTable},
    // The fields of [report], the report's header (--report-field takes them too).
    {.key = "project",
     .place = Place::report,
     .form = Form::text,
     .expected = "an empty project",
     .store = toReport<&ReportFields::project>},
    {.key = "client",
     .place = Place::report,
     .form = Form::text,
     .expected = "an empty client",
     .store = toReport<&ReportFields::client>},
    {.key = "site",
     .place = Place::report,
     .form = Form::text,
     .expected = "an empty site",
     .store = toReport<&ReportFields::site>},
    {.key = "well",
     .place = Place::report,
     .form = Form::text,
     .expected = "an empty well",
     .store = toReport<&ReportFields::well>},
    {.key = "test_date",
     .place = Place::report,
     .form = Form::text,
     .expected = "an empty test_date",
     .store = toReport<&ReportFields::testDate>},
    {.key = "analyst",
     .place = Place::report,
     .form = Form::text,
     .expected = "an empty analyst",
     .store = toReport<&ReportFields::analyst>},
    {.key = "checked_by",
     .place = Place::report,
     .form = Form::text,
     .expected = "an empty checked_by",
     .store = toReport<&ReportFields::checkedBy>},
    {.key = "notes",
     .place = Place::report,
     .form = Form::text,
     .expected = "an empty notes",
     .store = toReport<&ReportFields::notes>},
    {.key = "pumped_well",
     .place = Place::well,
     .form = Form::flag,
     .store = toWell<&WellSettings::pumpedWell>},
};

// Words joined as a sentence lists them, "a, b or c", each with its note when asked for.
std::string joined(std::span<const Word> words, bool notes) {
  std::string text;
  for (std::size_t k = 0; k < words.size(); ++k) {
    // The last word is joined with "or", the others with a comma: four words give "s, min, h or
    // d", two give "ft or m". One word stands alone, and an empty list gives an empty text.
    if (k > 0) text += k + 1 == words.size() ? " or " : ", ";
    text += words[k].word;
    if (notes) text += words[k].note;
  }
  return text;
}

// The unit words of a quantity's kind as a choice, "ft or m".
std::string unitChoice(QuantityKind kind) {
  std::string words = unitWords(kind);
  // unitWords separates the words by commas, so replacing the last separator, two characters long,
  // turns "a, b, c" into "a, b or c". A single word has no separator and is returned as it is.
  const std::size_t last = words.rfind(", ");
  if (last != std::string::npos) words.replace(last, 2, " or ");
  return words;
}

// A text of a row with its names filled in: {words} (`words`), the units of a quantity as
// its messages list them ({units}) or as a choice ({unit_choice}), and the bounds of --size.
std::string filled(const Setting& setting, const char* text, const std::string& words) {
  // fmt::runtime is needed because the row's text is not a constant at compile time. Names that a
  // text does not use are ignored, so one call serves the whole table, but an unknown name in
  // braces makes fmt throw. A new placeholder must therefore be added here, and a literal brace in
  // a row must be doubled.
  return fmt::format(
      fmt::runtime(text), fmt::arg("words", words), fmt::arg("units", unitWords(setting.kind)),
      fmt::arg("unit_choice", unitChoice(setting.kind)), fmt::arg("min_width", minPlotWidth),
      fmt::arg("min_height", minPlotHeight), fmt::arg("max_side", maxPlotSide));
}

}  // namespace

// The span covers the static array in the order of the rows, so callers may keep pointers to its
// elements.
std::span<const Setting> settingTable() {
  return kSettings;
}

// Rows without a word list give an empty span, so joined and findWord need no null test of their
// own.
std::span<const Word> wordsOf(const Setting& setting) {
  return setting.words ? setting.words() : std::span<const Word>();
}

const Setting* findOption(std::string_view name) {
  for (const Setting& setting : kSettings) {
    // Rows for descriptions have no option, and comparing a name with a null pointer is not
    // allowed, so the pointers are tested first. The whole name must match: a shortened option is
    // not found, and neither is one with a value attached, such as "--time=1".
    if (setting.option && (name == setting.option || (setting.alias && name == setting.alias))) {
      return &setting;
    }
  }
  return nullptr;
}

// The place is part of the lookup because a key need not be unique: "name" stands once for the
// test and once for a well. Rows without a key, such as --model, are passed over, so those options
// cannot be found by key.
const Setting* findKey(std::string_view key, Place place) {
  for (const Setting& setting : kSettings) {
    if (setting.key && setting.place == place && key == setting.key) return &setting;
  }
  return nullptr;
}

std::string sectionOptions(Section section) {
  // The names are gathered first because the join must know which one is last once rows without an
  // option, such as "rates", have been left out.
  std::vector<const char*> names;
  for (const Setting& setting : kSettings) {
    if (setting.option && setting.section == section) names.push_back(setting.option);
  }
  std::string text;
  // For Section::fit this gives "--model, --residuals, --from, --to, --exclude and --fix".
  for (std::size_t k = 0; k < names.size(); ++k) {
    if (k > 0) text += k + 1 == names.size() ? " and " : ", ";
    text += names[k];
  }
  return text;
}

// Leaves the notes out, since a refusal should show just what may be typed; helpText is the one
// that includes them.
std::string wordList(const Setting& setting) {
  return joined(wordsOf(setting), false);
}

std::string helpText(const Setting& setting) {
  // A row without help gives an empty text, as does one whose help is "" because another row's
  // help already tells of it. With the words filled in, --length-unit reads "ft or m (default m)".
  return setting.help ? filled(setting, setting.help, joined(wordsOf(setting), true)) : "";
}

// Returns a pointer into the row's list, which readArgument puts into the SettingValue. It stays
// valid because the lists last as long as the program.
const Word* findWord(const Setting& setting, std::string_view word) {
  for (const Word& w : wordsOf(setting)) {
    if (word == w.word) return &w;
  }
  return nullptr;
}

// Builds the message from the row, for example: the time unit is s, min, h or d (got "sec"). The
// row must have an expected text; forms whose parser writes its own reason do without one.
std::string refusal(const Setting& setting, std::string_view value) {
  return fmt::format("{} (got {})", filled(setting, setting.expected, wordList(setting)),
                     quoted(value));
}

// Converts a text as the row's form asks and checks what the form alone can tell; storing is a
// separate step through setting.store. On failure it returns false with the reason in why and
// leaves value untouched. Cases that break share the refusal at the end, while those with a more
// exact reason return on their own.
bool readArgument(const Setting& setting, std::string_view text, SettingValue& value,
                  std::string& why) {
  switch (setting.form) {
    // The option's presence is its value, so the text is not looked at.
    case Form::flag:
      value = true;
      return true;
    case Form::word:
      if (const Word* word = findWord(setting, text)) {
        value = word;
        return true;
      }
      break;
    case Form::column: {
      ColumnRef ref;
      if (parseColumnRef(text, ref)) {
        value = ref;
        return true;
      }
      break;
    }
    case Form::quantity: {
      Quantity q;
      // No unit is assumed here, in contrast to Form::staticLevel, which passes one for bare
      // numbers.
      if (!parseQuantity(text, setting.kind, "", q, why)) return false;
      // Tests the converted value, so "0 ft" is refused although it parses. A setting that may be
      // zero cannot use this form.
      if (!(q.si > 0.0)) {
        why = quoted(text) + " is not positive";
        return false;
      }
      value = q;
      return true;
    }
    case Form::staticLevel: {
      Quantity check;
      // The unit only lets a bare number pass the check and is not stored. The kind of the row
      // picks one that fits, seconds for a time and metres for a length.
      const char* assumed = setting.kind == QuantityKind::time ? "s" : "m";
      if (text != "auto" && !parseQuantity(text, setting.kind, assumed, check, why)) return false;
      // Keeps the text, not the parsed quantity: a bare "25.5" must later be read in the well's
      // length unit, which may be given after this setting. No sign is tested here.
      value = std::string(text);
      return true;
    }
    case Form::dateTime: {
      double seconds = 0.0;
      // Yields seconds as a plain double, the same alternative as Form::number and Form::depth, so
      // the variant alone does not tell which form a number came from.
      if (parseDateTime(text, seconds)) {
        value = seconds;
        return true;
      }
      break;
    }
    case Form::depthPair: {
      std::array<double, 2> depths{};
      if (parseDepthPair(text, depths)) {
        value = depths;
        return true;
      }
      break;
    }
    case Form::number: {
      double number = 0.0;
      // Refuses negative numbers and a NaN for each setting of this form. Upper limits differ, so
      // they are left to the store functions skipLines, density and baroEfficiency.
      if (parseNumber(text, number) && number >= 0.0) {
        value = number;
        return true;
      }
      break;
    }
    case Form::depth: {
      double z = 0.0;
      if (parseDepth(text, z)) {
        value = z;
        return true;
      }
      break;
    }
    case Form::text:
      if (text.empty()) {
        why = setting.expected;
        return false;
      }
      value = std::string(text);
      return true;
    // Passes the text on unchecked, even when it is empty; the store function must parse it and
    // give the reason for a refusal.
    case Form::own:
      value = std::string(text);
      return true;
    case Form::schedule:
      break;
  }
  // Reached by the forms that ended with break, whose parsers report failure without a reason; the
  // row's expected text supplies it.
  why = refusal(setting, text);
  return false;
}

// An empty result means that the group has no conflict to report. The two messages differ because
// the option --well has the key "screen" in a description, so each names what the user typed
// there.
std::string groupConflict(Group group, bool commandLine) {
  if (group != Group::observation) return "";
  return commandLine ? "give either --well or --piezometer, not both"
                     : "give either piezometer or screen, not both";
}

}  // namespace pumpfit
